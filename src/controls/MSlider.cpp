/*
 * Puts the learn rules in front of juce::Slider's mouse handling, so clicks and drags reach the
 * base class only when the hooks let them. The wheel ignores learning and can both change the
 * value and scroll an enclosing viewport.
 */
#include "MSlider.h"

MSlider::MSlider (const juce::String& name) : juce::Slider (name) {}

void MSlider::mouseDown (const juce::MouseEvent& e)
{
    // A hook may have deleted this slider, so nothing may touch a member after a taken press.
    if (! takePress (*this, e))
        juce::Slider::mouseDown (e);
}

void MSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! learning())
        juce::Slider::mouseDrag (e);
}

void MSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! takesRelease (e))
        juce::Slider::mouseUp (e);
}

void MSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! learning())
        juce::Slider::mouseDoubleClick (e);
}

bool MSlider::sliderTakesWheel() const
{
    // As juce::Slider decides: otherwise it hands the event to its nearest
    // enabled ancestor itself.
    return isEnabled() && isScrollWheelEnabled() && ! isTwoValue();
}

void MSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheelChangesValue)
    {
        // Asked before the base call, which can run value listeners that change the slider's
        // state.
        const bool taken = sliderTakesWheel();
        juce::Slider::mouseWheelMove (e, wheel);
        // An event the slider passed up has reached the view already.
        if (! taken)
            return;
    }

    forwardWheel (e, wheel);
}

void MSlider::forwardWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The nearest viewport gets the event, in its own coordinates, past any parents in between.
    // Without one, the direct parent does.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
    {
        if (auto* viewport = dynamic_cast<juce::Viewport*> (p))
        {
            viewport->mouseWheelMove (e.getEventRelativeTo (viewport), wheel);
            return;
        }
    }

    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

bool MSlider::hitTest (int x, int y)
{
    return ! passesThroughNow() && juce::Slider::hitTest (x, y);
}
