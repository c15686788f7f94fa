#pragma once

// An LFO's page: rate, wave, delay and depth, trigger and sync, the four
// wave positions and, for LFO 2 only, the mono switch (an empty mono ID
// leaves that switch out). The rate knob's travel is linear while the rate
// follows the tempo and bent toward slow rates while it runs free; the
// parameter's own range never changes. Depth returns to 0.01 on a double
// click or an Alt click.

#include "ModulePanel.h"

class LFO_GUI : public ModulePanel
{
public:
    LFO_GUI (PluginProcessor& processor, float x, float y, float width, float height, const juce::String& rateID,
             const juce::String& waveID, const juce::String& delayID, const juce::String& depthID,
             const juce::String& triggerID, const juce::String& syncID, const juce::String& monoID);

    // Maps the rate knob's travel for the sync switch's state and redraws its text.
    void refreshRateSkew();

    void buttonClicked (juce::Button* button) override;

    static constexpr double freeRateSkew = 0.55;
    static constexpr double syncedRateSkew = 1.0;
    static constexpr float depthResetValue = 0.01f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFO_GUI)
};
