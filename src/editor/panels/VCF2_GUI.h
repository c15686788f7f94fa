#pragma once

// Filter 2's page (its controls come with the module pages).

#include "ModulePanel.h"

class VCF2_GUI : public ModulePanel
{
public:
    VCF2_GUI (PluginProcessor& processor, float x, float y, float width, float height)
        : ModulePanel (processor, stubTable, x, y, width, height) {}

    static constexpr vimbo::layout::Panel stubTable { "VCF2_GUI", vimbo::layout::filterPage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCF2_GUI)
};
