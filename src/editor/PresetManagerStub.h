#pragma once

// Stands in for the preset browser in the main panel until it lands: the
// flag and the calls the window uses, and no mouse handling, so clicks reach
// the controls beneath its rectangle.

#include <juce_gui_basics/juce_gui_basics.h>

class PluginProcessor;

class PresetManagerStub : public juce::Component
{
public:
    explicit PresetManagerStub (PluginProcessor& processor);

    // Set when a preset was shown; the window clears it and the mark once more.
    bool clearMarkOnNextPaint = false;

    // Clears the unsaved-changes mark in the state and in the processor.
    void clearRedDotState();

    bool isBrowserVisible() const noexcept { return false; }
    void refreshPresetNameFromState() {}

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerStub)
};
