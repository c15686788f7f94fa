#include "processor/PluginProcessor.h"
#include "processor/parameters/FixedParameters.h"

namespace
{
    // Parameters whose knob can be muted from the editor, in flag order.
    const juce::String* const knobEnableIDs[PluginProcessor::numKnobEnableFlags] {
        &tk_vmb_vco1gain_s, &tk_vmb_vco2gain_s, &tk_vmb_vco3gain_s, &tk_vmb_noilevel_s,
        &tk_vmb_lfo1depth_s, &tk_vmb_lfo2depth_s, &tk_vmb_output_s, &tk_vmb_plate_s,
        &tk_vmb_vcf1env_s, &tk_vmb_vcf2env_s, &tk_vmb_vcf1keyb_s, &tk_vmb_vcf2keyb_s,
        &tk_vmb_vco1amtfm_s, &tk_vmb_noihpres_s, &tk_vmb_noilpres_s
    };
}

int findKnobEnableIndex (const juce::String& parameterID) noexcept
{
    for (int i = 0; i < PluginProcessor::numKnobEnableFlags; ++i)
        if (*knobEnableIDs[i] == parameterID)
            return i;
    return -1;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const int index = findFixedParameterIndex (parameterID);
    if (index >= 0)
        cachedValue[(size_t) index].store (newValue, std::memory_order_relaxed);

    if (isTimerRunning (0))
        pendingPresetModified.store (1);

    if (index == FixedParam::tk_vmb_os_b)
        osSettingsChanged.store (true);

    if (index == FixedParam::tk_vmb_plate_s)
        reverb.setParameter (isKnobEnabled (parameterID) ? newValue : 0.0f);
}

void PluginProcessor::setKnobEnabled (const juce::String& parameterID, bool enabled)
{
    const int flag = findKnobEnableIndex (parameterID);
    if (flag < 0)
        return;

    knobEnabled[(size_t) flag].store (enabled);

    const int index = findFixedParameterIndex (parameterID);
    if (index >= 0)
        parameterChanged (parameterID, getCachedValue (index));
}

bool PluginProcessor::isKnobEnabled (const juce::String& parameterID) const
{
    const int flag = findKnobEnableIndex (parameterID);
    return flag < 0 || knobEnabled[(size_t) flag].load();
}
