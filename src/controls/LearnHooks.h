#pragma once

// The MIDI-learn hooks that the editor fills on a control, and the press and
// release rules both learn-aware controls follow: while learning, a left or
// middle click arms learn instead of operating the control; a right click
// that onRightClick takes goes no further; with rightClickPassesThrough the
// control reports no hit while the right button is held, so the click lands
// on whatever lies beneath.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LearnHooks
{
public:
    std::function<bool()> isLearning;   // asked at every press and release
    std::function<void()> startLearn;   // a press that arms learn calls it
    std::function<bool()> onRightClick; // true: the right click was handled
    bool rightClickPassesThrough = false;

    // Whether the press in progress armed learn or was taken by onRightClick.
    bool isPressTaken() const noexcept { return pressTaken; }

protected:
    LearnHooks() = default;
    ~LearnHooks() = default;

    // Runs the hooks for a press on `control`; true when the press is taken
    // and must not reach the control's base class (which may be gone then).
    bool takePress (juce::Component& control, const juce::MouseEvent&);

    // Whether a release is swallowed: not a right click, and learning now.
    bool takesRelease (const juce::MouseEvent&) const;

    bool learning() const;

    // The hit-test rule: false while the right button is held and right
    // clicks pass through.
    bool passesThroughNow() const noexcept;

private:
    bool pressTaken = false;
};
