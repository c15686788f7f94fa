#pragma once

// The noise page (its controls come with the module pages).

#include "ModulePanel.h"

class NoiseGUI : public ModulePanel
{
public:
    NoiseGUI (PluginProcessor& processor, float x, float y, float width, float height)
        : ModulePanel (processor, stubTable, x, y, width, height) {}

    static constexpr vimbo::layout::Panel stubTable { "NoiseGUI", vimbo::layout::noisePage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseGUI)
};
