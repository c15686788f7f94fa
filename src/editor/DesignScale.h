#pragma once

// The main panel's scaling rule: a value of the 2066 x 1308 design space at
// the window's size, trunc (d x 0.5 x W / 1033) across and trunc (d x 0.5 x
// H / 654) down, in single precision. The main panel places its children by
// it and the window its header buttons.

#include <juce_graphics/juce_graphics.h>

#include "PanelLayout.h"

namespace vimbo::designScale
{
    // The window's design size, half the panel's design space.
    constexpr int windowWidth = vimbo::layout::designWidth / 2;
    constexpr int windowHeight = vimbo::layout::designHeight / 2;

    inline float x (float d, int width) noexcept { return d * 0.5f * (float) width / (float) windowWidth; }
    inline float y (float d, int height) noexcept { return d * 0.5f * (float) height / (float) windowHeight; }

    // The design rectangle at this size, every value truncated.
    inline juce::Rectangle<int> rect (vimbo::layout::Rect d, int width, int height) noexcept
    {
        return { (int) x ((float) d.x, width), (int) y ((float) d.y, height),
                 (int) x ((float) d.w, width), (int) y ((float) d.h, height) };
    }

    // A rectangle stored as floats, truncated to integers first.
    inline vimbo::layout::Rect truncated (juce::Rectangle<float> r) noexcept
    {
        return { (int) r.getX(), (int) r.getY(), (int) r.getWidth(), (int) r.getHeight() };
    }
}
