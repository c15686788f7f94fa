#pragma once

// The noise page: low-pass and high-pass cutoff and resonance, the noise
// type with its four positions (the third one wider), pan and level.

#include "ModulePanel.h"

class NoiseGUI : public ModulePanel
{
public:
    NoiseGUI (PluginProcessor& owner, float x, float y, float width, float height)
        : ModulePanel (owner, vimbo::layout::noisePanel, x, y, width, height) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseGUI)
};
