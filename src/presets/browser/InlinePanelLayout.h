#pragma once

// What the browser's two inline panels share: their backdrop, outline and
// the place of a button in the bottom row.

#include "controls/looks/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace inlinepanel
{
    // Black, then dark grey at alpha 76 over it.
    inline void paintBackground (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
        g.fillAll (juce::Colour (0xff555555).withAlpha ((juce::uint8) 76));
    }

    inline void paintOutline (juce::Graphics& g, const juce::Component& panel)
    {
        g.setColour (juce::Colours::lightgrey);
        g.drawRect (panel.getLocalBounds(), 1);
    }

    // A bottom-row button at a share of the panel's width: 20 % wide, 25 %
    // high, at 70 % of its height; its look's image box follows its size.
    inline void placeButton (juce::Button& button, LAFs::ButtonLAF& look, const juce::Component& panel, float xShare)
    {
        const float w = (float) panel.getWidth(), h = (float) panel.getHeight();
        button.setBounds ((int) (xShare * w), (int) (0.7f * h), (int) (0.2f * w), (int) (0.25f * h));
        const float bw = (float) button.getWidth(), bh = (float) button.getHeight();
        look.setImageBounds (bw, bh, bw, bh, bw / 2.0f, bh / 2.0f);
    }
}
