#pragma once

// What the folder tree and the preset list share in their looks: a backdrop
// of black under a grey tint, and an outline open to the right.

#include <juce_gui_basics/juce_gui_basics.h>

namespace browserpane
{
    inline void paintBackdrop (juce::Graphics& g, juce::Colour tint)
    {
        g.fillAll (juce::Colours::black);
        g.fillAll (tint);
    }

    // The right edge lies outside: only the top, left and bottom show.
    inline void paintOutline (juce::Graphics& g, const juce::Component& pane)
    {
        g.setColour (juce::Colour (0x80d3d3d3));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) pane.getWidth(), (float) pane.getHeight()), 1.0f);
    }
}
