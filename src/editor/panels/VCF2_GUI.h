#pragma once

// Filter 2's page: type, cutoff, resonance, key tracking, envelope amount
// and pan, with the four type positions. It has no routing control.

#include "FilterPanel.h"

class VCF2_GUI : public FilterPanel
{
public:
    VCF2_GUI (PluginProcessor& owner, float x, float y, float width, float height)
        : FilterPanel (owner, vimbo::layout::vcf2Panel, x, y, width, height) {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VCF2_GUI)
};
