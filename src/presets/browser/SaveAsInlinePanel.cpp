/*
 * Takes a name from the user and hands it to the owner through callbacks, whether it comes from
 * the keyboard or from a button. Both routes end in the same two actions, so they cannot drift
 * apart. The panel starts hidden, and saving does not hide it: the owner decides when it closes.
 */
#include "SaveAsInlinePanel.h"
#include "InlinePanelLayout.h"

#include "controls/EmbeddedArt.h"

SaveAsInlinePanel::SaveAsInlinePanel()
{
    addAndMakeVisible (nameEditor);
    for (auto [button, look] : { std::pair { &saveButton, &saveLook }, std::pair { &cancelButton, &cancelLook } })
    {
        // The button only borrows the look, which the panel owns.
        button->setLookAndFeel (look);
        addAndMakeVisible (*button);
    }
    saveButton.setButtonText (vimbo::symbols::heavyTick());
    cancelButton.setButtonText (vimbo::symbols::cross());

    nameEditor.setSelectAllWhenFocused (true);
    nameEditor.setTextToShowWhenEmpty ("Preset name", juce::Colour (0xff808080));
    nameEditor.onReturnKey = [this] { saveAction(); };
    nameEditor.onEscapeKey = [this] { cancelAction(); };

    saveButton.setTooltip ("Save");
    cancelButton.setTooltip ("Cancel");
    saveButton.onClick = [this] { saveAction(); };
    cancelButton.onClick = [this] { cancelAction(); };

    setVisible (false);
}

SaveAsInlinePanel::~SaveAsInlinePanel()
{
    // Lets go of the borrowed looks before any member is destroyed.
    saveButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void SaveAsInlinePanel::showWithText (const juce::String& text)
{
    nameEditor.setText (text, false);
    nameEditor.selectAll();
    // Visible first, since a component that is not showing cannot take the keyboard focus.
    setVisible (true);
    grabKeyboardFocus();
    nameEditor.grabKeyboardFocus();
}

void SaveAsInlinePanel::saveAction()
{
    // The text goes out as typed, even when empty or blank; checking it is up to the receiver.
    if (onSave)
        onSave (nameEditor.getText());
}

void SaveAsInlinePanel::cancelAction()
{
    if (onCancel)
        onCancel();
    else
        setVisible (false);
}

void SaveAsInlinePanel::paint (juce::Graphics& g)
{
    inlinepanel::paintBackground (g);
    inlinepanel::paintOutline (g, *this);
}

void SaveAsInlinePanel::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Applied to the text already there as well, which a plain font change would leave at its old
    // size. At 200 by 100 pixels the font is 15 pixels high and the editor 120 by 20 at (40, 20).
    nameEditor.applyFontToAllText (vimbo::pixelFont (0.15f * h));
    nameEditor.setBounds ((int) (0.2f * w), (int) (0.2f * h), (int) (0.6f * w), (int) (0.2f * h));
    inlinepanel::placeButton (cancelButton, cancelLook, *this, 0.3f);
    inlinepanel::placeButton (saveButton, saveLook, *this, 0.5f);
}
