#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace vimbo::artgen
{
    // One glyph as a grid of pixels. Row 0 is the cap height, row 6 sits on
    // the baseline, rows 7 to 9 hang below it and rows -3 to -1 hold accents.
    struct PixelGlyph
    {
        static constexpr int firstRow = -3;
        static constexpr int lastRow = 9;
        static constexpr int numRows = lastRow - firstRow + 1;

        int width = 0;
        std::vector<juce::String> rows; // numRows strings of `width` characters, '#' = ink

        PixelGlyph();
        bool ink (int column, int row) const noexcept;
        void setInk (int column, int row);
        int topInkRow() const noexcept;  // numRows past the end when blank
        bool isBlank() const noexcept;
    };

    // The glyph grid file parsed into glyphs by code point, composites resolved.
    struct PixelGlyphSet
    {
        std::map<juce::juce_wchar, PixelGlyph> glyphs;

        // Parses the grid file; on failure returns false and describes the fault.
        bool parse (const juce::String& text, juce::String& error);
    };

    // Builds a TrueType font (glyf outlines, one square per run of ink
    // pixels) with a single face used for plain and bold.
    juce::MemoryBlock buildTrueType (const PixelGlyphSet& glyphs, const juce::String& familyName);

    // Font metrics shared with the artwork: units per grid pixel and rows.
    constexpr int unitsPerPixel = 100;
    constexpr int ascentRows = 10;   // cap height 7 plus 3 accent rows
    constexpr int descentRows = 3;
    constexpr int totalRows = ascentRows + descentRows;
}
