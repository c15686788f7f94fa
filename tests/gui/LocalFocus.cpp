#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vimbo::test
{
    // Test processes run side by side on one X server, and the server's input
    // focus is one for all of them: a window another test shows takes it at
    // any moment, and a focus change this test asked for then fails or is
    // undone. Each GUI test process keeps a focus of its own instead: JUCE's
    // calls that set and read the server's focus are routed to one window
    // number kept here, as if each test had a screen to itself. Keys never
    // come from the server (the EventDriver sends them), so nothing else
    // depends on the real focus.
    namespace
    {
        ::Window localFocus = None;

        void setLocalFocus (::Display*, ::Window window, int, ::Time) { localFocus = window; }

        void getLocalFocus (::Display*, ::Window* window, int* revert)
        {
            *window = localFocus;
            *revert = RevertToParent;
        }
    }

    void keepFocusInProcess()
    {
        // JUCE binds its X functions when it first opens the display.
        juce::Desktop::getInstance().getDisplays();
        auto* x = juce::X11Symbols::getInstance();
        x->xSetInputFocus = setLocalFocus;
        x->xGetInputFocus = getLocalFocus;
    }

    void focusAnotherClientsWindow()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 400, 0, 50, 50, 0, 0, 0);
        XMapWindow (display, window);
        XSync (display, False);
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }
}
