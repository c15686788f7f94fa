#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Controller number to parameter bindings with MIDI learn. Owned by the
// processor; the audio thread reads and binds controllers without a lock, so
// every field it shares with the editor is atomic.
class MidiMap
{
public:
    explicit MidiMap (juce::AudioProcessorValueTreeState& parameterTree);

    // Collects the tree's parameters, then loads the current map file (or the
    // default one). Called last by the processor's constructor.
    void initialise();

    // Writes the map to its current file when it changed since the last write.
    void saveCurrentIfDirty();

    // Audio thread: binds a pending learn target, then drives the mapped
    // parameter with value / 127.
    void handleControllerMessage (int controller, int value);

    std::atomic<bool> learnMode { false };
    juce::AudioProcessorValueTreeState& tree;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::StringArray parameterIDs;
    juce::StringArray parameterNames;
    std::array<std::atomic<int32_t>, 128> ccToParameter;
    std::atomic<int32_t> learnTarget { -1 };
    std::atomic<bool> dirty { false };
};
