/*
 * Lays out and paints a question box, centred over a veil, and passes its two buttons on to the
 * owner's callbacks. Painting and button layout both start from dialogBoundsFor, so they agree on
 * the box. A click doesn't hide the overlay: the callbacks have to do that.
 */
#include "ConfirmOverlay.h"

ConfirmOverlay::ConfirmOverlay()
{
    deleteButton.onClick = [this]
    {
        if (onConfirm != nullptr)
            onConfirm();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel != nullptr)
            onCancel();
    };

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deleteButton);
}

ConfirmOverlay::~ConfirmOverlay() = default;

juce::Rectangle<int> ConfirmOverlay::dialogBoundsFor (int width, int height)
{
    // A 600 x 400 overlay gets a 372 x 180 box at (114, 110). The upper limit is raised to the
    // minimum because jlimit needs its limits in order; in an overlay 200 wide the box stays 260
    // wide and starts at x = -30.
    const int w = juce::jlimit (260, juce::jmax (260, width - 24), juce::roundToInt (width * 0.62));
    const int h = juce::jlimit (140, juce::jmax (140, height - 24), juce::roundToInt (height * 0.45));
    return { (width - w) / 2, (height - h) / 2, w, h };
}

juce::Rectangle<int> ConfirmOverlay::getDialogBounds() const
{
    return dialogBoundsFor (getWidth(), getHeight());
}

juce::Rectangle<int> ConfirmOverlay::textAreaFor (juce::Rectangle<int> box)
{
    auto area = box.toFloat();
    const float inset = (float) box.getWidth() * 0.05f;
    area = { area.getX() + inset, area.getY() + inset,
             juce::jmax (0.0f, area.getWidth() - 2.0f * inset), juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
    // Keeps the message above the buttons, which take the lowest 30 % of the box: in a box 180
    // high the text ends near 100 and the button strip starts at 126.
    area.removeFromBottom ((float) box.getHeight() * 0.34f);
    return area.toNearestInt();
}

void ConfirmOverlay::resized()
{
    auto box = getDialogBounds();
    const int boxWidth = box.getWidth();

    // This shortens box, so the vertical margin below is 5 % of the remaining height.
    auto buttons = box.removeFromBottom (juce::roundToInt (box.getHeight() * 0.3));
    buttons = buttons.reduced (juce::roundToInt (boxWidth * 0.05), juce::roundToInt (box.getHeight() * 0.05));

    const int gap = juce::jmax (6, juce::roundToInt (boxWidth * 0.03));
    cancelButton.setBounds (buttons.removeFromLeft ((buttons.getWidth() - gap) / 2));
    buttons.removeFromLeft (gap);
    deleteButton.setBounds (buttons);
}

void ConfirmOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (veilArgb));

    const auto box = getDialogBounds();
    const auto boxArea = box.toFloat();
    g.setColour (juce::Colour (faceArgb));
    g.fillRoundedRectangle (boxArea, 8.0f);
    g.setColour (juce::Colour (outlineArgb));
    g.drawRoundedRectangle (boxArea, 8.0f, 1.5f);

    g.setColour (juce::Colour (textArgb));
    g.setFont (juce::Font (juce::jmax (14.0f, (float) box.getHeight() * 0.11f)));
    g.drawFittedText (message, textAreaFor (box), juce::Justification::centred, 4, 0.0f);
}
