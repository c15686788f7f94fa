#include "ABSlotStore.h"

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& stateLock)
    : parameters (parameterTree), lock (stateLock)
{
}

void ABSlotStore::captureSlotIfEmpty (juce::ValueTree& slot, bool& captured)
{
    const juce::ScopedLock scopedLock (lock);
    if (! captured)
    {
        slot = snapshot();
        captured = true;
    }
}

void ABSlotStore::restoreSlot (const juce::ValueTree& slot)
{
    const juce::ScopedLock scopedLock (lock);
    // A copy, so later edits never reach the stored snapshot.
    parameters.replaceState (slot.createCopy());
}

void ABSlotStore::storeActiveSlot()
{
    const juce::ScopedLock scopedLock (lock);
    (slotAActive ? slotA : slotB) = snapshot();
    (slotAActive ? slotACaptured : slotBCaptured) = true;
}

void ABSlotStore::copyToInactiveSlot()
{
    const juce::ScopedLock scopedLock (lock);
    (slotAActive ? slotB : slotA) = snapshot();
    (slotAActive ? slotBCaptured : slotACaptured) = true;
}

void ABSlotStore::selectSlotA()
{
    const juce::ScopedLock scopedLock (lock);
    if (slotAActive)
        return;

    storeActiveSlot();
    slotAActive = true;
    captureSlotIfEmpty (slotA, slotACaptured);
    restoreSlot (slotA);
}

void ABSlotStore::selectSlotB()
{
    const juce::ScopedLock scopedLock (lock);
    if (! slotAActive)
        return;

    storeActiveSlot();
    slotAActive = false;
    captureSlotIfEmpty (slotB, slotBCaptured);
    restoreSlot (slotB);
}
