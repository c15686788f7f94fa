#include "ToggleParameter.h"

ToggleParameter::ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue,
                                  const juce::AudioParameterBoolAttributes& attributes)
    : juce::AudioParameterBool (parameterID, parameterName, defaultValue, attributes)
{
    addListener (this);
}

ToggleParameter::~ToggleParameter()
{
    removeListener (this);
}

void ToggleParameter::parameterValueChanged (int, float newValue)
{
    if (newValue != getValue())
        hostOutOfStep.store (true, std::memory_order_relaxed);
}
