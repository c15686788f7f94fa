// The harness itself: events through the peer, timers, snapshots, the fresh
// HOME and the message capture behave as the GUI tests rely on.

#include "GuiTest.h"
#include "XAtoms.h"

namespace
{
    using namespace vimbo::test;

    // Logs the mouse events it receives in order of arrival, so tests can check the sequence
    // through front() and back() as well as the counts. Wheel movement is summed, and only the
    // last key is kept.
    struct Recorder : public juce::Component
    {
        struct Event { juce::String kind; juce::Point<float> position; juce::ModifierKeys mods; int clicks; };
        std::vector<Event> events;
        float wheelY = 0.0f;
        juce::KeyPress lastKey;

        // Without this, grabKeyboardFocus() would not give the component the focus and keys would
        // not reach it.
        Recorder() { setWantsKeyboardFocus (true); }

        void record (const juce::String& kind, const juce::MouseEvent& e)
        {
            events.push_back ({ kind, e.position, e.mods, e.getNumberOfClicks() });
        }

        void mouseDown (const juce::MouseEvent& e) override { record ("down", e); }
        void mouseUp (const juce::MouseEvent& e) override { record ("up", e); }
        void mouseDrag (const juce::MouseEvent& e) override { record ("drag", e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { record ("double", e); }
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& w) override { wheelY += w.deltaY; }
        // Returning true marks the key as used, which is what EventDriver::key() hands back to the
        // test.
        bool keyPressed (const juce::KeyPress& k) override { lastKey = k; return true; }

        int count (const juce::String& kind) const
        {
            return (int) std::count_if (events.begin(), events.end(), [&] (const Event& e) { return e.kind == kind; });
        }
    };

    // Counts presses that arrive through addMouseListener, apart from the component's own
    // callbacks.
    struct Listener : public juce::MouseListener
    {
        int downs = 0;
        void mouseDown (const juce::MouseEvent&) override { ++downs; }
    };

    // The components are fixture members, so they outlive the OnDesktop and EventDriver objects
    // local to each test body. The base class sets up the temporary HOME before they are built.
    class HarnessTest : public GuiTest
    {
    protected:
        juce::Component window;
        Recorder child;

        void SetUp() override
        {
            window.setBounds (0, 0, 300, 200);
            // The child covers x 50 to 150 and y 40 to 120, away from the window's origin, so a
            // missing coordinate conversion would show up in the recorded positions.
            child.setBounds (50, 40, 100, 80);
            window.addAndMakeVisible (child);
        }
    };

    TEST_F (HarnessTest, AClickReachesTheChildAndItsListenersWithModifiers)
    {
        OnDesktop desk (window);
        EventDriver events (window);
        Listener listener;
        child.addMouseListener (&listener, false);

        events.click (child, { 10.0f, 20.0f },
                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier));

        // Fatal on purpose, because front() below needs a recorded event.
        ASSERT_EQ (child.count ("down"), 1);
        EXPECT_EQ (child.count ("up"), 1);
        EXPECT_EQ (listener.downs, 1);
        const auto& down = child.events.front();
        EXPECT_EQ (down.position, juce::Point<float> (10.0f, 20.0f));
        EXPECT_TRUE (down.mods.isRightButtonDown());
        EXPECT_TRUE (down.mods.isShiftDown());
        // The listener is destroyed before the driver, whose destructor still sends a mouse event;
        // a listener left registered would then be called after its end.
        child.removeMouseListener (&listener);
    }

    TEST_F (HarnessTest, ClicksCloseInTimeMakeADoubleClickAndSpacedOnesDoNot)
    {
        OnDesktop desk (window);
        EventDriver events (window);

        events.click (child, { 5.0f, 5.0f });
        events.click (child, { 5.0f, 5.0f });
        EXPECT_EQ (child.count ("double"), 0);

        // The first press comes 1070 ms after the last one above, so the count starts again at 1.
        events.doubleClick (child, { 5.0f, 5.0f });
        EXPECT_EQ (child.count ("double"), 1);
        EXPECT_EQ (child.events.back().clicks, 2);
    }

    TEST_F (HarnessTest, DragsWheelsAndKeysArriveThroughThePeer)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        OnDesktop desk (window);
        EventDriver events (window);

        events.drag (child, { 10.0f, 10.0f }, { 60.0f, 10.0f });
        // Only the arrival of drags matters here, not how many of them JUCE passes on.
        EXPECT_GT (child.count ("drag"), 0);
        EXPECT_EQ (child.events.back().kind, "up");

        events.wheel (child, { 20.0f, 20.0f }, 0.25f);
        EXPECT_FLOAT_EQ (child.wheelY, 0.25f);

        // The peer hands keys to the focused component, so the child needs the focus first.
        child.grabKeyboardFocus();
        EXPECT_TRUE (events.key (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_EQ (child.lastKey, juce::KeyPress (juce::KeyPress::leftKey));
    }

    TEST_F (HarnessTest, AnotherClientTakingTheServersFocusLeavesTheTestsFocusAlone)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        OnDesktop desk (window);
        Recorder other;
        // Placed beside the child, which ends at x = 150, and still within the 300 pixel wide
        // window.
        other.setBounds (160, 40, 100, 80);
        window.addAndMakeVisible (other);
        child.grabKeyboardFocus();
        // If the child never had the focus, the later check would say nothing about keeping it.
        ASSERT_TRUE (child.hasKeyboardFocus (false));

        // What a test in another process does when its window shows.
        focusAnotherClientsWindow();
        // The server reports focus changes as events, so the message loop has to run before the
        // result means anything.
        pumpMessages (100);

        EXPECT_TRUE (child.hasKeyboardFocus (false));
        // Shows that the focus is not simply frozen, which would also satisfy the check above.
        other.grabKeyboardFocus();
        EXPECT_TRUE (other.hasKeyboardFocus (false)) << "a focus move within the window still happens";
    }

    TEST_F (HarnessTest, TimersTickExactly)
    {
        struct Counter : juce::MultiTimer
        {
            std::map<int, int> ticks;
            void timerCallback (int id) override { ++ticks[id]; }
        } counter;

        tick (counter, 4, 3);
        // Uses the default of one tick; a separate id shows that the counts do not mix.
        tick (counter, 2);
        EXPECT_EQ (counter.ticks[4], 3);
        EXPECT_EQ (counter.ticks[2], 1);
    }

    TEST_F (HarnessTest, SnapshotsLandInTheTestsArtefactsFolder)
    {
        struct Red : juce::Component { void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); } } red;
        // The component never goes on the desktop, as a snapshot needs a size but no peer.
        red.setSize (20, 10);

        const auto image = snapshot (red, "red");
        const auto file = artefactsFolder().getChildFile ("red.png");

        ASSERT_TRUE (file.existsAsFile());
        EXPECT_TRUE (file.getFullPathName().contains ("test-artefacts/HarnessTest/SnapshotsLandInTheTestsArtefactsFolder"));
        // Reading the file back shows that the PNG on disk is complete, not just the image in
        // memory.
        const auto back = juce::ImageFileFormat::loadFrom (file);
        EXPECT_EQ (back.getWidth(), 20);
        EXPECT_EQ (pixelAt (back, 5, 5), juce::Colours::red);
        // The last pixel of a 20 x 10 image, so the painting reached the far corner.
        EXPECT_EQ (pixelAt (image, 19, 9), juce::Colours::red);
    }

    TEST_F (HarnessTest, EachTestHasAFreshHomeWithoutXdgFolders)
    {
        const auto homePath = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        EXPECT_EQ (homePath, home.folder().getFullPathName());
        EXPECT_TRUE (home.folder().isDirectory());
        EXPECT_EQ (home.folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        // The second argument is returned only when the variable does not exist, so this tells an
        // unset variable from an empty one.
        EXPECT_TRUE (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", "unset") == "unset");
        // On Linux JUCE takes this folder from XDG_CONFIG_HOME and otherwise from .config under
        // HOME, so both settings matter here.
        EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                         .isAChildOf (home.folder()));
    }

    TEST_F (HarnessTest, MessageBoxesAreCapturedAndTheSinkRestored)
    {
        // An outer sink stands in as the previous one. It must miss the message sent during the
        // capture and get the one sent after it, so exactly one title is expected.
        std::vector<juce::String> outer;
        auto previous = vimbo::setUserMessageSink ([&] (const juce::String& t, const juce::String&) { outer.push_back (t); });
        {
            MessageCapture capture;
            vimbo::showUserMessage ("Preset", "The file could not be read.");
            ASSERT_EQ (capture.messages().size(), 1u);
            EXPECT_EQ (capture.messages()[0].title, "Preset");
            EXPECT_EQ (capture.messages()[0].text, "The file could not be read.");
        }
        vimbo::showUserMessage ("After", "x");
        EXPECT_EQ (outer, std::vector<juce::String> { "After" });
        // The outer sink refers to a local vector, so it has to be gone before the test returns.
        vimbo::setUserMessageSink (std::move (previous));
    }
}
