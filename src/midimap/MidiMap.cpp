/*
 * Connects MIDI controllers to plugin parameters. initialise lists the parameters and loads a
 * saved map; after that, a controller number looks up a parameter index in ccToParameter, where -1
 * means unmapped. Arming a learn target makes the next suitable controller message claim that
 * parameter. Slots, learn target and dirty flag are atomics, while the parameter lists are plain
 * arrays that must not be rebuilt during message handling.
 */
#include "MidiMap.h"

MidiMap::MidiMap (juce::AudioProcessorValueTreeState& parameterTree)
    : valueTreeState (parameterTree)
{
    for (auto& slot : ccToParameter)
        slot.store (-1, std::memory_order_relaxed);
}

void MidiMap::initialise()
{
    parameters.clearQuick();
    parameterIDs.clearQuick();
    parameterNames.clearQuick();

    for (auto* p : valueTreeState.processor.getParameters())
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        {
            // Parameters the tree does not own are skipped, so an index here is a position in
            // these three parallel lists and can differ from the processor's own numbering.
            if (valueTreeState.getParameter (withID->paramID) == withID)
            {
                parameters.add (withID);
                parameterIDs.add (withID->paramID);
                parameterNames.add (withID->getName (256));
            }
        }
    }

    const auto current = getCurrentMapFile();
    const auto fallback = getDefaultMapFile();

    if (current.existsAsFile())
        loadFromFile (current);
    else if (fallback.existsAsFile())
        loadFromFile (fallback);

    dirty.store (false);
}

// Channel mode controllers cannot be learned, though an existing mapping for them still applies. A
// learned message falls through to the lookup and moves its new parameter at once: 127 sets 1.0,
// 64 about 0.504.
void MidiMap::handleControllerMessage (int controller, int value)
{
    // The unsigned cast turns negative numbers into large ones, so one comparison rejects both
    // ends.
    if ((unsigned int) controller >= (unsigned int) numControllers)
        return;

    auto& slot = ccToParameter[(size_t) controller];

    // Taken with one exchange, so a target armed meanwhile is never lost.
    if (controller < firstChannelModeController && learnTarget.load (std::memory_order_relaxed) >= 0)
    {
        const auto target = learnTarget.exchange (-1, std::memory_order_relaxed);
        // A cancel between the load and the exchange yields -1 here, and the old mapping must then
        // stay.
        if (target >= 0)
        {
            slot.store (target, std::memory_order_relaxed);
            dirty.store (true);
        }
    }

    const auto index = slot.load (std::memory_order_relaxed);
    // Learn targets are stored without an upper bound check, so the range is checked here.
    if (index >= 0 && index < parameters.size())
        if (auto* parameter = parameters.getUnchecked (index))
            parameter->setValueNotifyingHost ((float) value / 127.0f);
}

void MidiMap::setLearnTarget (int parameterIndex)
{
    learnTarget.store (parameterIndex < 0 ? -1 : parameterIndex, std::memory_order_relaxed);
}

void MidiMap::cancelLearn()
{
    learnTarget.store (-1, std::memory_order_relaxed);
}

bool MidiMap::isLearnTarget (int parameterIndex) const
{
    return parameterIndex >= 0 && learnTarget.load (std::memory_order_relaxed) == parameterIndex;
}

void MidiMap::removeParameter (int parameterIndex)
{
    if (parameterIndex < 0)
        return;

    bool changed = false;
    for (auto& slot : ccToParameter)
    {
        int32_t expected = parameterIndex;
        // The exchange stands left of the || so that it runs for each slot even after a first hit;
        // several controllers may share one parameter. Only a slot still holding this index is
        // cleared.
        changed = slot.compare_exchange_strong (expected, -1, std::memory_order_relaxed) || changed;
    }

    if (changed)
        dirty.store (true);
}

void MidiMap::clearAll()
{
    for (auto& slot : ccToParameter)
        slot.store (-1, std::memory_order_relaxed);
}

void MidiMap::clearAllAndMarkDirty()
{
    clearAll();
    dirty.store (true);
}

// With several controllers on one parameter, the lowest number is returned.
int MidiMap::getCcForParameter (int parameterIndex) const
{
    if (parameterIndex < 0)
        return -1;

    for (int cc = 0; cc < numControllers; ++cc)
        if (ccToParameter[(size_t) cc].load (std::memory_order_relaxed) == parameterIndex)
            return cc;

    return -1;
}

juce::Array<std::pair<int, int>> MidiMap::getMappings() const
{
    juce::Array<std::pair<int, int>> mappings;
    for (int cc = 0; cc < numControllers; ++cc)
    {
        const int index = ccToParameter[(size_t) cc].load (std::memory_order_relaxed);
        if (index >= 0)
            mappings.add ({ cc, index });
    }
    return mappings;
}

int MidiMap::indexOfParameter (const juce::String& parameterID) const
{
    return parameterIDs.indexOf (parameterID);
}

juce::String MidiMap::getParameterName (int parameterIndex) const
{
    return parameterNames[parameterIndex];
}

juce::String MidiMap::getParameterID (int parameterIndex) const
{
    return parameterIDs[parameterIndex];
}

void MidiMap::saveCurrentIfDirty()
{
    // The flag is cleared before writing, so a change made during the save marks the map dirty
    // again. A failed save restores it for a later attempt.
    if (dirty.exchange (false) && ! saveToFile (getCurrentMapFile()))
        dirty.store (true);
}
