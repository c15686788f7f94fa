#include "MToggleButton.h"

MToggleButton::MToggleButton() = default;

MToggleButton::MToggleButton (const juce::String& name) : juce::ToggleButton (name) {}

void MToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (! takePress (*this, e))
        juce::ToggleButton::mouseDown (e);
}

void MToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! takesRelease (e))
    {
        juce::ToggleButton::mouseUp (e);
        return;
    }

    // A press the button saw stays unfinished: it must not turn into a
    // click at some later release.
    setState (isMouseOver() ? buttonOver : buttonNormal);
}

bool MToggleButton::hitTest (int x, int y)
{
    return ! passesThroughNow() && juce::ToggleButton::hitTest (x, y);
}
