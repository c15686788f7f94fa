#pragma once

// An LFO's page (its controls come with the module pages).

#include "ModulePanel.h"

class LFO_GUI : public ModulePanel
{
public:
    LFO_GUI (PluginProcessor& processor, float x, float y, float width, float height,
             const juce::String& rateID, const juce::String& waveID, const juce::String& delayID,
             const juce::String& depthID, const juce::String& triggerID, const juce::String& syncID,
             const juce::String& monoID)
        : ModulePanel (processor, stubTable, x, y, width, height) { juce::ignoreUnused (rateID, waveID, delayID, depthID, triggerID, syncID, monoID); }

    static constexpr vimbo::layout::Panel stubTable { "LFO_GUI", vimbo::layout::lfoPage, {}, {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFO_GUI)
};
