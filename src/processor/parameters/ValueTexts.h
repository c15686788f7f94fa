#pragma once

#include <juce_core/juce_core.h>
#include <functional>

class PluginProcessor;

// Rules that turn a parameter value into its display text.
enum class ValueTextRule
{
    empty, onOff, xmodLin, classicStack,
    time, percent, signedPercent, panPercent, finePercent,
    wholeNumber, number, signedNumber, decibels, width, fmAmount,
    filterFrequency, noiseFrequency, arpRate, lfoRate
};

// Rules that turn typed text back into a parameter value.
enum class TextValueRule
{
    switchNumber, number, time, percent, negativeDecibels, width, fmAmount,
    frequency, arpRate, lfoRate
};

using ValueToTextFunction = std::function<juce::String (float value, int maximumLength)>;
using TextToValueFunction = std::function<float (const juce::String& text)>;

// The rate rules read the processor's cached sync switches; all others ignore it.
ValueToTextFunction makeValueToText (ValueTextRule rule, const PluginProcessor* processor);
TextToValueFunction makeTextToValue (TextValueRule rule, const PluginProcessor* processor);
