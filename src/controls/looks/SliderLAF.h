#pragma once

// The look of every knob, fader and multi-position switch, drawn from the
// style's strip or state images. The mode sets how the value maps to the
// picture and to clicks:
//   0  filmstrip knob: the frame follows the position, and a value box
//      fades in while the mouse is over the knob;
//   1  cell selector (styles 21 to 24): a click on a cell selects it;
//   2  stepped switch: the frame is the value, every click steps it.
// The look binds itself to the slider it first paints and listens to its mouse.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace LAFs
{
    class SliderLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Label::Listener,
                      public juce::KeyListener,
                      public juce::Slider::Listener,
                      private juce::AsyncUpdater
    {
    public:
        enum Mode { knob = 0, cellSelector = 1, steppedSwitch = 2 };
        enum TimerIds { fadeInTimer = 0, fadeOutTimer = 1, fadeOutDelayTimer = 2 };
        static constexpr int maxCells = 5;

        SliderLAF (int style, int mode);
        ~SliderLAF() override;

        // Cuts the style's strip (or empty frames for the cell styles and
        // styles without art) into the front of the frames and splits the
        // cell styles' state images; the stepped positions follow the count.
        void loadKnobImage (int style);

        // The slider's size always; each part of the image box only when positive.
        // Binds again at the next paint.
        void setImageBounds (float w, float h, float imageW = 0.0f, float imageH = 0.0f, float anchorX = 0.0f,
                             float anchorY = 0.0f);

        // The slider shows a value box (cleared by the panels for their stepped knobs).
        bool showValueBox = true;

        int getStyle() const noexcept { return style; }
        int getMode() const noexcept { return mode; }
        int getFrameCount() const noexcept { return frameCount; }
        int getPositions() const noexcept { return positions; }
        const juce::Array<juce::Image>& getFrames() const noexcept { return frames; }
        // Cell 1 .. 5: [0] unselected, [1] selected.
        const std::array<juce::Image, 2>& getCellImages (int cell) const;
        juce::Rectangle<float> getDrawArea() const noexcept { return drawArea; }
        juce::Slider* getOwner() const noexcept { return owner.getComponent(); }
        juce::Label* getValueBox() const noexcept { return valueBox.getComponent(); }

        using juce::LookAndFeel::findColour;
        using juce::LookAndFeel::setColour;
        using juce::LookAndFeel::isColourSpecified;

        //======================================================================
        void drawRotarySlider (juce::Graphics&, int x, int y, int w, int h, float sliderPos, float startAngle,
                               float endAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
        void fillTextEditorBackground (juce::Graphics&, int w, int h, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override {}
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

        void timerCallback (int timerID) override;

        void labelTextChanged (juce::Label*) override {}
        void editorShown (juce::Label*, juce::TextEditor&) override {}
        void editorHidden (juce::Label*, juce::TextEditor&) override {}

        using juce::Component::keyPressed;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }

        void sliderValueChanged (juce::Slider*) override {}

    protected:
        // Cuts a strip of `count` frames into the front (loadKnobImage does
        // this for a style); the stepped positions follow the count.
        void loadStrip (const juce::Image& strip, int count);

    private:
        void beginBind (juce::Slider&);
        void handleAsyncUpdate() override;
        void detach();
        void ownerStartedDragging();
        void updateDrawArea();
        bool isCellSelector() const noexcept;
        int cellCount() const noexcept;
        void drawImage (juce::Graphics&, const juce::Image&, juce::Rectangle<float>) const;

        // Every value change a press makes goes through here.
        void applyPress (juce::Slider&, const juce::MouseEvent&);

        const int style;
        const int mode;
        int positions = 3;
        int frameCount = 100;
        juce::Array<juce::Image> frames;
        std::array<std::array<juce::Image, 2>, maxCells> cellImages;
        float width = 90.0f, height = 90.0f;
        float imageWidth = 0.0f, imageHeight = 0.0f, anchorX = 0.0f, anchorY = 0.0f;
        juce::Rectangle<float> drawArea;
        std::array<juce::Rectangle<float>, maxCells> cellAreas;
        bool needsBind = true;
        juce::Component::SafePointer<juce::Slider> owner;
        juce::Component::SafePointer<juce::Label> valueBox;
        juce::Font font;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
    };
}
