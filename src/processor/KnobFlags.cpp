/*
 * Finds a parameter ID's KnobFlag by linear search; the table's order must match the enum, because
 * the position found is returned as the flag.
 */
#include "KnobFlags.h"
#include "processor/parameters/ParameterIDs.h"

namespace
{
    // In flag order.
    const juce::String* const knobEnableIDs[numKnobEnableFlags] {
        &tk_vmb_vco1gain_s, &tk_vmb_vco2gain_s, &tk_vmb_vco3gain_s, &tk_vmb_noilevel_s,
        &tk_vmb_lfo1depth_s, &tk_vmb_lfo2depth_s, &tk_vmb_output_s, &tk_vmb_plate_s,
        &tk_vmb_vcf1env_s, &tk_vmb_vcf2env_s, &tk_vmb_vcf1keyb_s, &tk_vmb_vcf2keyb_s,
        &tk_vmb_vco1amtfm_s, &tk_vmb_noihpres_s, &tk_vmb_noilpres_s
    };
}

int findKnobEnableIndex (const juce::String& parameterID) noexcept
{
    // A flag added without its ID would leave a null pointer that this loop dereferences.
    for (int i = 0; i < numKnobEnableFlags; ++i)
        if (*knobEnableIDs[i] == parameterID)
            return i;
    return -1;
}
