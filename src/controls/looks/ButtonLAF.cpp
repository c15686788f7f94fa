/*
 * Draws a toggle button from a numbered style: text or a plate first, then an off or on picture
 * cut from an image strip. The look also listens to the button it draws: it binds itself during
 * the first paint after setImageBounds, and from then on mouse presses change its text alpha and
 * ask the button to repaint. One instance follows a single button at a time. With autoRelease, a
 * timer started on mouse up switches the toggle state off again.
 */
#include "ButtonLAF.h"

#include "StripFrames.h"
#include "controls/EmbeddedArt.h"

namespace LAFs
{
    namespace
    {
        constexpr juce::uint32 plateGrey = 0xffd3d3d3;
        constexpr juce::uint32 flashGrey = 0xff808080;
        constexpr juce::uint8 plateAlpha = 230;
        constexpr juce::uint8 whitePlateAlpha = 178;
        constexpr juce::uint8 disabledTextAlpha = 102;
        constexpr float pressedTextAlpha = 0.7f;

        bool countsTwoFrames (int style) noexcept { return style == 15 || style == 16 || style == 22; }
    }

    ButtonLAF::ButtonLAF (int styleToUse, bool autoReleaseAfterClick)
        : style (styleToUse), autoRelease (autoReleaseAfterClick)
    {
        loadImage (style);
    }

    ButtonLAF::~ButtonLAF()
    {
        stopTimer (releaseTimer);
        // Only a button that still lives is told to forget this look.
        detach();
    }

    // Styles with a strip take their frames from it. The rest leave frames as they are, so a fresh
    // look has blank pictures and shows at most its text.
    void ButtonLAF::loadImage (int styleToLoad)
    {
        if (const auto s = vimbo::art::buttonStrip (styleToLoad))
        {
            loadStrip (vimbo::art::image (s->id), s->frames);
            return;
        }

        if (countsTwoFrames (styleToLoad))
            frameCount = 2;
        takeOffAndOnFrames (0);
    }

    void ButtonLAF::loadStrip (const juce::Image& newStrip, int count)
    {
        strip = newStrip;
        frameCount = count;
        vimbo::strips::insertFrames (frames, strip, frameCount);
        takeOffAndOnFrames (0);
    }

    // Uses two neighbouring frames; one past the end becomes a blank image. With three frames,
    // first = 2 gives frame 2 for off and blank for on.
    void ButtonLAF::takeOffAndOnFrames (int first)
    {
        offImage = frames.size() > first ? frames.getReference (first) : juce::Image();
        onImage = frames.size() > first + 1 ? frames.getReference (first + 1) : juce::Image();
        repaintOwner();
    }

    void ButtonLAF::setAbButtonImage (bool slotAActive)
    {
        if (style != 10)
            return;

        const auto s = vimbo::art::buttonStrip (10);
        strip = vimbo::art::image (s->id);
        // The fresh frames replace the front ones, so switching slots all
        // evening never grows the array.
        frames.removeRange (0, juce::jmin (frames.size(), s->frames));
        vimbo::strips::insertFrames (frames, strip, s->frames);

        // Frames 2 and 3 serve as off and on while slot A is active, frames 0 and 1 otherwise.
        takeOffAndOnFrames (slotAActive ? 2 : 0);
    }

    void ButtonLAF::setImageBounds (float w, float h, float drawW, float drawH, float cx, float cy)
    {
        width = w;
        height = h;
        drawWidth = drawW > 0.0f ? drawW : w;
        drawHeight = drawW > 0.0f ? drawH : h;
        // Zero or less means the middle: a width of 80 gives 40.
        centreX = cx > 0.0f ? cx : w * 0.5f;
        centreY = cy > 0.0f ? cy : h * 0.5f;
        // The next paint binds again, even if the button is the same; JUCE's listener lists hold a
        // listener once, so repeated calls add no duplicates.
        needsBind = true;
    }

    //==========================================================================
    void ButtonLAF::bindTo (juce::Button& button)
    {
        // A look learns which button uses it when asked to draw it, hence the call from
        // drawToggleButton. A different button makes it leave the old one first, so events never
        // come from two.
        if (owner.getComponent() != &button)
            detach();

        owner = &button;
        button.addMouseListener (this, true);
        button.addListener (this);
        needsBind = false;
    }

    void ButtonLAF::detach()
    {
        if (auto* b = owner.getComponent())
        {
            b->removeMouseListener (this);
            b->removeListener (this);
        }
        owner = nullptr;
    }

    void ButtonLAF::repaintOwner()
    {
        // Does nothing while unbound, as in the constructor, or for style 0.
        if (auto* b = owner.getComponent(); b != nullptr && style != 0)
            b->repaint();
    }

    void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
    {
        if (needsBind)
            bindTo (button);

        width = (float) button.getWidth();
        height = (float) button.getHeight();
        const juce::Rectangle<float> area (0.0f, 0.0f, width, height);

        // Text goes first, so opaque parts of the picture cover it.
        drawText (g, width, height);

        // With pressedLook the on picture shows while a mouse button is held, whatever the toggle
        // state.
        const bool on = pressedLook ? button.isMouseButtonDown() : button.getToggleState();
        const auto& image = on ? onImage : offImage;
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    }

    void ButtonLAF::drawText (juce::Graphics& g, float w, float h)
    {
        const auto* button = owner.getComponent();
        const bool enabled = button == nullptr || button->isEnabled();
        const auto text = button != nullptr ? button->getButtonText() : juce::String();
        const auto alphaText = juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, textAlpha));
        // Black text shows the disabled state, 102 of 255 being 40 %; white text instead follows
        // textAlpha, which is 0.7 while pressed.
        const auto blackText = juce::Colours::black.withAlpha (enabled ? (juce::uint8) 255 : disabledTextAlpha);

        auto fitted = [&g] (const juce::String& s, float x, float y, float rw, float rh)
        {
            g.drawFittedText (s, { (int) x, (int) y, (int) rw, (int) rh }, juce::Justification::centred, 1);
        };

        switch (style)
        {
            case 21:
                g.setColour (juce::Colour (clickFlash ? flashGrey : plateGrey).withAlpha (plateAlpha));
                g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.3f);
                g.setColour (blackText);
                g.setFont (vimbo::pixelFont (h * 0.8f));
                fitted (text, w * 0.025f, 0.0f, w * 0.95f, h);
                break;

            case 22:
                g.setColour (alphaText);
                g.setFont (vimbo::pixelFont (h * 0.8f));
                fitted (text, w * 0.025f, 0.0f, w * 0.95f, h);
                break;

            case 23:
                g.setColour (juce::Colours::white.withAlpha (whitePlateAlpha));
                g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.25f);
                g.setColour (blackText);
                g.setFont (vimbo::pixelFont (h * 1.3f, true).withHorizontalScale (0.9f));
                fitted (text, w * 0.05f, 0.0f, w * 0.94f, h * 0.98f);
                break;

            case 15:
            case 16:
                g.setColour (alphaText);
                g.setFont (vimbo::pixelFont (h * 1.5f));
                // These two styles draw an arrow sign and ignore the button's own text.
                fitted (style == 15 ? "<" : ">", w * 0.025f, 0.0f, w * 0.95f, h);
                break;

            default:
                break;
        }
    }

    //==========================================================================
    void ButtonLAF::mouseDown (const juce::MouseEvent&)
    {
        textAlpha = pressedTextAlpha;
        repaintOwner();
    }

    void ButtonLAF::mouseUp (const juce::MouseEvent&)
    {
        // A further release restarts the wait, so quick clicks put the switch-off back.
        if (autoRelease)
            startTimer (releaseTimer, releaseDelayMs);
        textAlpha = 1.0f;
        repaintOwner();
    }

    void ButtonLAF::timerCallback (int timerID)
    {
        if (timerID != releaseTimer)
            return;

        // Only the picture goes off: no click, no state message, so the
        // button's listeners and its parameter never hear of it.
        if (auto* b = owner.getComponent())
            b->setToggleState (false, juce::dontSendNotification);
        // The timer repeats until stopped; this makes it fire once per release.
        stopTimer (releaseTimer);
    }
}
