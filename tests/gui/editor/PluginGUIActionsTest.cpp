// The main panel's reactions: A/B comparison and panic heard through real
// renders, the matrix panel's open and close animation, timer 0's feeds of
// the displays and its lamps, timer 2's refresh after a shown preset or a
// restored state, the cursor keys with their highlight, and the Ctrl+Alt
// knob mute.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "engine/blocks/EngineRandom.h"


namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    // The point is in the component's own coordinates, halved in whole pixels before it becomes a
    // float; the event helpers take it together with the component.
    juce::Point<float> centreOf (const juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

    // The left channel of a note of the current patch, from a fresh start:
    // the same patch always gives the same samples. A panic and one block
    // first end whatever sounded before; every call renders a whole number
    // of the engine's 44-sample blocks, so each note starts on the same
    // place of the engine's block grid.
    std::vector<float> renderNote (PluginProcessor& p, int blocks = 10)
    {
        // One buffer serves every block: the lambda below refers to it, and after each call it
        // holds just the block rendered last.
        juce::AudioBuffer<float> buffer (2, 512);
        auto render = [&] (bool noteOn)
        {
            juce::MidiBuffer midi;
            if (noteOn)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            // The buffer still holds the previous block's output, which would otherwise go back
            // into the processor as input.
            buffer.clear();
            p.processBlock (buffer, midi);
        };

        // The order matters. The first prepare lets the processor render, the silent block carries
        // out the voice reset, and the second prepare drops the tail. The random reset comes last,
        // directly before the note, so nothing drawn during this set-up shifts the sequence the
        // note sees.
        p.prepareToPlay (48000.0, 512);
        p.resetVoices();
        render (false);
        p.prepareToPlay (48000.0, 512);   // a new plate, without the tail of what was reset
        EngineRandom::resetForTesting();

        std::vector<float> out;
        // With the default of 10, the silent block and the note make 11 x 512 = 5632 samples,
        // exactly 128 engine blocks of 44. As 512 is no multiple of 11, another count keeps the
        // grid aligned only if blocks + 1 is a multiple of 11, such as 21.
        for (int b = 0; b < blocks; ++b)
        {
            // The note starts at sample 0 of the first block and gets no note-off, so all 5120
            // samples, about 107 ms, belong to a held key.
            render (b == 0);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        }
        p.releaseResources();
        return out;
    }

    // What the processor's state sounds like: a note rendered by a new
    // processor that restores it, so no engine history of the live one
    // (voice order, phases) enters the comparison.
    std::vector<float> soundOf (PluginProcessor& live)
    {
        // The live processor is only asked for its state and renders nothing here, so a test can
        // call this between two clicks without moving the engine on.
        juce::MemoryBlock state;
        live.getStateInformation (state);
        // Reset before the construction, so that anything the new processor draws while it is
        // built and restored is the same in each call. renderNote resets once more before the note
        // itself.
        EngineRandom::resetForTesting();
        PluginProcessor fresh;
        fresh.setStateInformation (state.getData(), (int) state.getSize());
        return renderNote (fresh);
    }

    // Takes a pointer and a length so that a part of a channel can be measured, as the panic test
    // does from sample 44 on. A length of 0 gives 0.
    float peakOf (const float* x, size_t n)
    {
        float peak = 0.0f;
        for (size_t i = 0; i < n; ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak;
    }
    float peakOf (const std::vector<float>& x) { return peakOf (x.data(), x.size()); }

    // Tests that go through the window call open() first, because both helpers below reach into
    // it. Tests of a single timer build a PluginGUI of their own instead.
    class PluginGUIActionsTest : public WindowTest
    {
    protected:
        void clickButton (juce::Button& b) { events->click (b, centreOf (b)); }

        juce::String presetNameShown() { return gui().presetManager.nameButton.getButtonText(); }
    };

    //==========================================================================
    TEST_F (PluginGUIActionsTest, TheFirstSwitchToBChangesNothingAudibleAndAbBringsBackEachSlot)
    {
        open();
        auto& ab = gui().abSwitchButton;
        const auto before = soundOf (processor);
        // These two checks carry the rest of the test: silence would make every later comparison
        // equal, and renders that did not repeat would make exact equality of samples meaningless.
        ASSERT_GT (peakOf (before), 0.01f) << "the Default preset plays";
        ASSERT_EQ (soundOf (processor), before) << "renders repeat exactly";

        clickButton (ab);
        ASSERT_FALSE (processor.abSlots.isSlotAActive());
        EXPECT_FALSE (ab.getToggleState());
        EXPECT_EQ (soundOf (processor), before) << "B starts as a copy of A";

        // B edited sounds different; A comes back unchanged, and so does B.
        setRaw (tk_vmb_output_s, -12.0f);
        const auto edited = soundOf (processor);
        // -12 dB is a gain of about 0.25, so the peak falls below half as long as the preset's own
        // output level lies above roughly -6 dB.
        EXPECT_LT (peakOf (edited), peakOf (before) * 0.5f);
        clickButton (ab);
        EXPECT_TRUE (processor.abSlots.isSlotAActive());
        EXPECT_TRUE (ab.getToggleState());
        EXPECT_EQ (soundOf (processor), before);
        clickButton (ab);
        // Equal only if leaving B stored its edit: the switch has to save the slot it leaves
        // before it loads the other one.
        EXPECT_EQ (soundOf (processor), edited);
    }

    TEST_F (PluginGUIActionsTest, ACopyLandsInTheOtherSlotAndASwitchRestoresItsNameMatrixAndCopyFrames)
    {
        namespace art = vimbo::art;
        open();
        bindLooks (*editor);
        const auto copyStrip = art::buttonStrip (10)->id;
        // The pair of frames the copy button shows: 1 for frames 3 and 4, 0 for frames 1 and 2.
        auto copyFrames = [&] { return (markerAt (render (gui().abCopyButton), 1, 1, 0.5f) - art::marker::code (copyStrip, 0)) / 2; };
        // The marker code less that of the strip's first frame is the frame counted from 0.
        // Integer division turns 2 and 3 into 1, and 0 and 1 into 0, so it does not matter which
        // frame of a pair is drawn.
        EXPECT_EQ (copyFrames(), 1) << "A active";

        // A with a name, a route and a level is copied into B ...
        processor.setLastSource ("LFO1");
        // The target list shows the routes of the last source, so LFO1 has to be chosen and shown
        // before its selected keys can tell anything about the route below.
        gui().modMatrix.refreshFromProcessor();
        setExtra (tk_vmb_presetname, "Copied Lead");
        processor.setModConnected ("LFO1", "VCO1 Tune", true);
        setRaw (tk_vmb_output_s, -6.0f);
        clickButton (gui().abCopyButton);
        EXPECT_TRUE (processor.abSlots.isSlotAActive()) << "copying switches nothing";

        // ... then A moves on, and B brings the copy back.
        setExtra (tk_vmb_presetname, "Later Lead");
        processor.setModConnected ("LFO1", "VCO1 Tune", false);
        setRaw (tk_vmb_output_s, 3.0f);
        // setModConnected changes the processor behind the panel's back, hence the refresh by
        // hand. With the target seen as unselected here, its later selection can come only from
        // the switch to B.
        gui().modMatrix.refreshFromProcessor();
        ASSERT_FALSE (gui().modMatrix.getTargetList().getSelectedKeys().contains ("VCO1 Tune"));

        // Lowered first, because the route edits above may have raised it; found raised
        // afterwards, it was the switch that did it.
        processor.modRoutingDirty = false;
        clickButton (gui().abSwitchButton);
        ASSERT_FALSE (processor.abSlots.isSlotAActive());
        EXPECT_NEAR (raw (tk_vmb_output_s), -6.0f, 0.01f);
        EXPECT_EQ (presetNameShown(), "Copied Lead");
        EXPECT_TRUE (processor.modRoutingDirty.load());
        EXPECT_TRUE (gui().modMatrix.getTargetList().getSelectedKeys().contains ("VCO1 Tune"))
            << "the matrix panel shows B's routes";
        EXPECT_EQ (copyFrames(), 0) << "B active";

        clickButton (gui().abSwitchButton);
        // A returns with the edits made after the copy, not with the copied values: the level is 3
        // dB and not -6 dB, and name and route follow likewise.
        EXPECT_NEAR (raw (tk_vmb_output_s), 3.0f, 0.01f);
        EXPECT_EQ (presetNameShown(), "Later Lead");
        EXPECT_FALSE (gui().modMatrix.getTargetList().getSelectedKeys().contains ("VCO1 Tune"));
        EXPECT_EQ (copyFrames(), 1);
    }

    TEST_F (PluginGUIActionsTest, PanicSilencesTheOutputOnceTheRenderedEngineBlockHasPlayedAndTheNextNotePlays)
    {
        open();
        // With the plate turned down no reverb tail outlives the voices; a tail would break the
        // comparisons with exactly 0 after the panic.
        setRaw (tk_vmb_plate_s, 0.0f);
        EngineRandom::resetForTesting();
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        auto block = [&] (int note = -1)
        {
            juce::MidiBuffer midi;
            if (note >= 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
        };

        // One block with the note-on and eight more while the key is held, 4608 samples or 96 ms,
        // give the sound time to rise before it is measured.
        block (60);
        for (int i = 0; i < 8; ++i)
            block();
        ASSERT_GT (peakOf (buffer.getReadPointer (0), 512), 0.01f) << "the note sounds while held";

        clickButton (gui().panicButton);
        block();
        // A host block of 512 samples is 11 engine blocks and 28 samples, so an engine block begun
        // before the click can reach into the next host block. What is left of it is shorter than
        // 44 samples; from there on the output has to be exactly 0, not merely quiet.
        constexpr int engineBlock = 44;
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_GT (peakOf (buffer.getReadPointer (ch), engineBlock), 0.0f) << "what was rendered still plays";
            EXPECT_EQ (peakOf (buffer.getReadPointer (ch) + engineBlock, (size_t) (512 - engineBlock)), 0.0f) << ch;
        }
        block();
        EXPECT_EQ (peakOf (buffer.getReadPointer (0), 512), 0.0f);

        // Another key than 60, which never got its note-off. The level is taken from the block
        // after the note-on, when the attack has had time to rise.
        block (64);
        block();
        EXPECT_GT (peakOf (buffer.getReadPointer (0), 512), 0.01f) << "the next note plays";
        processor.releaseResources();
    }

    //==========================================================================
    TEST_F (PluginGUIActionsTest, TheMatrixAnimatesToItsRectangleAndAResizeEndsTheAnimationAtTheButtonsState)
    {
        PluginGUI panel (processor);
        // At 2066 x 1308 the panel has the size of the design space, so the rectangles below are
        // design values without scaling. The two helpers declared next refer to the panel and,
        // being declared later, are destroyed before it.
        panel.setSize (2066, 1308);
        OnDesktop onDesktop (panel);
        EventDriver driver (panel);
        auto& button = panel.modMatrixButton;

        driver.click (button, centreOf (button));
        ASSERT_TRUE (button.getToggleState());
        EXPECT_TRUE (processor.modMatrixOpen.load());
        ASSERT_TRUE (panel.isTimerRunning (PluginGUI::matrixTimer));
        EXPECT_EQ (panel.getTimerInterval (PluginGUI::matrixTimer), 20);

        tick (panel, PluginGUI::matrixTimer);
        // The value fits a step of 35 % of the remaining way: from a closed x of 1365 to the open
        // 1210 it is 155 pixels, and 1365 - 0.35 x 155 = 1310.75.
        EXPECT_FLOAT_EQ (panel.modMatrixCurrentBounds.getX(), 1310.75f);
        // The component gets the truncated position, while the animation goes on from the float
        // rectangle and so loses no fraction between steps.
        EXPECT_EQ (panel.modMatrix.getX(), 1310);

        const juce::Rectangle<int> expanded (1210, 529, 651, 770);
        int steps = 1;
        float lastGap = 0.0f;
        // The limit of 100 ends the loop if the animation never stops; the check for fewer than 30
        // steps then reports it instead of the test hanging.
        while (panel.isTimerRunning (PluginGUI::matrixTimer) && steps < 100)
        {
            const auto c = panel.modMatrixCurrentBounds;
            // Measured before the tick, so after the loop it is the gap that the last step started
            // from. Had it already been below 1 on all four edges, the animation would have ended
            // one tick earlier.
            lastGap = std::max ({ std::abs (c.getX() - 1210.0f), std::abs (c.getY() - 529.0f),
                                  std::abs (c.getWidth() - 651.0f), std::abs (c.getHeight() - 770.0f) });
            tick (panel, PluginGUI::matrixTimer);
            ++steps;
        }
        EXPECT_FALSE (panel.isTimerRunning (PluginGUI::matrixTimer));
        EXPECT_GE (lastGap, 1.0f) << "it ran until every edge came within a pixel";
        EXPECT_EQ (panel.modMatrix.getBounds(), expanded) << "and then snapped";
        EXPECT_LT (steps, 30);

        // Closing, with a resize in the middle of it.
        driver.click (button, centreOf (button));
        EXPECT_FALSE (processor.modMatrixOpen.load());
        // Two steps leave the closing on its way, which the assertion below confirms; otherwise
        // the resize would have no animation to end.
        tick (panel, PluginGUI::matrixTimer, 2);
        ASSERT_TRUE (panel.isTimerRunning (PluginGUI::matrixTimer));
        panel.setSize (1033, 654);
        EXPECT_FALSE (panel.isTimerRunning (PluginGUI::matrixTimer));
        // The button is off, so the resize lands on the closed rectangle at the new size, not on
        // the open one and not on the place the animation had reached.
        EXPECT_EQ (panel.modMatrix.getBounds(), juce::Rectangle<int> (682, 292, 251, 295));
    }

    //==========================================================================
    // Records what timer 0 sends the scopes.
    struct FeedRecorder : PluginGUI::ScopeFeed
    {
        // One entry per call, in the order of arrival: the kind, then the arguments as floats. The
        // test compares the order too, not just the values.
        std::vector<std::pair<std::string, std::vector<float>>> calls;
        // Needed to tell the scopes apart in shape(), so it has to be set before the first tick.
        const PluginGUI* panel = nullptr;

        void noiseSettings (StaticNoiseScope&, int type, float lp, float hp, float lpQ, float hpQ, float level) override
        {
            calls.push_back ({ "noise", { (float) type, lp, hp, lpQ, hpQ, level } });
        }
        void shape (StaticOscope& scope, float speed, float level, float morph, float width) override
        {
            // The LFO and the oscillator displays are fed through the same method; the address of
            // the scope is what separates them.
            calls.push_back ({ &scope == &panel->lfoScope ? "lfo" : "osc", { speed, level, morph, width } });
        }
        void noiseMode (StaticOscope&, int mode) override { calls.push_back ({ "lfoMode", { (float) mode } }); }
        void envelope (StaticADSROscope&, float a, float d, float s, float r) override
        {
            calls.push_back ({ "eg", { a, d, s, r } });
        }
    };

    // Noise has no pages and is fed on each tick, while an oscillator, LFO or envelope is fed only
    // when its selector stands exactly on a page. The order expected is noise, LFO, LFO mode,
    // oscillator, envelope.
    TEST_F (PluginGUIActionsTest, TimerZeroFeedsTheShownModulesToTheScopesWithTheirClamps)
    {
        using Values = std::vector<std::pair<juce::String, float>>;
        using Calls = std::vector<std::pair<std::string, std::vector<float>>>;

        // Every row starts from these values.
        const Values base {
            { tk_vmb_noitype_s, 1.0f }, { tk_vmb_noilpf_s, 5000.0f }, { tk_vmb_noihpf_s, 100.0f },
            { tk_vmb_noilpres_s, 1.0f }, { tk_vmb_noihpres_s, 0.5f }, { tk_vmb_noilevel_s, -30.0f },
            { tk_vmb_lfo1rate_s, 2.0f }, { tk_vmb_lfo1depth_s, 0.5f }, { tk_vmb_lfo1wave_s, 1.0f },
            { tk_vmb_lfo2rate_s, 4.0f }, { tk_vmb_lfo2depth_s, 0.25f }, { tk_vmb_lfo2wave_s, 2.0f },
            { tk_vmb_vco1gain_s, -10.0f }, { tk_vmb_vco1wave_s, 0.5f }, { tk_vmb_vco1width_s, 0.3f },
            { tk_vmb_vco2gain_s, 0.0f }, { tk_vmb_vco2wave_s, 1.0f }, { tk_vmb_vco2width_s, 0.7f },
            { tk_vmb_vco3gain_s, -40.0f }, { tk_vmb_vco3wshape_s, 2.0f },
            { tk_vmb_eg1atck_s, 10.0f }, { tk_vmb_eg1dcy_s, 20.0f }, { tk_vmb_eg1stn_s, 0.6f }, { tk_vmb_eg1rls_s, 30.0f },
            { tk_vmb_eg2atck_s, 1.0f }, { tk_vmb_eg2dcy_s, 2.0f }, { tk_vmb_eg2stn_s, 0.5f }, { tk_vmb_eg2rls_s, 3.0f },
            { tk_vmb_eg3atck_s, 100.0f }, { tk_vmb_eg3dcy_s, 200.0f }, { tk_vmb_eg3stn_s, 0.1f }, { tk_vmb_eg3rls_s, 300.0f },
        };
        // The resonances arrive times 6, so 1.0 gives 6 and 0.5 gives 3, with 9 as the upper
        // limit: 3.0 would give 18 and is cut to 9. The level maps -90..0 dB to 0..1, so -30 dB is
        // 60 / 90.
        const std::vector<float> baseNoise { 1.0f, 5000.0f, 100.0f, 6.0f, 3.0f, 60.0f / 90.0f };
        // The LFO depth arrives times 0.8: 0.5 becomes 0.4. Its wave travels in the mode call
        // alone, and the morph stays 0. Oscillator gain maps -40..0 dB to 0..0.8, so -10 dB gives
        // 30 / 40 x 0.8 = 0.6. Oscillator 3 sends its wave shape divided by 3 and a fixed width of
        // 0.5.
        const std::vector<float> lfo1 { 2.0f, 0.4f, 0.0f, 0.5f }, osc1 { 1.0f, 0.6f, 0.5f, 0.3f },
            eg1 { 10.0f, 20.0f, 0.6f, 30.0f };

        struct Row
        {
            const char* what;
            // Doubles, so that a row can put a selector between two pages: 1.5 matches neither
            // page 1 nor page 2.
            double vcoPage, lfoPage, egPage;
            Values values;
            Calls expected;
        };
        const Row rows[] {
            { "first pages", 1, 1, 1, {},
              { { "noise", baseNoise }, { "lfo", lfo1 }, { "lfoMode", { 1 } }, { "osc", osc1 }, { "eg", eg1 } } },
            { "second pages", 2, 2, 2, {},
              { { "noise", baseNoise }, { "lfo", { 4.0f, 0.2f, 0.0f, 0.5f } }, { "lfoMode", { 2 } },
                { "osc", { 1.0f, 0.8f, 1.0f, 0.7f } }, { "eg", { 1.0f, 2.0f, 0.5f, 3.0f } } } },
            { "oscillator 3 and envelope 3", 3, 1, 3, {},
              { { "noise", baseNoise }, { "lfo", lfo1 }, { "lfoMode", { 1 } },
                { "osc", { 1.0f, 0.0f, 2.0f / 3.0f, 0.5f } }, { "eg", { 100.0f, 200.0f, 0.1f, 300.0f } } } },
            { "a wave beyond the three shapes", 1, 1, 1, { { tk_vmb_lfo1wave_s, 3.0f } },
              { { "noise", baseNoise }, { "lfo", lfo1 }, { "lfoMode", { 3 } }, { "osc", osc1 }, { "eg", eg1 } } },
            { "selectors between pages feed nothing", 1.5, 1.5, 2.5, {}, { { "noise", baseNoise } } },
            { "noise at its lowest", 1.5, 1.5, 2.5,
              { { tk_vmb_noitype_s, 0.0f }, { tk_vmb_noilpf_s, 200.0f }, { tk_vmb_noihpf_s, 20.0f },
                { tk_vmb_noilpres_s, 0.1f }, { tk_vmb_noihpres_s, 0.1f }, { tk_vmb_noilevel_s, -90.0f } },
              { { "noise", { 0.0f, 200.0f, 20.0f, 0.6f, 0.6f, 0.0f } } } },
            { "noise at its highest: the Qs clamp at 9", 1.5, 1.5, 2.5,
              { { tk_vmb_noitype_s, 3.0f }, { tk_vmb_noilpf_s, 20000.0f }, { tk_vmb_noihpf_s, 20000.0f },
                { tk_vmb_noilpres_s, 3.0f }, { tk_vmb_noihpres_s, 2.0f }, { tk_vmb_noilevel_s, 0.0f } },
              { { "noise", { 3.0f, 20000.0f, 20000.0f, 9.0f, 9.0f, 1.0f } } } },
            { "oscillator levels at both ends", 1, 1.5, 2.5, { { tk_vmb_vco1gain_s, 0.0f } },
              { { "noise", baseNoise }, { "osc", { 1.0f, 0.8f, 0.5f, 0.3f } } } },
        };

        PluginGUI panel (processor);
        auto* recorder = new FeedRecorder();
        recorder->panel = &panel;
        // The panel takes ownership and deletes the recorder with itself; the raw pointer is kept
        // only to read the calls and is valid as long as the panel keeps this feed.
        panel.scopeFeed.reset (recorder);

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // The base values go in first and the row's own on top, so a row overrides what it
            // names and inherits nothing from the row before.
            for (const auto& values : { base, row.values })
                for (const auto& [id, value] : values)
                    setRaw (id, value);
            panel.vcoPageSelector.setValue (row.vcoPage, juce::dontSendNotification);
            panel.lfoPageSelector.setValue (row.lfoPage, juce::dontSendNotification);
            panel.egPageSelector.setValue (row.egPage, juce::dontSendNotification);

            // Emptied after the set-up, so the list holds what this one tick sends and nothing
            // from an earlier row.
            recorder->calls.clear();
            tick (panel, PluginGUI::displayTimer);

            // An assertion that stops the test, because the loop below indexes the recorded calls
            // by the expected count.
            ASSERT_EQ (recorder->calls.size(), row.expected.size());
            for (size_t i = 0; i < row.expected.size(); ++i)
            {
                const auto& [kind, args] = recorder->calls[i];
                EXPECT_EQ (kind, row.expected[i].first);
                ASSERT_EQ (args.size(), row.expected[i].second.size()) << kind;
                // The tolerance grows with the value: 0.001 up to 1, but 5 for a cutoff of 5000,
                // since a parameter set through its range need not come back exactly.
                for (size_t a = 0; a < args.size(); ++a)
                    EXPECT_NEAR (args[a], row.expected[i].second[a], 1e-3f * std::max (1.0f, std::abs (args[a])))
                        << kind << " argument " << a;
            }
        }
    }

    TEST_F (PluginGUIActionsTest, TheOversamplingButtonAndTheOscillatorLampsFollowWithinOneTick)
    {
        PluginGUI panel (processor);
        for (const auto& id : { tk_vmb_vco1tof1_b, tk_vmb_vco1tof2_b, tk_vmb_vco2tof1_b, tk_vmb_vco2tof2_b,
                                tk_vmb_vco3tof1_b, tk_vmb_vco3tof2_b })
            setRaw (id, 0.0f);
        // The lamps follow the switches, and the switches follow their parameters through the
        // message queue, so messages have to run before the tick.
        pumpMessages (30);
        tick (panel, PluginGUI::displayTimer);
        for (auto* led : { &panel.vco1Led, &panel.vco2Led, &panel.vco3Led })
            EXPECT_FALSE (led->getToggleState());

        struct Row { const juce::String& id; MToggleButton& lit; };
        const Row rows[] {
            { tk_vmb_vco1tof1_b, panel.vco1Led }, { tk_vmb_vco1tof2_b, panel.vco1Led },
            { tk_vmb_vco2tof1_b, panel.vco2Led }, { tk_vmb_vco2tof2_b, panel.vco2Led },
            { tk_vmb_vco3tof1_b, panel.vco3Led }, { tk_vmb_vco3tof2_b, panel.vco3Led },
        };
        // Each lamp has two rows, one for either filter route: a single route is enough to light
        // it, and the other two lamps have to stay dark.
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.id);
            setRaw (row.id, 1.0f);
            pumpMessages (30);   // the switch follows its parameter
            tick (panel, PluginGUI::displayTimer);
            for (auto* led : { &panel.vco1Led, &panel.vco2Led, &panel.vco3Led })
                EXPECT_EQ (led->getToggleState(), led == &row.lit);
            setRaw (row.id, 0.0f);
            pumpMessages (30);
            tick (panel, PluginGUI::displayTimer);
            EXPECT_FALSE (row.lit.getToggleState());
        }

        // Any forced mode takes the choice away from the button, which the next tick hides. The
        // checks here do not stop the test on failure, so the value is set back to 0 in either
        // case.
        forceOsMode.store (1);
        tick (panel, PluginGUI::displayTimer);
        EXPECT_FALSE (panel.oversamplingButton.isVisible());
        forceOsMode.store (0);
        tick (panel, PluginGUI::displayTimer);
        EXPECT_TRUE (panel.oversamplingButton.isVisible());
    }

    //==========================================================================
    TEST_F (PluginGUIActionsTest, AShownPresetAndARestoredStateRefreshTheMatrixWithinOneTick)
    {
        PluginGUI panel (processor);
        auto& matrix = panel.modMatrix;
        processor.setLastSource ("EG3");
        tick (panel, PluginGUI::refreshTimer);   // the first tick after opening refreshes once
        ASSERT_TRUE (matrix.getTargetList().getSelectedKeys().isEmpty());

        // A preset the browser showed: its routes arrived behind the panel's back.
        processor.setModConnected ("EG3", "VCF1 Freq", true);
        // Making the route may itself have raised the flag. Lowered here, it can be raised again
        // only by the refresh in the tick.
        processor.modRoutingDirty = false;
        panel.presetManager.presetShownFlag = true;
        tick (panel, PluginGUI::refreshTimer);
        EXPECT_FALSE (panel.presetManager.presetShownFlag);
        EXPECT_TRUE (processor.modRoutingDirty.load());
        EXPECT_EQ (matrix.getTargetList().getSelectedKeys(), juce::Array<juce::String> { "VCF1 Freq" });

        // A host restore of a state with another route.
        processor.setModConnected ("EG3", "VCF1 Freq", false);
        // The route to VCF2 exists just long enough to be saved. It is taken out again and the
        // panel refreshed before the restore, so its selection afterwards has to come from the
        // restored state.
        processor.setModConnected ("EG3", "VCF2 Freq", true);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setModConnected ("EG3", "VCF2 Freq", false);
        matrix.refreshFromProcessor();
        processor.setStateInformation (state.getData(), (int) state.getSize());
        ASSERT_TRUE (processor.stateRestored.load());
        processor.modRoutingDirty = false;

        tick (panel, PluginGUI::refreshTimer);
        EXPECT_FALSE (processor.stateRestored.load());
        EXPECT_TRUE (processor.modRoutingDirty.load());
        EXPECT_EQ (matrix.getTargetList().getSelectedKeys(), juce::Array<juce::String> { "VCF2 Freq" });

        // With neither flag raised the tick must leave the routing alone; otherwise it would be
        // marked as changed every 50 ms.
        processor.modRoutingDirty = false;
        tick (panel, PluginGUI::refreshTimer);
        EXPECT_FALSE (processor.modRoutingDirty.load()) << "nothing new, nothing refreshed";
        EXPECT_EQ (panel.getTimerInterval (PluginGUI::refreshTimer), 50);
    }

    //==========================================================================
    TEST_F (PluginGUIActionsTest, CursorKeysFrameAGroupAndTurnItsPage)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        using K = juce::KeyPress;
        struct Row
        {
            const char* what;
            std::vector<int> keys;
            int group;                // framed afterwards, -1 for none
            int page;                 // the group's selector afterwards (0 for no group)
            const juce::String* key;  // the "EXTRA" key that then holds the page
        };
        // Groups run 0 oscillators, 1 filters, 2 envelopes, 3 LFOs, and both directions wrap. From
        // no group, down gives 0 and up gives 3. The envelope row reads: up to 3, up to 2, then
        // right twice from page 1 to page 3.
        const Row rows[] {
            { "down frames the oscillators on their page", { K::downKey }, 0, 1, nullptr },
            { "up wraps to the LFOs", { K::upKey }, 3, 1, nullptr },
            { "right turns the oscillator page", { K::downKey, K::rightKey }, 0, 2, &tk_vmb_vcosw_opt },
            { "left from page 1 wraps to page 3", { K::downKey, K::leftKey }, 0, 3, &tk_vmb_vcosw_opt },
            { "three rights come back round", { K::downKey, K::rightKey, K::rightKey, K::rightKey }, 0, 1, &tk_vmb_vcosw_opt },
            { "filters have two pages", { K::downKey, K::downKey, K::leftKey }, 1, 2, &tk_vmb_vcfsw_opt },
            { "envelopes", { K::upKey, K::upKey, K::rightKey, K::rightKey }, 2, 3, &tk_vmb_egsw_opt },
            { "down past the LFOs wraps to the oscillators", { K::upKey, K::downKey }, 0, 1, nullptr },
            { "a page key with no group changes no page", { K::rightKey }, -1, 0, nullptr },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // The chosen group and page live in the processor and outlast a window, and stored
            // pages are taken up on opening. Both are cleared before open(), so that each row
            // starts with no group and every selector on page 1.
            processor.navGroupIndex = -1;
            processor.navPageIndex = 0;
            clearExtraState();
            open();

            for (int code : row.keys)
                EXPECT_TRUE (events->key (K (code)));
            pumpMessages (20);

            auto& g = gui();
            EXPECT_EQ (processor.navGroupIndex, row.group);
            // This holds for the last row as well: a page key without a group lights the highlight
            // and starts its timer, though there is no rectangle to frame.
            EXPECT_GT (g.highlightAlpha, 0.9f) << "lit, and fading";
            EXPECT_TRUE (g.isTimerRunning (PluginGUI::highlightTimer));
            // The frame takes the rectangle of the group's first panel, also when page 2 or 3 is
            // showing.
            const juce::Component* framed[] { &g.vco1Panel, &g.vcf1Panel, &g.eg1Panel, &g.lfo1Panel };
            EXPECT_EQ (g.getGroupBounds (row.group), row.group < 0 ? juce::Rectangle<float>() : framed[row.group]->getBounds().toFloat());

            MSlider* selectors[] { &g.vcoPageSelector, &g.vcfPageSelector, &g.egPageSelector, &g.lfoPageSelector };
            if (row.group >= 0)
            {
                EXPECT_EQ (selectors[row.group]->getValue(), row.page);
            }
            if (row.key != nullptr)
            {
                EXPECT_EQ ((double) extra (*row.key), (double) row.page);
            }
            for (int s = 0; s < 4; ++s)
            {
                if (s != row.group)
                {
                    EXPECT_EQ (selectors[s]->getValue(), 1.0) << "selector " << s;
                }
            }
        }
    }

    TEST_F (PluginGUIActionsTest, RightOnTheSecondLfoPageGoesToPageOneAndStoresIt)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        setExtra (tk_vmb_lfosw_opt, 2);
        open();
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::upKey)));
        // The index counts from 0 while selectors and stored values count from 1: the stored page
        // 2 is index 1. Choosing the group has to take over the page shown, or the right key would
        // start from page 1 and end on 2 instead of wrapping to 1.
        EXPECT_EQ (processor.navPageIndex, 1) << "the LFO selector's page";
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::rightKey)));
        pumpMessages (20);
        EXPECT_EQ (gui().lfoPageSelector.getValue(), 1.0);
        EXPECT_EQ ((double) extra (tk_vmb_lfosw_opt), 1.0);
        EXPECT_TRUE (gui().lfo1Panel.isVisible());
    }

    TEST_F (PluginGUIActionsTest, TheHighlightFadesInAboutFiveSecondsAndOtherKeysTravelOn)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        open();
        auto& g = gui();
        // A false return means the key was not used and can travel on to the host; it must not
        // light the highlight either.
        EXPECT_FALSE (events->key (juce::KeyPress ('a')));
        EXPECT_FALSE (events->key (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_FALSE (g.isTimerRunning (PluginGUI::highlightTimer));

        events->key (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_EQ (g.getTimerInterval (PluginGUI::highlightTimer), 50);
        int ticks = 0;
        while (g.isTimerRunning (PluginGUI::highlightTimer) && ticks < 1000)
        {
            tick (g, PluginGUI::highlightTimer);
            ++ticks;
        }
        EXPECT_EQ (g.highlightAlpha, 0.0f);
        // 101 ticks make 5050 ms, and the margin of 150 ms admits 97 to 103 ticks, which leaves
        // room for rounding in the repeated float steps.
        EXPECT_NEAR (ticks * 50, 5000, 150) << "100 steps of 50 ms, and one to stop";
        EXPECT_EQ (processor.navGroupIndex, 0) << "the group stays chosen";

        // The open browser keeps the cursor keys: nothing turns behind it.
        g.presetManager.setBrowserVisible (true);
        // Called on the panel directly, so the result is its own answer, whatever component has
        // the focus while the browser is open.
        EXPECT_FALSE (g.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_FALSE (g.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
        EXPECT_EQ (processor.navGroupIndex, 0);
        EXPECT_EQ (g.vcoPageSelector.getValue(), 1.0);
    }

    TEST_F (PluginGUIActionsTest, AClickOnAKnobLeavesTheCursorKeysWithThePanel)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        open();
        EXPECT_TRUE (gui().getWantsKeyboardFocus());
        const float level = raw (tk_vmb_output_s);
        events->click (gui().outputKnob, centreOf (gui().outputKnob));
        EXPECT_TRUE (gui().hasKeyboardFocus (false)) << "not the knob's value box";

        // Through the peer, as a key from the system arrives.
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_EQ (processor.navGroupIndex, 0);
        EXPECT_EQ (raw (tk_vmb_output_s), level) << "the key did not nudge the knob";

        // A value box being edited keeps its keys.
        auto* box = dynamic_cast<juce::Label*> (gui().outputKnob.getChildComponent (0));
        // The value box is found as the slider's first child; if that is no label the cast gives
        // null and the test stops here.
        ASSERT_NE (box, nullptr);
        box->showEditor();
        ASSERT_TRUE (box->isBeingEdited());
        // Had the panel taken this key, the group would have moved from 0 to 1.
        events->key (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_EQ (processor.navGroupIndex, 0);
        box->hideEditor (true);
    }

    //==========================================================================
    class PluginGUIActionsKnobMuteTest : public PluginGUIActionsTest
    {
    protected:
        juce::ModifierKeys held;

        void openWithSeam()
        {
            open();
            // The lambda reads the member at each call, so a test presses or releases keys by
            // assigning to held and then ticking timer 0.
            gui().readModifiers = [this] { return held; };
        }

        // Shows the page that holds the knob and moves the pointer over it.
        void pointAt (juce::Component& knob)
        {
            auto& g = gui();
            for (auto [panel, selector, page] : { std::tuple<juce::Component*, MSlider*, int> { &g.vco2Panel, &g.vcoPageSelector, 2 },
                                                  { &g.vco3Panel, &g.vcoPageSelector, 3 },
                                                  { &g.vco1Panel, &g.vcoPageSelector, 1 },
                                                  { &g.vcf2Panel, &g.vcfPageSelector, 2 },
                                                  { &g.vcf1Panel, &g.vcfPageSelector, 1 },
                                                  { &g.lfo2Panel, &g.lfoPageSelector, 2 },
                                                  { &g.lfo1Panel, &g.lfoPageSelector, 1 } })
                if (panel->isParentOf (&knob))
                    selector->setValue (page, juce::sendNotificationSync);
            // The selector is set with a synchronous notification, so its page is already up at
            // this point. A knob on none of the listed panels, such as the output knob, needs no
            // page change.
            ASSERT_TRUE (knob.isShowing());
            events->move (knob, centreOf (knob));
        }
    };

    TEST_F (PluginGUIActionsKnobMuteTest, CtrlAltOverEachKnobMutesAndGreysItAndReleasingBothRestoresIt)
    {
        openWithSeam();
        const auto ctrlAlt = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        // The count also keeps the loop below from passing on an empty list.
        ASSERT_EQ (gui().getMutableKnobs().size(), 15u);

        for (const auto& [knob, id] : gui().getMutableKnobs())
        {
            SCOPED_TRACE (id);
            pointAt (*knob);

            for (auto one : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
            {
                held = juce::ModifierKeys (one);
                tick (gui(), PluginGUI::displayTimer);
                EXPECT_TRUE (processor.isKnobEnabled (id)) << "one key alone does nothing";
            }

            held = ctrlAlt;
            tick (gui(), PluginGUI::displayTimer);
            EXPECT_FALSE (processor.isKnobEnabled (id));
            EXPECT_FALSE (knob->isEnabled());
            EXPECT_NEAR (knob->getAlpha(), 0.5f, 0.01f);

            // Still held elsewhere: it stays muted.
            events->move (gui(), { 2.0f, 2.0f });
            // The mute belongs to the knob it began on: moving the pointer away does not end it,
            // only letting go of the keys does.
            tick (gui(), PluginGUI::displayTimer);
            EXPECT_FALSE (processor.isKnobEnabled (id));

            held = {};
            tick (gui(), PluginGUI::displayTimer);
            EXPECT_TRUE (processor.isKnobEnabled (id));
            EXPECT_TRUE (knob->isEnabled());
            EXPECT_EQ (knob->getAlpha(), 1.0f);
        }
    }

    TEST_F (PluginGUIActionsKnobMuteTest, AMutedOutputPlaysAtUnityAndClosingTheWindowBringsItsLevelBack)
    {
        setRaw (tk_vmb_output_s, -12.0f);
        openWithSeam();
        // Rendered on the live processor, not through soundOf, because the mute is set on this
        // object and a fresh processor would be a different one.
        const auto before = renderNote (processor);
        ASSERT_GT (peakOf (before), 0.001f);

        pointAt (gui().outputKnob);
        held = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick (gui(), PluginGUI::displayTimer);
        ASSERT_FALSE (processor.isKnobEnabled (tk_vmb_output_s));
        // The engine gets 0 dB from the next block: four times the -12 dB level.
        EXPECT_NEAR (peakOf (renderNote (processor)) / peakOf (before), 3.98f, 0.05f);
        EXPECT_NEAR (raw (tk_vmb_output_s), -12.0f, 0.01f) << "the parameter itself is untouched";

        // The window closes while both keys are still held.
        events.reset();
        // The event driver and the desktop helper work on the editor, so they go before it. The
        // keys are never released, so it has to be the closing itself that ends the mute.
        desk.reset();
        editor.reset();
        EXPECT_TRUE (processor.isKnobEnabled (tk_vmb_output_s));
        EXPECT_NEAR (peakOf (renderNote (processor)) / peakOf (before), 1.0f, 0.02f);
    }
}
