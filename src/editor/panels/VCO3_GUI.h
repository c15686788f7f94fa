#pragma once

// Oscillator 3's page: gain, range, tune and shape knobs, the routes to the
// filters and trigger, and the shape positions and its range ring, shifted
// one position down against the other two.

#include "ModulePanel.h"

class VCO3_GUI : public ModulePanel
{
public:
    VCO3_GUI (PluginProcessor& owner, float x, float y, float width, float height)
        : ModulePanel (owner, vimbo::layout::vco3Panel, x, y, width, height) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCO3_GUI)
};
