/*
 * Puts a hosted plug-in's editor on the X display and works it from outside, with pointer events
 * going in and screen captures coming back. The constructor opens the window; clicks return at
 * once, and settle, waitForChange or the menu waits then run the message loop until the pixels or
 * the window list show the effect. Captures pass through mask, which blacks out the moving areas,
 * because new noise between two captures would keep them from matching. The plug-in instance and
 * the ScreenAccess are held by reference and must outlive the object.
 */
#include "HostedEditor.h"

#include "editor/PanelLayout.h"

namespace vimbo::host
{
    namespace
    {
        // Three matching captures in a row, 25 ms apart, make the window count as settled: a quiet
        // stretch of about 75 ms.
        constexpr int captureGapMs = 25;
        constexpr int stableCaptures = 3;

        bool samePixels (const juce::Image& a, const juce::Image& b)
        {
            if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
                return false;
            const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < a.getHeight(); ++y)
                if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                    return false;
            return true;
        }

        // The plug-in has drawn once the window is no longer the host's black.
        bool looksDrawn (const juce::Image& image)
        {
            // Samples each seventh pixel both ways; a 2066 x 1308 capture gives 296 x 187 = 55352
            // samples, of which at least 27677 must be lit. An empty image has none and counts as
            // not drawn.
            int lit = 0, total = 0;
            for (int y = 0; y < image.getHeight(); y += 7)
                for (int x = 0; x < image.getWidth(); x += 7, ++total)
                    lit += image.getPixelAt (x, y).getBrightness() > 0.04f ? 1 : 0;
            return total > 0 && lit * 2 > total;
        }

        // Areas of the design that change by themselves: the noise display
        // draws new noise on every tick.
        constexpr layout::Rect movingAreas[] { layout::main::noiseScope.rect };
    }

    HostedEditor::HostedEditor (juce::AudioPluginInstance& p, const ScreenAccess& s, juce::Point<int> topLeft,
                                bool waitUntilDrawn)
        : plugin (p), screen (s)
    {
        editor.reset (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (topLeft);
        editor->addToDesktop (0);
        editor->setVisible (true);
        movePointerAway();
        if (waitUntilDrawn)
            settle (looksDrawn);
        else
            pump (captureGapMs);
    }

    HostedEditor::~HostedEditor()
    {
        // The editor has to go before its processor does; the short pump afterwards handles
        // messages that closing the window left behind.
        editor.reset();
        pump (0);
    }

    void HostedEditor::pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::Rectangle<int> HostedEditor::screenBounds() const
    {
        return editor != nullptr ? editor->getScreenBounds() : juce::Rectangle<int>();
    }

    juce::Point<int> HostedEditor::designPoint (float x, float y) const
    {
        const auto b = screenBounds();
        // The fraction is cut off. In a 1033 x 654 window at (40, 40), design point (1000, 500)
        // becomes (500, 250) in the window and (540, 290) on the screen.
        return b.getPosition() + juce::Point<int> ((int) (x * (float) b.getWidth() / (float) layout::designWidth),
                                                   (int) (y * (float) b.getHeight() / (float) layout::designHeight));
    }

    juce::Rectangle<int> HostedEditor::designArea (juce::Rectangle<int> d) const
    {
        const auto b = screenBounds();
        const float sx = (float) b.getWidth() / (float) layout::designWidth;
        const float sy = (float) b.getHeight() / (float) layout::designHeight;
        // Rounds outwards so that a scaled area is covered whole: at half size, x 11 with width 5
        // spans 5.5 to 8 and becomes 5 to 8.
        return juce::Rectangle<float> ((float) d.getX() * sx, (float) d.getY() * sy,
                                       (float) d.getWidth() * sx, (float) d.getHeight() * sy).getSmallestIntegerContainer();
    }

    juce::Image HostedEditor::mask (juce::Image image, juce::Point<int> origin) const
    {
        if (! image.isValid() || editor == nullptr)
            return image;
        juce::Graphics g (image);
        g.setColour (juce::Colours::black);
        // Window position relative to the image. For a capture that starts at (100, 60) with the
        // window at (40, 40) it is (-60, -20), so the mask lands on the same screen pixels in both
        // kinds of capture.
        const auto windowOrigin = screenBounds().getPosition() - origin;
        for (const auto& r : movingAreas)
            g.fillRect (designArea ({ r.x, r.y, r.w, r.h }).expanded (2) + windowOrigin);
        return image;
    }

    juce::Image HostedEditor::capture() const
    {
        return captureScreen (screenBounds());
    }

    juce::Image HostedEditor::captureScreen (juce::Rectangle<int> area) const
    {
        return mask (screen.grab (area), area.getPosition());
    }

    bool HostedEditor::settle (Condition condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        auto previous = capture();
        int same = 0;
        while (juce::Time::getMillisecondCounter() < end)
        {
            pump (captureGapMs);
            auto next = capture();
            // A differing capture or a failed condition starts the count again. Invalid captures
            // never match, so without an open editor this runs to the timeout and returns false.
            same = samePixels (next, previous) && (condition == nullptr || condition (next)) ? same + 1 : 0;
            if (same >= stableCaptures)
                return true;
            previous = std::move (next);
        }
        return false;
    }

    bool HostedEditor::waitForChange (const juce::Image& before, int timeoutMs)
    {
        // An image of another size also counts as changed. The window must still differ when it
        // comes to rest, so a change that reverts in the meantime isn't reported.
        return settle ([&before] (const juce::Image& now) { return ! samePixels (now, before); }, timeoutMs);
    }

    juce::Rectangle<int> HostedEditor::waitForMenu (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            pump (captureGapMs);
            juce::Rectangle<int> menu;
            // Tells menus from the host's window by bounds alone, so a second editor open
            // elsewhere on the display would be taken for one. Several menus are joined into one
            // rectangle.
            for (const auto& w : screen.topLevelWindows())
                if (w != screenBounds() && w.getWidth() > 1 && w.getHeight() > 1)
                    menu = menu.isEmpty() ? w : menu.getUnion (w);
            if (! menu.isEmpty())
            {
                // Menus fade in: wait until the area stops changing.
                auto previous = captureScreen (menu);
                for (int same = 0; same < stableCaptures && juce::Time::getMillisecondCounter() < end;)
                {
                    pump (captureGapMs);
                    auto next = captureScreen (menu);
                    same = samePixels (next, previous) ? same + 1 : 0;
                    previous = std::move (next);
                }
                return menu;
            }
        }
        return {};
    }

    std::vector<juce::Rectangle<int>> HostedEditor::menus() const
    {
        std::vector<juce::Rectangle<int>> result;
        for (const auto& w : screen.topLevelWindows())
            if (w != screenBounds() && w.getWidth() > 1 && w.getHeight() > 1)
                result.push_back (w);
        return result;
    }

    bool HostedEditor::waitForMenusClosed (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            // Pumps before looking, so that a click sent just before gets a chance to close the
            // menu.
            pump (captureGapMs);
            bool other = false;
            for (const auto& w : screen.topLevelWindows())
                other = other || (w != screenBounds() && w.getWidth() > 1 && w.getHeight() > 1);
            if (! other)
                return true;
        }
        return false;
    }

    void HostedEditor::movePointerAway() const
    {
        const auto s = screen.screenBounds();
        screen.moveTo ({ s.getRight() - 2, s.getBottom() - 2 });
    }

    void HostedEditor::clickAtScreen (juce::Point<int> p, ScreenAccess::Button button)
    {
        // The server keeps the order: the plug-in sees the pointer arrive,
        // the press, the release, and the pointer leave.
        screen.click (p, button);
        movePointerAway();
    }

    void HostedEditor::click (float designX, float designY, ScreenAccess::Button button)
    {
        clickAtScreen (designPoint (designX, designY), button);
    }

    void HostedEditor::resize (int width, int height)
    {
        if (editor != nullptr)
            editor->setSize (width, height);
        settle();
    }
}
