/*
 * Tests the modulation connections, kept in the state tree as a MODMATRIX node with one SRC entry
 * per source and one con_ property per target. Connecting and disconnecting write those
 * properties, while the amounts live in ordinary parameters and exist whether or not a target is
 * connected. Lists of targets follow the order of the target table. The last tests cover the
 * rebuild after a restore, which drops repeated sources but must leave a well-formed matrix
 * exactly as it was.
 */
#include "helpers/StateBlocks.h"
#include "processor/PluginProcessor.h"
#include "helpers/ProcessorProbe.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    // Returns a handle to the live node, so later changes show through it. Without such a node the
    // result is an invalid tree, and nothing is created.
    juce::ValueTree modMatrixOf (PluginProcessor& p)
    {
        return p.getValueTreeState().state.getChildWithName ("MODMATRIX");
    }
}

TEST (ModMatrix, ConnectingCreatesOneSourceEntryAndDisconnectingKeepsIt)
{
    PluginProcessor p;
    // A fresh instance is the Default preset's state, restored with an empty matrix.
    ASSERT_TRUE (modMatrixOf (p).isValid());
    EXPECT_EQ (modMatrixOf (p).getNumChildren(), 0);

    p.setModConnected ("LFO1", "VCO1 Tune", true);
    auto matrix = modMatrixOf (p);
    ASSERT_EQ (matrix.getNumChildren(), 1);
    auto entry = matrix.getChild (0);
    EXPECT_EQ (entry.getType().toString(), "SRC");
    EXPECT_EQ (entry.getProperty ("src").toString(), "LFO1");
    // The property name is con_ plus the target with its spaces as underscores, since an XML
    // attribute name cannot hold spaces.
    EXPECT_TRUE ((bool) entry.getProperty ("con_VCO1_Tune"));
    EXPECT_TRUE (p.isModConnected ("LFO1", "VCO1 Tune"));

    p.setModConnected ("LFO1", "VCO1 Tune", false);
    // Puts the second connection into a transaction of its own, so the undo below takes back only
    // "M Tune" and leaves the disconnect in place.
    p.getUndoManager().beginNewTransaction();
    p.setModConnected ("LFO1", "M Tune", true);
    ASSERT_EQ (matrix.getNumChildren(), 1);
    // Disconnecting stores false instead of removing the property, so the entry remembers that the
    // target was once connected.
    EXPECT_TRUE (entry.hasProperty ("con_VCO1_Tune"));
    EXPECT_FALSE ((bool) entry.getProperty ("con_VCO1_Tune"));
    EXPECT_FALSE (p.isModConnected ("LFO1", "VCO1 Tune"));
    EXPECT_TRUE (p.isModConnected ("LFO1", "M Tune"));

    // Writes go through the undo manager.
    ASSERT_TRUE (p.getUndoManager().canUndo());
    p.getUndoManager().undo();
    EXPECT_FALSE (p.isModConnected ("LFO1", "M Tune"));
    EXPECT_TRUE (entry.hasProperty ("con_VCO1_Tune"));
}

TEST (ModMatrix, QueriesCreateNothing)
{
    PluginProcessor p;
    auto& state = p.getValueTreeState().state;
    // Removes the node that a fresh instance already has; otherwise the queries below could not
    // show whether they create one.
    state.removeChild (modMatrixOf (p), nullptr);
    const int children = state.getNumChildren();

    EXPECT_FALSE (p.isModConnected ("EG3", "VCO1 Tune"));
    EXPECT_EQ (p.getLastSource(), juce::String());
    EXPECT_FALSE (p.getModMatrixTree().isValid());
    EXPECT_EQ (p.getConnectedTargetList ("EG3").size(), 0);
    EXPECT_EQ (state.getNumChildren(), children);

    p.setLastSource ("EG3");
    EXPECT_EQ (p.getLastSource(), "EG3");
    EXPECT_EQ (state.getNumChildren(), children + 1);
}

TEST (ModMatrix, ConnectedAndUnconnectedListsSplitTheTargetsInTableOrder)
{
    PluginProcessor p;
    // Connected in the reverse of table order, so a list in order of connection would fail the
    // check below.
    p.setModConnected ("EG3", "LFO2 AM", true);
    p.setModConnected ("EG3", "VCO2 Tune", true);
    // An explicit false must count the same as a missing property, so this target belongs to the
    // unconnected list.
    p.setModConnected ("EG3", "VCO1 Tune", false);
    p.setModConnected ("LFO1", "VCO3 Tune", true); // another source stays apart

    EXPECT_EQ (p.getConnectedTargetList ("EG3"), juce::StringArray ({ "VCO2 Tune", "LFO2 AM" }));

    const auto& all = p.modTargets.getTargets ("EG3");
    auto unconnected = p.getUnconnectedTargetList ("EG3");
    EXPECT_EQ (unconnected.size() + 2, all.size());

    juce::StringArray merged;
    // The inequality acts as an exclusive or: a target is kept only if exactly one of the two
    // lists holds it. One missing from both, or present in both, would make the result differ from
    // the table.
    for (const auto& t : all)
        if (unconnected.contains (t) != p.getConnectedTargetList ("EG3").contains (t))
            merged.add (t);
    EXPECT_EQ (merged, all);
    EXPECT_EQ (unconnected[0], "VCO1 Tune");

    // Sources without targets have empty lists either way.
    EXPECT_TRUE (p.getUnconnectedTargetList ("O2").isEmpty());
}

TEST (ModMatrix, AmountsComeFromTheAmountParameters)
{
    PluginProcessor p;
    setParameterValue (p, makeModAmountID ("EG3", "VCO2 Tune"), -250.0f);
    setParameterValue (p, makeModAmountID ("EG3", "FM Amt"), 700.0f);
    p.setModConnected ("EG3", "VCO2 Tune", true);

    EXPECT_FLOAT_EQ (p.getModAmount ("EG3", "VCO2 Tune"), -250.0f);
    // An unknown target, and a source that has no targets, read as 0 instead of failing.
    EXPECT_FLOAT_EQ (p.getModAmount ("EG3", "Nothing"), 0.0f);
    EXPECT_FLOAT_EQ (p.getModAmount ("O2", "VCO1 Tune"), 0.0f);

    const auto connected = p.getSourceConnections ("EG3");
    ASSERT_EQ (connected.size(), 1);
    EXPECT_EQ (connected[0].target, "VCO2 Tune");
    EXPECT_FLOAT_EQ (connected[0].amount, -250.0f);

    const auto others = p.getUnconnectedTargetAmounts ("EG3");
    // One target is connected, so 25 others make 26 targets for this source.
    EXPECT_EQ (others.size(), 25);
    bool sawFm = false;
    for (const auto& o : others)
        if (o.target == "FM Amt")
            sawFm = o.amount == 700.0f;
    EXPECT_TRUE (sawFm);
}

TEST (ModMatrix, RestoreRebuildsKeysAndDropsDuplicateSources)
{
    PluginProcessor p;
    // Holds a source twice, a source that has no known name and a target key that is unknown. Only
    // the repeated source is dropped, and its connection is not merged into the first entry; the
    // unknown names are kept.
    const auto block = makeBlock (
        "<VIMBO><MODMATRIX lastSource=\"EG3\">"
        "<SRC src=\"LFO1\" con_VCO1_Tune=\"1\" con_M_Tune=\"0\" con_unknown=\"1\"/>"
        "<SRC src=\"EG3\" con_FM_Amt=\"1\"/>"
        "<SRC src=\"LFO1\" con_VCO2_Tune=\"1\"/>"
        "<SRC src=\"Mystery\" con_VCO1_Tune=\"1\"/>"
        "</MODMATRIX></VIMBO>");
    restoreState (p, block);

    const auto matrix = modMatrixOf (p);
    ASSERT_EQ (matrix.getNumChildren(), 3);
    EXPECT_EQ (matrix.getChild (0).getProperty ("src").toString(), "LFO1");
    EXPECT_EQ (matrix.getChild (1).getProperty ("src").toString(), "EG3");
    EXPECT_EQ (matrix.getChild (2).getProperty ("src").toString(), "Mystery");
    EXPECT_TRUE (matrix.getChild (0).hasProperty ("con_unknown"));

    EXPECT_TRUE (p.isModConnected ("LFO1", "VCO1 Tune"));
    EXPECT_FALSE (p.isModConnected ("LFO1", "VCO2 Tune")); // it stood in the dropped duplicate
    EXPECT_FALSE (p.isModConnected ("LFO1", "M Tune"));
    EXPECT_TRUE (p.isModConnected ("EG3", "FM Amt"));
    EXPECT_EQ (p.getLastSource(), "EG3");
}

TEST (ModMatrix, RebuildLeavesAStateThisProgramWroteUnchanged)
{
    PluginProcessor p;
    for (const auto& source : p.modTargets.routes())
        for (int i = 0; i < source.entries.size(); i += 3)
            p.setModConnected (source.source, source.entries[i].name, i % 2 == 0);
    p.setLastSource ("KB");

    // Needs a real copy: a second handle would change along with the tree and always compare
    // equal.
    const auto before = modMatrixOf (p).createCopy();
    ProcessorProbe::modMatrix (p).rebuildKeys (modMatrixOf (p));
    EXPECT_TRUE (modMatrixOf (p).isEquivalentTo (before));

    // Property order survives too, so a saved block stays byte-identical.
    const auto saved = saveState (p);
    restoreState (p, saved);
    EXPECT_EQ (saveState (p), saved);
}
