#include "MidiMap.h"

MidiMap::MidiMap (juce::AudioProcessorValueTreeState& parameterTree)
    : tree (parameterTree)
{
    for (auto& slot : ccToParameter)
        slot.store (-1);
}

void MidiMap::initialise()
{
    parameters.clearQuick();
    parameterIDs.clearQuick();
    parameterNames.clearQuick();

    for (auto* p : tree.processor.getParameters())
    {
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        {
            if (tree.getParameter (withID->paramID) == withID)
            {
                parameters.add (withID);
                parameterIDs.add (withID->paramID);
                parameterNames.add (withID->getName (1024));
            }
        }
    }

    dirty.store (false);
}

void MidiMap::saveCurrentIfDirty()
{
    dirty.exchange (false);
}

void MidiMap::handleControllerMessage (int controller, int value)
{
    if (controller < 0 || controller >= 128)
        return;

    const auto target = learnTarget.exchange (-1);
    if (target >= 0)
    {
        ccToParameter[(size_t) controller].store (target);
        dirty.store (true);
    }

    const auto index = ccToParameter[(size_t) controller].load();
    if (index >= 0 && index < parameters.size())
        if (auto* p = parameters.getUnchecked (index))
            p->setValueNotifyingHost ((float) value / 127.0f);
}
