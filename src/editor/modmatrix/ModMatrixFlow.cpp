/*
 * Measures text and wraps items into rows, keeping no state between calls. Both flows walk the
 * widths once and return the rectangles in the same order.
 */
#include "ModMatrixFlow.h"

#include "controls/EmbeddedArt.h"

namespace ModMatrixFlow
{
    float textWidth (const juce::String& text, float fontHeight)
    {
        if (text.isEmpty())
            return 0.0f;

        juce::AttributedString line (text);
        line.setFont (vimbo::pixelFont (fontHeight));
        line.setWordWrap (juce::AttributedString::none);

        juce::TextLayout layout;
        layout.createLayout (line, 1.0e6f);
        return layout.getWidth();
    }

    Lines flowInStrip (const std::vector<int>& widths, int gap, int lineHeight, int stripWidth)
    {
        Lines lines;
        int x = gap, y = gap;
        for (const int w : widths)
        {
            // With gap 5, strip width 100 and three items of 40, the first two land at x 5 and 50;
            // the third would end at 135, past 95, so it goes to x 5 one row down.
            if (x + w > stripWidth - gap)
            {
                x = gap;
                y += lineHeight + gap;
            }
            lines.bounds.emplace_back (x, y, w, lineHeight);
            x += w + gap;
        }
        // An empty list still gets the height of one row.
        lines.height = y + lineHeight + gap;
        return lines;
    }

    std::vector<juce::Rectangle<int>> flowInArea (const std::vector<int>& widths, juce::Rectangle<int> area,
                                                  int gap, int lineHeight)
    {
        std::vector<juce::Rectangle<int>> bounds;
        int x = area.getX();
        // The offset turns negative when a line is much taller than the area, so that line then
        // starts above it.
        int y = area.getY() + (area.getHeight() - lineHeight) / 2;
        for (const int w : widths)
        {
            if (x + w > area.getRight())
            {
                x = area.getX();
                y += gap + lineHeight;
            }
            bounds.emplace_back (x, y, w, lineHeight);
            x += w + gap;
        }
        return bounds;
    }
}
