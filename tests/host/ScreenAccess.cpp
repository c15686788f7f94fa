/*
 * Reads the X display's pixels and windows and sends pointer and key events through XTest, over a
 * connection of its own. If that can't be opened, or the server lacks XTest, display stays null
 * and the public calls return empty results or do nothing. Sent events are followed by flush, so
 * the server has handled them before the caller goes on.
 */
#include "ScreenAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace vimbo::host
{
    namespace
    {
        // The header keeps the connection as void*, so files that include it stay free of Xlib's
        // names and macros.
        Display* dpy (void* d) { return static_cast<Display*> (d); }

        int shiftOf (unsigned long mask)
        {
            // Counts the zero bits below the mask: 0xff0000 gives 16. The test for zero keeps an
            // empty mask from looping forever.
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return shift;
        }
    }

    ScreenAccess::ScreenAccess()
    {
        int event = 0, error = 0, major = 0, minor = 0;
        auto* d = XOpenDisplay (nullptr);
        if (d != nullptr && ! XTestQueryExtension (d, &event, &error, &major, &minor))
        {
            XCloseDisplay (d);
            d = nullptr;
        }
        display = d;
    }

    ScreenAccess::~ScreenAccess()
    {
        if (display != nullptr)
            XCloseDisplay (dpy (display));
    }

    void ScreenAccess::flush() const
    {
        // Waits until the server has processed the requests; False keeps queued events. There is
        // no null check, so callers make their own first.
        XSync (dpy (display), False);
    }

    juce::Rectangle<int> ScreenAccess::screenBounds() const
    {
        if (display == nullptr)
            return {};
        auto* d = dpy (display);
        return { 0, 0, DisplayWidth (d, DefaultScreen (d)), DisplayHeight (d, DefaultScreen (d)) };
    }

    juce::Image ScreenAccess::grab (juce::Rectangle<int> area) const
    {
        // XGetImage fails with an X error for an area reaching outside the root window, so it is
        // clipped first; the image can then be smaller than the area asked for. Without a display
        // the bounds are empty and so is the result.
        area = area.getIntersection (screenBounds());
        if (display == nullptr || area.isEmpty())
            return {};

        auto* d = dpy (display);
        auto* x = XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        if (x == nullptr)
            return {};

        const int rs = shiftOf (x->red_mask), gs = shiftOf (x->green_mask), bs = shiftOf (x->blue_mask);
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);
        {
            juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < area.getHeight(); ++y)
                for (int px = 0; px < area.getWidth(); ++px)
                {
                    // With the usual 8-bit masks, pixel 0x336699 splits into 0x33, 0x66 and 0x99.
                    const auto p = XGetPixel (x, px, y);
                    out.setPixelColour (px, y, juce::Colour ((juce::uint8) ((p & x->red_mask) >> rs),
                                                             (juce::uint8) ((p & x->green_mask) >> gs),
                                                             (juce::uint8) ((p & x->blue_mask) >> bs)));
                }
        }
        XDestroyImage (x);
        return image;
    }

    void ScreenAccess::moveTo (juce::Point<int> p) const
    {
        if (display == nullptr)
            return;
        // Screen -1 means the one the pointer is on, and CurrentTime, being 0, asks for no delay.
        XTestFakeMotionEvent (dpy (display), -1, p.x, p.y, CurrentTime);
        flush();
    }

    void ScreenAccess::press (Button button) const
    {
        if (display == nullptr)
            return;
        XTestFakeButtonEvent (dpy (display), (unsigned) button, True, CurrentTime);
        flush();
    }

    void ScreenAccess::release (Button button) const
    {
        if (display == nullptr)
            return;
        XTestFakeButtonEvent (dpy (display), (unsigned) button, False, CurrentTime);
        flush();
    }

    void ScreenAccess::click (juce::Point<int> p, Button button) const
    {
        moveTo (p);
        press (button);
        release (button);
    }

    void ScreenAccess::tapKey (const char* keysymName) const
    {
        if (display == nullptr)
            return;
        auto* d = dpy (display);
        const auto code = XKeysymToKeycode (d, XStringToKeysym (keysymName));
        // An unknown name, or a key the keyboard map lacks, gives keycode 0 and nothing is sent.
        if (code == 0)
            return;
        XTestFakeKeyEvent (d, code, True, CurrentTime);
        XTestFakeKeyEvent (d, code, False, CurrentTime);
        flush();
    }

    std::vector<juce::Rectangle<int>> ScreenAccess::topLevelWindows() const
    {
        std::vector<juce::Rectangle<int>> result;
        if (display == nullptr)
            return result;

        auto* d = dpy (display);
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
            return result;

        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes a {};
            // Positions are relative to the parent, here the root, which makes them screen
            // coordinates; unmapped windows are left out.
            if (XGetWindowAttributes (d, children[i], &a) != 0 && a.map_state == IsViewable)
                result.emplace_back (a.x, a.y, a.width, a.height);
        }
        if (children != nullptr)
            XFree (children);
        return result;
    }
}
