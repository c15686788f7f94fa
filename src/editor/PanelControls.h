#pragma once

// How the main panel and the module panels set up a knob or a switch: every
// knob gets a below-the-knob value box and is a rotary image knob once its
// look has a style; every switch toggles on click. The owner listens to both.

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/looks/ButtonLAF.h"
#include "controls/looks/SliderLAF.h"

namespace vimbo::panelControls
{
    inline void setupSlider (juce::Component& owner, juce::Slider& knob, LAFs::SliderLAF& look,
                             juce::Slider::Listener& listener)
    {
        knob.addListener (&listener);
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
        knob.setSliderStyle (juce::Slider::LinearVertical);
        if (look.getStyle() != 0)
        {
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setLookAndFeel (&look);
        }
        owner.addAndMakeVisible (knob);
    }

    inline void setupButton (juce::Component& owner, juce::Button& button, LAFs::ButtonLAF& look,
                             juce::Button::Listener& listener)
    {
        button.setClickingTogglesState (true);
        button.setLookAndFeel (&look);
        owner.addAndMakeVisible (button);
        button.addListener (&listener);
    }

    // A stepped knob shows no value box: its positions are printed around it.
    // The look would drop the box after its first paint; dropping it here
    // keeps it from showing for that first frame.
    inline void hideValueBox (juce::Slider& knob, LAFs::SliderLAF& look)
    {
        look.showValueBox = false;
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    }

    // The knobs of styles 9 to 12 are two- and three-position switches.
    constexpr bool isSwitchKnobStyle (int style) noexcept { return style >= 9 && style <= 12; }
}
