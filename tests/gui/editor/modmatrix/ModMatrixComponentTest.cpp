// The matrix panel over a real processor: the source list, the shown source
// across rebuilt panels and restored states, ticks that write the state's
// connections, amount knobs, the outside-press timer and the layout.

#include "ModMatrixTestSupport.h"

#include "controls/EmbeddedArt.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    // Adds nothing to the fixture but a suite name of its own; the tests with an open list use a
    // sibling class instead.
    class ModMatrixComponentTest : public ModMatrixFixture {};

    // Compares neighbours without regard to case. Equal names pass, and so do empty and
    // single-entry lists, because the loop starts at 1 and never computes size() - 1.
    bool isSortedByName (const Names& names)
    {
        for (size_t i = 1; i < names.size(); ++i)
            if (names[i - 1].compareIgnoreCase (names[i]) > 0)
                return false;
        return true;
    }

    // Sorts by plain, case-sensitive order, unlike isSortedByName. That is enough to compare
    // contents as long as the other side is sorted the same way. Duplicates are kept, so a name
    // listed twice shows up as a difference.
    Names sortedCopy (const juce::StringArray& list)
    {
        auto names = namesOf (list);
        std::sort (names.begin(), names.end());
        return names;
    }

    //==========================================================================
    TEST_F (ModMatrixComponentTest, TheSourceListOffersTwelveSourcesByShownNameEachWithItsKey)
    {
        build();
        // The order follows the shown name, not the key: by key VELO would come before WHEEL, yet
        // "Mod Wheel" stands ahead of "Velocity".
        const struct { const char* name; const char* key; } expected[] {
            { "Accent", "ARP" }, { "Aftertouch", "AT" }, { "Breath", "BREATH" }, { "EG1", "EG1" },
            { "EG2", "EG2" }, { "EG3", "EG3" }, { "KBD", "KB" }, { "LFO1", "LFO1" }, { "LFO2", "LFO2" },
            { "Mod Wheel", "WHEEL" }, { "Poly AT", "POLYAT" }, { "Velocity", "VELO" },
        };
        // Has to stop the test on failure, since the loop dereferences twelve rows.
        ASSERT_EQ (sources().getNumRows(), 12);
        for (int i = 0; i < 12; ++i)
        {
            EXPECT_EQ (sources().getRow (i)->getName(), expected[i].name) << i;
            EXPECT_EQ (sources().getRow (i)->getKey(), expected[i].key) << i;
        }
        // Keys and rows share one order, which lets other tests use a single index for both.
        EXPECT_EQ (namesOf (panel->getSourceKeys()), rowKeys (sources()));
        for (const char* absent : { "None", "O2", "O3" })
            EXPECT_EQ (rowOf (sources(), absent), -1) << absent;
        EXPECT_TRUE (sources().isSearchHidden());
        EXPECT_FALSE (sources().getRow (0)->getKnob().isVisible()) << "sources carry no knobs";
    }

    TEST_F (ModMatrixComponentTest, PickingASourceListsExactlyItsTargetsSortedByName)
    {
        build();
        // Index i addresses the key list and the row list alike.
        for (int i = 0; i < panel->getSourceKeys().size(); ++i)
        {
            const auto key = panel->getSourceKeys()[i];
            SCOPED_TRACE (key);
            pickSource (key);
            EXPECT_FALSE (sources().isPanelOpen());
            // A pick is kept in two places: modMatrixSource, which a rebuilt panel looks at first,
            // and the last source, which travels with the stored state. Both hold the key, while
            // the header shows the name.
            EXPECT_EQ (processor.modMatrixSource, key);
            EXPECT_EQ (processor.getLastSource(), key);
            EXPECT_EQ (sources().getHeader().getButtonText(), sources().getRow (i)->getName());

            auto keys = rowKeys (targets());
            // The order must be checked before the sort below, which would otherwise make this
            // check pass for any list.
            EXPECT_TRUE (isSortedByName (keys));
            std::sort (keys.begin(), keys.end());
            EXPECT_EQ (keys, sortedCopy (processor.modTargets.getTargets (key)));
            // Targets are shown under their own key, unlike sources, where "Accent" stands for
            // ARP.
            for (int r = 0; r < targets().getNumRows(); ++r)
                ASSERT_EQ (targets().getRow (r)->getName(), targets().getRow (r)->getKey());
        }

        pickSource ("EG2");
        // Written out in full to pin the order: "Noise HPF" precedes "Noise HPRes" because F sorts
        // before R.
        EXPECT_EQ (rowKeys (targets()), (Names { "Noise HPF", "Noise HPRes", "Noise LPF", "Noise LPRes", "Noise LVL",
                                                 "VCF1 Res", "VCF2 Res" }));
        pickSource ("ARP");
        EXPECT_EQ (sources().getHeader().getButtonText(), "Accent");
        EXPECT_EQ (rowKeys (targets()).front(), "FM Amt");
    }

    //==========================================================================
    TEST_F (ModMatrixComponentTest, AFreshStateShowsLfo1AndStoresIt)
    {
        // Both memories must be empty here, because either one could steer the choice and the
        // default would go untested.
        ASSERT_TRUE (processor.getLastSource().isEmpty());
        ASSERT_TRUE (processor.modMatrixSource.isEmpty());
        build();
        EXPECT_EQ (sources().getHeader().getButtonText(), "LFO1");
        EXPECT_EQ (processor.getLastSource(), "LFO1");
        EXPECT_EQ (processor.modMatrixSource, "LFO1");
        EXPECT_EQ (namesOf (sources().getSelectedKeys()), (Names { "LFO1" }));
        EXPECT_EQ (targets().getNumRows(), processor.modTargets.getTargets ("LFO1").size());
        // With nothing connected the header carries no count; one connection turns it into "Target
        // (1)".
        EXPECT_EQ (targets().getHeader().getButtonText(), "Target");
    }

    TEST_F (ModMatrixComponentTest, APanelBuiltAgainShowsTheSourceShownLastOverTheStoredOne)
    {
        build();
        pickSource ("EG2");
        // Makes the two memories disagree, EG2 against VELO. The new panel settles it in favour of
        // EG2 and writes that back, so they agree again afterwards.
        processor.setLastSource ("VELO");
        build();
        EXPECT_EQ (sources().getHeader().getButtonText(), "EG2");
        EXPECT_EQ (processor.getLastSource(), "EG2");
        EXPECT_EQ (targets().getNumRows(), processor.modTargets.getTargets ("EG2").size());
    }

    TEST_F (ModMatrixComponentTest, AStoredSourceIsShownOnlyWhenTheListOffersIt)
    {
        // Matching is by exact key. "Velocity" is the shown name of VELO and "lfo1" differs from
        // LFO1 only in case, so both lead to the default.
        const struct { const char* stored; const char* shown; } cases[] {
            { "EG3", "EG3" }, { "POLYAT", "POLYAT" }, { "", "LFO1" },
            // Sources that drive nothing, and names no list has.
            { "None", "LFO1" }, { "O2", "LFO1" }, { "Velocity", "LFO1" }, { "lfo1", "LFO1" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.stored);
            // The previous case left its own source here, and a new panel prefers it to the stored
            // one. Without the clear, the second case would still show EG3.
            processor.modMatrixSource.clear();
            processor.setLastSource (c.stored);
            build();
            EXPECT_EQ (processor.modMatrixSource, c.shown);
            EXPECT_EQ (processor.getLastSource(), c.shown);
            // The fallback must be a source that has targets, or the list would come up empty.
            EXPECT_GT (targets().getNumRows(), 0);

            // The refresh falls back to the source shown.
            processor.setLastSource (c.stored);
            // A stored key without a row must not empty the selection: after "O2" is stored again,
            // LFO1 stays selected.
            panel->refreshFromProcessor();
            EXPECT_EQ (processor.modMatrixSource, c.shown);
            EXPECT_EQ (namesOf (sources().getSelectedKeys()), (Names { c.shown }));
        }
    }

    // The two slots get different sources and different connections, so that anything left over
    // from the other slot shows up in the header, the ticks, the tags or the marks.
    TEST_F (ModMatrixComponentTest, AfterAnABSwitchTheRefreshShowsThatStatesSourceAndTicks)
    {
        // Slot B: EG2 shown, two of its targets connected.
        build();
        pickSource ("EG2");
        toggleTarget ("VCF2 Res");
        toggleTarget ("Noise LVL");
        // Copies the live state into B and leaves A live, so the edits that follow touch A alone.
        processor.abSlots.copyToInactiveSlot();

        // Slot A, live: LFO1 with a tag selected, EG2 cleared.
        pickSource ("EG2");
        // A second toggle unticks. Both EG2 targets are cleared in A while B keeps them.
        toggleTarget ("VCF2 Res");
        toggleTarget ("Noise LVL");
        pickSource ("LFO1");
        toggleTarget ("VCO1 Tune");
        clickTag ("VCO1 Tune");
        // There must be a selected tag before the switch, or the check that the selection is
        // dropped would prove nothing.
        ASSERT_EQ (panel->getSelectedTarget(), "VCO1 Tune");

        processor.abSlots.selectSlotB();
        panel->refreshFromProcessor();
        // The refresh goes the other way from a rebuild: the state's stored source, EG2, replaces
        // LFO1, which was shown until now.
        EXPECT_EQ (processor.modMatrixSource, "EG2");
        // The leading " * " marks a source with at least one connection.
        EXPECT_EQ (sources().getHeader().getButtonText(), " * EG2");
        // Gathered in a set because the order of the selected keys does not matter here; the order
        // of the tags is checked separately.
        std::set<juce::String> ticked;
        for (const auto& k : targets().getSelectedKeys())
            ticked.insert (k);
        EXPECT_EQ (ticked, (std::set<juce::String> { "VCF2 Res", "Noise LVL" }));
        // This is not the order of the target list, which is sorted by name and would put "Noise
        // LVL" first.
        EXPECT_EQ (tagNames(), (Names { "VCF2 Res", "Noise LVL" })) << "in table order";
        EXPECT_TRUE (panel->getSelectedTarget().isEmpty()) << "VCO1 Tune has no tag under EG2";
        EXPECT_TRUE (panel->getSourceButtons().isEmpty());
        EXPECT_FALSE (sources().getRow (rowOf (sources(), "LFO1"))->isMarked()) << "slot B never connected LFO1";

        processor.abSlots.selectSlotA();
        panel->refreshFromProcessor();
        EXPECT_EQ (sources().getHeader().getButtonText(), " * LFO1");
        EXPECT_EQ (tagNames(), (Names { "VCO1 Tune" }));
        // EG2 was cleared in A before the switch, so the mark it carried under B has to go.
        EXPECT_FALSE (sources().getRow (rowOf (sources(), "EG2"))->isMarked());
    }

    //==========================================================================
    TEST_F (ModMatrixComponentTest, ATickWritesEveryAllowedRouteOfTheSourceAndMarksIt)
    {
        build();
        const auto& allowed = processor.modTargets.getTargets ("LFO1");
        // The flags do not exist until the first tick, which then creates the whole set for the
        // source.
        ASSERT_TRUE (connectionFlags ("LFO1").empty());
        // Lowered first, so that only the toggle can have raised it when it is read below.
        processor.modRoutingDirty.store (false);

        toggleTarget ("VCO1 Tune");
        EXPECT_TRUE (targets().isPanelOpen()) << "the target list stays open";
        EXPECT_TRUE (processor.modRoutingDirty.load());
        auto flags = connectionFlags ("LFO1");
        EXPECT_EQ (flags.size(), (size_t) allowed.size()) << "one flag for every allowed target";
        for (const auto& t : allowed)
        {
            const auto name = "con_" + makeModKey (t);
            // Must come before the lookup by name: operator[] would insert a missing flag as
            // false, and an absent flag would then pass for an unticked one.
            ASSERT_EQ (flags.count (name), 1u) << name;
            EXPECT_EQ (flags[name], t == "VCO1 Tune") << name;
        }
        EXPECT_TRUE (processor.isModConnected ("LFO1", "VCO1 Tune"));
        EXPECT_TRUE (sources().getRow (rowOf (sources(), "LFO1"))->isMarked());
        EXPECT_FALSE (sources().getRow (rowOf (sources(), "LFO2"))->isMarked());
        EXPECT_EQ (sources().getHeader().getButtonText(), " * LFO1");
        EXPECT_EQ (targets().getHeader().getButtonText(), "Target (1)");

        toggleTarget ("VCF1 Freq");
        // Not sorted by name, since "VCF1 Freq" would then come first.
        EXPECT_EQ (namesOf (processor.getConnectedTargetList ("LFO1")), (Names { "VCO1 Tune", "VCF1 Freq" }));

        toggleTarget ("VCO1 Tune");
        // Lowered between the two unticks, so the last one has to raise it alone.
        processor.modRoutingDirty.store (false);
        toggleTarget ("VCF1 Freq");
        EXPECT_TRUE (processor.modRoutingDirty.load()) << "an untick is a change too";
        flags = connectionFlags ("LFO1");
        EXPECT_EQ (flags.size(), (size_t) allowed.size()) << "false flags stay";
        for (const auto& [name, on] : flags)
            EXPECT_FALSE (on) << name;
        // The mark follows the flags' values, not their presence: every flag is still stored, but
        // none is true.
        EXPECT_FALSE (sources().getRow (rowOf (sources(), "LFO1"))->isMarked());
        EXPECT_EQ (sources().getHeader().getButtonText(), "LFO1");
        EXPECT_TRUE (tagNames().empty());
    }

    TEST_F (ModMatrixComponentTest, EachTickIsOneStepOfTheProcessorsUndo)
    {
        build();
        toggleTarget ("VCO1 Tune");
        toggleTarget ("VCF1 Freq");
        // Two connections are needed to tell the steps apart; with one, undoing everything at once
        // would look the same.
        ASSERT_EQ (processor.getConnectedTargetList ("LFO1").size(), 2);

        auto& undo = processor.getUndoManager();
        ASSERT_TRUE (undo.undo());
        // Only the newer tick is taken back. The older one stays, although it was the one that
        // created the full set of flags.
        EXPECT_EQ (namesOf (processor.getConnectedTargetList ("LFO1")), (Names { "VCO1 Tune" }));
        ASSERT_TRUE (undo.undo());
        EXPECT_TRUE (processor.getConnectedTargetList ("LFO1").isEmpty());
        EXPECT_EQ (processor.getLastSource(), "LFO1") << "the source shown stays";

        // The undo changed the state behind the panel, and the refresh brings ticks and header
        // back in line with it.
        panel->refreshFromProcessor();
        EXPECT_TRUE (targets().getSelectedKeys().isEmpty());
        EXPECT_EQ (sources().getHeader().getButtonText(), "LFO1");

        // Two steps were undone and one is redone, so only the older tick returns.
        ASSERT_TRUE (undo.redo());
        panel->refreshFromProcessor();
        EXPECT_EQ (tagNames(), (Names { "VCO1 Tune" }));
    }

    //==========================================================================
    TEST_F (ModMatrixComponentTest, RowKnobsAreBoundToTheirRoutesAmountsInTheRoutesStyle)
    {
        // Lists the targets whose knobs use strip 1; those not named use strip 2. EG1 has an empty
        // list, so all its knobs must show strip 2.
        const struct { const char* source; Names firstStyle; } cases[] {
            { "LFO1", { "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain", "Noise LVL", "LFO2 AM" } },
            { "VELO", { "VCA OUT" } },
            { "EG1", {} },
        };
        auto& tree = processor.getValueTreeState();
        // Each strip's picture carries a marker derived from its id and frame number. Reading it
        // from frame 0 tells which artwork a knob really uses.
        const auto style1 = art::marker::code (art::knobStrip (1)->id, 0);
        const auto style2 = art::marker::code (art::knobStrip (2)->id, 0);
        build();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.source);
            // Every route of the source at its own value.
            const auto& allowed = processor.modTargets.getTargets (c.source);
            // Normalised values in steps of 1/40: the first target gets 0.025, the second 0.05. No
            // two are alike, so a knob bound to a neighbour's parameter shows the wrong value.
            // They are set before the source is picked, so the rows must take them up when they
            // attach.
            for (int i = 0; i < allowed.size(); ++i)
                tree.getParameter (makeModAmountID (c.source, allowed[i]))->setValueNotifyingHost ((float) (i + 1) / 40.0f);

            pickSource (c.source);
            open (targets());
            ASSERT_EQ (targets().getNumRows(), allowed.size());
            for (int r = 0; r < targets().getNumRows(); ++r)
            {
                auto* row = targets().getRow (r);
                SCOPED_TRACE (row->getKey());
                auto& knob = row->getKnob();
                ASSERT_TRUE (row->isKnobAttached());
                EXPECT_TRUE (knob.isVisible());
                auto* parameter = tree.getParameter (makeModAmountID (c.source, row->getKey()));
                // getValue is normalised while the knob works in the parameter's own range, hence
                // the conversion. The tolerance absorbs rounding on the way.
                EXPECT_NEAR (knob.getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-3)
                    << "the knob shows its own route's amount";
                const bool first = std::find (c.firstStyle.begin(), c.firstStyle.end(), row->getKey()) != c.firstStyle.end();
                EXPECT_EQ (markerAt (row->getKnobLook().getFrames()[0], 1, 1), first ? style1 : style2);
            }
            targets().closePanel();
        }
    }

    TEST_F (ModMatrixComponentTest, TurningAKnobChangesOnlyItsAmountAndConnectsNothing)
    {
        build();
        auto& tree = processor.getValueTreeState();
        const auto& allowed = processor.modTargets.getTargets ("LFO1");
        std::vector<float> before;
        for (const auto& t : allowed)
            before.push_back (tree.getParameter (makeModAmountID ("LFO1", t))->getValue());
        // A ValueTree is a handle to shared data. Without createCopy this would change along with
        // the live tree, and the comparison at the end could not fail.
        const auto matrixBefore = tree.state.getChildWithName ("MODMATRIX").createCopy();
        processor.modRoutingDirty.store (false);

        auto& knob = showRow (targets(), "VCO2 PWM")->getKnob();
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // Sixty pixels up, which is negative y, turns the knob towards higher values.
        events.drag (knob, centre, centre.translated (0.0f, -60.0f));

        for (int i = 0; i < allowed.size(); ++i)
        {
            const float now = tree.getParameter (makeModAmountID ("LFO1", allowed[i]))->getValue();
            if (allowed[i] == "VCO2 PWM")
                EXPECT_GT (now, before[(size_t) i] + 0.05f) << "the dragged knob moved its amount";
            else
                EXPECT_EQ (now, before[(size_t) i]) << allowed[i];
        }
        // Compares the contents of the whole subtree, so even a newly written false flag would be
        // noticed.
        EXPECT_TRUE (tree.state.getChildWithName ("MODMATRIX").isEquivalentTo (matrixBefore));
        EXPECT_FALSE (processor.modRoutingDirty.load());
        EXPECT_TRUE (targets().getSelectedKeys().isEmpty());
        EXPECT_TRUE (targets().isPanelOpen());
    }

    //==========================================================================
    // The timer, driven by hand with the pointer it reads.
    class ModMatrixComponentOutsidePressTest : public ModMatrixFixture
    {
    protected:
        // Each test here starts with a built panel and its target list open.
        void SetUp() override
        {
            build();
            open (targets());
        }

        // The modifiers are a static of JUCE shared by the whole program; a button left set here
        // would still look held in later tests.
        void TearDown() override { juce::ModifierKeys::currentModifiers = {}; }
    };

    TEST_F (ModMatrixComponentOutsidePressTest, AHeldButtonOutsideTheTargetListClosesItWithinOneTick)
    {
        // Turns a point in a child into panel coordinates, which is what pressFor is given
        // throughout these tests.
        const auto inPanel = [this] (juce::Component& c, juce::Point<float> at) { return panel->getLocalPoint (&c, at); };
        // What counts is the bounds of the open list, not those of the panel: a press over the
        // source list lies inside the panel and still closes the target list. Any button will do,
        // but a position without a button changes nothing.
        const struct { const char* where; juce::Point<float> at; juce::ModifierKeys buttons; bool closes; } cases[] {
            { "outside the panel, right", { 700.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier, true },
            { "outside the panel, above", { 300.0f, -40.0f }, juce::ModifierKeys::leftButtonModifier, true },
            { "outside the panel, far away", { -900.0f, 2000.0f }, juce::ModifierKeys::rightButtonModifier, true },
            { "on the source list's side", { 60.0f, 400.0f }, juce::ModifierKeys::middleButtonModifier, true },
            { "inside the target list", { 500.0f, 400.0f }, juce::ModifierKeys::leftButtonModifier, false },
            { "outside, no button", { 700.0f, 300.0f }, {}, false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.where);
            // The case before may have closed the list, and a closed one would let the closing
            // cases pass unearned.
            open (targets());
            pressFor (c.at, c.buttons);
            tick (*panel);
            EXPECT_EQ (targets().isPanelOpen(), ! c.closes);
        }

        // The source list the same way.
        targets().closePanel();
        open (sources());
        pressFor (inPanel (sources(), { 10.0f, 300.0f }));
        tick (*panel);
        EXPECT_TRUE (sources().isPanelOpen()) << "inside its bounds";
        pressFor ({ 660.0f, 10.0f });
        tick (*panel);
        EXPECT_FALSE (sources().isPanelOpen());
    }

    TEST_F (ModMatrixComponentOutsidePressTest, APressOrDragOnARowKnobKeepsTheListOpen)
    {
        auto& knob = targets().getRow (2)->getKnob();
        const auto centre = knob.getLocalBounds().getCentre().toFloat();

        // Held on the knob, then dragged out of the list and the panel.
        events.down (knob, centre);
        pressFor (panel->getLocalPoint (&knob, centre));
        tick (*panel);
        EXPECT_TRUE (targets().isPanelOpen());

        const auto far = centre.translated (400.0f, 0.0f);
        events.drag (knob, centre, far, 4);   // ends in a release; press again for the held state
        events.down (knob, centre);
        // Sent straight to the peer with the button held, as no release may come in between. Four
        // steps of 100 pixels reach the 400 of the far point, 20 milliseconds apart.
        for (int step = 1; step <= 4; ++step)
            stage.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                               stage.getLocalPoint (&knob, centre.translated (100.0f * (float) step, 0.0f)),
                                               juce::ModifierKeys::leftButtonModifier,
                                               juce::MouseInputSource::defaultPressure,
                                               juce::MouseInputSource::defaultOrientation, events.now() + 20 * step);
        pressFor (panel->getLocalPoint (&knob, far));
        tick (*panel, 3);
        EXPECT_TRUE (targets().isPanelOpen()) << "dragging a knob beyond the list";

        // The release ends the knob's hold on the mouse, and the move that follows takes the
        // pointer off it. The next press uses the same far point as before, so the ended drag is
        // what makes the list close this time.
        events.up (knob, far);
        events.move (stage, { 690.0f, 790.0f });
        pressFor (panel->getLocalPoint (&knob, far));
        tick (*panel);
        EXPECT_FALSE (targets().isPanelOpen()) << "released, the next press outside closes it";
    }

    TEST_F (ModMatrixComponentOutsidePressTest, OnlyTheRealtimeButtonsCount)
    {
        // The end of this test asks the real system for the pointer and moves it, which needs a
        // display.
        VIMBO_SKIP_WITHOUT_DISPLAY();
        // A press in another window: only the system knows the button is down.
        juce::ModifierKeys::currentModifiers = {};
        pressFor ({ 700.0f, 300.0f }, juce::ModifierKeys::leftButtonModifier);
        tick (*panel);
        EXPECT_FALSE (targets().isPanelOpen());

        // Stored buttons left over from this window's last event mean nothing.
        open (targets());
        // The reverse of the case above: the stored modifiers claim a press and the pointer
        // reports none, so the list must stay.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
        pressFor ({ 700.0f, 300.0f }, {});
        tick (*panel);
        EXPECT_TRUE (targets().isPanelOpen());

        // The real query asks the system: no button is down on the display.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::leftButtonModifier;
        // Calls the real query directly, with a stored left button that it has to ignore. This
        // relies on nobody holding a mouse button on the test machine.
        EXPECT_FALSE (ModMatrixComponent::queryPointer().buttons.isAnyMouseButtonDown());
        juce::Desktop::setMousePosition ({ 37, 41 });
        // Rounded, because the query returns a floating-point position.
        EXPECT_EQ (ModMatrixComponent::queryPointer().screenPosition.roundToInt(), juce::Point<int> (37, 41));
    }

    //==========================================================================
    TEST_F (ModMatrixComponentTest, ChildrenFollowTheProportionalTable)
    {
        // The values are shares of the panel cut down to whole pixels: 0.4 x 651 = 260.4 gives 260
        // and 0.4 x 502 = 200.8 gives 200. Each part is cut on its own, so the two lists together,
        // 260 + 390 = 650, end one pixel short of the panel's edge.
        const struct { juce::Rectangle<int> size, sources, targets, tags, sourceArea; } cases[] {
            // Expanded and collapsed in the main panel.
            { { 0, 0, 651, 770 }, { 0, 19, 260, 750 }, { 260, 19, 390, 750 }, { 26, 80, 598, 80 }, { 32, 173, 618, 46 } },
            { { 0, 0, 502, 590 }, { 0, 14, 200, 575 }, { 200, 14, 301, 575 }, { 20, 61, 461, 61 }, { 25, 132, 476, 35 } },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.size.toString());
            // Placed away from the origin, so child bounds that wrongly included the panel's own
            // position would fail.
            build (c.size.withPosition (20, 10));
            EXPECT_EQ (sources().getBounds(), c.sources);
            EXPECT_EQ (targets().getBounds(), c.targets);
            EXPECT_EQ (panel->getTagsViewport().getBounds(), c.tags);
            EXPECT_EQ (panel->getSourceButtonArea(), c.sourceArea);
            // Children with a lower index are painted first, so an open list covers the tags.
            EXPECT_LT (panel->getIndexOfChildComponent (&panel->getTagsViewport()), panel->getIndexOfChildComponent (&sources()))
                << "the tags lie behind the lists";
        }
        // Ties the table's widths to the layout constants: if the main panel's layout changes, the
        // cases above must be worked out again.
        EXPECT_EQ (toJuce (layout::main::modMatrixExpanded).getWidth(), 651);
        EXPECT_EQ (toJuce (layout::main::modMatrixCollapsed).getWidth(), 502);
    }

    TEST_F (ModMatrixComponentTest, ThePanelDrawsItsBackgroundStripAndTakesNoClicksItself)
    {
        build();
        EXPECT_FALSE (panel->isOpaque());
        // Preset to the opposite of what is expected, so a call that left them untouched would
        // fail.
        bool self = true, children = false;
        panel->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);

        // Alone, on nothing: the strip covers the top 31 % and nothing else is drawn.
        ModMatrixComponent alone (processor);
        alone.setBounds (0, 0, 651, 770);
        // Hiding the children leaves only what the panel paints itself.
        for (auto* child : alone.getChildren())
            child->setVisible (false);
        const auto picture = render (alone);
        // At 31 % this is 238.7, cut to 238. The filled area stops after 237 rows and the empty
        // one starts at row 239; the two rows between are left out because the strip's edge falls
        // there and may be partly covered.
        const int strip = (int) (770.0f * layout::main::modMatrixBackgroundShare);
        const juce::Rectangle<int> stripArea { 0, 0, 651, strip - 1 };
        // 651 x 237 is 154287 pixels, of which more than 152744 must be fully opaque. The
        // multiplication comes before the division, so the integer arithmetic loses less than one
        // pixel.
        EXPECT_GT (countPixels (picture, stripArea, [] (juce::Colour c) { return c.getAlpha() == 255; }),
                   stripArea.getWidth() * stripArea.getHeight() * 99 / 100)
            << "the stretched background fills its strip, but for its rounded corners";
        EXPECT_TRUE (isTransparent (picture.getClippedImage ({ 0, strip + 1, 651, 770 - strip - 1 })));
    }
}
