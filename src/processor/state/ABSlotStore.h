#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Two in-memory copies of the parameter state for A/B comparison. Never saved.
class ABSlotStore
{
public:
    ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& stateLock);

    void selectSlotA();
    void selectSlotB();
    bool isSlotAActive() const noexcept { return slotAActive; }
    void copyToInactiveSlot();

private:
    void select (bool slotA);

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& lock;
    juce::ValueTree slotA, slotB;
    bool slotAActive = true;
    bool slotACaptured = false;
    bool slotBCaptured = false;
};
