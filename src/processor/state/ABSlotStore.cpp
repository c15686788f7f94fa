#include "ABSlotStore.h"

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree, juce::CriticalSection& stateLock)
    : parameters (parameterTree), lock (stateLock)
{
}

void ABSlotStore::selectSlotA() { select (true); }
void ABSlotStore::selectSlotB() { select (false); }

void ABSlotStore::select (bool wantA)
{
    const juce::ScopedLock scopedLock (lock);

    if (slotAActive == wantA)
        return;

    auto& leaving = wantA ? slotB : slotA;
    auto& entering = wantA ? slotA : slotB;
    auto& enteringCaptured = wantA ? slotACaptured : slotBCaptured;

    leaving = parameters.copyState();
    slotAActive = wantA;

    if (! enteringCaptured)
    {
        entering = parameters.copyState();
        enteringCaptured = true;
    }

    parameters.replaceState (entering.createCopy());
}

void ABSlotStore::copyToInactiveSlot()
{
    const juce::ScopedLock scopedLock (lock);

    if (slotAActive)
    {
        slotB = parameters.copyState();
        slotBCaptured = true;
    }
    else
    {
        slotA = parameters.copyState();
        slotACaptured = true;
    }
}
