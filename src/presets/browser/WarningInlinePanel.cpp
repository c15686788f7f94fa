/*
 * Shows a message and reports the user's answer through callbacks. Whether it asks or merely
 * informs is a mode kept apart from the text: showing a new message leaves the mode as it was, so
 * the owner sets both. The mode decides the layout, the text only the painting.
 */
#include "WarningInlinePanel.h"
#include "InlinePanelLayout.h"

#include "controls/EmbeddedArt.h"

WarningInlinePanel::WarningInlinePanel()
{
    for (auto [button, look] : { std::pair { &confirmButton, &confirmLook }, std::pair { &cancelButton, &cancelLook } })
    {
        button->setLookAndFeel (look);
        addAndMakeVisible (*button);
    }

    confirmButton.setButtonText (vimbo::symbols::heavyTick());
    confirmButton.setTooltip ("Save");
    cancelButton.setButtonText (vimbo::symbols::cross());
    cancelButton.setTooltip ("Cancel");

    confirmButton.onClick = [this]
    {
        // Confirming never hides the panel; without a callback the click does nothing.
        if (onConfirm)
            onConfirm();
    };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };

    setVisible (false);
}

WarningInlinePanel::~WarningInlinePanel()
{
    // The looks belong to the panel, so the buttons drop them before the members go.
    confirmButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void WarningInlinePanel::setMessageOnly (bool shouldShowMessageOnly)
{
    messageOnly = shouldShowMessageOnly;
    // Called directly because the panel's size has not changed, so no layout call would come by
    // itself.
    resized();
    repaint();
}

void WarningInlinePanel::showMessage (const juce::String& text)
{
    setVisible (true);
    message = text;
    repaint();
}

void WarningInlinePanel::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    inlinepanel::paintBackground (g);

    // The same font measures and draws the message, so the choice between one line and two matches
    // what appears. At a height of 100 the font is 18 pixels; a single line sits in a band 20 high
    // from y = 30, two lines in one 50 high from y = 15.
    const auto font = vimbo::pixelFont (0.18f * (float) h);
    g.setFont (font);
    g.setColour (juce::Colours::white);

    // A message too long for one line takes two rather than losing its end.
    if (font.getStringWidthFloat (message) <= (float) w)
        g.drawText (message, juce::Rectangle<int> (0, (int) (0.3f * (float) h), w, (int) (0.2f * (float) h)),
                    juce::Justification::centred, true);
    else
        g.drawFittedText (message, juce::Rectangle<int> (0, (int) (0.15f * (float) h), w, (int) (0.5f * (float) h)),
                          juce::Justification::centred, 2, 1.0f);

    // Painted last, so the outline lies over the background and the text.
    inlinepanel::paintOutline (g, *this);
}

void WarningInlinePanel::resized()
{
    // Set with the layout, so that the cancel button's visibility follows the mode on every pass.
    cancelButton.setVisible (! messageOnly);

    if (messageOnly)
    {
        // 0.4 lies midway between the 0.3 and 0.5 of the two-button layout.
        inlinepanel::placeButton (confirmButton, confirmLook, *this, 0.4f);
    }
    else
    {
        inlinepanel::placeButton (cancelButton, cancelLook, *this, 0.3f);
        inlinepanel::placeButton (confirmButton, confirmLook, *this, 0.5f);
    }
}
