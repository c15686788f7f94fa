#pragma once

#include <juce_core/juce_core.h>

// The plug-in's fixed vocabulary: parameter IDs, modulation names, note-value
// names, folder names and the keys of the "EXTRA" state entries. Built once when
// the plug-in is loaded and only read afterwards.

#define VIMBO_FIXED_PARAM(id, ...) extern const juce::String id;
#include "FixedParameterList.inc"
#undef VIMBO_FIXED_PARAM

namespace FixedParam
{
    // Position of each fixed parameter in host order; also its slot in the
    // processor's value cache.
    enum Index : int
    {
#define VIMBO_FIXED_PARAM(id, ...) id,
#include "FixedParameterList.inc"
#undef VIMBO_FIXED_PARAM
        count
    };
}

constexpr int numFixedParameters = FixedParam::count;
constexpr int numModAmountParameters = 209;
constexpr int numParameters = numFixedParameters + numModAmountParameters;

extern const juce::StringArray modSourceNames;        // 15, index 0 = "None"
extern const juce::StringArray modTargetNames;        // 44, index 0 = "None"
extern const juce::StringArray noteValueNames;        // 30 synced-rate names
extern const juce::StringArray noteValueNamesByLength; // 21, longest first
extern const juce::StringArray moduleGroupNames;      // modules with several pages

extern const juce::String productName;
extern const juce::String productFolderName;
extern const juce::String stateRootType;
extern const juce::String presetFileExtension;
extern const juce::String extraStateType;
extern const juce::String invalidValue;

// Keys of the "EXTRA" state entries.
extern const juce::String tk_vmb_version;
extern const juce::String tk_vmb_presetindex;
extern const juce::String tk_vmb_reddotstate;
extern const juce::String tk_vmb_height;
extern const juce::String tk_vmb_width;
extern const juce::String tk_vmb_presetname;
extern const juce::String tk_vmb_theme_btn;
extern const juce::String tk_vmb_globaltheme_opt;
extern const juce::String tk_vmb_vcosw_opt;
extern const juce::String tk_vmb_vcfsw_opt;
extern const juce::String tk_vmb_egsw_opt;
extern const juce::String tk_vmb_lfosw_opt;
