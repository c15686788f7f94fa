/*
 * Exercises the keyed extra values that live as child entries of the processor's state tree,
 * beside the parameters. Reading looks an entry up by type and id and answers "INVALID" when there
 * is none, without creating it. Writing updates the matching entries or adds one, and goes through
 * the undo manager. The last test follows values through a save and restore, where they turn into
 * text.
 */
#include "helpers/StateBlocks.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    // Ignores letter case and the entry's type, so it also finds an entry that a write added
    // beside one spelled differently.
    int countEntries (PluginProcessor& p, const juce::String& key)
    {
        int n = 0;
        for (const auto& child : p.getValueTreeState().state)
            if (child.getProperty ("id").toString().equalsIgnoreCase (key))
                ++n;
        return n;
    }
}

TEST (ExtraProperties, AnAbsentKeyReadsInvalidAndAddsNothing)
{
    PluginProcessor p;
    auto& state = p.getValueTreeState().state;
    const int children = state.getNumChildren();

    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_vcosw_opt, extraStateType).toString(), "INVALID");
    // The type has to match as well: an id alone does not find an entry.
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_width, "NOTEXTRA").toString(), "INVALID");
    EXPECT_EQ (state.getNumChildren(), children);
}

TEST (ExtraProperties, AWriteUpdatesItsEntryInsteadOfAddingOne)
{
    PluginProcessor p;
    p.setExtraProperty (1200, tk_vmb_vcosw_opt, extraStateType);
    EXPECT_EQ (countEntries (p, tk_vmb_vcosw_opt), 1);
    EXPECT_EQ ((int) p.getExtraPropertyValue (tk_vmb_vcosw_opt, extraStateType), 1200);

    p.setExtraProperty (1300, tk_vmb_vcosw_opt, extraStateType);
    EXPECT_EQ (countEntries (p, tk_vmb_vcosw_opt), 1);
    EXPECT_EQ ((int) p.getExtraPropertyValue (tk_vmb_vcosw_opt, extraStateType), 1300);
}

TEST (ExtraProperties, KeysAndTypesMatchIgnoringCaseForReadingAndWriting)
{
    PluginProcessor p;
    auto& state = p.getValueTreeState().state;

    // Both the type and the id differ in letter case from what the processor uses, so reading and
    // writing must each ignore case in both.
    juce::ValueTree upper ("extra");
    upper.setProperty ("id", "TK_VMB_LFOSW_OPT", nullptr);
    upper.setProperty ("value", 2.0, nullptr);
    state.appendChild (upper, nullptr);

    EXPECT_EQ ((double) p.getExtraPropertyValue (tk_vmb_lfosw_opt, extraStateType), 2.0);

    p.setExtraProperty (3.0, tk_vmb_lfosw_opt, extraStateType);
    EXPECT_EQ (countEntries (p, tk_vmb_lfosw_opt), 1);
    // A ValueTree is a handle to shared data, so this reads the entry inside the state and proves
    // that it was updated in place.
    EXPECT_EQ ((double) upper.getProperty ("value"), 3.0);
}

TEST (ExtraProperties, EveryDuplicateIsUpdatedAndTheFirstIsRead)
{
    PluginProcessor p;
    auto& state = p.getValueTreeState().state;
    // Appended straight to the tree, because setExtraProperty would update the first entry instead
    // of adding a second.
    for (const char* value : { "first", "second" })
    {
        juce::ValueTree entry (extraStateType);
        entry.setProperty ("id", tk_vmb_egsw_opt, nullptr);
        entry.setProperty ("value", value, nullptr);
        state.appendChild (entry, nullptr);
    }

    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_egsw_opt, extraStateType).toString(), "first");
    p.setExtraProperty ("both", tk_vmb_egsw_opt, extraStateType);
    for (const auto& child : state)
    {
        if (child.getProperty ("id") == tk_vmb_egsw_opt)
        {
            EXPECT_EQ (child.getProperty ("value").toString(), "both");
        }
    }
}

TEST (ExtraProperties, WritesAreUndoable)
{
    PluginProcessor p;
    // Drops whatever construction recorded, so the undo steps below begin with the first write.
    p.getUndoManager().clearUndoHistory();

    p.setExtraProperty (1, tk_vmb_vcfsw_opt, extraStateType);
    // Separates the two writes; in one transaction a single undo would take back both, and the
    // value 1 would never be seen again.
    p.getUndoManager().beginNewTransaction();
    p.setExtraProperty (2, tk_vmb_vcfsw_opt, extraStateType);

    p.getUndoManager().undo();
    EXPECT_EQ ((int) p.getExtraPropertyValue (tk_vmb_vcfsw_opt, extraStateType), 1);
    p.getUndoManager().undo();
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_vcfsw_opt, extraStateType).toString(), "INVALID");
    // Undoing the first write removes the entry itself, not just its value.
    EXPECT_EQ (countEntries (p, tk_vmb_vcfsw_opt), 0);
}

TEST (ExtraProperties, ValuesReadBackAsTextAfterASaveAndRestore)
{
    PluginProcessor p;
    p.setExtraProperty (1200, tk_vmb_width, extraStateType);
    p.setExtraProperty (2.5, tk_vmb_egsw_opt, extraStateType);
    p.setExtraProperty (true, tk_vmb_theme_btn, extraStateType);

    PluginProcessor q;
    restoreState (q, saveState (p));

    const auto width = q.getExtraPropertyValue (tk_vmb_width, extraStateType);
    // Attributes in the saved XML are text, so the number type is lost. The conversions of
    // juce::var still give 1200 as an int and true as a bool.
    EXPECT_TRUE (width.isString());
    EXPECT_EQ (width.toString(), "1200");
    EXPECT_EQ ((int) width, 1200);
    EXPECT_EQ (q.getExtraPropertyValue (tk_vmb_egsw_opt, extraStateType).toString(), "2.5");
    EXPECT_TRUE ((bool) q.getExtraPropertyValue (tk_vmb_theme_btn, extraStateType));

    // A restored state without the key reads it as absent again.
    restoreState (q, makeBlock ("<VIMBO/>"));
    EXPECT_EQ (q.getExtraPropertyValue (tk_vmb_width, extraStateType).toString(), "INVALID");
}
