/*
 * Matches a screen rectangle to a display by comparing areas, in a list fetched anew on each
 * lookup, so a swapped list function or a changed desktop counts from the next call.
 */
#include "DisplayAreas.h"

namespace vimbo
{
    namespace
    {
        // Starts as an empty function, which currentDisplays() takes as a request for the
        // desktop's own list.
        DisplayList& currentList()
        {
            static DisplayList list;
            return list;
        }
    }

    juce::Array<DisplayArea> currentDisplays()
    {
        if (const auto& list = currentList())
            return list();

        juce::Array<DisplayArea> displays;
        for (const auto& d : juce::Desktop::getInstance().getDisplays().displays)
            displays.add ({ d.totalArea, d.userArea });
        return displays;
    }

    std::optional<DisplayArea> findDisplay (juce::Rectangle<int> screenArea)
    {
        std::optional<DisplayArea> best;
        // Zero with a strict comparison below rules out displays that merely touch the rectangle;
        // of two equal overlaps the first listed wins.
        juce::int64 bestOverlap = 0;

        for (const auto& d : currentDisplays())
        {
            const auto overlap = d.total.getIntersection (screenArea);
            // Widened before multiplying, so a large area cannot overflow an int.
            const auto size = (juce::int64) overlap.getWidth() * (juce::int64) overlap.getHeight();
            if (size > bestOverlap)
            {
                bestOverlap = size;
                best = d;
            }
        }
        return best;
    }

    juce::Rectangle<int> findUserArea (juce::Rectangle<int> screenArea)
    {
        if (const auto display = findDisplay (screenArea))
            return display->user;

        juce::Rectangle<int> all;
        for (const auto& d : currentDisplays())
            all = all.isEmpty() ? d.user : all.getUnion (d.user);
        return all;
    }

    DisplayList setDisplayList (DisplayList list)
    {
        return std::exchange (currentList(), std::move (list));
    }
}
