#pragma once

// An envelope's page: attack, decay, sustain and release faders. The three
// envelopes share one table and differ only in the IDs they are given.
// Every fader stands at the same height and size; only its x is its own.

#include "ModulePanel.h"

class EG_GUI : public ModulePanel
{
public:
    EG_GUI (PluginProcessor& processor, float x, float y, float width, float height, const juce::String& attackID,
            const juce::String& decayID, const juce::String& sustainID, const juce::String& releaseID);

    void placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look, int imageW = 0,
                    int imageH = 0) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EG_GUI)
};
