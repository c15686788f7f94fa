#pragma once

// The name entry inside the preset browser: a one-line editor with a save
// and a cancel button. Return saves, Escape cancels.

#include "controls/looks/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SaveAsInlinePanel : public juce::Component,
                          public juce::TextEditor::Listener
{
public:
    SaveAsInlinePanel();
    ~SaveAsInlinePanel() override;

    // Sets the text without a change message, selects all of it, shows the
    // panel and gives the keyboard focus to it and then to the editor.
    void showWithText (const juce::String& text);

    // What the save and cancel buttons do; Return and Escape in the editor too.
    void saveAction();
    void cancelAction();

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextEditor nameEditor { juce::String(), 0 };
    LAFs::ButtonLAF saveLook { 22, false };
    LAFs::ButtonLAF cancelLook { 22, false };
    juce::ToggleButton saveButton;
    juce::ToggleButton cancelButton;

    std::function<void (juce::String)> onSave;
    // Without it, cancel hides the panel.
    std::function<void()> onCancel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveAsInlinePanel)
};
