/*
 * Gives the GUI tests their tools: pictures saved per test, pixel and marker reading, and
 * synthetic input fed into a window's peer. An EventDriver needs a component that is already on
 * the desktop, so a test creates its OnDesktop first, and the reverse order of destruction lets
 * the driver send its last event while the peer still exists. Mouse and wheel events carry stamps
 * from the driver's own clock, so JUCE judges click spacing by those and not by real time. Timer
 * ticks are direct callback calls, whereas pumpMessages runs the real message loop.
 */
#include "GuiTest.h"

#include "controls/ArtCatalogue.h"

namespace vimbo::test
{
    juce::File GuiTest::artefactsFolder() const
    {
        // GoogleTest returns null here when no test is running, hence the fallback names.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const juce::String suite = info != nullptr ? info->test_suite_name() : "NoSuite";
        const juce::String name = info != nullptr ? info->name() : "NoTest";
        // Parameterised tests have slashes in their names. createLegalFileName would simply drop
        // them, so they become underscores first: "Draws/0" gives the folder "Draws_0", not
        // "Draws0".
        auto folder = juce::File (VIMBO_TEST_ARTEFACTS_DIR)
                          .getChildFile (juce::File::createLegalFileName (suite.replaceCharacter ('/', '_')))
                          .getChildFile (juce::File::createLegalFileName (name.replaceCharacter ('/', '_')));
        folder.createDirectory();
        return folder;
    }

    juce::File GuiTest::savePng (const juce::Image& image, const juce::String& name) const
    {
        auto file = artefactsFolder().getChildFile (name.endsWithIgnoreCase (".png") ? name : name + ".png");
        // A FileOutputStream on an existing file starts at its end, so without this a second save
        // under the same name would append to the old picture.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        // A failure is recorded but does not stop the test, and the returned file may then not
        // exist.
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            ADD_FAILURE() << "could not write " << file.getFullPathName();
        return file;
    }

    juce::Image GuiTest::snapshot (juce::Component& component, const juce::String& name, float scale) const
    {
        auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
        savePng (image, name);
        return image;
    }

    ::testing::AssertionResult GuiTest::matchesReference (const juce::Image& image, const juce::String& name,
                                                          ReferenceTolerance tolerance) const
    {
        // The qualification is needed: inside the class the plain name finds this member, which
        // hides the free function.
        return vimbo::test::matchesReference (image, name, juce::File (VIMBO_GUI_REFERENCE_DIR), artefactsFolder(),
                                              tolerance);
    }

    juce::Colour pixelAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y);
    }

    int markerAt (const juce::Image& image, int x, int y, float scale)
    {
        namespace m = art::marker;
        // The pointer cast below assumes four-byte ARGB pixels; an RGB image has another pixel
        // layout. The converted image stays in a variable because the bitmap data refers to its
        // pixels.
        const auto argb = image.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData data (argb, juce::Image::BitmapData::readOnly);
        const int step = juce::roundToInt ((float) m::patchSize * scale);

        int code = 0;
        for (int k = 0; k < m::patches; ++k)
        {
            const int px = x + k * step;
            // getPixelPointer does not check its range in release builds, so this must come first.
            // One patch outside the image makes the whole read fail, and a partial code is never
            // returned.
            if (px < 0 || y < 0 || px >= data.width || y >= data.height)
                return -1;
            // The stored, premultiplied values: the patches' alpha is too low
            // for their colour to survive a conversion to plain colour.
            const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (px, y));
            const int bits = m::decodePatch ({ p->getAlpha(), p->getRed(), p->getGreen(), p->getBlue() });
            if (bits < 0)
                return -1;
            // The first patch holds the lowest bits. If bitsPerPatch were 2, patches reading 1 and
            // then 3 would give 1 | (3 << 2) = 13.
            code |= bits << (k * m::bitsPerPatch);
        }
        return code;
    }

    juce::Image drawScaled (const juce::Image& image, float scale)
    {
        const int w = juce::roundToInt ((float) image.getWidth() * scale);
        const int h = juce::roundToInt ((float) image.getHeight() * scale);
        // A tiny scale can round a side to 0, as 3 pixels at 0.1 do, so each side is at least 1.
        // The image starts out cleared, because drawing blends with what is there and the markers'
        // alpha is low.
        juce::Image out (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
        juce::Graphics g (out);
        // Rounding can change the proportions: 5 x 3 at 1.25 becomes 6 x 4. Stretching still fills
        // the image, where keeping the aspect ratio would leave a margin and shift the markers.
        g.drawImage (image, out.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return out;
    }

    //==========================================================================
    OnDesktop::OnDesktop (juce::Component& c) : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }

    OnDesktop::~OnDesktop()
    {
        component.removeFromDesktop();
    }

    // Valid only while the component is still on the desktop, as the peer is dereferenced
    // unchecked.
    juce::ComponentPeer& OnDesktop::peer() const
    {
        return *component.getPeer();
    }

    //==========================================================================
    EventDriver::EventDriver (juce::Component& topLevel) : top (topLevel)
    {
        jassert (top.getPeer() != nullptr);
    }

    EventDriver::~EventDriver()
    {
        if (top.getPeer() != nullptr)
        {
            time += eventGap;
            // A null source means screen coordinates. The empty modifiers also release a button
            // that the test left pressed.
            send (top.getLocalPoint (nullptr, juce::Point<float> (-100.0f, -100.0f)), {});
        }
        // This global outlives the driver, so it is reset even when the window has already lost
        // its peer.
        juce::ModifierKeys::currentModifiers = {};
        juce::Desktop::setMousePosition ({ 1910, 1070 });
    }

    // With a child at (50, 40) in the window, its point (10, 20) becomes (60, 60).
    juce::Point<float> EventDriver::toPeer (juce::Component& target, juce::Point<float> position) const
    {
        return top.getLocalPoint (&target, position);
    }

    // JUCE is not told whether this is a press, a drag or a release: it works that out from how
    // the buttons differ from the previous event. Callers advance the clock before they call.
    void EventDriver::send (juce::Point<float> peerPosition, juce::ModifierKeys mods)
    {
        // JUCE's platform layer keeps this global in step with the events;
        // code that asks for the current buttons reads it.
        juce::ModifierKeys::currentModifiers = mods;
        top.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peerPosition, mods,
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, time);
    }

    void EventDriver::move (juce::Component& target, juce::Point<float> position)
    {
        time += eventGap;
        send (toPeer (target, position), juce::ModifierKeys::currentModifiers.withoutMouseButtons());
    }

    void EventDriver::down (juce::Component& target, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        const auto at = toPeer (target, position);
        time += eventGap;
        // The mouse first arrives without buttons, so the target is entered before the press and
        // the press counts as a change of buttons.
        send (at, buttons.withoutMouseButtons());
        time += 10;
        send (at, buttons);
    }

    void EventDriver::up (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys)
    {
        time += 30;
        send (toPeer (target, position), keys.withoutMouseButtons());
    }

    // Two calls in a row put their presses 1040 ms apart: 30 to the release, 1000 for the gap and
    // 10 to the next press.
    void EventDriver::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys buttons)
    {
        down (target, position, buttons);
        up (target, position, buttons);
    }

    // The presses are only 80 ms apart and at one position, which JUCE joins into a double click.
    // The gap in front keeps earlier clicks out of the count.
    void EventDriver::doubleClick (juce::Component& target, juce::Point<float> position)
    {
        const auto at = toPeer (target, position);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        time += eventGap;
        send (at, {});
        for (int i = 0; i < 2; ++i)
        {
            time += 40;
            send (at, left);
            time += 40;
            send (at, {});
        }
    }

    void EventDriver::drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps,
                            juce::ModifierKeys buttons)
    {
        down (target, from, buttons);
        for (int i = 1; i <= steps; ++i)
        {
            time += 16;
            // From x = 10 to 60 in 8 steps, the first point is 16.25 and the last exactly 60. Each
            // point is converted anew, so the path follows a target that moves during the drag.
            const auto p = from + (to - from) * ((float) i / (float) steps);
            send (toPeer (target, p), buttons);
        }
        up (target, to, buttons);
    }

    void EventDriver::wheel (juce::Component& target, juce::Point<float> position, float deltaY, float deltaX)
    {
        time += eventGap;
        juce::MouseWheelDetails details;
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        top.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                         toPeer (target, position), time, details);
    }

    bool EventDriver::key (const juce::KeyPress& key)
    {
        // Tests running side by side on one X server take the input focus
        // from each other; the window gets its own back, as when the user
        // returns to it, so the key reaches the component that had the focus.
        if (juce::Component::getCurrentlyFocusedComponent() == nullptr)
            top.getPeer()->handleFocusGain();

        // Set for the length of the key press only, then cleared rather than restored. The
        // driver's clock does not move for keys.
        juce::ModifierKeys::currentModifiers = key.getModifiers();
        const bool used = top.getPeer()->handleKeyPress (key);
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    //==========================================================================
    void tick (juce::MultiTimer& timer, int timerId, int times)
    {
        // The callbacks run synchronously, whether or not the timer was ever started.
        for (int i = 0; i < times; ++i)
            timer.timerCallback (timerId);
    }

    void tick (juce::Timer& timer, int times)
    {
        for (int i = 0; i < times; ++i)
            timer.timerCallback();
    }

    void pumpMessages (int milliseconds)
    {
        // Messages already posted (async updates, callAsync) run whatever the
        // load: the marker posted behind them runs last, so the loop goes on
        // past the time until it has.
        auto* messages = juce::MessageManager::getInstance();
        // Shared with the posted callback, which may still run after this function has given up
        // and returned.
        auto reached = std::make_shared<std::atomic<bool>> (false);
        const bool posted = juce::MessageManager::callAsync ([reached] { reached->store (true); });

        messages->runDispatchLoopUntil (milliseconds);
        // Bounds the wait, so a marker that never arrives cannot hang the test run.
        const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
        while (posted && ! reached->load() && juce::Time::getMillisecondCounter() < giveUp)
            messages->runDispatchLoopUntil (5);
    }

    //==========================================================================
    MessageCapture::MessageCapture()
    {
        // The sink holds this object's address, so it has to be replaced before the object goes,
        // which the destructor does.
        previous = setUserMessageSink ([this] (const juce::String& title, const juce::String& text)
        {
            captured.push_back ({ title, text });
        });
    }

    MessageCapture::~MessageCapture()
    {
        setUserMessageSink (std::move (previous));
    }
}
