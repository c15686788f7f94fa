#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Two in-memory snapshots of the whole state (parameters, "EXTRA" entries,
// "MODMATRIX") for A/B comparison. Never saved; a new instance starts with
// both slots empty. Message thread; every sequence holds the processor's
// state lock, so a host save or restore never runs in the middle of one.
class ABSlotStore
{
public:
    ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& stateLock);

    // Switching stores the outgoing state in the active slot, then restores
    // the incoming one; a slot that never held a state is first filled with
    // the current one, so the first switch leaves the sound unchanged.
    void selectSlotA();
    void selectSlotB();
    bool isSlotAActive() const noexcept { return slotAActive; }

    // Stores the current state in the slot that is not active.
    void copyToInactiveSlot();

    void captureSlotIfEmpty (juce::ValueTree& slot, bool& captured);
    void restoreSlot (const juce::ValueTree& slot);
    void storeActiveSlot();

private:
    juce::ValueTree snapshot() const { return parameters.copyState(); }

    juce::AudioProcessorValueTreeState& parameters;
    juce::CriticalSection& lock;
    juce::ValueTree slotA, slotB;
    bool slotAActive = true;
    bool slotACaptured = false;
    bool slotBCaptured = false;
};
