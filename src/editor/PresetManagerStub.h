#pragma once

// Stands in for the preset browser in the main panel until it lands: the
// flags, parts and calls the window and the main panel use, and no mouse
// handling, so clicks reach the controls beneath its rectangle.

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

class PresetManagerStub : public juce::Component
{
public:
    explicit PresetManagerStub (PluginProcessor& processor);

    // Set when a preset was shown; the window clears it and the mark once more.
    bool clearMarkOnNextPaint = false;
    // Set when a preset was shown; the main panel clears it and refreshes.
    bool presetShownFlag = true;

    // Clears the unsaved-changes mark in the state and in the processor.
    void clearRedDotState();

    // The browser is open while its Close button shows; opening or closing
    // it hides every inline panel.
    void setBrowserVisible (bool show);
    bool isBrowserVisible() const noexcept { return closeButton.isVisible(); }

    // Shows the name the state records in the name bar.
    void refreshPresetNameFromState();

    juce::TextButton nameButton, closeButton;
    juce::Component overwritePanel, deletePanel, renameWarningPanel, saveAsPanel, renamePanel;

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerStub)
};
