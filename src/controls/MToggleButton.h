#pragma once

// The switch control the panels place: a juce::ToggleButton with the
// MIDI-learn hooks.

#include "LearnHooks.h"

class MToggleButton : public juce::ToggleButton,
                      public LearnHooks
{
public:
    MToggleButton();
    // Sets the component name and the button text.
    explicit MToggleButton (const juce::String& name);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
