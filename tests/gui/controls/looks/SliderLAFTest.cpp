// The knob look: the frame a knob, stepped switch or cell selector draws,
// where it draws it, its clicks, the value box's place and fade, velocity
// drags, binding outside paint, and destruction in either order.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/looks/SliderLAF.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    namespace marker = art::marker;
    using Look = LAFs::SliderLAF;

    // Puts real sliders on a stage, drives them with simulated mouse events, and reads the outcome
    // from slider values, the look's state and painted pixels. The embedded art carries markers
    // that encode image and frame, so shownAt() can tell from a pixel which frame was drawn. Most
    // tests build a Looked pair, place() it so that slider and look get the same size, and then
    // call bindLooks(), after which the value box can be examined. Fades are stepped by ticking
    // the look's timers by hand, so they do not depend on real time.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Style and range are set before the look, so the look meets a slider that is already
    // configured. An interval of 0 makes the slider continuous. Looked uses this, and so does the
    // lifetime test, which has to own its look and slider separately.
    void prepare (juce::Slider& slider, Look& look, double min, double max, double interval)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (min, max, interval);
        slider.setLookAndFeel (&look);
    }

    // A look and its slider as one object, configured on construction. The slider type can be
    // replaced, which lets a test observe the slider from a subclass.
    template <typename SliderType = juce::Slider>
    struct Looked : public WithLook<Look, SliderType>
    {
        // A short name for the base's control, which is already constructed when this reference
        // binds. The base depends on the template parameters, so its members need this-> to be
        // found.
        SliderType& slider = this->control;

        Looked (int style, int mode, double min, double max, double interval) : WithLook<Look, SliderType> (style, mode)
        {
            prepare (slider, this->look, min, max, interval);
        }
    };

    class SliderLAFTest : public GuiTest
    {
    protected:
        // Declared first because the desktop holder and the event driver are both built from it.
        Stage stage { 600, 420 };
        OnDesktop desk { stage };
        EventDriver events { stage };

        // The look is told its size separately from the slider's bounds, and this keeps the two
        // equal. Tests that need them to differ call setImageBounds() again afterwards.
        void place (juce::Slider& slider, Look& look, juce::Rectangle<int> bounds)
        {
            slider.setBounds (bounds);
            look.setImageBounds ((float) bounds.getWidth(), (float) bounds.getHeight());
            stage.addAndMakeVisible (slider);
        }

        template <typename SliderType>
        void place (Looked<SliderType>& k, juce::Rectangle<int> bounds)
        {
            place (k.slider, k.look, bounds);
        }
    };

    struct Shown { int id = -1, frame = -1; };

    // The scale is the drawn size over the native size, which markerAt() needs to read a marker
    // that was shrunk with its frame.
    Shown shownAt (const juce::Image& picture, int x, int y, float scale = 1.0f)
    {
        const int code = markerAt (picture, x, y, scale);
        return { marker::idOf (code), marker::frameOf (code) };
    }

    TEST_F (SliderLAFTest, AKnobDrawsTheFrameNearestItsProportionWithHalvesAwayFromZero)
    {
        // The frame is the proportion times the last frame's index, rounded. Style 4 ends at 140,
        // so 0.49 gives 68.6 and frame 69. Style 17 ends at 4, so 0.125, 0.375 and 0.625 give 0.5,
        // 1.5 and 2.5, hence frames 1, 2 and 3; rounding halves to even would give 0, 2 and 2.
        const struct { int style; double proportion; int frame; } cases[] {
            { 4, 0.5, 70 }, { 4, 1.0, 140 }, { 4, 0.0, 0 }, { 4, 0.49, 69 }, { 3, 0.5, 80 },
            { 17, 0.125, 1 }, { 17, 0.375, 2 }, { 17, 0.625, 3 }, { 10, 0.25, 1 }, { 10, 0.75, 2 },
        };

        for (const auto& c : cases)
        {
            const auto id = art::knobStrip (c.style)->id;
            const auto& e = art::entry (id);
            for (float scale : { 1.0f, 0.5f })
            {
                SCOPED_TRACE (juce::String (c.style) + " at " + juce::String (c.proportion) + ", scale " + juce::String (scale));
                Looked k (c.style, Look::knob, 0.0, 1.0, 0.0);
                k.slider.setValue (c.proportion);
                place (k, { 0, 0, juce::roundToInt ((float) e.width * scale), juce::roundToInt ((float) e.frameHeight() * scale) });

                // At half size the frame's pixel 1, 1 falls into pixel 0, 0, so the reading point
                // moves with the scale.
                const int at = scale < 1.0f ? 0 : 1;
                const auto shown = shownAt (render (k.slider), at, at, scale);
                EXPECT_EQ (shown.id, (int) id);
                EXPECT_EQ (shown.frame, c.frame);
            }
        }
    }

    TEST_F (SliderLAFTest, TheFrameGoesIntoTheImageBoxOrFillsTheWidth)
    {
        // The zero defaults stand for a call that gives just the width and height.
        struct Bounds { float w, h, imageW = 0, imageH = 0, ax = 0, ay = 0; };
        // With an image box, each anchor is multiplied by the frame's side and half the side is
        // taken off: 0.75 * 51 - 25.5 = 12.75 across and 0.5 * 51 - 25.5 = 0 down. The derived
        // anchors work the same way: 0.255 * 51 - 25.5 = -12.495 across, and 40 - 25.5 = 14.5
        // down, so that frame begins left of the slider.
        const struct { int style; std::vector<Bounds> calls; juce::Rectangle<float> area; } cases[] {
            { 3, { { 125, 125 } }, { 0, 0, 125, 125 } },
            { 3, { { 62, 100 } }, { 0, 0, 62, 62 } },                       // square frames follow the width
            { 1, { { 100, 20 } }, { 0, 0, 60.0f / 39.0f * 20.0f, 20 } },   // the small knobs follow the height
            { 19, { { 70, 300 } }, { 0, 0, 70, 398.0f / 141.0f * 70.0f } },
            { 7, { { 100, 100, 51, 100, 0.75f, 0.5f } }, { 12.75f, 0, 51, 51 } },
            // a later placement without an image box keeps the box
            { 7, { { 100, 100, 51, 100, 0.75f, 0.5f }, { 90, 90 } }, { 12.75f, 0, 51, 51 } },
            // anchors left at 0 are derived from the sizes and kept
            { 7, { { 100, 80, 51, 80 } }, { 0.255f * 51.0f - 25.5f, 80.0f * 0.5f / 51.0f * 51.0f - 25.5f, 51, 51 } },
            { 0, { { 50, 50 } }, { 0, 0, 50, 0 } },                          // no frame: no height
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style);
            Looked k (c.style, Look::knob, 0.0, 1.0, 0.0);
            // Kept larger than the sizes passed to the look, so the expected areas can come from
            // setImageBounds() alone.
            k.slider.setBounds (0, 0, 200, 400);
            // The calls are replayed in order on one look, because an earlier image box has to
            // survive a later call without one.
            for (const auto& b : c.calls)
                k.look.setImageBounds (b.w, b.h, b.imageW, b.imageH, b.ax, b.ay);

            const auto picture = render (k.slider);
            const auto area = k.look.getDrawArea();
            EXPECT_NEAR (area.getX(), c.area.getX(), 1.0e-3f);
            EXPECT_NEAR (area.getY(), c.area.getY(), 1.0e-3f);
            EXPECT_NEAR (area.getWidth(), c.area.getWidth(), 1.0e-3f);
            EXPECT_NEAR (area.getHeight(), c.area.getHeight(), 1.0e-3f);

            // Style 0 has no strip to look up, and an area that starts left of 0 has its marker
            // outside the picture, so both stop at the geometry checks.
            if (c.style != 0 && area.getX() >= 0.0f)
            {
                // The first pixel the frame covers whole lies in its marker.
                const int x = (int) std::ceil (area.getX()), y = (int) std::ceil (area.getY());
                const float scale = area.getWidth() / (float) art::entry (art::knobStrip (c.style)->id).width;
                EXPECT_EQ (shownAt (picture, x, y, scale).id, (int) art::knobStrip (c.style)->id) << "drawn where it says";
                // An area starting at 12.75 covers pixel 12 in part, so the marker is read at 13
                // and the empty pixel is sought at 11. That needs some whole pixels to the left of
                // the area.
                if (area.getX() >= 2.0f)
                {
                    EXPECT_EQ (pixelAt (picture, (int) area.getX() - 1, y).getAlpha(), 0) << "nothing left of it";
                }
            }
        }
    }

    TEST_F (SliderLAFTest, SteppedSwitchStepsUpOnLeftAndDownOnRightClicksAndWraps)
    {
        Looked k (10, Look::steppedSwitch, 0.0, 2.0, 1.0);
        auto& slider = k.slider;
        place (k, { 10, 10, 110, 90 });
        // The stage is what gets bound, so the slider must have been placed on it by now.
        bindLooks (stage);
        const auto id = art::knobStrip (10)->id;

        // Three positions, 0 to 2, wrapping both ways: a left click on 2 goes to 0 and a right
        // click on 0 goes to 2.
        const struct { double from; juce::ModifierKeys button; double to; } cases[] {
            { 0, left, 1 }, { 1, left, 2 }, { 2, left, 0 }, { 2, right, 1 }, { 0, right, 2 }, { 1, right, 0 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.from) + (c.button.isLeftButtonDown() ? " left" : " right"));
            // Sets the starting value for each case. The first click disables the slider, so the
            // later cases also show that clicks on a disabled one still count.
            slider.setValue (c.from);
            events.click (slider, { 55.0f, 45.0f }, c.button);
            EXPECT_EQ (slider.getValue(), c.to);
            // With values 0 to 2 on a strip of three frames, the frame number equals the value.
            EXPECT_EQ (shownAt (render (slider), 1, 1).frame, (int) c.to);
            EXPECT_EQ (shownAt (render (slider), 1, 1).id, (int) id);
        }
    }

    TEST_F (SliderLAFTest, CellSelectorTakesThePlainLeftClickOnACellAndLightsOnlyValuesInRange)
    {
        // The look's cells span 216 x 66; the slider is larger, so presses
        // beyond the cells' right and bottom edges still reach it.
        Looked k (23, Look::cellSelector, 0.0, 3.0, 1.0);
        auto& slider = k.slider;
        place (k, { 10, 10, 230, 80 });
        // Replaces the size that place() has just given the look. Three cells across 216 make each
        // 72 wide, so the second starts at 72 and the third at 144.
        k.look.setImageBounds (216.0f, 66.0f);
        bindLooks (stage);

        const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
        const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        const struct { float x, y; juce::ModifierKeys mods; double value; } cases[] {
            { 10.0f, 10.0f, left, 1 },
            { 72.0f, 10.0f, left, 2 },     // a left edge is inside
            { 71.6f, 10.0f, left, 2 },     // positions are rounded first
            { 71.4f, 10.0f, left, 1 },
            { 143.6f, 10.0f, left, 3 },
            { 215.4f, 10.0f, left, 3 },
            { 215.6f, 10.0f, left, 0 },    // the right edge is outside
            { 10.0f, 65.4f, left, 1 },
            { 10.0f, 65.6f, left, 0 },     // and so is the bottom edge
            { 100.0f, 10.0f, shift, 0 },
            { 100.0f, 10.0f, ctrl, 0 },
            { 100.0f, 10.0f, right, 0 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
            // Zero is no cell's value, so a click that is ignored reads back as 0 and cannot be
            // confused with one that was taken.
            slider.setValue (0.0);
            events.click (slider, { c.x, c.y }, c.mods);
            EXPECT_EQ (slider.getValue(), c.value);
        }

        const art::Id tabs[] { art::Id::tab1, art::Id::tab2, art::Id::tab3 };
        for (double value : { 0.0, 1.0, 2.0, 3.0, 4.0 })
        {
            SCOPED_TRACE (value);
            // Widened to 4 so that the slider can hold a value beyond the three cells. It has to
            // precede setValue(), which would otherwise clip 4 to 3 on the range set above.
            slider.setRange (0.0, 4.0, 1.0);
            slider.setValue (value);
            const auto picture = render (slider);
            for (int cell = 1; cell <= 3; ++cell)
            {
                // The lit frame is drawn over the unlit one: its marker then
                // lies over the unlit frame's, and neither reads back alone.
                const int x = (cell - 1) * 72 + 1;
                // Values 0 and 4 match no cell, so for them every cell must show its unlit frame.
                if (cell == (int) value)
                {
                    EXPECT_EQ (markerAt (picture, x, 1), -1) << "cell " << cell;
                    // Two translucent markers on top of each other are more opaque than one, which
                    // tells a lit cell from an unlit one where the code cannot be read.
                    EXPECT_GT (pixelAt (picture, x, 1).getAlpha(), art::marker::alpha) << "cell " << cell;
                }
                else
                {
                    const auto shown = shownAt (picture, x, 1);
                    EXPECT_EQ (shown.id, (int) tabs[cell - 1]) << "cell " << cell;
                    EXPECT_EQ (shown.frame, 0) << "cell " << cell;
                }
            }
        }
    }

    TEST_F (SliderLAFTest, SteppedAndCellControlsAreDisabledByTheirFirstClickThenOnlyClicksCount)
    {

        const struct { int style; int mode; double max; } cases[] {
            { 10, Look::steppedSwitch, 2 }, { 23, Look::cellSelector, 3 }
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style);
            Looked k (c.style, c.mode, 0.0, c.max, 1.0);
            auto& slider = k.slider;
            place (k, { 10, 10, 216, 66 });
            bindLooks (stage);

            ASSERT_TRUE (slider.isEnabled());
            events.click (slider, { 20.0f, 20.0f });
            // Both kinds arrive at 1: the switch steps up from 0, and the click at x 20 lies in
            // the first 72-pixel cell.
            EXPECT_EQ (slider.getValue(), 1.0);
            EXPECT_FALSE (slider.isEnabled());

            // The press at x 100 steps the switch from 1 to 2, or selects the second cell. The
            // drag ends at x 200, in the third cell, so a selector that followed the mouse would
            // read 3.
            events.drag (slider, { 100.0f, 20.0f }, { 200.0f, 5.0f });
            EXPECT_EQ (slider.getValue(), 2.0) << "the press stepped or selected; the drag did nothing";
            events.wheel (slider, { 100.0f, 20.0f }, 0.5f);
            EXPECT_EQ (slider.getValue(), 2.0) << "nor does the wheel";
            events.click (slider, { 20.0f, 20.0f });
            // The same click separates the two kinds: the switch wraps from 2 to 0, while the
            // selector goes back to the first cell.
            EXPECT_EQ (slider.getValue(), c.mode == Look::steppedSwitch ? 0.0 : 1.0);
            stage.removeChildComponent (&slider);
        }

        Looked knob (3, Look::knob, 0.0, 1.0, 0.0);
        place (knob, { 10, 10, 125, 125 });
        bindLooks (stage);
        events.click (knob.slider, { 60.0f, 60.0f });
        EXPECT_TRUE (knob.slider.isEnabled()) << "knobs stay enabled";
    }

    //==========================================================================
    TEST_F (SliderLAFTest, TheValueBoxSizeFollowsTheMainPanelOrTheTopComponent)
    {
        // What the look finds above the slider: a panel with the main panel's name, just other
        // components, or nothing.
        enum Ancestor { mainPanel, topOnly, noParent };
        // The box sizes fit 6 percent of the ancestor's width and 3 percent of its height, cut to
        // whole pixels: 2066 gives 123.96 and so 123, 1308 gives 39.24 and so 39. Style 3 centres
        // the box at the bottom: (125 - 123) / 2 = 1 and 150 - 39 = 111. Style 19 sits 12 pixels
        // above the bottom with the large box and 3 with the small one. Styles 1 and 2 start at 45
        // percent of the width and take the rest: 27 + 33 = 60.
        const struct { Ancestor ancestor; const char* panelName; int style; int w, h; juce::Rectangle<int> box; } cases[] {
            // 2066 x 1308 main panel: boxes 123 x 39
            { mainPanel, "PGUI", 3, 125, 150, { 1, 111, 123, 39 } },
            { mainPanel, "pGuI", 19, 141, 400, { 9, 349, 123, 39 } },   // the fader's box sits higher
            { mainPanel, "pgui", 2, 60, 39, { 27, 0, 33, 39 } },        // the small knobs: beside the knob
            // no main panel: 400 x 300 at the top, boxes 24 x 9
            { topOnly, "PGUI-not", 3, 125, 150, { 50, 141, 24, 9 } },
            { topOnly, "", 19, 141, 400, { 58, 388, 24, 9 } },
            { topOnly, "", 1, 100, 40, { 45, 0, 55, 40 } },
            // no parent at all: 100 x 100
            { noParent, "", 3, 125, 150, { 12, 50, 100, 100 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.panelName) + " style " + juce::String (c.style));
            juce::Component top, panel, group;
            top.setSize (400, 300);
            // The name has to match as a whole but in any mix of case: the first three rows differ
            // just in case, while "PGUI-not" is passed over in favour of the top component.
            panel.setName (c.panelName);
            panel.setSize (c.ancestor == mainPanel ? 2066 : 380, c.ancestor == mainPanel ? 1308 : 280);
            group.setSize (300, 450);
            top.addAndMakeVisible (panel);
            panel.addAndMakeVisible (group);

            Looked k (c.style, Look::knob, 0.0, 1.0, 0.0);
            auto& slider = k.slider;
            auto& look = k.look;
            slider.setBounds (0, 0, c.w, c.h);
            look.setImageBounds ((float) c.w, (float) c.h);
            if (c.ancestor != noParent)
                group.addAndMakeVisible (slider);
            // A slider without a parent is not reached from top, so it is bound directly.
            bindLooks (c.ancestor == noParent ? (juce::Component&) slider : top);

            auto* box = look.getValueBox();
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getParentComponent(), &slider);
            EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_EQ (box->getBounds(), c.box);
            // The font follows the box rather than the knob: a box 39 high gets a height of 35.1,
            // narrowed to 0.8 of its width.
            EXPECT_FLOAT_EQ (box->getFont().getHeight(), (float) c.box.getHeight() * 0.9f);
            EXPECT_FLOAT_EQ (box->getFont().getHorizontalScale(), 0.8f);
            EXPECT_EQ (box->getAlpha(), 0.0f) << "hidden until the mouse comes";
        }
    }

    TEST_F (SliderLAFTest, TheValueBoxFadesInHoldsWhileInUseAndFadesOutClosingItsEditor)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Looked k (4, Look::knob, 0.0, 1.0, 0.0);
        auto& slider = k.slider;
        auto& look = k.look;
        slider.setValue (0.25);
        place (k, { 50, 50, 99, 130 });
        bindLooks (stage);
        auto* box = look.getValueBox();
        ASSERT_NE (box, nullptr);

        // Events and the real pointer agree, as in a host.
        auto pointAt = [&] (juce::Component& c, juce::Point<int> p)
        {
            events.move (c, p.toFloat());
            juce::Desktop::setMousePosition (c.localPointToGlobal (p));
        };

        pointAt (slider, { 50, 40 });
        // Entering the knob starts the fade-in. Five steps of 0.2 bring the box to full alpha, and
        // the fifth also stops the timer. The tolerance is one step of an 8-bit alpha.
        ASSERT_TRUE (look.isTimerRunning (Look::fadeInTimer));
        for (int i = 1; i <= 5; ++i)
        {
            tick (look, Look::fadeInTimer);
            EXPECT_NEAR (box->getAlpha(), 0.2f * (float) i, 1.0f / 255.0f) << "tick " << i;
            EXPECT_EQ (look.isTimerRunning (Look::fadeInTimer), i < 5) << "tick " << i;
        }
        EXPECT_TRUE (box->isEditableOnSingleClick()) << "a visible box takes a click to edit";

        // Held over the box, over the knob, and while its editor is open.
        pointAt (*box, box->getLocalBounds().getCentre());
        // Once the pointer is on the box, the delay timer decides whether fading may begin. While
        // the box is in use a tick must leave the fade-out timer stopped; the cases below go
        // through each reason in turn.
        ASSERT_TRUE (look.isTimerRunning (Look::fadeOutDelayTimer));
        tick (look, Look::fadeOutDelayTimer);
        EXPECT_FALSE (look.isTimerRunning (Look::fadeOutTimer)) << "over the box";
        pointAt (slider, { 50, 40 });
        tick (look, Look::fadeOutDelayTimer);
        EXPECT_FALSE (look.isTimerRunning (Look::fadeOutTimer)) << "over the knob";
        // The pointer leaves knob and box first, so the open editor is the one remaining reason to
        // hold the box.
        pointAt (stage, { 400, 300 });
        box->showEditor();
        ASSERT_TRUE (box->isBeingEdited());
        tick (look, Look::fadeOutDelayTimer);
        EXPECT_FALSE (look.isTimerRunning (Look::fadeOutTimer)) << "while editing";
        EXPECT_EQ (box->getAlpha(), 1.0f);

        // True discards the editor's text. With no reason left to hold the box, the next tick
        // stops the delay timer and hands over to the fade-out timer.
        box->hideEditor (true);
        tick (look, Look::fadeOutDelayTimer);
        EXPECT_FALSE (look.isTimerRunning (Look::fadeOutDelayTimer));
        ASSERT_TRUE (look.isTimerRunning (Look::fadeOutTimer)) << "the mouse has gone";

        // An editor opened while the box fades out is closed, its text discarded.
        tick (look, Look::fadeOutTimer);
        box->showEditor();
        ASSERT_NE (box->getCurrentTextEditor(), nullptr);
        // Differs from the slider's 0.25, so a commit on closing would show in the value. False
        // keeps the edit from sending a change message.
        box->getCurrentTextEditor()->setText ("0.9", false);
        // Starts at 1 to count the tick made before the editor was opened. The limit of 20 ends
        // the loop if the alpha does not reach 0.
        int ticks = 1;
        while (box->getAlpha() > 0.0f && ticks < 20)
        {
            EXPECT_TRUE (look.isTimerRunning (Look::fadeOutTimer));
            tick (look, Look::fadeOutTimer);
            ++ticks;
        }
        // Steps of about 0.1 need ten ticks, and rounding of the stored alpha can leave a
        // remainder for an eleventh.
        EXPECT_GE (ticks, 10);
        EXPECT_LE (ticks, 11);
        EXPECT_FALSE (look.isTimerRunning (Look::fadeOutTimer));
        EXPECT_FALSE (box->isBeingEdited());
        EXPECT_EQ (slider.getValue(), 0.25) << "not committed";
    }

    TEST_F (SliderLAFTest, CtrlAndRightButtonDragsMoveInFineVelocitySteps)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Looked k (3, Look::knob, 0.0, 1.0, 0.0);
        auto& slider = k.slider;
        place (k, { 10, 10, 125, 125 });
        bindLooks (stage);

        const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
        const struct { const char* name; juce::ModifierKeys mods; bool fine; } cases[] {
            { "plain", left, false }, { "ctrl", ctrl, true }, { "right", right, true },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            slider.setValue (0.5);
            // Each case drags 40 pixels upwards from a value of 0.5, so the modifiers are the one
            // difference between them.
            events.drag (slider, { 60.0f, 80.0f }, { 60.0f, 40.0f }, 8, c.mods);
            const double moved = slider.getValue() - 0.5;
            if (c.fine)
            {
                // The same distance moves a fine drag by less than 0.01, against about 0.16 for
                // the plain one.
                EXPECT_LT (std::abs (moved), 0.01);
            }
            else
            {
                // A plain drag covers the whole range in 250 pixels, so 40 pixels move it by 0.16,
                // to about 0.66.
                EXPECT_NEAR (moved, 40.0 / 250.0, 0.02) << "the plain drag follows the mouse";
            }
        }
    }

    //==========================================================================
    // A slider that notes children made or removed while it paints.
    struct ProbedSlider : public juce::Slider
    {
        bool painting = false;
        int childChangesWhilePainting = 0;

        void paint (juce::Graphics& g) override
        {
            // The flag spans the base class's paint, which is where the look draws. JUCE reports
            // added and removed children at once, so a change made by the look during paint
            // arrives while the flag is set.
            painting = true;
            juce::Slider::paint (g);
            painting = false;
        }

        void childrenChanged() override
        {
            childChangesWhilePainting += painting ? 1 : 0;
            juce::Slider::childrenChanged();
        }
    };

    TEST_F (SliderLAFTest, BindingChangesTheValueBoxOnlyAfterThePaint)
    {
        Looked<ProbedSlider> k (3, Look::knob, 0.0, 1.0, 0.0);
        auto& slider = k.slider;
        auto& look = k.look;
        place (k, { 0, 0, 125, 150 });

        // No bindLooks() here: the paint itself has to set the binding off. It may record the
        // owner, but making the value box adds a child, so that part waits for the message loop,
        // which pumpMessages() runs.
        render (stage);
        EXPECT_EQ (slider.childChangesWhilePainting, 0);
        EXPECT_EQ (look.getOwner(), &slider) << "the paint records the owner";
        pumpMessages (20);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        ASSERT_NE (look.getValueBox(), nullptr);
        EXPECT_EQ (look.getValueBox()->getAlpha(), 0.0f);

        // Placed again while its box shows: the next paint binds again, and
        // the box goes back to hidden once the paint is over.
        look.getValueBox()->setAlpha (1.0f);
        // A new placement is what makes the next paint bind again.
        look.setImageBounds (125.0f, 100.0f);
        render (stage);
        // Still fully visible straight after the paint, which shows that the reset to hidden was
        // put off until messages run.
        EXPECT_EQ (look.getValueBox()->getAlpha(), 1.0f);
        pumpMessages (20);
        EXPECT_EQ (look.getValueBox()->getAlpha(), 0.0f);
        EXPECT_EQ (slider.childChangesWhilePainting, 0);
    }

    TEST_F (SliderLAFTest, TheLookFollowsARecreatedValueBoxAndEitherMayGoFirst)
    {
        // Both kinds are tried because they treat the mouse differently: a switch disables its
        // slider on the first click and a knob does not.
        for (int mode : { (int) Look::knob, (int) Look::steppedSwitch })
        {
            SCOPED_TRACE (mode);
            {   // the slider first, as the panels declare them
                // The slider is held by pointer so that it can be destroyed in the middle of the
                // scope while its look lives on.
                Look look (3, mode);
                auto slider = std::make_unique<juce::Slider>();
                prepare (*slider, look, 0.0, 2.0, mode == Look::knob ? 0.0 : 1.0);
                place (*slider, look, { 10, 10, 125, 150 });
                bindLooks (stage);

                // Changing the text box style deletes the slider's label, and the look must drop
                // its pointer at once. The next call makes a new label, which the look has to pick
                // up without another bindLooks().
                slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
                EXPECT_EQ (look.getValueBox(), nullptr);
                slider->setTextBoxStyle (juce::Slider::TextBoxAbove, false, 60, 20);
                ASSERT_NE (look.getValueBox(), nullptr);
                EXPECT_EQ (look.getValueBox()->getParentComponent(), slider.get());
                // Entering, clicking and leaving put the look in the middle of its mouse handling,
                // so the slider is destroyed when the look has the most to let go of.
                events.move (*slider, { 60.0f, 60.0f });
                events.click (*slider, { 60.0f, 60.0f });
                events.move (stage, { 500.0f, 300.0f });

                slider.reset();
                // Timer ticks, a new placement and a change of image must all work with no slider
                // left to act on.
                for (int id : { 0, 1, 2 })
                    tick (look, id, 3);
                look.setImageBounds (50.0f, 50.0f);
                look.loadKnobImage (2);
            }
            {   // the look first: the slider keeps working without it
                auto look = std::make_unique<Look> (3, mode);
                juce::Slider slider;
                prepare (slider, *look, 0.0, 2.0, 1.0);
                place (slider, *look, { 10, 10, 125, 150 });
                bindLooks (stage);
                // Replaces the label before the look goes, so the look has to detach from the new
                // label and not just from the one it first bound.
                slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, 20);
                events.move (slider, { 60.0f, 60.0f });

                // A JUCE component refers to its look weakly, so the slider falls back on a
                // default one. The events, the paint and the pumped messages that follow would
                // reach any listener or queued call the look had left behind.
                look.reset();
                events.move (slider, { 70.0f, 60.0f });
                events.click (slider, { 60.0f, 60.0f });
                events.drag (slider, { 60.0f, 60.0f }, { 60.0f, 20.0f });
                events.wheel (slider, { 60.0f, 60.0f }, 0.5f);
                events.move (stage, { 500.0f, 300.0f });
                render (stage);
                pumpMessages (20);
                slider.setLookAndFeel (nullptr);
            }
        }
    }
}
