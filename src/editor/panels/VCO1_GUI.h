#pragma once

// Oscillator 1's page: gain, range, tune, width and wave knobs, the FM switch
// and amount, the routes to the filters, and the wave and range positions.

#include "ModulePanel.h"

class VCO1_GUI : public ModulePanel
{
public:
    VCO1_GUI (PluginProcessor& owner, float x, float y, float width, float height)
        : ModulePanel (owner, vimbo::layout::vco1Panel, x, y, width, height) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCO1_GUI)
};
