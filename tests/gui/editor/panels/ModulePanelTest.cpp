// The module panel frame on small tables of its own and on an oscillator
// page: the placement rule and its truncation, knob kinds, free controls
// for IDs the tree does not hold, and selector areas.

#include "gui/editor/EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"
#include "editor/panels/VCO1_GUI.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;
    namespace L = vimbo::layout;

    // A page at the oscillator page's place: a style-0 knob, a filmstrip
    // knob with an ID the tree does not hold, a bound knob with an image
    // box, a two-position switch, a switch button, and two areas.
    constexpr L::Control testControls[] {
        { "tk_vmb_vco1tune_s",  L::Kind::knob,       0,  { 118, 383, 125, 170 }, "", L::Caption::none },
        { "tk_vmb_nothing_s",   L::Kind::knob,       3,  { 116, 201, 125, 170 }, "", L::Caption::none },
        { "tk_vmb_vco1width_s", L::Kind::knob,       8,  { 465, 230, 76, 100 },  "", L::Caption::none, 51, 100 },
        { "tk_vmb_vco1fm_s",    L::Kind::switchKnob, 9,  { 501, 454, 110, 90 },  "", L::Caption::none },
        { "tk_vmb_vco1tof1_b",  L::Kind::button,     24, { 294, 455, 88, 48 },   "", L::Caption::none },
    };
    // The number after the rectangle is an index into testControls: both areas point at entry 2,
    // the width knob. The first sets it to 0.25. The second ends in false, which marks it as
    // having no value to set, so its 0.5 must never reach the knob.
    constexpr L::Area testAreas[] {
        { { 519, 310, 40, 30 }, 2, 0.25f, "" },
        { { 637, 310, 40, 30 }, 2, 0.5f, "", "", false },
    };
    constexpr L::Panel testPanel { "TEST", L::oscillatorPage, L::spanOf (testControls), L::spanOf (testAreas) };

    class ModulePanelTest : public EditorTest
    {
    protected:
        // The four numbers are the page's design origin and size. Placement subtracts the origin
        // and scales by the current size over 618 x 455, so they have to agree with the rectangles
        // in testControls.
        ModulePanel panel { processor, testPanel, 82.0f, 104.0f, 618.0f, 455.0f };
    };

    TEST_F (ModulePanelTest, AtTheDesignSizeEveryChildIsItsRectangleMinusTheOrigin)
    {
        // At 618 x 455 both scales are 1, so only the subtraction of the origin is left to check.
        panel.setSize (618, 455);
        for (size_t i = 0; i < testPanel.controls.size(); ++i)
        {
            const auto r = testPanel.controls[i].rect;
            auto* c = panel.findControl (testPanel.controls[i].id);
            ASSERT_NE (c, nullptr);
            EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (r.x - 82, r.y - 104, r.w, r.h)) << testPanel.controls[i].id;
        }
        // Areas follow the same rule as controls: 519 - 82 = 437 and 310 - 104 = 206.
        EXPECT_EQ (panel.getArea (0).getBounds(), juce::Rectangle<int> (437, 206, 40, 30));
    }

    TEST_F (ModulePanelTest, AtHalfSizeEveryValueIsTruncated)
    {
        // 309 is exactly half of 618, but 227 is slightly less than half of 455, so the two axes
        // scale differently. Rounding instead of truncating would give heights of 85 and 50 where
        // 84 and 49 are expected.
        panel.setSize (309, 227);
        // (116 - 82) x 309 / 618 = 17; 309 x 125 / 618 = 62.5; 227 x 170 / 455 = 84.8; (201 - 104) x 227 / 455 = 48.39
        EXPECT_EQ (panel.findControl ("tk_vmb_nothing_s")->getBounds(), juce::Rectangle<int> (17, 48, 62, 84));
        // 383 - 104 = 279: 139.19; 118 - 82 = 36: 18
        EXPECT_EQ (panel.findControl ("tk_vmb_vco1tune_s")->getBounds(), juce::Rectangle<int> (18, 139, 62, 84));
        // 383 x 0.5 = 191.5; 126 x 227 / 455 = 62.86; 309 x 76 / 618 = 38; 227 x 100 / 455 = 49.89
        EXPECT_EQ (panel.getKnob (2)->getBounds(), juce::Rectangle<int> (191, 62, 38, 49));
    }

    // getKnob and getKnobLook take the index in testControls, so 0 is the style-0 knob, 1 the
    // filmstrip knob and 3 the switch knob. Reordering the table breaks these expectations.
    TEST_F (ModulePanelTest, AStyleZeroKnobStaysLinearAndImageKnobsAreRotary)
    {
        panel.setSize (618, 455);
        EXPECT_EQ (panel.getKnob (0)->getSliderStyle(), juce::Slider::LinearVertical);
        // Compares addresses, not types: the style-0 knob must use JUCE's shared default look
        // itself, while the knob checked below must use the very object the panel holds for it.
        EXPECT_EQ (&panel.getKnob (0)->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        EXPECT_EQ (panel.getKnob (1)->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (&panel.getKnob (1)->getLookAndFeel(), panel.getKnobLook (1));
        EXPECT_EQ (panel.getKnob (3)->getSliderStyle(), juce::Slider::RotaryHorizontalDrag);

        // Filmstrip knobs keep their value box; the switch knob shows none.
        EXPECT_EQ (panel.getKnob (1)->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (panel.getKnob (3)->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_FALSE (panel.getKnobLook (3)->showValueBox);
    }

    TEST_F (ModulePanelTest, AnIdTheTreeDoesNotHoldLeavesAWorkingFreeControl)
    {
        // Entry 1 is the one whose ID has no parameter. The panel is never given a size here,
        // since neither values nor the visible flag depend on layout.
        auto& free = *panel.getKnob (1);
        EXPECT_EQ (free.getName(), "tk_vmb_nothing_s");
        free.setValue (0.0);
        // 7.5 lies within the 0 to 10 range a juce::Slider starts with. Setting 0 first makes sure
        // that this call is a real change.
        free.setValue (7.5);
        EXPECT_EQ (free.getValue(), 7.5);
        EXPECT_TRUE (free.isVisible());

        // Its neighbours are bound.
        panel.getKnob (2)->setValue (0.25, juce::sendNotificationSync);
        // Compared with a tolerance, because the value passes from the slider's double through the
        // parameter's float.
        EXPECT_NEAR (raw ("tk_vmb_vco1width_s"), 0.25f, 1.0e-4f);
    }

    TEST_F (ModulePanelTest, BindingsWorkBothWaysAndOffTheMessageThreadOnceTheLoopHasRun)
    {
        auto& width = *panel.getKnob (2);
        width.setValue (0.75, juce::sendNotificationSync);
        EXPECT_NEAR (raw ("tk_vmb_vco1width_s"), 0.75f, 1.0e-4f);

        // Writes the parameters from a second thread, as a host's automation may. Joining first
        // guarantees that both writes are done before the loop runs; the controls catch up only on
        // the message thread, hence the pump before the checks.
        std::thread automation ([this] { setRaw ("tk_vmb_vco1width_s", 0.2f); setRaw ("tk_vmb_vco1tof1_b", 1.0f); });
        automation.join();
        pumpMessages (30);
        EXPECT_NEAR (width.getValue(), 0.2, 1.0e-4);
        // Switches use the same index as knobs: 4 is the position in the whole table, not among
        // the buttons.
        EXPECT_TRUE (panel.getSwitch (4)->getToggleState());
    }

    //==========================================================================
    class ModulePanelOnDesktop : public EditorTest
    {
    protected:
        // Members are destroyed in reverse order, so the stage, declared first, outlives the panel
        // that is its child.
        Stage stage { 700, 500 };
        ModulePanel panel { processor, testPanel, 82.0f, 104.0f, 618.0f, 455.0f };
        std::unique_ptr<OnDesktop> desk;
        std::unique_ptr<EventDriver> events;

        // The panel gets its design size, so mouse distances in the tests are in design pixels.
        // The stage is filled before it goes on the desktop.
        void SetUp() override
        {
            stage.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 618, 455);
            desk = std::make_unique<OnDesktop> (stage);
            events = std::make_unique<EventDriver> (stage);
            bindLooks (stage);
        }

        // Releases the event driver and then the desktop wrapper while the stage they were built
        // on still exists.
        void TearDown() override
        {
            events.reset();
            desk.reset();
        }
    };

    TEST_F (ModulePanelOnDesktop, ASwitchKnobTravelsEndToEndOverItsWidthOnly)
    {
        auto& fm = *panel.getKnob (3);
        const auto centre = fm.getLocalBounds().getCentre().toFloat();
        const float w = (float) fm.getWidth();

        // Runs from 0.45 of the width left of centre to 0.55 right of it, one full width in total.
        // It ends outside the knob, which a drag may do once it has begun inside.
        events->drag (fm, centre - juce::Point<float> (w * 0.45f, 0.0f), centre + juce::Point<float> (w * 0.55f, 0.0f));
        EXPECT_EQ (raw ("tk_vmb_vco1fm_s"), 1.0f) << "a drag over the full width goes end to end";

        // With a width of 110 the halfway distance is 55 pixels. This drag covers 44 and must
        // leave the value at 1; the next covers 77 and must bring it to 0.
        events->drag (fm, centre, centre - juce::Point<float> (w * 0.4f, 0.0f));
        EXPECT_EQ (raw ("tk_vmb_vco1fm_s"), 1.0f) << "less than half the width stays";

        events->drag (fm, centre, centre - juce::Point<float> (w * 0.7f, 0.0f));
        EXPECT_EQ (raw ("tk_vmb_vco1fm_s"), 0.0f);

        // Drags upwards from 0, the direction in which a knob that also followed vertical movement
        // would rise to 1.
        events->drag (fm, centre, centre + juce::Point<float> (0.0f, -(float) fm.getHeight()));
        EXPECT_EQ (raw ("tk_vmb_vco1fm_s"), 0.0f) << "vertical drags do nothing";
    }

    TEST_F (ModulePanelOnDesktop, AnAreaSetsItsKnobOnceTheLoopRunsAndAValueAlreadyThereChangesNothing)
    {
        // Counts value callbacks, which shows a repeated write of the same value that reading the
        // parameter alone would miss.
        struct Recorder : juce::AudioProcessorParameter::Listener
        {
            int changes = 0;
            void parameterValueChanged (int, float) override { ++changes; }
            void parameterGestureChanged (int, bool) override {}
        } recorder;
        auto& width = parameter ("tk_vmb_vco1width_s");

        auto& area = panel.getArea (0);
        // The click only queues the change: the parameter still reads 0.5 until the loop has run,
        // and 0.25 afterwards.
        events->click (area, area.getLocalBounds().getCentre().toFloat());
        EXPECT_NEAR (raw ("tk_vmb_vco1width_s"), 0.5f, 1.0e-4f) << "asynchronous: nothing before the loop runs";
        pumpMessages (30);
        EXPECT_NEAR (raw ("tk_vmb_vco1width_s"), 0.25f, 1.0e-4f);

        // Added only after the first click has taken effect, so the count covers just the repeated
        // clicks and must stay 0.
        width.addListener (&recorder);
        for (int i = 0; i < 2; ++i)
        {
            events->click (area, area.getLocalBounds().getCentre().toFloat());
            pumpMessages (30);
        }
        EXPECT_EQ (recorder.changes, 0);
        EXPECT_NEAR (raw ("tk_vmb_vco1width_s"), 0.25f, 1.0e-4f);

        // An area without a value sets nothing.
        auto& silent = panel.getArea (1);
        // The table gives this area 0.5 while the knob is at 0.25, so applying it by mistake would
        // be counted.
        events->click (silent, silent.getLocalBounds().getCentre().toFloat());
        pumpMessages (30);
        EXPECT_EQ (recorder.changes, 0);
        // The recorder is a local and the parameter keeps a pointer to it, so it has to be removed
        // before the test returns.
        width.removeListener (&recorder);
    }
}
