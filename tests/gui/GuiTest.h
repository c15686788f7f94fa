#pragma once

// The shared harness of the GUI tests: a fixture with a fresh HOME, snapshots
// into the build tree's test-artefacts folder, pixel and marker reading,
// events through a real component peer, exact timer ticks and a capture of
// user message boxes.

#include "XAtoms.h"
#include "helpers/TestHome.h"
#include "helpers/ReferenceImage.h"
#include "controls/UserMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Skips the test, with a message, when there is no display.
#define VIMBO_SKIP_WITHOUT_DISPLAY() \
    if (! ::vimbo::test::hasDisplay()) GTEST_SKIP() << "needs a display: run it under xvfb-run"

namespace vimbo::test
{
    //==========================================================================
    // Each test runs in a fresh temporary HOME with XDG_* unset; it exists
    // before the test body builds any processor or component.
    class GuiTest : public ::testing::Test
    {
    protected:
        ScopedTemporaryHome home;

        // This test's own artefacts folder: <build>/test-artefacts/<suite>/<test>.
        juce::File artefactsFolder() const;

        // Saves a PNG into the artefacts folder and returns its file.
        juce::File savePng (const juce::Image& image, const juce::String& name) const;

        // Renders the component (and its children) and saves the picture.
        juce::Image snapshot (juce::Component& component, const juce::String& name, float scale = 1.0f) const;

        // The picture against tests/gui/reference/<name>.png (see ReferenceImage.h).
        ::testing::AssertionResult matchesReference (const juce::Image& image, const juce::String& name,
                                                     ReferenceTolerance tolerance = {}) const;
    };

    //==========================================================================
    juce::Colour pixelAt (const juce::Image& image, int x, int y);

    // The marker code of a frame drawn at a scale whose first patch covers
    // (x, y); -1 where no marker is. Frames carry it along their top edge
    // (see art::marker), so the frame must lie on a transparent background.
    int markerAt (const juce::Image& image, int x, int y, float scale = 1.0f);

    // Draws the image at a scale into a new image the way the looks draw
    // their frames (stretched), so markers can be read at that size.
    juce::Image drawScaled (const juce::Image& image, float scale);

    //==========================================================================
    // Puts a component on the desktop (a real window under Xvfb) for as long
    // as it lives, so its peer can deliver events.
    class OnDesktop
    {
    public:
        explicit OnDesktop (juce::Component& component);
        ~OnDesktop();

        juce::ComponentPeer& peer() const;

    private:
        juce::Component& component;
    };

    // Mouse, wheel and keys through the peer of a component on the desktop,
    // so JUCE's own dispatch runs (hit tests, mouse listeners, double-click
    // timing). Every event advances the driver's clock.
    class EventDriver
    {
    public:
        explicit EventDriver (juce::Component& topLevel);
        // Leaves the mouse, and the real pointer, outside every test window,
        // so the next test's windows get no stray enter or move events.
        ~EventDriver();

        // Positions are in the target component's own coordinates.
        void move (juce::Component& target, juce::Point<float> position);
        void down (juce::Component& target, juce::Point<float> position,
                   juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
        void up (juce::Component& target, juce::Point<float> position,
                 juce::ModifierKeys keys = {});
        void click (juce::Component& target, juce::Point<float> position,
                    juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
        void doubleClick (juce::Component& target, juce::Point<float> position);
        void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8,
                   juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
        void wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX = 0.0f);
        bool key (const juce::KeyPress& key);

        // The peer-side time stamp of the next event, in milliseconds.
        juce::int64 now() const noexcept { return time; }
        void wait (int milliseconds) noexcept { time += milliseconds; }

        // Milliseconds between separate events: longer than JUCE's window for
        // triple clicks (twice the double-click time), so clicks stay single
        // unless asked.
        static constexpr int eventGap = 1000;

    private:
        juce::Point<float> toPeer (juce::Component& target, juce::Point<float> position) const;
        void send (juce::Point<float> peerPosition, juce::ModifierKeys mods);

        juce::Component& top;
        juce::int64 time = 100000;
    };

    //==========================================================================
    // Exact ticks: the timer callbacks run as if their period had passed.
    void tick (juce::MultiTimer& timer, int timerId, int times = 1);
    void tick (juce::Timer& timer, int times = 1);

    // Runs the message loop for a while; only for behaviour that is itself
    // about wall-clock time or asynchronous delivery.
    void pumpMessages (int milliseconds);

    //==========================================================================
    // Captures every user message box while it lives.
    class MessageCapture
    {
    public:
        struct Message { juce::String title, text; };

        MessageCapture();
        ~MessageCapture();

        const std::vector<Message>& messages() const noexcept { return captured; }

    private:
        std::vector<Message> captured;
        UserMessageSink previous;
    };
}
