// The button look: off and on frames by toggle state or held mouse, the A/B
// copy frames, the text styles with their plates, dimming and alpha, binding
// to the first painted button, the invisible styles, the momentary buttons'
// release, and destruction in either order.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/looks/ButtonLAF.h"
#include "processor/PluginProcessor.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    namespace marker = art::marker;

    // A button keeps a plain pointer to its listener. Where a counter is declared after its button
    // it dies first, so the tests remove it before the scope ends.
    struct ClickCounter : public juce::Button::Listener
    {
        int clicks = 0;
        void buttonClicked (juce::Button*) override { ++clicks; }
    };

    // Pairs a toggle button with its own look for one test. The button member is just another name
    // for the base's control, which exists by the time the reference is bound.
    struct Looked : public WithLook<LAFs::ButtonLAF, juce::ToggleButton>
    {
        juce::ToggleButton& button = control;

        Looked (int style, bool autoRelease, const juce::String& text = {}) : WithLook (style, autoRelease)
        {
            button.setButtonText (text);
        }
    };

    class ButtonLAFTest : public GuiTest
    {
    protected:
        // The desktop window and the event driver are built on the stage, so it is declared first
        // and destroyed last.
        Stage stage { 400, 300 };
        OnDesktop desk { stage };
        EventDriver events { stage };

        // On the stage at the given size, the look told of it.
        void place (juce::ToggleButton& button, LAFs::ButtonLAF& look, int w, int h, int x = 10, int y = 10)
        {
            // The button doesn't own the look, so the caller must keep both in order. Telling the
            // look its image size also arms it to bind to the next button it paints.
            button.setLookAndFeel (&look);
            button.setBounds (x, y, w, h);
            look.setImageBounds ((float) w, (float) h);
            stage.addAndMakeVisible (button);
        }

        void place (Looked& b, int w, int h, int x = 10, int y = 10) { place (b.button, b.look, w, h, x, y); }
    };

    int shownMarker (juce::Component& button, float scale = 1.0f)
    {
        // Reads the marker at pixel (1, 1) at full size. In a picture scaled down to half, that
        // spot moves to (0, 0).
        return markerAt (render (button), scale < 1.0f ? 0 : 1, scale < 1.0f ? 0 : 1, scale);
    }

    TEST_F (ButtonLAFTest, ImageStylesShowTheOffOrOnFrameByToggleStateAtNativeAndHalfSize)
    {
        // Goes through the whole range and skips style numbers without a strip, so a strip added
        // within it is covered without touching the test.
        for (int style = 0; style <= 40; ++style)
        {
            const auto strip = art::buttonStrip (style);
            if (! strip)
                continue;
            SCOPED_TRACE (style);
            const auto& e = art::entry (strip->id);

            for (float scale : { 1.0f, 0.5f })
            {
                Looked b (style, false);
                // The button gets exactly one frame's size, times the scale, so at 1.0 the frame
                // is drawn without resampling and at 0.5 at half size.
                place (b, juce::roundToInt ((float) e.width * scale), juce::roundToInt ((float) e.frameHeight() * scale));

                EXPECT_EQ (shownMarker (b.button, scale), marker::code (strip->id, 0)) << "off, scale " << scale;
                b.button.setToggleState (true, juce::dontSendNotification);
                EXPECT_EQ (shownMarker (b.button, scale), marker::code (strip->id, 1)) << "on, scale " << scale;
            }
        }
    }

    TEST_F (ButtonLAFTest, PressedLookShowsTheOnFrameOnlyWhileTheMouseIsHeld)
    {
        Looked b (26, false);
        auto& button = b.button;
        b.look.pressedLook = true;
        place (b, 54, 54);
        const auto id = art::buttonStrip (26)->id;

        EXPECT_EQ (shownMarker (button), marker::code (id, 0));
        events.down (button, { 20.0f, 20.0f });
        EXPECT_EQ (shownMarker (button), marker::code (id, 1)) << "held";
        events.up (button, { 20.0f, 20.0f });
        // The click did switch the toggle state on, yet the next line expects frame 0. With
        // pressedLook the frame follows the held mouse and not the state.
        EXPECT_TRUE (button.getToggleState()) << "the click toggled as usual";
        EXPECT_EQ (shownMarker (button), marker::code (id, 0)) << "released: off again whatever the state";
    }

    TEST_F (ButtonLAFTest, AbCopyButtonShowsFramesTwoAndThreeWhileSlotAIsActive)
    {
        const auto copy = art::buttonStrip (10)->id;
        const auto abSwitch = art::buttonStrip (9)->id;
        // For style 10, slot A moves the pair of frames up by two: off 2 and on 3 instead of 0 and
        // 1. Style 9 shows 0 and 1 for either slot.
        const struct { int style; bool slotA; art::Id id; int off, on; } cases[] {
            { 10, true, copy, 2, 3 },
            { 10, false, copy, 0, 1 },
            { 9, true, abSwitch, 0, 1 },   // other styles ignore it
            { 9, false, abSwitch, 0, 1 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.style) + (c.slotA ? " A" : " B"));
            Looked b (c.style, c.style == 10);
            place (b, 72, 52);
            // Taken before the switch, to show that changing the slot picks among the loaded
            // frames and doesn't add to them.
            const int framesBefore = b.look.getFrames().size();

            b.look.setAbButtonImage (c.slotA);
            EXPECT_EQ (shownMarker (b.button), marker::code (c.id, c.off));
            b.button.setToggleState (true, juce::dontSendNotification);
            EXPECT_EQ (shownMarker (b.button), marker::code (c.id, c.on));
            EXPECT_EQ (b.look.getFrames().size(), framesBefore);
        }
    }

    TEST_F (ButtonLAFTest, AThousandSlotSwitchesKeepTheFramesBoundedAndRight)
    {
        Looked b (10, true);
        auto& look = b.look;
        auto& button = b.button;
        place (b, 72, 52);
        const auto id = art::buttonStrip (10)->id;

        // The last round has i = 999, which is odd and selects slot B. The call after the loop is
        // therefore a real change to A and not a repeat.
        for (int i = 0; i < 1000; ++i)
            look.setAbButtonImage (i % 2 == 0);
        look.setAbButtonImage (true);

        // Still four frames, in their original order 0 to 3. Slot A then shows frame 2 and slot B
        // frame 0, as after a single switch.
        ASSERT_EQ (look.getFrames().size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (markerAt (look.getFrames()[i], 1, 1), marker::code (id, i));
        EXPECT_EQ (shownMarker (button), marker::code (id, 2));
        look.setAbButtonImage (false);
        EXPECT_EQ (shownMarker (button), marker::code (id, 0));
    }

    //==========================================================================
    // Text styles, drawn on the black stage.
    juce::Image pictureOnStage (Stage& stage, juce::Component& button)
    {
        // Renders the whole stage, so translucent plates are blended with the black behind them,
        // and then crops. The button's bounds count from its parent, so that parent must be the
        // stage or sit at its origin.
        return render (stage).getClippedImage (button.getBounds());
    }

    // Equal channels above 150 count as white text, which takes in softened edges but leaves out
    // the faint ones.
    bool isWhiteText (juce::Colour c) { return c.getRed() > 150 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue(); }

    TEST_F (ButtonLAFTest, TextStylesDrawTheirTextsAndPlates)
    {
        // Plates over black: light grey 0xd3 (grey 0x80 while flashing) at
        // alpha 230, white at alpha 178; a plate pixel is read at the right
        // end of the middle row, clear of the centred text.
        const struct { int style; bool flash; int plate; bool whiteText; } cases[] {
            { 21, false, 0xd3 * 230 / 255, false },
            { 21, true, 0x80 * 230 / 255, false },
            { 22, false, 0, true },
            { 23, false, 255 * 178 / 255, false },
            { 15, false, 0, true },
            { 16, false, 0, true },
        };

        std::map<int, juce::Image> pictures;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.style) + (c.flash ? " flashing" : ""));
            Looked b (c.style, false, "Mi");
            b.look.clickFlash = c.flash;
            place (b, 160, 40);
            const auto picture = pictureOnStage (stage, b.button);

            // The button is 160 by 40, so (150, 20) is ten pixels from its right end and halfway
            // down. The text area below ends at x 140 and doesn't reach it.
            const auto plate = pixelAt (picture, 150, 20);
            EXPECT_NEAR (plate.getRed(), c.plate, 1);
            EXPECT_EQ (plate.getRed(), plate.getBlue());

            const auto textArea = juce::Rectangle<int> (20, 0, 120, 40);
            if (c.whiteText)
                EXPECT_GT (countPixels (picture, textArea, isWhiteText), 20);
            else
                EXPECT_LT (darkestChannel (picture, textArea), 10) << "black text on the plate";
            // The key is the style times ten, plus one while flashing: 150 is style 15, and 211 is
            // style 21 flashing.
            pictures[c.style * 10 + (c.flash ? 1 : 0)] = picture;
        }

        // The fixed arrows are not the button's text, and differ from each other.
        EXPECT_GT (differingPixels (pictures[150], pictures[160]), 20);
        EXPECT_GT (differingPixels (pictures[150], pictures[220]), 20);
    }

    TEST_F (ButtonLAFTest, PressedTextDimsAndDisabledPlateTextFades)
    {
        const auto textArea = juce::Rectangle<int> (20, 0, 120, 40);

        for (int style : { 15, 16, 22 })
        {
            SCOPED_TRACE (style);
            Looked b (style, false, "Mi");
            auto& button = b.button;
            place (b, 160, 40);
            // The look follows the mouse of the button it is bound to, so the binding has to be
            // done before the press.
            bindLooks (stage);

            EXPECT_EQ (brightestChannel (pictureOnStage (stage, button), textArea), 255);
            events.down (button, { 80.0f, 20.0f });
            // Held text is drawn at about 70 % of full white: 255 * 0.7 is 178.
            EXPECT_NEAR (brightestChannel (pictureOnStage (stage, button), textArea), 178, 1) << "held";
            events.up (button, { 80.0f, 20.0f });
            EXPECT_EQ (brightestChannel (pictureOnStage (stage, button), textArea), 255) << "released";
        }

        // Black text at alpha 102 over the plate: 60 % of the plate's level.
        const struct { int style; int plate; } plates[] { { 21, 0xd3 * 230 / 255 }, { 23, 178 } };
        for (const auto& p : plates)
        {
            SCOPED_TRACE (p.style);
            // An extra parent at the stage's origin, so the button can be disabled through it and
            // its bounds still fit the stage picture.
            juce::Component panel;
            panel.setBounds (0, 0, 200, 60);
            stage.addAndMakeVisible (panel);
            Looked b (p.style, false, "Mi");
            auto& button = b.button;
            button.setBounds (10, 10, 160, 40);
            panel.addAndMakeVisible (button);

            EXPECT_LT (darkestChannel (pictureOnStage (stage, button), textArea), 10);
            button.setEnabled (false);
            EXPECT_NEAR (darkestChannel (pictureOnStage (stage, button), textArea), p.plate * 153 / 255, 2);
            // Enabled again before the panel is disabled, so the second fade can come from the
            // parent alone.
            button.setEnabled (true);
            panel.setEnabled (false);
            EXPECT_NEAR (darkestChannel (pictureOnStage (stage, button), textArea), p.plate * 153 / 255, 2)
                << "disabled through its parent";
            stage.removeChildComponent (&panel);
        }
    }

    TEST_F (ButtonLAFTest, ALookBindsToTheFirstButtonItPaintsUntilItIsPlacedAgain)
    {
        const auto textArea = juce::Rectangle<int> (20, 0, 120, 40);

        // Declared before the buttons, so it is destroyed after them and neither is left with a
        // dead look.
        LAFs::ButtonLAF look (22, false);
        juce::ToggleButton first ("First"), second ("Other");
        place (first, look, 160, 40, 10, 10);
        place (second, look, 160, 40, 10, 100);
        look.setImageBounds (160.0f, 40.0f);   // armed: the next paint binds

        // Paints the first button by itself. Rendering the stage would paint both and leave the
        // owner to the painting order.
        render (first);
        ASSERT_EQ (look.getOwner(), &first);
        const auto firstPicture = pictureOnStage (stage, first);
        EXPECT_EQ (look.getOwner(), &first) << "painting the second bound nothing new";
        // The two buttons have different texts, so equal pictures mean that the look draws the
        // text of its owner and not of the button being painted.
        const auto secondPicture = pictureOnStage (stage, second);
        EXPECT_EQ (differingPixels (firstPicture, secondPicture), 0) << "the second button shows the owner's text";

        events.down (second, { 80.0f, 20.0f });
        EXPECT_EQ (brightestChannel (pictureOnStage (stage, second), textArea), 255) << "its press dims nothing";
        events.up (second, { 80.0f, 20.0f });

        // Giving the size again arms the look once more. The next paint is of the second button,
        // which takes over as owner together with the mouse tracking.
        look.setImageBounds (160.0f, 40.0f);
        render (second);
        EXPECT_EQ (look.getOwner(), &second) << "placed again, it binds to the next painted button";
        events.down (second, { 80.0f, 20.0f });
        EXPECT_NEAR (brightestChannel (pictureOnStage (stage, second), textArea), 178, 1);
        events.up (second, { 80.0f, 20.0f });
        events.down (first, { 80.0f, 20.0f });
        EXPECT_EQ (brightestChannel (pictureOnStage (stage, second), textArea), 255) << "the first one's mouse is not heard";
        events.up (first, { 80.0f, 20.0f });
    }

    TEST_F (ButtonLAFTest, InvisibleStylesDrawNothingYetClick)
    {
        for (int style : { 0, 34 })
        {
            SCOPED_TRACE (style);
            Looked b (style, false, "Hidden");
            auto& button = b.button;
            ClickCounter counter;
            button.addListener (&counter);
            place (b, 80, 40);

            EXPECT_TRUE (isTransparent (render (button)));
            events.click (button, { 40.0f, 20.0f });
            EXPECT_TRUE (button.getToggleState());
            EXPECT_EQ (counter.clicks, 1);
            // Painted again with the toggle state now on, since the on state must stay invisible
            // too.
            EXPECT_TRUE (isTransparent (render (button)));
            button.removeListener (&counter);
        }
    }

    TEST_F (ButtonLAFTest, MomentaryButtonsLookOffAfterTheirDelayWithoutTellingListenersOrTheParameter)
    {
        PluginProcessor processor;
        auto& tree = processor.getValueTreeState();
        const juce::String paramId = "tk_vmb_vco2sync_b";
        auto* parameter = tree.getParameter (paramId);
        ASSERT_NE (parameter, nullptr);


        // The settings button keeps the default 300 ms, the panic button 100 ms.
        const struct { int style; int delayMs; } cases[] { { 32, 300 }, { 33, 100 } };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style);
            // The previous round leaves the parameter at 1. Without this reset the new attachment
            // would start the button switched on, and the click would switch it off.
            parameter->setValueNotifyingHost (0.0f);
            Looked b (c.style, true);
            auto& button = b.button;
            // The look's own value is left alone for the 300 ms case, so that case checks the
            // default itself.
            if (c.delayMs != 300)
                b.look.releaseDelayMs = c.delayMs;
            const auto strip = art::buttonStrip (c.style)->id;
            place (b, art::entry (strip).width, art::entry (strip).frameHeight());
            // Declared after the button, so the attachment is gone before the button it listens
            // to.
            juce::AudioProcessorValueTreeState::ButtonAttachment attachment (tree, paramId, button);
            ClickCounter counter;
            button.addListener (&counter);
            bindLooks (stage);

            events.click (button, { 10.0f, 10.0f });
            EXPECT_TRUE (button.getToggleState());
            EXPECT_EQ (counter.clicks, 1);
            EXPECT_EQ (parameter->getValue(), 1.0f);
            EXPECT_EQ (shownMarker (button), marker::code (strip, 1));

            // Half the delay, 150 or 50 ms, must pass without a release. The second wait brings
            // the total to 450 or 250 ms, which leaves 150 ms to spare beyond either delay.
            pumpMessages (c.delayMs / 2);
            EXPECT_EQ (shownMarker (button), marker::code (strip, 1)) << "still on before the delay";

            pumpMessages (c.delayMs / 2 + 150);
            EXPECT_FALSE (button.getToggleState());
            EXPECT_EQ (shownMarker (button), marker::code (strip, 0)) << "off again";
            EXPECT_EQ (counter.clicks, 1) << "no click for the release";
            // After the release the button is off while the parameter stays at 1, so from then on
            // the two differ.
            EXPECT_EQ (parameter->getValue(), 1.0f) << "the parameter never hears of it";

            button.removeListener (&counter);
            stage.removeChildComponent (&button);
        }
    }

    TEST_F (ButtonLAFTest, LookAndButtonMayGoInEitherOrder)
    {

        {   // the button first, as the panels declare them: the look's timer then finds nobody
            LAFs::ButtonLAF look (32, true);
            auto button = std::make_unique<juce::ToggleButton>();
            place (*button, look, 45, 48);
            bindLooks (stage);
            events.click (*button, { 10.0f, 10.0f });
            // The click has started the automatic release, and the button goes while that is still
            // pending.
            button.reset();
            // Runs the release timer's callback at once instead of waiting for it. The calls after
            // it must also work on a look whose button is gone.
            tick (look, LAFs::ButtonLAF::releaseTimer);
            look.setAbButtonImage (true);
            look.loadImage (32);
        }
        {   // the look first: the button keeps working without it
            auto look = std::make_unique<LAFs::ButtonLAF> (22, true);
            juce::ToggleButton button ("Text");
            place (button, *look, 100, 40);
            bindLooks (stage);
            // JUCE components hold their look through a weak reference, so the button falls back
            // to another look for the click and the paint that follow.
            look.reset();
            events.click (button, { 10.0f, 10.0f });
            EXPECT_TRUE (button.getToggleState());
            render (button);
            button.setLookAndFeel (nullptr);
        }
    }
}
