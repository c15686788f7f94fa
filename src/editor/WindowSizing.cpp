/*
 * Computes the window's first size and its resize limits from plain numbers, with no state of its
 * own. A stored size must pass the shape test before it replaces the design size, and both
 * functions then scale by the same share of the display's area. Clamping before each conversion to
 * int keeps the results in range.
 */
#include "WindowSizing.h"

#include <cmath>

namespace vimbo::windowSizing
{
    namespace
    {
        constexpr float designW = (float) designWidth;
        constexpr float designH = (float) designHeight;
        // Keeps every truncation inside int range, whatever a state holds.
        constexpr float largestSide = 16384.0f;

        int truncated (float v) noexcept { return (int) std::trunc (juce::jlimit (0.0f, largestSide, v)); }
    }

    // 1500 x 1000 gives 15 and passes, 1600 x 1000 gives 16 and fails. The range test is written
    // as a negation so that NaN, which fails every comparison, is rejected too.
    bool isUsableStoredSize (float width, float height) noexcept
    {
        // Also no size beyond any screen (a state may hold anything).
        if (! (width > 0.0f && height > 0.0f && width <= largestSide && height <= largestSide))
            return false;

        // floor (w / h x 10) / 10 against floor (15.795107) / 10: the ratio's
        // first decimal must be 1.5.
        return std::floor (width / height * 10.0f) == std::floor (15.795107f);
    }

    juce::Point<int> firstSize (float storedWidth, float storedHeight, juce::Rectangle<int> userArea) noexcept
    {
        float w = designW, h = designH;
        if (isUsableStoredSize (storedWidth, storedHeight))
        {
            w = (float) truncated (storedWidth);
            h = (float) truncated (storedHeight);
        }

        if (! userArea.isEmpty())
        {
            const float areaW = (float) userArea.getWidth() * displayShare;
            const float areaH = (float) userArea.getHeight() * displayShare;

            // Width is fitted first, then the height that results. An area of 1000 x 600 allows
            // 900 x 540: the width step gives 900 x 569, still too high, and the height step gives
            // 852 x 540.
            if (w > areaW)
            {
                w = (float) truncated (areaW);
                h = (float) truncated (areaW * designH / designW);
            }
            if (h > areaH)
            {
                h = (float) truncated (areaH);
                w = (float) truncated (areaH * designW / designH);
            }
        }

        return { (int) w, (int) h };
    }

    Limits resizeLimits (juce::Rectangle<int> userArea) noexcept
    {
        if (userArea.isEmpty())
            return { designWidth, designHeight, truncated (largestSide), truncated (largestSide) };

        const float areaW = (float) userArea.getWidth() * displayShare;
        const float areaH = (float) userArea.getHeight() * displayShare;

        Limits limits;
        limits.maxWidth = truncated (areaW);
        limits.maxHeight = truncated (areaH);
        // For the same 1000 x 600 area the maximum is 900 x 540. At 540 high the ratio allows a
        // width of only 852, so the minimum width is 852 and not 900; the minimum height stays
        // 540, below the 569 that a width of 900 allows.
        limits.minWidth = juce::jmin (truncated (juce::jmin (areaW, designW)),
                                      truncated ((float) limits.maxHeight * designW / designH));
        limits.minHeight = juce::jmin (truncated (juce::jmin (areaH, designH)),
                                       truncated ((float) limits.maxWidth * designH / designW));
        return limits;
    }
}
