/*
 * Checks how modulation connections get from the processor's state into the list of routes pushed
 * to the engine. recordPush runs pushModRoutes through ProcessorProbe and keeps the callbacks in
 * order, and connectedOnly filters that record, so a test can change connections on a
 * PluginProcessor and compare what a push reports. The first two tests need no processor and look
 * at the index tables and the amount curve alone. Where blocks are rendered, a connection change
 * sets modRoutingDirty and the next processBlock clears it.
 */
#include "helpers/StateBlocks.h"
#include "helpers/ProcessorProbe.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vimbo::test;

namespace
{
    // One callback of pushModRoutes, with list indices already turned into names so that failures
    // are readable.
    struct Push
    {
        juce::String source, target;
        float amount;
        bool connected;
    };

    // The callback delivers positions in modSourceNames and modTargetNames, not the engine's route
    // numbers. Push order is kept because tests check it.
    std::vector<Push> recordPush (const PluginProcessor& p)
    {
        std::vector<Push> pushes;
        ProcessorProbe::routing (p).pushModRoutes ([&] (int s, int t, float amount, bool connected)
                         { pushes.push_back ({ modSourceNames[s], modTargetNames[t], amount, connected }); });
        return pushes;
    }

    // Keeps the relative order, so tests can index the result by push position.
    std::vector<Push> connectedOnly (const std::vector<Push>& pushes)
    {
        std::vector<Push> result;
        for (const auto& push : pushes)
            if (push.connected)
                result.push_back (push);
        return result;
    }

    void renderOneBlock (PluginProcessor& p)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }
}

TEST (ModRouting, RouteTablesTranslateMatrixIndices)
{
    // Pairs of list name and engine route number. The numbers do not follow list order, so an
    // index cannot stand in for a route: AT is 5 and WHEEL is 7.
    const std::pair<const char*, int> sources[] {
        { "None", 0 }, { "EG1", 1 }, { "EG2", 2 }, { "EG3", 3 }, { "VELO", 4 }, { "WHEEL", 7 }, { "AT", 5 },
        { "KB", 6 }, { "O2", 11 }, { "O3", 12 }, { "ARP", 15 }, { "LFO1", 14 }, { "LFO2", 16 },
        { "BREATH", 18 }, { "POLYAT", 19 }
    };
    // A name missing from the list gives index -1, which maps to route -1 and fails here, since
    // every expected route is 0 or more.
    for (const auto& [name, route] : sources)
        EXPECT_EQ (ModRouting::getRouteSource (modSourceNames.indexOf (name)), route) << name;

    const std::pair<const char*, int> targets[] {
        { "None", 0 }, { "VCO1 Tune", 1 }, { "O1TuneLIN", 15 }, { "VCO1 Gain", 4 }, { "VCO1 Wave", 3 },
        { "VCO1 PWM", 2 }, { "VCO1 AM", 20 }, { "VCO2 Tune", 5 }, { "VCO2 Gain", 8 }, { "VCO2 Wave", 7 },
        { "VCO2 PWM", 6 }, { "VCO2 AM", 21 }, { "VCO3 Gain", 9 }, { "Noise LVL", 10 }, { "Noise HPF", 25 },
        { "Noise LPF", 24 }, { "Noise Pan", 18 }, { "VCA OUT", 19 }, { "VCF1 Freq", 11 }, { "VCF1 Res", 12 },
        { "VCF1 Pan", 16 }, { "VCF1 EG AMT", 30 }, { "VCF2 Freq", 13 }, { "VCF2 Res", 14 }, { "VCF2 Pan", 17 },
        { "VCF2 EG AMT", 31 }, { "FM Amt", 26 }, { "LFO2 AM", 23 }, { "LFO1 AM", 22 }, { "EG1 AM", 27 },
        { "EG2 AM", 28 }, { "EG3 AM", 29 }, { "LFO1 RATE", 32 }, { "LFO2 RATE", 33 }, { "Noise HPRes", 34 },
        { "Noise LPRes", 35 }, { "EG1 Att", 36 }, { "EG2 Att", 37 }, { "EG3 Att", 38 }, { "VCO3 Tune", 39 },
        { "EG1 Dec", 40 }, { "EG2 Dec", 41 }, { "EG3 Dec", 42 }, { "M Tune", 43 }
    };
    // Forces a new target name to get a row here too; without this check it could go in with an
    // untested route.
    ASSERT_EQ ((int) std::size (targets), modTargetNames.size());
    for (const auto& [name, route] : targets)
        EXPECT_EQ (ModRouting::getRouteTarget (modTargetNames.indexOf (name)), route) << name;

    // The 15 sources occupy 0 to 14, so 15 is the first index past the end; -1 is what indexOf
    // returns for an unknown name.
    for (const int outside : { -1, 15, 1000 })
        EXPECT_EQ (ModRouting::getRouteSource (outside), -1);
    // There are 44 targets, so 44 is the first index past the end.
    for (const int outside : { -1, 44 })
        EXPECT_EQ (ModRouting::getRouteTarget (outside), -1);
}

TEST (ModRouting, AmountsAreScaledWithThePitchCurveForLfoIntoPitch)
{
    struct Row { const char* source; const char* target; float raw; float sent; };
    // Raw amounts are divided by 1000. For an LFO into a pitch target the magnitude is then raised
    // to the power 1.5 and the sign kept: 250 gives 0.25, then 0.125, and -500 gives -0.35355339.
    // An envelope into pitch, or an LFO into a filter, stays linear.
    const Row rows[] {
        { "LFO1", "VCO1 Tune", 1000.0f, 1.0f },
        { "LFO1", "VCO1 Tune", 250.0f, 0.125f },
        { "LFO2", "VCO2 Tune", -500.0f, -0.35355339f },
        { "LFO1", "M Tune", 500.0f, 0.35355339f },
        { "LFO2", "VCO3 Tune", 360.0f, 0.216f },
        { "EG3", "VCO2 Tune", 500.0f, 0.5f },
        { "EG1", "Noise HPF", 250.0f, 0.25f },
        { "LFO1", "VCF1 Freq", -250.0f, -0.25f },
    };
    for (const auto& row : rows)
        EXPECT_NEAR (ModRouting::shapeModAmount (modSourceNames.indexOf (row.source),
                                                 modTargetNames.indexOf (row.target), row.raw),
                     row.sent, 1e-6f)
            << row.source << " -> " << row.target << " " << row.raw;
}

TEST (ModRouting, WithoutConnectionsEveryRouteIsPushedDisconnected)
{
    PluginProcessor p;
    const auto pushes = recordPush (p);
    // Unconnected routes are pushed as well, so the count equals the table's number of routes and
    // does not depend on the connections.
    ASSERT_EQ (pushes.size(), 209u);
    for (const auto& push : pushes)
        EXPECT_FALSE (push.connected);

    // Sources in list order, none of them O2 or O3, each target allowed for its source.
    int lastSource = 0;
    // Equal source indices are allowed because one source has several targets. A push from O2 or
    // O3 would fail the contains check, as their target lists are empty.
    for (const auto& push : pushes)
    {
        const int s = modSourceNames.indexOf (push.source);
        EXPECT_GE (s, lastSource);
        lastSource = s;
        EXPECT_TRUE (p.modTargets.getTargets (push.source).contains (push.target));
    }
}

TEST (ModRouting, PushesExactlyTheConnectedRoutesWithTheirAmounts)
{
    PluginProcessor p;
    setParameterValue (p, makeModAmountID ("LFO1", "VCO1 Tune"), 250.0f);
    setParameterValue (p, makeModAmountID ("EG1", "Noise HPF"), 250.0f);
    setParameterValue (p, makeModAmountID ("VELO", "VCA OUT"), 800.0f);
    setParameterValue (p, makeModAmountID ("KB", "FM Amt"), -300.0f); // stays unconnected

    p.setModConnected ("LFO1", "VCO1 Tune", true);
    p.setModConnected ("EG1", "Noise HPF", true);
    p.setModConnected ("VELO", "VCA OUT", true);
    // Connecting and then disconnecting must leave nothing behind, so this route does not count
    // among the three connected ones.
    p.setModConnected ("VELO", "VCO1 Tune", true);
    p.setModConnected ("VELO", "VCO1 Tune", false);

    const auto pushes = recordPush (p);
    ASSERT_EQ (pushes.size(), 209u);

    const auto connected = connectedOnly (pushes);
    // The order follows the source list, not the order of the calls above: EG1, VELO, LFO1. The
    // same raw 250 arrives as 0.25 from EG1 but as 0.125 from LFO1 into pitch.
    ASSERT_EQ (connected.size(), 3u);
    EXPECT_EQ (connected[0].source, "EG1");
    EXPECT_EQ (connected[0].target, "Noise HPF");
    EXPECT_FLOAT_EQ (connected[0].amount, 0.25f);
    EXPECT_EQ (connected[1].source, "VELO");
    EXPECT_EQ (connected[1].target, "VCA OUT");
    EXPECT_FLOAT_EQ (connected[1].amount, 0.8f);
    EXPECT_EQ (connected[2].source, "LFO1");
    EXPECT_EQ (connected[2].target, "VCO1 Tune");
    EXPECT_FLOAT_EQ (connected[2].amount, 0.125f);

    // Within a source the connected routes come first, then the rest.
    std::vector<juce::String> eg1;
    for (const auto& push : pushes)
        if (push.source == "EG1")
            eg1.push_back (push.target);
    EXPECT_EQ (eg1.front(), "Noise HPF");
    EXPECT_EQ (eg1.size(), 5u);

    // An unconnected route still carries its scaled amount, here -300 / 1000 = -0.3.
    for (const auto& push : pushes)
    {
        if (push.source == "KB" && push.target == "FM Amt")
        {
            EXPECT_FLOAT_EQ (push.amount, -0.3f);
        }
    }
}

TEST (ModRouting, TheFlagIsSetByEveryConnectionChangeAndClearedByTheNextBlock)
{
    PluginProcessor p;
    p.prepareToPlay (48000.0, 64);
    // The flag is already up before the first block, so that block publishes the routes even if
    // nobody has touched a connection.
    EXPECT_TRUE (p.modRoutingDirty.load());
    renderOneBlock (p);
    EXPECT_FALSE (p.modRoutingDirty.load());

    // An amount change alone is no connection change.
    setParameterValue (p, makeModAmountID ("LFO1", "VCO1 Tune"), 100.0f);
    EXPECT_FALSE (p.modRoutingDirty.load());

    using Change = std::function<void (PluginProcessor&)>;
    // The order matters: "undo" takes back what "connect" did. "restore" loads the state it has
    // just saved, and "rejected block" loads one with a foreign tag, yet both must still raise the
    // flag.
    const std::pair<const char*, Change> changes[] {
        { "connect", [] (PluginProcessor& q) { q.setModConnected ("EG2", "VCF1 Res", true); } },
        { "undo", [] (PluginProcessor& q) { q.getUndoManager().undo(); } },
        { "restore", [] (PluginProcessor& q) { restoreState (q, saveState (q)); } },
        { "A/B switch", [] (PluginProcessor& q) { q.abSlots.selectSlotB(); } },
        { "rejected block", [] (PluginProcessor& q) { restoreState (q, makeBlock ("<OTHER/>")); } },
    };

    for (const auto& [name, change] : changes)
    {
        change (p);
        EXPECT_TRUE (p.modRoutingDirty.load()) << name;
        // Clears the flag again, so the next change is seen to set it by itself.
        renderOneBlock (p);
        EXPECT_FALSE (p.modRoutingDirty.load()) << name;
    }
}

TEST (ModRouting, UndoAndStateChangesRepublishTheConnections)
{
    PluginProcessor p;
    // Opens a new transaction so that the undo below takes back this connection and not earlier
    // actions with it.
    p.getUndoManager().beginNewTransaction();
    p.setModConnected ("ARP", "VCO2 PWM", true);
    const auto withRoute = saveState (p);
    ASSERT_EQ (connectedOnly (recordPush (p)).size(), 1u);

    p.getUndoManager().undo();
    EXPECT_TRUE (connectedOnly (recordPush (p)).empty());

    restoreState (p, withRoute);
    ASSERT_EQ (connectedOnly (recordPush (p)).size(), 1u);

    // A/B: slot B gets a state without the route; switching back brings it again.
    p.abSlots.selectSlotB();
    p.setModConnected ("ARP", "VCO2 PWM", false);
    EXPECT_TRUE (connectedOnly (recordPush (p)).empty());
    p.abSlots.selectSlotA();
    ASSERT_EQ (connectedOnly (recordPush (p)).size(), 1u);
    EXPECT_EQ (connectedOnly (recordPush (p))[0].target, "VCO2 PWM");
}

// The audio thread reads only the published flags and the amount atomics;
// under ThreadSanitizer this shows that no tree is shared with it.
TEST (ModRouting, BlocksRenderWhileTheEditorChangesConnections)
{
    PluginProcessor p;
    p.prepareToPlay (48000.0, 64);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        while (running.load())
            renderOneBlock (p);
    });

    const auto& lfo1 = p.modTargets.getTargets ("LFO1");
    // With the 26 targets of LFO1, each pass over the list connects or disconnects them all in
    // turn. 400 rounds are 15 full passes and 10 more: pass 14 connects all, and the last 10
    // rounds disconnect the first ten, leaving 16 connected.
    for (int round = 0; round < 400; ++round)
        p.setModConnected ("LFO1", lfo1[round % lfo1.size()], (round / lfo1.size()) % 2 == 0);

    running.store (false);
    audio.join();

    // The last change may have come after the audio thread's final block, so one more block is
    // needed to clear the flag. It runs after the join, so two threads never render at once.
    renderOneBlock (p);
    EXPECT_FALSE (p.modRoutingDirty.load());

    // Compares the published flags with the connection list kept in the state; a lost update would
    // make the counts differ.
    const auto connected = connectedOnly (recordPush (p));
    EXPECT_EQ ((int) connected.size(), p.getConnectedTargetList ("LFO1").size());
}
