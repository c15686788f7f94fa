#pragma once

// The GUI tests' X server: prepared once per process before JUCE opens its
// display (see XAtoms.cpp).
namespace vimbo::test
{
    void prepareBareXServer();

    // True when the process has an X display (xvfb-run gives one). Without
    // one, components still get peers and mouse events still arrive, but
    // keyboard focus and real windows do not: tests that need them start
    // with VIMBO_SKIP_WITHOUT_DISPLAY().
    bool hasDisplay() noexcept;

    // Each GUI test process keeps a keyboard focus of its own, which other
    // processes on the server cannot take (see LocalFocus.cpp); called once
    // JUCE has started.
    void keepFocusInProcess();

    // What another program does when its window shows: takes the server's
    // input focus to a window of its own (for the harness's own test).
    void focusAnotherClientsWindow();
}
