#pragma once

// What the two filter pages share: their type areas are always 50 x 40,
// whatever rectangle they are placed by.

#include "ModulePanel.h"

class FilterPanel : public ModulePanel
{
public:
    using ModulePanel::ModulePanel;

    void placeButton (vimbo::layout::Rect design, juce::Button& button, LAFs::ButtonLAF& look) override
    {
        design.w = vimbo::layout::vcf::areaW;
        design.h = vimbo::layout::vcf::areaH;
        ModulePanel::placeButton (design, button, look);
    }
};
