#pragma once

// Filter 1's page (its controls come with the module pages).

#include "ModulePanel.h"

class VCF1_GUI : public ModulePanel
{
public:
    VCF1_GUI (PluginProcessor& processor, float x, float y, float width, float height)
        : ModulePanel (processor, stubTable, x, y, width, height) {}

    static constexpr vimbo::layout::Panel stubTable { "VCF1_GUI", vimbo::layout::filterPage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCF1_GUI)
};
