#pragma once

#include <juce_graphics/juce_graphics.h>

#include "controls/ArtCatalogue.h"
#include "editor/PanelLayout.h"

#include <vector>

namespace vimbo::artgen
{
    // One image of the catalogue.
    juce::Image drawControl (art::Id id);
    juce::Image drawPanelImage (art::Id id);

    // Pointer angles (radians, clockwise from up) of the stepped knobs,
    // aimed at the position labels the background prints.
    std::vector<float> positionAngles (const layout::Panel& panel, int target);
    float flipAngle (int positions, int position);
    juce::Point<float> flipPivot (juce::Rectangle<float> frame);

    // The background with every control's art placed on it, for review.
    juce::Image drawPreview (const std::function<juce::Image (art::Id)>& image, int vcoPage, int vcfPage);
}
