#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginProcessor;

// The plug-in window. Holds a plain reference to the processor.
class PluginEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1033;
    static constexpr int designHeight = 654;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    PluginProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
