#pragma once

// The main panel: everything in the window apart from the window's header
// buttons. It paints nothing itself; the window draws its background and
// page images behind it.

#include <juce_gui_basics/juce_gui_basics.h>

#include "PresetManagerStub.h"

class PluginProcessor;

class PluginGUI : public juce::Component
{
public:
    explicit PluginGUI (PluginProcessor& processor);
    ~PluginGUI() override;

    void resized() override;

    // Shows the oversampling button only while no forced mode is set.
    void updateOsButtonVisibility();

    // The rate knobs' mapping and texts after a preset was shown.
    void refreshRateKnobs();

    // The background and the page images the window paints.
    juce::Image backgroundImage;
    juce::Image vcoPage2Image;
    juce::Image vcoPage3Image;
    juce::Image vcfPage2Image;

    juce::Slider vcoPageSelector;
    juce::Slider vcfPageSelector;

    PresetManagerStub presetManager;

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
