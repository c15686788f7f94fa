#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class PluginProcessor;

namespace vimbo::test
{
    // A state block around the given XML text: magic, length, text, zero byte.
    juce::MemoryBlock makeBlock (const juce::String& xmlText);

    // The processor's saved state block.
    juce::MemoryBlock saveState (PluginProcessor& processor);

    // The XML inside a state block, or nullptr.
    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block);

    void restoreState (PluginProcessor& processor, const juce::MemoryBlock& block);

    // Sets a parameter in its own units, as the host would.
    void setParameterValue (PluginProcessor& processor, const juce::String& id, float value);
    float getParameterValue (PluginProcessor& processor, const juce::String& id);

    // The IDs of the processor's parameters, in host order.
    juce::StringArray parameterIDsOf (const juce::AudioProcessor& processor);
}
