#pragma once

// The knob, fader and switch control the panels place: a juce::Slider with
// the MIDI-learn hooks, and a wheel that always lets an enclosing scrolling
// view scroll. Its component name is the ID of the parameter it controls.

#include "LearnHooks.h"

class MSlider : public juce::Slider,
                public LearnHooks
{
public:
    explicit MSlider (const juce::String& name = {});

    // The wheel changes the value, as a juce::Slider's does; when false it
    // only scrolls.
    bool wheelChangesValue = true;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    // While learning a double click arms learn twice and resets nothing.
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;

private:
    bool sliderTakesWheel() const;
    void forwardWheel (const juce::MouseEvent&, const juce::MouseWheelDetails&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
