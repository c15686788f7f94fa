/*
 * Decides whether a mouse event belongs to MIDI learn, to the right-click hook or to the control
 * itself. A press stores its outcome in pressTaken, while the release and hit-test rules ask for
 * the current state.
 */
#include "LearnHooks.h"

bool LearnHooks::learning() const
{
    return isLearning != nullptr && isLearning();
}

bool LearnHooks::takePress (juce::Component& control, const juce::MouseEvent& e)
{
    // A hook may delete the control (a menu, a rebuilt panel): nothing is
    // touched after one that did.
    juce::Component::SafePointer<juce::Component> alive (&control);
    pressTaken = false;

    if (e.mods.isRightButtonDown())
    {
        if (onRightClick == nullptr)
            return false;
        // Set before the hook runs, so isPressTaken already answers true during it; the hook's
        // result then replaces it.
        pressTaken = true;
        const bool taken = onRightClick();
        if (alive == nullptr)
            return true;
        pressTaken = taken;
        return taken;
    }

    if (! learning())
        return false;

    pressTaken = true;
    if (startLearn != nullptr)
        startLearn();
    return true;
}

bool LearnHooks::takesRelease (const juce::MouseEvent& e) const
{
    return ! e.mods.isRightButtonDown() && learning();
}

bool LearnHooks::passesThroughNow() const noexcept
{
    return rightClickPassesThrough && juce::ModifierKeys::currentModifiers.isRightButtonDown();
}
