#include "XAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace vimbo::test
{
    namespace
    {
        // Kept reachable for the rest of the process, so the leak checker of
        // the sanitizer build does not count it.
        Display* display = nullptr;
    }

    bool hasDisplay() noexcept
    {
        return display != nullptr;
    }

    // Several test processes share one X server, and a window another one
    // just closed may still be named in a reply (JUCE's focus check walks the
    // focused window's tree). Such errors are no test's business: they are
    // ignored, as JUCE does in a standalone program, instead of Xlib's
    // default of ending the process.
    static int ignoreXError (Display*, XErrorEvent*) { return 0; }

    // A bare X server without a window manager (Xvfb) lacks the window-manager
    // atoms that JUCE looks up without creating them, and JUCE then sets
    // window properties with a null atom. Creating them first, before JUCE
    // opens its display, makes windows behave as on a desktop. The connection
    // stays open: a bare server resets, atoms and all, when its last client
    // leaves.
    void prepareBareXServer()
    {
        XSetErrorHandler (ignoreXError);

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;

        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO" })
            XInternAtom (display, name, False);

        XSync (display, False);
    }
}
