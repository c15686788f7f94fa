#pragma once

// The window's size rules: its first size from the size stored in the state,
// and its resize limits, both from the user area of the display it opens on.
// All arithmetic is single precision, truncated toward zero.

#include <juce_graphics/juce_graphics.h>

namespace vimbo::windowSizing
{
    constexpr int designWidth = 1033;
    constexpr int designHeight = 654;
    // The fixed aspect ratio, evaluated in single precision as the window's
    // constrainer takes it.
    constexpr float aspectRatio = (float) designWidth / (float) designHeight;
    // Share of the display's user area the window may take.
    constexpr float displayShare = 0.9f;

    // A stored size is used only when its ratio lies in [1.5, 1.6) (so a
    // stored size of another shape is ignored) and no side exceeds 16384.
    bool isUsableStoredSize (float width, float height) noexcept;

    // The design size or the usable stored size, shrunk at the design ratio
    // to fit 90 % of the area. An empty area clamps nothing.
    juce::Point<int> firstSize (float storedWidth, float storedHeight, juce::Rectangle<int> userArea) noexcept;

    struct Limits
    {
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        bool operator== (const Limits& o) const noexcept
        {
            return minWidth == o.minWidth && minHeight == o.minHeight && maxWidth == o.maxWidth && maxHeight == o.maxHeight;
        }
    };

    // At most 90 % of the area; at least the design size or, where 90 % of
    // the area is smaller, that. Each minimum is also kept within what the
    // fixed ratio allows at the other dimension's maximum, so a window on a
    // small display is never pushed past it. An empty area (no display
    // known) gives the design size as the minimum and no useful maximum.
    Limits resizeLimits (juce::Rectangle<int> userArea) noexcept;
}
