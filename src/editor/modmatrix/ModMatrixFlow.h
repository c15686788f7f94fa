#pragma once

// The flowing layouts of the matrix panel's tags and source buttons, and the
// one text measure they share.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ModMatrixFlow
{
    // Width of the text laid out on one line in the plain default face (the
    // pixel font once installed) of this height.
    float textWidth (const juce::String& text, float fontHeight);

    struct Lines
    {
        std::vector<juce::Rectangle<int>> bounds;  // one per item, in order
        int height = 0;                            // down to the last line's gap
    };

    // Items of `widths` left to right from (gap, gap), each `lineHeight`
    // high; an item that would pass stripWidth - gap starts the next line,
    // the first of a line too.
    Lines flowInStrip (const std::vector<int>& widths, int gap, int lineHeight, int stripWidth);

    // Items left to right from the area's left edge, the first line centred
    // in the area's height; an item that would pass the area's right edge
    // starts the next line below (lines below the area are not clipped).
    std::vector<juce::Rectangle<int>> flowInArea (const std::vector<int>& widths, juce::Rectangle<int> area,
                                                  int gap, int lineHeight);
}
