// What the filter, noise, LFO and arpeggiator pages do in the window: their
// selector areas, filter 1's pan that follows the routing, the LFO rate's
// travel that follows sync, the depth reset, the arpeggiator's mode knob,
// rate text and right presses, and pictures of every page.

#include "gui/editor/EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"
#include "editor/panels/VCF1_GUI.h"

#include <thread>

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;
    namespace L = vimbo::layout;

    // Runs on another thread, as automation does.
    template <typename Fn>
    void fromAnotherThread (Fn&& fn)
    {
        // The join makes this call wait until the change has been written, and what the GUI does
        // about it follows when messages are pumped. The calling thread is blocked meanwhile, so
        // the function passed in must not wait for the message thread.
        std::thread t (std::forward<Fn> (fn));
        t.join();
    }

    juce::Slider& knobOf (ModulePanel& panel, const juce::String& id)
    {
        // The id must belong to a slider on this panel. The assertion stops a debug build at a
        // mistyped id, before a reference is made from a null pointer.
        auto* knob = dynamic_cast<juce::Slider*> (panel.findControl (id));
        jassert (knob != nullptr);
        return *knob;
    }

    juce::Button& switchOf (ModulePanel& panel, const juce::String& id)
    {
        // The same rule holds as for knobs: a control that exists but is not a button also gives
        // null here.
        auto* button = dynamic_cast<juce::Button*> (panel.findControl (id));
        jassert (button != nullptr);
        return *button;
    }

    // Adds saved states to the window fixture. stateWith() builds a block with chosen values and
    // leaves the processor as it found it, and restore() loads such a block as a host would. Tests
    // can so prepare several states before the GUI exists and switch between them later.
    class ModulePageActionsTest : public WindowTest
    {
    protected:
        // A state block of the processor's state with some parameters changed,
        // the live state left as it was.
        juce::MemoryBlock stateWith (std::initializer_list<std::pair<const char*, float>> values)
        {
            // The old values are kept in the order of the list and put back in that order. Each id
            // may appear only once: for a repeated id the second saved value would be the first
            // changed one, and the original would not return.
            std::vector<float> previous;
            for (const auto& [id, value] : values)
            {
                previous.push_back (raw (id));
                setRaw (id, value);
            }
            juce::MemoryBlock block;
            // The block has to be taken between the two loops, while the changed values are in
            // place.
            processor.getStateInformation (block);
            size_t i = 0;
            for (const auto& [id, value] : values)
                setRaw (id, previous[i++]);
            return block;
        }

        void restore (const juce::MemoryBlock& block)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
        }
    };

    //==========================================================================
    struct AreaClick
    {
        // The pages to show before the click, the point in the main panel's design coordinates,
        // and the raw value the parameter must then have.
        int vcfPage, lfoPage;
        float x, y;
        const char* id;
        float value;
    };

    TEST_F (ModulePageActionsTest, SelectorAreasSetTheirKnobsThroughRealClicks)
    {
        // The rows run in order on one window and build on each other. The clicks back to 0
        // between the noise rows matter: without them a dead spot in the third area would still
        // read 2 from the click before and pass.
        const AreaClick clicks[] {
            { 1, 1, 970, 245, "tk_vmb_vcf1type_s", 1.0f },   { 1, 1, 1100, 245, "tk_vmb_vcf1type_s", 2.0f },
            { 1, 1, 1135, 340, "tk_vmb_vcf1type_s", 3.0f },  { 1, 1, 940, 340, "tk_vmb_vcf1type_s", 0.0f },
            { 2, 1, 1100, 245, "tk_vmb_vcf2type_s", 2.0f },  { 2, 1, 1135, 340, "tk_vmb_vcf2type_s", 3.0f },
            { 2, 1, 970, 245, "tk_vmb_vcf2type_s", 1.0f },   { 2, 1, 940, 340, "tk_vmb_vcf2type_s", 0.0f },
            { 1, 1, 325, 765, "tk_vmb_noitype_s", 1.0f },    { 1, 1, 490, 870, "tk_vmb_noitype_s", 3.0f },
            { 1, 1, 290, 870, "tk_vmb_noitype_s", 0.0f },
            // The wide third area, at its corners and its middle.
            { 1, 1, 423, 748, "tk_vmb_noitype_s", 2.0f },    { 1, 1, 290, 870, "tk_vmb_noitype_s", 0.0f },
            { 1, 1, 487, 778, "tk_vmb_noitype_s", 2.0f },    { 1, 1, 290, 870, "tk_vmb_noitype_s", 0.0f },
            { 1, 1, 423, 778, "tk_vmb_noitype_s", 2.0f },
            { 1, 1, 1135, 870, "tk_vmb_lfo1wave_s", 3.0f },  { 1, 1, 1100, 770, "tk_vmb_lfo1wave_s", 2.0f },
            { 1, 1, 970, 770, "tk_vmb_lfo1wave_s", 1.0f },   { 1, 1, 940, 870, "tk_vmb_lfo1wave_s", 0.0f },
            { 1, 2, 1100, 770, "tk_vmb_lfo2wave_s", 2.0f },  { 1, 2, 940, 870, "tk_vmb_lfo2wave_s", 0.0f },
            { 1, 2, 1135, 870, "tk_vmb_lfo2wave_s", 3.0f },
            { 1, 1, 179, 1174, "tk_vmb_arpmode_s", 1.0f },   { 1, 1, 227, 1174, "tk_vmb_arpmode_s", 2.0f },
            { 1, 1, 130, 1174, "tk_vmb_arpmode_s", 0.0f },
        };

        open();
        // No row uses page 0, so the first row always shows its pages. After that they are shown
        // again only when a row asks for another pair.
        int vcf = 0, lfo = 0;
        for (const auto& c : clicks)
        {
            SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
            if (c.vcfPage != vcf || c.lfoPage != lfo)
            {
                gui().showVcfPage (vcf = c.vcfPage);
                gui().showLfoPage (lfo = c.lfoPage);
                bindLooks (*editor);
            }
            clickAtDesign (c.x, c.y);
            // The area sets its knob and the knob its parameter; the pump lets any messages this
            // posts run before the value is read.
            pumpMessages (20);
            // The selectors hold whole steps, so an exact comparison is right.
            EXPECT_EQ (raw (c.id), c.value);
        }
    }

    TEST_F (ModulePageActionsTest, AFilterTypeAreaLeavesTheOtherFiltersTypeAlone)
    {
        // Filter 1 starts at 1 and the click selects 2. If the area acted on the wrong filter, the
        // value would visibly change.
        setRaw ("tk_vmb_vcf1type_s", 1.0f);
        open();
        gui().showVcfPage (2);
        bindLooks (*editor);
        // This point belongs to a type area on both filter pages, so only the shown page decides
        // which filter it sets.
        clickAtDesign (1100, 245);
        pumpMessages (20);
        EXPECT_EQ (raw ("tk_vmb_vcf2type_s"), 2.0f);
        EXPECT_EQ (raw ("tk_vmb_vcf1type_s"), 1.0f);
    }

    //==========================================================================
    TEST_F (ModulePageActionsTest, FilterOnePanGreysWithinOneTickWhileTheRoutingIsSerial)
    {
        // The GUI is made without opening a window, and the test fires the pan's timer itself.
        // Each change can so be placed exactly before or after a tick.
        PluginGUI gui (processor);
        auto& vcf1 = gui.vcf1Panel;
        auto& pan = knobOf (vcf1, "tk_vmb_vcf1pan_s");
        auto& pan2 = knobOf (gui.vcf2Panel, "tk_vmb_vcf2pan_s");
        // A component keeps its alpha in eight bits.
        auto isGreyed = [&pan] { return ! pan.isEnabled() && std::abs (pan.getAlpha() - 0.5f) < 0.01f; };
        // The starting point must be an enabled, fully opaque pan, or the greying below would show
        // nothing.
        ASSERT_TRUE (pan.isEnabled());
        ASSERT_EQ (pan.getAlpha(), 1.0f);

        // Routing 2 is the serial one. The later value 1 enables the pan again, as does 0 in the
        // preset test.
        setRaw ("tk_vmb_vcf1tof2_s", 2.0f);
        EXPECT_TRUE (pan.isEnabled()) << "nothing before the tick";
        tick (vcf1, VCF1_GUI::panTimer);
        EXPECT_TRUE (isGreyed());

        // Still bound: it follows automation while greyed.
        fromAnotherThread ([this] { setRaw ("tk_vmb_vcf1pan_s", -0.5f); });
        // The value was written on another thread, so the knob catches up only when the message
        // loop runs. Disabling the pan stops the user, not the parameter.
        pumpMessages (30);
        EXPECT_NEAR (pan.getValue(), -0.5, 1.0e-3);

        setRaw ("tk_vmb_vcf1tof2_s", 1.0f);
        tick (vcf1, VCF1_GUI::panTimer);
        EXPECT_TRUE (pan.isEnabled());
        EXPECT_EQ (pan.getAlpha(), 1.0f);

        // Also while the filter 2 page is shown.
        gui.showVcfPage (2);
        // The page change hides filter 1, but its timer still has to do its work, so that the pan
        // is already right when the page comes back.
        setRaw ("tk_vmb_vcf1tof2_s", 2.0f);
        tick (vcf1, VCF1_GUI::panTimer);
        EXPECT_TRUE (isGreyed());

        // Filter 2's pan is never greyed.
        EXPECT_TRUE (pan2.isEnabled());
        // Filter 2 is checked while the routing is serial, the one state in which greying the
        // wrong knob would show.
        EXPECT_EQ (pan2.getAlpha(), 1.0f);
    }

    TEST_F (ModulePageActionsTest, APresetWithSerialRoutingGreysThePanOnTheNextTickWithoutAPaint)
    {
        // Both blocks are made before the GUI, so the changes that stateWith() makes and undoes
        // never reach its controls.
        const auto serial = stateWith ({ { "tk_vmb_vcf1tof2_s", 2.0f } });
        const auto parallel = stateWith ({ { "tk_vmb_vcf1tof2_s", 0.0f } });

        PluginGUI gui (processor);
        auto& pan = knobOf (gui.vcf1Panel, "tk_vmb_vcf1pan_s");

        restore (serial);
        // Messages run first, so the restored routing has settled before the tick reads it.
        // Nothing here paints the GUI, so the greying can only come from the timer.
        pumpMessages (20);
        tick (gui.vcf1Panel, VCF1_GUI::panTimer);
        EXPECT_FALSE (pan.isEnabled());

        restore (parallel);
        pumpMessages (20);
        tick (gui.vcf1Panel, VCF1_GUI::panTimer);
        EXPECT_TRUE (pan.isEnabled());
    }

    //==========================================================================
    double rateAtHalfTravel (juce::Slider& rate) { return rate.proportionOfLengthToValue (0.5); }

    TEST_F (ModulePageActionsTest, TheRateKnobsTravelFollowsSyncByClickAutomationAndStateRestore)
    {
        // The two states differ from the live one in the sync switch alone, so a changed travel
        // after a restore comes from sync.
        const auto synced = stateWith ({ { "tk_vmb_lfo1sync_b", 1.0f } });
        const auto free = stateWith ({ { "tk_vmb_lfo1sync_b", 0.0f } });

        open();
        gui().showLfoPage (1);
        bindLooks (*editor);
        auto& lfo1 = gui().lfo1Panel;
        auto& rate = knobOf (lfo1, "tk_vmb_lfo1rate_s");

        // Free: bent toward slow rates; the knob at half travel sets the parameter there.
        EXPECT_NEAR (rateAtHalfTravel (rate), 8.5, 0.1);
        // The synchronous notification writes the parameter before the next line reads it.
        rate.setValue (rateAtHalfTravel (rate), juce::sendNotificationSync);
        EXPECT_NEAR (raw ("tk_vmb_lfo1rate_s"), 8.53f, 0.02f);

        // A click on sync.
        auto& sync = switchOf (lfo1, "tk_vmb_lfo1sync_b");
        events->click (sync, sync.getLocalBounds().getCentre().toFloat());
        ASSERT_EQ (raw ("tk_vmb_lfo1sync_b"), 1.0f);
        // With sync on, half travel means 15.0 instead of about 8.5. The value stays near 8.53, so
        // the knob's position for that value has to change.
        EXPECT_NEAR (rateAtHalfTravel (rate), 15.0, 0.01);
        EXPECT_NEAR (raw ("tk_vmb_lfo1rate_s"), 8.53f, 0.02f) << "the knob keeps its value";
        // Its text already reads as a synced rate.
        for (auto* child : rate.getChildren())
        {
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                // The box must show what the knob's text function gives now. A range swapped
                // without refreshing the text would leave the free rate standing there.
                EXPECT_EQ (box->getText(), rate.getTextFromValue (rate.getValue()));
            }
        }

        // Automation from another thread.
        fromAnotherThread ([this] { setRaw ("tk_vmb_lfo1sync_b", 0.0f); });
        // The switch changed off the message thread, so the new travel arrives with the message
        // loop and not at once.
        pumpMessages (30);
        EXPECT_NEAR (rateAtHalfTravel (rate), 8.5, 0.1);

        // A state restore.
        restore (synced);
        // Both directions are restored in turn, so neither result can be left over from the step
        // before.
        pumpMessages (30);
        EXPECT_NEAR (rateAtHalfTravel (rate), 15.0, 0.01);
        restore (free);
        pumpMessages (30);
        EXPECT_NEAR (rateAtHalfTravel (rate), 8.5, 0.1);

        // The parameter's own mapping never changes.
        EXPECT_FLOAT_EQ (parameter ("tk_vmb_lfo1rate_s").getNormalisableRange().skew, 0.6f);
    }

    TEST_F (ModulePageActionsTest, AWindowOpenedWithSyncOnMapsTheSyncedRateWithoutAnyClick)
    {
        // Sync is on before the GUI exists, so no change is ever reported to it. The knob's travel
        // has to be read from the state while the GUI is built.
        setRaw ("tk_vmb_lfo2sync_b", 1.0f);
        PluginGUI gui (processor);
        EXPECT_NEAR (rateAtHalfTravel (knobOf (gui.lfo2Panel, "tk_vmb_lfo2rate_s")), 15.0, 0.01);
        // LFO 1 keeps the free travel, which shows that each rate knob follows its own switch.
        EXPECT_NEAR (rateAtHalfTravel (knobOf (gui.lfo1Panel, "tk_vmb_lfo1rate_s")), 8.5, 0.1);
    }

    TEST_F (ModulePageActionsTest, TheWindowRefreshesTheRateKnobsWithinOneTickAfterAPresetWasShown)
    {
        setRaw ("tk_vmb_lfo1sync_b", 1.0f);
        editor = openEditor();
        auto& rate = knobOf (gui().lfo1Panel, "tk_vmb_lfo1rate_s");

        // A mapping gone stale.
        rate.setNormalisableRange ({ 0.01, 30.0, 0.01, 0.3 });
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_LT (rateAtHalfTravel (rate), 5.0) << "nothing to refresh without a shown preset";

        // The flag is set by hand to stand for a preset that was just shown. With it, the same
        // tick that did nothing before must restore the synced travel.
        gui().presetManager.clearMarkOnNextPaint = true;
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_NEAR (rateAtHalfTravel (rate), 15.0, 0.01);
    }

    TEST_F (ModulePageActionsTest, DepthReturnsToOnePercentOnADoubleClickAndAnAltClick)
    {
        open();
        gui().showLfoPage (2);
        bindLooks (*editor);
        auto& depth = knobOf (gui().lfo2Panel, "tk_vmb_lfo2depth_s");
        const auto centre = depth.getLocalBounds().getCentre().toFloat();

        // The depth is moved away from its reset value first. This is repeated before the Alt
        // click, because the double click has already left it at 0.01.
        setRaw ("tk_vmb_lfo2depth_s", 0.5f);
        events->doubleClick (depth, centre);
        EXPECT_NEAR (raw ("tk_vmb_lfo2depth_s"), 0.01f, 1.0e-5f);

        setRaw ("tk_vmb_lfo2depth_s", 0.5f);
        // The modifiers replace the default button, so the left button has to be named together
        // with Alt.
        events->click (depth, centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
        EXPECT_NEAR (raw ("tk_vmb_lfo2depth_s"), 0.01f, 1.0e-5f);
    }

    TEST_F (ModulePageActionsTest, LfoOneHasNothingWhereLfoTwoHasItsMonoSwitch)
    {
        open();
        gui().showLfoPage (1);
        bindLooks (*editor);
        const auto at = panelPoint (1036, 989);
        auto& lfo1 = gui().lfo1Panel;
        // getComponentAt() returns the panel itself when no child lies under the point, so this
        // rules out even a control that ignores clicks.
        EXPECT_EQ (lfo1.getComponentAt (lfo1.getLocalPoint (&gui(), at).toInt()), &lfo1);

        // The whole state is compared as text, so a change to any parameter would show, not just
        // one to a mono switch.
        const auto before = processor.getValueTreeState().copyState().toXmlString();
        clickAtDesign (1036, 989);
        pumpMessages (20);
        EXPECT_EQ (processor.getValueTreeState().copyState().toXmlString(), before);

        // The same point on the other page does switch mono. This proves that the coordinates are
        // right and that the empty spot on page 1 is not simply a miss.
        gui().showLfoPage (2);
        clickAtDesign (1036, 989);
        EXPECT_EQ (raw ("tk_vmb_lfo2mono_b"), 1.0f);
    }

    //==========================================================================
    TEST_F (ModulePageActionsTest, TheArpModeKnobTravelsOverItsHeightWhereTheRoutingTravelsOverItsWidth)
    {
        open();
        bindLooks (*editor);
        auto drag = [this] (juce::Slider& knob, float share)
        {
            const auto from = juce::Point<float> (2.0f, (float) knob.getHeight() * 0.5f);
            // The distance is a share of the knob's height, although the drag runs sideways.
            events->drag (knob, from, from + juce::Point<float> ((float) knob.getHeight() * share, 0.0f));
        };

        auto& mode = knobOf (gui().arpPanel, "tk_vmb_arpmode_s");
        auto& routing = knobOf (gui().vcf1Panel, "tk_vmb_vcf1tof2_s");
        // The knob must be wider than high, or travel by height and travel by width could not be
        // told apart.
        ASSERT_GT (mode.getWidth(), mode.getHeight());

        drag (mode, 1.0f);
        EXPECT_EQ (raw ("tk_vmb_arpmode_s"), 2.0f) << "its height is the full travel";
        // Back to 0, so the next drag has to cover the travel again. A share of 0.85 gives 1.7 of
        // 2, which rounds to step 2.
        setRaw ("tk_vmb_arpmode_s", 0.0f);
        drag (mode, 0.85f);
        EXPECT_EQ (raw ("tk_vmb_arpmode_s"), 2.0f);

        // Measured against the width, the same share of the height is a smaller part of the
        // travel, and the knob stops at the middle step.
        drag (routing, 0.85f);
        EXPECT_EQ (raw ("tk_vmb_vcf1tof2_s"), 1.0f) << "the same distance is less than the routing's width";
    }

    TEST_F (ModulePageActionsTest, TogglingArpSyncRedrawsTheRateTextAtOnceWithoutMovingTheKnob)
    {
        open();
        bindLooks (*editor);
        auto& rate = knobOf (gui().arpPanel, "tk_vmb_arprate_s");
        juce::Label* box = nullptr;
        // The slider's text box is a Label among its children; it is looked up because the slider
        // has no call that hands it out.
        for (auto* child : rate.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr);

        // The value and the text are taken before the click. No messages are pumped after it, so
        // the new text must be there by the time the click returns.
        const auto value = rate.getValue();
        const auto freeText = box->getText();
        auto& sync = switchOf (gui().arpPanel, "tk_vmb_arpsync_b");
        events->click (sync, sync.getLocalBounds().getCentre().toFloat());
        ASSERT_EQ (raw ("tk_vmb_arpsync_b"), 1.0f);

        EXPECT_NE (box->getText(), freeText);
        // The value from before the click goes through the text function again, so only the
        // reading of it as a synced rate has changed.
        EXPECT_EQ (box->getText(), rate.getTextFromValue (value));
        EXPECT_EQ (rate.getValue(), value);
    }

    TEST_F (ModulePageActionsTest, RightPressesOnKeyHoldAndTheModeControlsReachTheMainPanel)
    {
        // Records which component each press reached and where it landed in the main panel's
        // coordinates. The panel pointer must be set before the first press, because the position
        // is converted relative to it.
        struct Presses : juce::MouseListener
        {
            std::vector<std::pair<juce::Component*, juce::Point<float>>> downs;
            juce::Component* panel = nullptr;
            void mouseDown (const juce::MouseEvent& e) override
            {
                downs.push_back ({ e.originalComponent, e.getEventRelativeTo (panel).position });
            }
        } presses;

        open();
        bindLooks (*editor);
        presses.panel = &gui();
        // The second argument includes presses on nested children. Without it, a press that a
        // control kept for itself would go unrecorded instead of failing the check on its
        // receiver.
        gui().addMouseListener (&presses, true);

        auto& arp = gui().arpPanel;
        const juce::Component* controls[] { arp.findControl ("tk_vmb_arpkhold_b"), arp.findControl ("tk_vmb_arpmode_s"),
                                            &arp.getArea (0), &arp.getArea (1), &arp.getArea (2) };
        const auto before = processor.getValueTreeState().copyState().toXmlString();
        for (auto* control : controls)
        {
            presses.downs.clear();
            auto& c = *const_cast<juce::Component*> (control);
            // The press is aimed at the control's centre but given in the main panel's
            // coordinates, so hit testing decides who receives it.
            const auto at = gui().getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
            events->click (gui(), at, juce::ModifierKeys::rightButtonModifier);
            pumpMessages (20);

            // Exactly one press must arrive. The checks below read the first entry, so the test
            // stops here if there is none.
            ASSERT_EQ (presses.downs.size(), 1u);
            EXPECT_NE (presses.downs[0].first, control) << "the press goes through the control";
            EXPECT_EQ (presses.downs[0].second, at);
            // The pop-up the press opened would cover the next control.
            gui().hideInlinePopups();
        }
        // One comparison covers all five right presses: none of them may have changed hold, mode
        // or anything else in the state.
        EXPECT_EQ (processor.getValueTreeState().copyState().toXmlString(), before);

        // Left clicks still act.
        auto& hold = *arp.findControl ("tk_vmb_arpkhold_b");
        // Letting right presses through must not make the controls deaf to the left button, so
        // hold, an area and the knob are each tried.
        events->click (hold, hold.getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (raw ("tk_vmb_arpkhold_b"), 1.0f);
        events->click (arp.getArea (2), arp.getArea (2).getLocalBounds().getCentre().toFloat());
        pumpMessages (20);
        EXPECT_EQ (raw ("tk_vmb_arpmode_s"), 2.0f);
        auto& mode = knobOf (arp, "tk_vmb_arpmode_s");
        // The knob stands at 2 after the area click. Dragging left by its full height is the whole
        // travel, so it ends at 0, even though the pointer leaves the knob on the way.
        events->drag (mode, { 2.0f, 10.0f }, { 2.0f - (float) mode.getHeight(), 10.0f });
        EXPECT_EQ (raw ("tk_vmb_arpmode_s"), 0.0f);

        // The listener is a local object that ends before the fixture's window does, so it has to
        // be taken off or the panel would keep a dangling pointer.
        gui().removeMouseListener (&presses);
    }

    //==========================================================================
    TEST_F (ModulePageActionsTest, EveryPageMatchesItsReference)
    {
        // Filter 1 with serial routing (pan greyed), envelope 2 and LFO 2; then envelope 3.
        setRaw ("tk_vmb_vcf1tof2_s", 2.0f);
        editor = openEditor();
        // Only the tick greys the pan, so without it the picture would show the pan still enabled.
        tick (gui().vcf1Panel, VCF1_GUI::panTimer);

        // The selector is set silently and the page shown by its own call, so the two must be
        // given the same number or the picture would show a selector that disagrees with its page.
        gui().egPageSelector.setValue (2, juce::dontSendNotification);
        gui().showEgPage (2);
        gui().lfoPageSelector.setValue (2, juce::dontSendNotification);
        gui().showLfoPage (2);
        EXPECT_TRUE (matchesReference (render (*editor), "editor-vcf1-serial-eg2-lfo2"));

        // Only the envelope page changes for the second picture; the serial routing and LFO 2 stay
        // as they were.
        gui().egPageSelector.setValue (3, juce::dontSendNotification);
        gui().showEgPage (3);
        EXPECT_TRUE (matchesReference (render (*editor), "editor-eg3"));
    }
}
