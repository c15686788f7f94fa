#pragma once

#include <juce_core/juce_core.h>

// The knobs the editor can disable (Ctrl+Alt click): while a flag is off the
// dispatch sends the knob's replacement value instead of the parameter's.
// Flags are never saved; every one starts enabled.
enum KnobFlag : int
{
    vco1GainKnob, vco2GainKnob, vco3GainKnob, noiseLevelKnob, lfo1DepthKnob, lfo2DepthKnob, outputKnob,
    plateKnob, vcf1EnvKnob, vcf2EnvKnob, vcf1KeybKnob, vcf2KeybKnob, fmAmountKnob, noiseHpResKnob, noiseLpResKnob,
    numKnobEnableFlags
};

// Flag of a parameter ID, or -1 for an ID without one.
int findKnobEnableIndex (const juce::String& parameterID) noexcept;
