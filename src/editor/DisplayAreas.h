#pragma once

// The displays as the window's size policy sees them. A display is known by
// its areas, not by an object that JUCE may rebuild whenever the screens
// change. Tests swap the list to stand for screens they do not have.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace vimbo
{
    struct DisplayArea
    {
        juce::Rectangle<int> total;   // the whole display, logical pixels
        juce::Rectangle<int> user;    // without task bars and docks

        bool operator== (const DisplayArea& other) const noexcept { return total == other.total && user == other.user; }
        bool operator!= (const DisplayArea& other) const noexcept { return ! operator== (other); }
    };

    using DisplayList = std::function<juce::Array<DisplayArea>()>;

    // The desktop's displays (or the swapped list).
    juce::Array<DisplayArea> currentDisplays();

    // The display whose whole area overlaps the screen rectangle most, or
    // nothing when none overlaps it at all.
    std::optional<DisplayArea> findDisplay (juce::Rectangle<int> screenArea);

    // The user area of the display that overlaps the rectangle most, or else
    // the bounding box of every display's user area.
    juce::Rectangle<int> findUserArea (juce::Rectangle<int> screenArea);

    // Replaces the list and returns the previous one; an empty list function
    // restores the desktop's displays.
    DisplayList setDisplayList (DisplayList list);
}
