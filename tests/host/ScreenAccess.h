#pragma once

// The X display as a person at the screen meets it: its pixels read back, and
// pointer and key events sent through the server (XTest), so they reach
// whatever window lies under the pointer. A hosted plug-in's editor runs on
// the plug-in's own copy of JUCE, in a window of its own; the host reaches it
// only like this.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vimbo::host
{
    class ScreenAccess
    {
    public:
        // A connection of its own to $DISPLAY; isOpen() tells whether there is one.
        ScreenAccess();
        ~ScreenAccess();

        bool isOpen() const noexcept { return display != nullptr; }
        juce::Rectangle<int> screenBounds() const;

        // The screen's pixels in an area, opaque.
        juce::Image grab (juce::Rectangle<int> area) const;

        enum Button { left = 1, middle = 2, right = 3 };

        void moveTo (juce::Point<int> screenPosition) const;
        void press (Button button) const;
        void release (Button button) const;
        void click (juce::Point<int> screenPosition, Button button = left) const;
        // A key by its X keysym name ("Escape", "Down", ...).
        void tapKey (const char* keysymName) const;

        // The screen rectangles of the mapped top-level windows, menus too.
        std::vector<juce::Rectangle<int>> topLevelWindows() const;

    private:
        void flush() const;

        void* display = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScreenAccess)
    };
}
