#pragma once

// Cutting image strips into frames and state images into their halves. The
// pieces are clipped views that share the decoded image's pixels.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vimbo::strips
{
    // Cuts `strip` into `count` equal frames stacked from the top and puts
    // them at indices 0 .. count - 1 of `frames`; entries already there move
    // up by `count`. The frame height is the strip height / count in whole
    // pixels, so rows left over at the bottom never show. A null strip gives
    // `count` null frames.
    void insertFrames (juce::Array<juce::Image>& frames, const juce::Image& strip, int count);

    // The two halves of a state image: [0] the top (unselected) half, [1] the
    // bottom (selected) half. A null image gives two null halves.
    std::array<juce::Image, 2> splitStateImage (const juce::Image& image);
}
