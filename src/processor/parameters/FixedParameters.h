#pragma once

#include "ParameterIDs.h"
#include "ValueTexts.h"

#include <array>

enum class ParameterKind { Switch, Float };

// One row of the fixed-parameter layout.
struct FixedParameterSpec
{
    const juce::String& id;
    const char* name;
    ParameterKind kind;
    float start, end, interval, skew;
    float initialValue;
    ValueTextRule valueText;
    TextValueRule textValue;
};

// The 97 fixed parameters in host order.
const std::array<FixedParameterSpec, numFixedParameters>& getFixedParameterSpecs();

// Index of a fixed parameter ID, or -1 for any other string.
int findFixedParameterIndex (const juce::String& parameterID) noexcept;
