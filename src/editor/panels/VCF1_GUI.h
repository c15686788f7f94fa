#pragma once

// Filter 1's page: the controls of filter 2's page plus the routing to
// filter 2. While the routing stands at its third position (filter 2 after
// filter 1) the pan knob is greyed and takes no mouse input; it stays bound
// and follows automation. A 50 ms timer keeps it in step with the routing.

#include "FilterPanel.h"

class VCF1_GUI : public FilterPanel
{
public:
    VCF1_GUI (PluginProcessor& processor, float x, float y, float width, float height);
    ~VCF1_GUI() override;

    void timerCallback (int timerID) override;

    static constexpr int panTimer = 2;
    static constexpr int panTimerMs = 50;
    // The routing that leaves the pan without effect.
    static constexpr int serialRouting = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCF1_GUI)
};
