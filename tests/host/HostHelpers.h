#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vimbo::host
{
    // The Vimbo.vst3 bundle next to the build's binary.
    juce::File bundle();

    // Loads the plug-in the way a DAW does, through JUCE's VST3 hosting.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double sampleRate, int blockSize);

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    // The host keeps a VST3 plug-in's state as its component and controller
    // blobs; the component blob is the plug-in's own state block followed by
    // the wrapper's private trailer.
    juce::MemoryBlock pluginBlockOf (const juce::MemoryBlock& hostState);
    juce::MemoryBlock hostStateWith (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlock);
}
