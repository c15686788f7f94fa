#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The state block hosts and preset files hold: the parameter tree "VIMBO"
// ("PARAM", "EXTRA" and "MODMATRIX" children) as XML in JUCE's binary
// wrapper. The A/B slots and the MIDI map never travel in it.
class PluginState
{
public:
    // A copy of the tree taken under the state lock, without the transient
    // children.
    static void write (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
                       juce::MemoryBlock& destData);

    // The block's XML when its root is the state type in any letter case;
    // nothing for any other block, an empty or corrupt one included.
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes);

    // Replaces the tree with the state read: the transient children removed,
    // an attribute written twice kept once (the last, as a save writes it),
    // parameter values that are no number dropped (the parameter keeps its
    // default) and those outside their range held at its end. Afterwards
    // every parameter holds exactly its restored value. The caller holds the
    // state lock.
    static void replace (juce::AudioProcessorValueTreeState& parameters, juce::XmlElement& xml);
};
