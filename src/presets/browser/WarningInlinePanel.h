#pragma once

// A question or a refusal inside the preset browser: a message with a
// confirm button and, unless it only informs, a cancel button.

#include "controls/looks/ButtonLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class WarningInlinePanel : public juce::Component
{
public:
    WarningInlinePanel();
    ~WarningInlinePanel() override;

    // Message only: the cancel button hides and the confirm button centres.
    void setMessageOnly (bool shouldShowMessageOnly);
    bool isMessageOnly() const noexcept { return messageOnly; }

    // Shows the panel with this text.
    void showMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    void paint (juce::Graphics&) override;
    void resized() override;

    LAFs::ButtonLAF confirmLook { 22, false };
    LAFs::ButtonLAF cancelLook { 22, false };
    juce::ToggleButton confirmButton;
    juce::ToggleButton cancelButton;

    std::function<void()> onConfirm;
    // Without it, cancel hides the panel.
    std::function<void()> onCancel;

private:
    juce::String message;
    bool messageOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WarningInlinePanel)
};
