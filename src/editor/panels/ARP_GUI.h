#pragma once

// The arpeggiator strip: on, tempo sync and key hold, the rate, the
// three-position mode knob with its mode positions, the last-step selector
// and the five step selectors. A right press on key hold, the mode knob or
// a mode position goes through to the main panel beneath (its pop-ups).

#include "ModulePanel.h"

class ARP_GUI : public ModulePanel
{
public:
    ARP_GUI (PluginProcessor& processor, float x, float y, float width, float height);

    void buttonClicked (juce::Button* button) override;

protected:
    // The mode knob, drawn as a flip switch, travels over its height.
    int switchDragDistance (const MSlider& knob) const override { return knob.getHeight(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ARP_GUI)
};
