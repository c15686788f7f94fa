#pragma once

// The embedded artwork and pixel font as the looks and panels use them. The
// style tables here are the one place that says which image a look style
// loads.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ArtCatalogue.h"

#include <array>
#include <optional>

namespace vimbo::art
{
    struct Resource
    {
        const char* data = nullptr;
        int size = 0;
    };

    // The embedded bytes of an image.
    Resource resource (Id id) noexcept;

    // The image decoded through JUCE's image cache: decoded once, then shared.
    // A PNG that does not decode gives a null image.
    juce::Image image (Id id);

    struct Strip
    {
        Id id;
        int frames;
    };

    // The strip a button look of this style loads (two frames; four for the
    // A/B copy button), or nothing for the text styles and the invisible ones.
    std::optional<Strip> buttonStrip (int style) noexcept;

    // The strip a knob look of this style loads, or nothing.
    std::optional<Strip> knobStrip (int style) noexcept;

    // The state images of the cell selectors (knob styles 21 to 24): one per
    // cell, and the look's frame count.
    struct Cells
    {
        std::array<Id, 5> images {};
        int count = 0;
        int frames = 0;
    };
    std::optional<Cells> knobCells (int style) noexcept;
}

// A typeface made from the embedded pixel font.
juce::Typeface::Ptr createPixelTypeface();

namespace vimbo
{
    // Makes the pixel font the default sans-serif typeface of a look-and-feel,
    // so every font created without a name draws in it.
    void installPixelFont (juce::LookAndFeel& lookAndFeel);

    // The one font helper of the looks: the default sans-serif face (the
    // pixel font once installed) at a height kept within JUCE's limits.
    juce::Font pixelFont (float height, bool bold = false);

    // Symbols the font carries beyond ASCII, kept here as UTF-8.
    namespace symbols
    {
        juce::String tick();        // U+2713
        juce::String heavyTick();   // U+2714
        juce::String cross();       // U+2718
        juce::String star();        // U+2605
        juce::String hollowStar();  // U+2606
    }
}
