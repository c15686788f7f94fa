#include "processor/PluginProcessor.h"

namespace
{
    const juce::Identifier abSlotsType { "ABSlots" };
    const juce::Identifier midiMapType { "VIMBOMIDIMAP" };

    // The A/B slots and the MIDI map never travel in the state.
    void stripTransientChildren (juce::ValueTree& state)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            const auto type = state.getChild (i).getType();
            if (type == abSlotsType || type == midiMapType)
                state.removeChild (i, nullptr);
        }
    }
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateLock);
        state = parameters.copyState();
    }
    stripTransientChildren (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        if (xml->getTagName().equalsIgnoreCase (stateRootType))
        {
            xml->setTagName (stateRootType);
            auto state = juce::ValueTree::fromXml (*xml);
            stripTransientChildren (state);
            const juce::ScopedLock lock (stateLock);
            parameters.replaceState (state);
        }
    }

    modRoutingDirty.store (true);
    stateRestored.store (true);
}

void PluginProcessor::saveDefaultSize (float, float)
{
}
