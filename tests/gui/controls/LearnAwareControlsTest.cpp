// The learn-aware controls: JUCE's behaviour without hooks, learn clicks,
// right clicks taken or declined, right clicks passing through, the wheel in
// and out of a scrolling view, and stepped switches that keep their value
// on the clicks that arm learn or open the forget menu.

#include "gui/controls/ControlTestSupport.h"

#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/looks/SliderLAF.h"

namespace
{
    using namespace vimbo::test;

    // Each constant holds one mouse button and no keyboard modifier, so two gestures that differ
    // in a test differ by button alone.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // A component that counts what reaches it.
    struct Recorder : public juce::Component
    {
        // The wheel handler does not call its base, which in JUCE would hand the event on to the
        // parent. The step ends here, and the count equals the number of times it was delivered.
        int downs = 0, wheels = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    };

    // The hooks of one control, with counts of their calls.
    struct Hooks
    {
        // Read through the hook at the moment of each call, so a test can flip it between a press
        // and its release.
        bool learning = false;
        bool takeRightClick = false;
        int learnCalls = 0, rightClickCalls = 0;

        // The hooks capture this object's address. Install it where it will stay: a copy or a move
        // would leave the control counting in the old one.
        void install (LearnHooks& control)
        {
            control.isLearning = [this] { return learning; };
            control.startLearn = [this] { ++learnCalls; };
            // The result decides what follows: true means the right click is used up, false lets
            // the control treat it as its JUCE base does.
            control.onRightClick = [this] { ++rightClickCalls; return takeRightClick; };
        }
    };

    // An interval of 0 makes the range continuous, so even a small drag shows. The start at 0.5
    // leaves room both ways, and it is exact in binary, so tests can compare it with EXPECT_EQ.
    void makeRotary (juce::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (0.5);
    }

    // A toggle and a slider on a stage, each with hooks of its own.
    struct HookedControls
    {
        // Tests unpack this struct with a structured binding of four names, in this order. A
        // member added, removed or moved here has to be matched there.
        MToggleButton toggle { "toggle" };
        MSlider slider { "slider" };
        Hooks toggleHooks, sliderHooks;

        // The stage does not own the controls. They leave it in their own destructors, so a test
        // that builds this struct inside a loop starts each pass with fresh controls, values and
        // counts.
        explicit HookedControls (juce::Component& stage)
        {
            makeRotary (slider);
            toggleHooks.install (toggle);
            sliderHooks.install (slider);
            toggle.setBounds (0, 0, 50, 50);
            slider.setBounds (100, 0, 80, 80);
            stage.addAndMakeVisible (toggle);
            stage.addAndMakeVisible (slider);
        }
    };

    class LearnAwareControlsTest : public GuiTest
    {
    protected:
        // The order matters: the other two members are built from the stage, so it has to be
        // constructed before them and destroyed after them.
        Stage stage { 400, 300 };
        OnDesktop desk { stage };
        EventDriver events { stage };

        // The caller keeps ownership. A component added later lies above the earlier ones, which
        // the pass-through test relies on.
        void add (juce::Component& c, juce::Rectangle<int> bounds)
        {
            c.setBounds (bounds);
            stage.addAndMakeVisible (c);
        }
    };

    //==========================================================================
    TEST_F (LearnAwareControlsTest, WithoutHooksBothBehaveAsTheirJuceBases)
    {
        juce::ToggleButton plainToggle;
        MToggleButton toggle ("tk_vmb_vco2sync_b");
        juce::Slider plainSlider;
        MSlider slider ("tk_vmb_vco1tune_s");
        EXPECT_EQ (toggle.getName(), "tk_vmb_vco2sync_b");
        // JUCE's button constructor uses its one string as both name and text, and the subclass
        // has to keep that.
        EXPECT_EQ (toggle.getButtonText(), "tk_vmb_vco2sync_b");
        EXPECT_EQ (slider.getName(), "tk_vmb_vco1tune_s");

        makeRotary (plainSlider);
        makeRotary (slider);
        add (plainToggle, { 0, 0, 50, 50 });
        add (toggle, { 60, 0, 50, 50 });
        add (plainSlider, { 0, 100, 80, 80 });
        add (slider, { 100, 100, 80, 80 });

        // The plain control gets the same gesture first and serves as the expected value, so no
        // JUCE result is written down here.
        for (auto buttons : { left, right, middle })
        {
            events.click (plainToggle, { 20.0f, 20.0f }, buttons);
            events.click (toggle, { 20.0f, 20.0f }, buttons);
            EXPECT_EQ (toggle.getToggleState(), plainToggle.getToggleState());
        }
        // Equality would also hold if neither button reacted. Three clicks that each toggle go on,
        // off, on, so the final state shows that they worked.
        EXPECT_TRUE (toggle.getToggleState());

        for (auto buttons : { left, right })
        {
            events.drag (plainSlider, { 40.0f, 60.0f }, { 40.0f, 30.0f }, 8, buttons);
            events.drag (slider, { 40.0f, 60.0f }, { 40.0f, 30.0f }, 8, buttons);
            EXPECT_EQ (slider.getValue(), plainSlider.getValue());
        }
        // Guards against two sliders that agree because neither moved. With JUCE's default of 250
        // pixels for the full range, 30 pixels upwards add 0.12, so the two drags go from 0.5 to
        // 0.62 to 0.74.
        EXPECT_GT (slider.getValue(), 0.6);

        events.wheel (plainSlider, { 40.0f, 40.0f }, 0.25f);
        events.wheel (slider, { 40.0f, 40.0f }, 0.25f);
        EXPECT_EQ (slider.getValue(), plainSlider.getValue());
    }

    TEST_F (LearnAwareControlsTest, ALearnClickArmsLearnOnceAndOperatesNothing)
    {
        // The right button is left out because it goes to a hook of its own, tested further down.
        for (auto buttons : { left, middle })
        {
            SCOPED_TRACE (buttons.isLeftButtonDown() ? "left" : "middle");
            HookedControls c (stage);
            auto& [toggle, slider, toggleHooks, sliderHooks] = c;
            toggleHooks.learning = sliderHooks.learning = true;

            events.click (toggle, { 20.0f, 20.0f }, buttons);
            EXPECT_EQ (toggleHooks.learnCalls, 1);
            EXPECT_FALSE (toggle.getToggleState());
            // Asked after the release: the flag still describes the press that has just ended.
            EXPECT_TRUE (toggle.isPressTaken());

            // Without learn, 50 pixels upwards would take the value from 0.5 to about 0.7. The
            // count of one also shows that the moves after the press do not arm again.
            events.drag (slider, { 40.0f, 60.0f }, { 40.0f, 10.0f }, 8, buttons);
            EXPECT_EQ (sliderHooks.learnCalls, 1);
            EXPECT_EQ (slider.getValue(), 0.5);
            EXPECT_EQ (toggleHooks.rightClickCalls + sliderHooks.rightClickCalls, 0);
        }
    }

    TEST_F (LearnAwareControlsTest, ADoubleClickWhileLearningLeavesTheValue)
    {
        // The pass without learning proves that the double click really resets to 0.0; otherwise
        // an unchanged 0.5 would prove nothing.
        for (bool learning : { true, false })
        {
            SCOPED_TRACE (learning);
            HookedControls c (stage);
            c.slider.setDoubleClickReturnValue (true, 0.0);
            c.sliderHooks.learning = learning;
            events.doubleClick (c.slider, { 40.0f, 40.0f });
            EXPECT_EQ (c.slider.getValue(), learning ? 0.5 : 0.0);
            // A double click holds two presses, and each one arms learn.
            EXPECT_EQ (c.sliderHooks.learnCalls, learning ? 2 : 0);
        }
    }

    TEST_F (LearnAwareControlsTest, LearningIsAskedAgainAtTheRelease)
    {
        MToggleButton toggle ("toggle");
        Hooks hooks;
        hooks.install (toggle);
        add (toggle, { 0, 0, 50, 50 });

        // Learning switched on while held: the release is swallowed, no toggle.
        events.down (toggle, { 20.0f, 20.0f });
        hooks.learning = true;
        events.up (toggle, { 20.0f, 20.0f });
        EXPECT_FALSE (toggle.getToggleState());

        // Switched off while held: the release reaches the button, which saw
        // no press (nor kept the swallowed one), so nothing toggles and learn
        // was armed once.
        events.down (toggle, { 20.0f, 20.0f });
        hooks.learning = false;
        events.up (toggle, { 20.0f, 20.0f });
        EXPECT_FALSE (toggle.getToggleState());
        // The count covers both halves: the first press came before learning was on and its
        // swallowed release arms nothing, so the single call belongs to the second press.
        EXPECT_EQ (hooks.learnCalls, 1);

        events.click (toggle, { 20.0f, 20.0f });
        EXPECT_TRUE (toggle.getToggleState()) << "not learning: a click toggles";
    }

    TEST_F (LearnAwareControlsTest, ARightClickTakenByTheHookDoesNothingElseAndOneDeclinedReachesTheBase)
    {
        for (bool taken : { true, false })
        {
            SCOPED_TRACE (taken ? "taken" : "declined");
            HookedControls c (stage);
            auto& [toggle, slider, toggleHooks, sliderHooks] = c;
            toggleHooks.takeRightClick = sliderHooks.takeRightClick = taken;

            events.click (toggle, { 20.0f, 20.0f }, right);
            // The hook is asked in both passes; its answer changes only what happens afterwards.
            EXPECT_EQ (toggleHooks.rightClickCalls, 1);
            EXPECT_EQ (toggle.getToggleState(), ! taken) << "a declined right click toggles on release";

            events.drag (slider, { 40.0f, 60.0f }, { 40.0f, 30.0f }, 8, right);
            EXPECT_EQ (sliderHooks.rightClickCalls, 1);
            EXPECT_EQ (slider.getValue() == 0.5, taken);
            EXPECT_EQ (toggleHooks.learnCalls + sliderHooks.learnCalls, 0);
        }
    }

    TEST_F (LearnAwareControlsTest, WithPassThroughARightPressLandsOnTheComponentBeneath)
    {
        Recorder beneath;
        MToggleButton toggle ("toggle");
        MSlider slider ("slider");
        makeRotary (slider);
        // Added first, so it lies under both controls, and wide enough to cover them. The toggle's
        // point (20, 20) is (30, 30) on the stage, and the slider's (40, 60) is (140, 70), both
        // inside it.
        add (beneath, { 0, 0, 300, 100 });
        add (toggle, { 10, 10, 50, 50 });
        add (slider, { 100, 10, 80, 80 });
        toggle.rightClickPassesThrough = slider.rightClickPassesThrough = true;

        events.click (toggle, { 20.0f, 20.0f }, right);
        events.drag (slider, { 40.0f, 60.0f }, { 40.0f, 30.0f }, 8, right);
        // One press from the click and one from the drag.
        EXPECT_EQ (beneath.downs, 2);
        EXPECT_FALSE (toggle.getToggleState());
        EXPECT_EQ (slider.getValue(), 0.5);

        events.click (toggle, { 20.0f, 20.0f }, left);
        EXPECT_EQ (beneath.downs, 2) << "other buttons still hit the control";
        EXPECT_TRUE (toggle.getToggleState());
    }

    //==========================================================================
    // A slider in the content of a scrolling view, 56 pixels a wheel step.
    struct ScrollingView
    {
        juce::Viewport viewport;
        juce::Component content;

        ScrollingView (juce::Component& stage, juce::Component& child)
        {
            // The content is 850 pixels taller than the view, so a step is not cut short at the
            // end. It is also narrower, which leaves nothing to scroll sideways.
            content.setSize (200, 1000);
            // False leaves ownership with this struct; the viewport must not delete a member.
            viewport.setViewedComponent (&content, false);
            viewport.setBounds (0, 0, 220, 150);
            stage.addAndMakeVisible (viewport);
            child.setBounds (20, 20, 80, 80);
            content.addAndMakeVisible (child);
        }
    };

    TEST_F (LearnAwareControlsTest, AWheelStepMovesTheValueAndScrollsTheEnclosingView)
    {
        for (bool changesValue : { true, false })
        {
            SCOPED_TRACE (changesValue ? "wheel changes the value" : "wheel only scrolls");
            MSlider slider ("slider");
            makeRotary (slider);
            slider.wheelChangesValue = changesValue;
            ScrollingView view (stage, slider);

            events.wheel (slider, { 40.0f, 40.0f }, -0.25f);
            EXPECT_EQ (slider.getValue() != 0.5, changesValue);
            // JUCE multiplies the wheel distance by 14 and by the view's default step of 16
            // pixels: 0.25 x 14 x 16 = 56. A negative distance moves the view down.
            EXPECT_EQ (view.viewport.getViewPositionY(), 56);
            stage.removeChildComponent (&view.viewport);
        }

        // Without a view the parent hears it, once.
        Recorder parent;
        add (parent, { 0, 0, 300, 200 });
        MSlider slider ("slider");
        makeRotary (slider);
        slider.setBounds (10, 10, 80, 80);
        parent.addAndMakeVisible (slider);
        events.wheel (slider, { 40.0f, 40.0f }, -0.25f);
        EXPECT_NE (slider.getValue(), 0.5);
        // A JUCE slider keeps a wheel step that it uses. Here the same step has to change the
        // value and still reach the parent, without arriving twice.
        EXPECT_EQ (parent.wheels, 1);
    }

    TEST_F (LearnAwareControlsTest, AWheelStepOverADisabledSteppedSwitchScrollsTheViewOnce)
    {
        LAFs::SliderLAF look (10, LAFs::SliderLAF::steppedSwitch);
        MSlider stepped ("stepped");
        stepped.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        stepped.setRange (0.0, 2.0, 1.0);
        stepped.setLookAndFeel (&look);
        look.setImageBounds (80.0f, 80.0f);
        ScrollingView view (stage, stepped);
        // Has to run before the click, with the control already on the stage, since it is the
        // paint that binds the look.
        bindLooks (stage);

        events.click (stepped, { 40.0f, 40.0f });
        // The rest of the test is about a disabled control, so it stops here if the click left the
        // slider enabled.
        ASSERT_FALSE (stepped.isEnabled()) << "its first click handed it to the look";
        // Read after the click, which may itself have moved the switch.
        const double value = stepped.getValue();

        events.wheel (stepped, { 40.0f, 40.0f }, -0.25f);
        // A step passed on twice would give 112.
        EXPECT_EQ (view.viewport.getViewPositionY(), 56) << "one step, not two";
        EXPECT_EQ (stepped.getValue(), value);

        // Without a view its parent hears it once, too.
        Recorder parent;
        add (parent, { 240, 0, 150, 150 });
        // Adding it here takes it out of the view's content, as a component has one parent at a
        // time. It keeps its bounds of (20, 20, 80, 80), which fit in the new parent.
        parent.addAndMakeVisible (stepped);
        events.wheel (stepped, { 40.0f, 40.0f }, -0.25f);
        EXPECT_EQ (parent.wheels, 1);
        stepped.setLookAndFeel (nullptr);
    }

    TEST_F (LearnAwareControlsTest, LearnAndForgetClicksLeaveSteppedSwitchesAndCellSelectorsAlone)
    {
        const struct { int style; int mode; double max; } cases[] {
            { 10, LAFs::SliderLAF::steppedSwitch, 2 }, { 23, LAFs::SliderLAF::cellSelector, 3 }
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style);
            LAFs::SliderLAF look (c.style, c.mode);
            MSlider control ("control");
            control.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            control.setRange (0.0, c.max, 1.0);
            // Starts off both ends of the range, so a stray step or selection in either direction
            // can show.
            control.setValue (1.0);
            control.setLookAndFeel (&look);
            look.setImageBounds (216.0f, 66.0f);
            // The same size as the image bounds given to the look, at a scale of one.
            add (control, { 10, 10, 216, 66 });
            Hooks hooks;
            hooks.install (control);
            hooks.takeRightClick = true;
            bindLooks (stage);

            hooks.learning = true;
            events.click (control, { 100.0f, 30.0f });      // arms learn (cell 2 under it)
            events.click (control, { 170.0f, 30.0f });      // and again over cell 3
            // Learning goes off first, so that the right click is judged as an ordinary one.
            hooks.learning = false;
            events.click (control, { 100.0f, 30.0f }, right); // opens the forget menu
            EXPECT_EQ (hooks.learnCalls, 2);
            EXPECT_EQ (hooks.rightClickCalls, 1);
            EXPECT_EQ (control.getValue(), 1.0);

            events.click (control, { 170.0f, 30.0f });
            // The switch moves one step on, from 1 to 2, wherever it is clicked; the selector
            // takes the cell under the pointer, here 3.
            EXPECT_EQ (control.getValue(), c.mode == LAFs::SliderLAF::steppedSwitch ? 2.0 : 3.0)
                << "an ordinary click still works";
            // The look is detached while both objects still exist; JUCE expects no component to be
            // using a look when it is destroyed.
            control.setLookAndFeel (nullptr);
            stage.removeChildComponent (&control);
        }
    }
}
