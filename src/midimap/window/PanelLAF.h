#pragma once

// The look of the MIDI-map window's text buttons: JUCE's V4 look with a
// plain button font at 42 % of the button's height.

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    class PanelLAF : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };
}
