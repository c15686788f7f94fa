#pragma once

// The arpeggiator strip (its controls come with the module pages).

#include "ModulePanel.h"

class ARP_GUI : public ModulePanel
{
public:
    ARP_GUI (PluginProcessor& processor, float x, float y, float width, float height)
        : ModulePanel (processor, stubTable, x, y, width, height) {}

    static constexpr vimbo::layout::Panel stubTable { "ARP_GUI", vimbo::layout::arpPage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ARP_GUI)
};
