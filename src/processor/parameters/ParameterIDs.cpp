/*
 * Defines the shared constants: parameter IDs generated from the fixed-parameter list, then the
 * name lists and state keys written out by hand. Including the header matters for linkage too,
 * since a namespace-scope const without a prior extern declaration would be private to this file.
 */
#include "ParameterIDs.h"

// The identifier itself becomes the ID text, so renaming a list entry changes the parameter's ID.
// The other columns are dropped here.
#define VIMBO_FIXED_PARAM(id, ...) const juce::String id { #id };
#include "FixedParameterList.inc"
#undef VIMBO_FIXED_PARAM

const juce::StringArray modSourceNames {
    "None", "EG1", "EG2", "EG3", "VELO", "WHEEL", "AT", "KB",
    "O2", "O3", "ARP", "LFO1", "LFO2", "BREATH", "POLYAT"
};

const juce::StringArray modTargetNames {
    "None",        "VCO1 Tune",   "O1TuneLIN",   "VCO1 Gain",   "VCO1 Wave",
    "VCO1 PWM",    "VCO1 AM",     "VCO2 Tune",   "VCO2 Gain",   "VCO2 Wave",
    "VCO2 PWM",    "VCO2 AM",     "VCO3 Gain",   "Noise LVL",   "Noise HPF",
    "Noise LPF",   "Noise Pan",   "VCA OUT",     "VCF1 Freq",   "VCF1 Res",
    "VCF1 Pan",    "VCF1 EG AMT", "VCF2 Freq",   "VCF2 Res",    "VCF2 Pan",
    "VCF2 EG AMT", "FM Amt",      "LFO2 AM",     "LFO1 AM",     "EG1 AM",
    "EG2 AM",      "EG3 AM",      "LFO1 RATE",   "LFO2 RATE",   "Noise HPRes",
    "Noise LPRes", "EG1 Att",     "EG2 Att",     "EG3 Att",     "VCO3 Tune",
    "EG1 Dec",     "EG2 Dec",     "EG3 Dec",     "M Tune"
};

// Every length appears as plain, dotted, triplet, so index modulo 3 gives the variant: 15 is 1/4,
// 16 is 1/4D, 17 is 1/4T.
const juce::StringArray noteValueNames {
    "8", "8D", "8T", "4", "4D", "4T", "2", "2D", "2T",
    "1/1",  "1/1D",  "1/1T",  "1/2",  "1/2D",  "1/2T",  "1/4",  "1/4D",  "1/4T",
    "1/8",  "1/8D",  "1/8T",  "1/16", "1/16D", "1/16T", "1/32", "1/32D", "1/32T",
    "1/64", "1/64D", "1/64T"
};

// The last 21 names above, sorted by duration. A dot multiplies by 3/2 and a triplet by 2/3, which
// puts 1/2D (0.75) ahead of 1/1T (0.667). Indices don't carry over between the lists: 1/4 is 15
// there and 7 here.
const juce::StringArray noteValueNamesByLength {
    "1/1D", "1/1", "1/2D", "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8",
    "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64", "1/64T"
};

const juce::StringArray moduleGroupNames { "VCO", "VCF", "EG", "LFO" };

const juce::String productName { "Vimbo" };
const juce::String productFolderName { "VIMBO" };
const juce::String stateRootType { "VIMBO" };
const juce::String presetFileExtension { ".VMBPreset" };
const juce::String extraStateType { "EXTRA" };
const juce::String invalidValue { "INVALID" };

// Unlike the parameter IDs, these texts are typed separately from their identifiers, so renaming a
// constant leaves its key unchanged.
const juce::String tk_vmb_version { "tk_vmb_version" };
const juce::String tk_vmb_presetindex { "tk_vmb_presetindex" };
const juce::String tk_vmb_reddotstate { "tk_vmb_reddotstate" };
const juce::String tk_vmb_height { "tk_vmb_height" };
const juce::String tk_vmb_width { "tk_vmb_width" };
const juce::String tk_vmb_presetname { "tk_vmb_presetname" };
const juce::String tk_vmb_theme_btn { "tk_vmb_theme_btn" };
const juce::String tk_vmb_globaltheme_opt { "tk_vmb_globaltheme_opt" };
const juce::String tk_vmb_vcosw_opt { "tk_vmb_vcosw_opt" };
const juce::String tk_vmb_vcfsw_opt { "tk_vmb_vcfsw_opt" };
const juce::String tk_vmb_egsw_opt { "tk_vmb_egsw_opt" };
const juce::String tk_vmb_lfosw_opt { "tk_vmb_lfosw_opt" };
