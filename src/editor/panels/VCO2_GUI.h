#pragma once

// Oscillator 2's page: gain, range, tune, width and wave knobs, the routes to
// the filters, trigger, sync and key-off, and the wave and range positions.

#include "ModulePanel.h"

class VCO2_GUI : public ModulePanel
{
public:
    VCO2_GUI (PluginProcessor& owner, float x, float y, float width, float height)
        : ModulePanel (owner, vimbo::layout::vco2Panel, x, y, width, height) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCO2_GUI)
};
