#pragma once

// An envelope's page (its controls come with the module pages).

#include "ModulePanel.h"

class EG_GUI : public ModulePanel
{
public:
    EG_GUI (PluginProcessor& processor, float x, float y, float width, float height,
            const juce::String& attackID, const juce::String& decayID, const juce::String& sustainID,
            const juce::String& releaseID)
        : ModulePanel (processor, stubTable, x, y, width, height) { juce::ignoreUnused (attackID, decayID, sustainID, releaseID); }

    static constexpr vimbo::layout::Panel stubTable { "EG_GUI", vimbo::layout::envelopePage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EG_GUI)
};
