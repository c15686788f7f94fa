#pragma once

// The look of every two-state button: image styles show the off or on frame
// of a strip, text styles draw the button's text (some on a plate). The look
// binds itself to the first button it paints and listens to its mouse: text
// dims while pressed, and a momentary button looks off again a while after
// its release.

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    class ButtonLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Button::Listener
    {
    public:
        ButtonLAF (int style, bool autoRelease);
        ~ButtonLAF() override;

        // Cuts the style's strip into the front of the frames (an image
        // style), or only sets the frame count (styles 15, 16 and 22), then
        // takes frames 0 and 1 as the off and on pictures.
        void loadImage (int style);

        // The A/B copy button (style 10): frames 2 and 3 while slot A is
        // active, else 0 and 1. Other styles ignore it.
        void setAbButtonImage (bool slotAActive);

        // Records the button's size and image box and binds again at the next paint.
        void setImageBounds (float w, float h, float drawW = 0.0f, float drawH = 0.0f, float cx = 0.0f,
                             float cy = 0.0f);

        // Set by the panels that need them.
        int releaseDelayMs = 300;
        bool pressedLook = false;  // the on frame shows while a mouse button is held on the button
        bool clickFlash = false;   // style 21's plate is drawn grey

        int getStyle() const noexcept { return style; }
        int getFrameCount() const noexcept { return frameCount; }
        const juce::Array<juce::Image>& getFrames() const noexcept { return frames; }
        juce::Button* getOwner() const noexcept { return owner.getComponent(); }

        // A look is also a component: its colours are the look-and-feel's.
        using juce::LookAndFeel::findColour;
        using juce::LookAndFeel::setColour;
        using juce::LookAndFeel::isColourSpecified;

        //======================================================================
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

        void mouseMove (const juce::MouseEvent&) override {}
        void mouseEnter (const juce::MouseEvent&) override {}
        void mouseExit (const juce::MouseEvent&) override {}
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override {}

        void timerCallback (int timerID) override;
        void buttonClicked (juce::Button*) override {}

        static constexpr int releaseTimer = 3;

    protected:
        // Cuts a strip of `count` frames into the front and takes its first
        // two as the off and on pictures (loadImage does this for a style).
        void loadStrip (const juce::Image& strip, int count);

    private:
        void takeOffAndOnFrames (int first);
        void bindTo (juce::Button& button);
        void detach();
        void repaintOwner();
        void drawText (juce::Graphics&, float w, float h);

        const int style;
        const bool autoRelease;
        float textAlpha = 1.0f;
        int frameCount = 2;
        juce::Array<juce::Image> frames;
        juce::Image strip;
        juce::Image offImage, onImage;
        juce::Component::SafePointer<juce::Button> owner;
        bool needsBind = true;
        float width = 90.0f, height = 90.0f;
        float drawWidth = 0.0f, drawHeight = 0.0f, centreX = 0.0f, centreY = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
    };
}
