#pragma once

// A hosted plug-in's editor in a window on the display, as a DAW shows it:
// JUCE's VST3 hosting embeds the plug-in's own window in it. The plug-in's
// controls are reached only through the screen: clicks at points of the main
// panel's 2066 x 1308 design space, and captures of the window's pixels. Every
// wait runs the message loop (which also runs the plug-in's events) until the
// screen shows what was asked for, never for a fixed time.

#include "ScreenAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vimbo::host
{
    class HostedEditor
    {
    public:
        // Opens the plug-in's editor at a screen position and waits until it is drawn.
        // Without waiting, it only runs the message loop briefly.
        HostedEditor (juce::AudioPluginInstance& plugin, const ScreenAccess& screen,
                      juce::Point<int> topLeft = { 40, 40 }, bool waitUntilDrawn = true);
        // Closes it, as a host closes the window.
        ~HostedEditor();

        bool isOpen() const noexcept { return editor != nullptr; }
        juce::AudioProcessorEditor& window() { return *editor; }
        juce::Rectangle<int> screenBounds() const;

        // A point of the main panel's design space on the screen, at the window's size.
        juce::Point<int> designPoint (float x, float y) const;
        // A design rectangle in the window's own pixels.
        juce::Rectangle<int> designArea (juce::Rectangle<int> design) const;

        // The window's pixels, with the areas that move by themselves (the
        // noise display) painted over.
        juce::Image capture() const;
        // Captures of a screen area, masked alike where it overlaps the window.
        juce::Image captureScreen (juce::Rectangle<int> screenArea) const;

        // Runs the message loop until the window looks the same over a few
        // captures and, when given, the condition holds; false after the timeout.
        using Condition = std::function<bool (const juce::Image&)>;
        bool settle (Condition condition = {}, int timeoutMs = 10000);
        // Until the window differs from `before`, then settles.
        bool waitForChange (const juce::Image& before, int timeoutMs = 10000);
        // Until a further top-level window (a menu) shows; its bounds, or empty.
        juce::Rectangle<int> waitForMenu (int timeoutMs = 10000);
        // The screen rectangles of the windows other than this one (menus).
        std::vector<juce::Rectangle<int>> menus() const;
        // Until only the host's own window is left on the screen.
        bool waitForMenusClosed (int timeoutMs = 10000);

        // A click at a design point; the pointer then leaves the window, so
        // no hover look stays behind. Returns at once: wait for its effect.
        void click (float designX, float designY, ScreenAccess::Button button = ScreenAccess::left);
        void clickAtScreen (juce::Point<int> screenPosition, ScreenAccess::Button button = ScreenAccess::left);
        void movePointerAway() const;

        // Resizes the host's window; the plug-in's constraints decide the size it takes.
        void resize (int width, int height);

        static void pump (int milliseconds);

    private:
        juce::Image mask (juce::Image image, juce::Point<int> origin) const;

        juce::AudioPluginInstance& plugin;
        const ScreenAccess& screen;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
}
