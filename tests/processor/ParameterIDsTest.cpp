/*
 * Holds the name lists and fixed IDs of the parameters to values written out by hand here.
 * Positions count as much as the text, so order and size are checked too: the short lists in full,
 * the long target list by its size and some spot checks. The list ordered by note length is
 * checked by turning each name back into a number.
 */
#include "processor/parameters/ParameterIDs.h"

#include <gtest/gtest.h>

TEST (ParameterIDsNameLists, SourcesAndTargetsInIndexOrder)
{
    const juce::StringArray sources { "None", "EG1", "EG2", "EG3", "VELO", "WHEEL", "AT", "KB",
                                      "O2", "O3", "ARP", "LFO1", "LFO2", "BREATH", "POLYAT" };
    EXPECT_EQ (modSourceNames, sources);

    // The size comes first and is fatal, so no spot check reads past a list of another length.
    ASSERT_EQ (modTargetNames.size(), 44);
    const std::pair<int, const char*> spotChecks[] {
        { 0, "None" }, { 2, "O1TuneLIN" }, { 11, "VCO2 AM" }, { 17, "VCA OUT" }, { 21, "VCF1 EG AMT" },
        { 25, "VCF2 EG AMT" }, { 26, "FM Amt" }, { 27, "LFO2 AM" }, { 28, "LFO1 AM" }, { 34, "Noise HPRes" },
        { 39, "VCO3 Tune" }, { 42, "EG3 Dec" }, { 43, "M Tune" }
    };
    for (const auto& [index, name] : spotChecks)
        EXPECT_EQ (modTargetNames[index], juce::String (name)) << index;
}

TEST (ParameterIDsNameLists, NoteValueNames)
{
    ASSERT_EQ (noteValueNames.size(), 30);
    EXPECT_EQ (noteValueNames.joinIntoString (","),
               "8,8D,8T,4,4D,4T,2,2D,2T,1/1,1/1D,1/1T,1/2,1/2D,1/2T,1/4,1/4D,1/4T,1/8,1/8D,1/8T,"
               "1/16,1/16D,1/16T,1/32,1/32D,1/32T,1/64,1/64D,1/64T");

    ASSERT_EQ (noteValueNamesByLength.size(), 21);
    EXPECT_EQ (noteValueNamesByLength[0], "1/1D");
    EXPECT_EQ (noteValueNamesByLength[20], "1/64T");

    // Ordered by note length, longest first.
    auto lengthOf = [] (const juce::String& name)
    {
        // The integer parse stops at the suffix, so "1/8T" gives 1 / 8 and then two thirds of it,
        // 0.0833; "1/8D" gives 0.1875.
        const double base = 1.0 / name.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        return name.endsWith ("D") ? base * 1.5 : name.endsWith ("T") ? base * 2.0 / 3.0 : base;
    };
    // Strictly falling lengths also rule out a name that appears twice.
    for (int i = 1; i < noteValueNamesByLength.size(); ++i)
        EXPECT_GT (lengthOf (noteValueNamesByLength[i - 1]), lengthOf (noteValueNamesByLength[i])) << i;
}

TEST (ParameterIDsNameLists, SingleStringsAndExtraKeys)
{
    EXPECT_EQ (productName, "Vimbo");
    EXPECT_EQ (productFolderName, "VIMBO");
    EXPECT_EQ (stateRootType, "VIMBO");
    EXPECT_EQ (presetFileExtension, ".VMBPreset");
    EXPECT_EQ (extraStateType, "EXTRA");
    EXPECT_EQ (invalidValue, "INVALID");
    EXPECT_EQ (moduleGroupNames, juce::StringArray ({ "VCO", "VCF", "EG", "LFO" }));

    // Both arrays are read by the same index, so a new key needs its name at the same place.
    const juce::String* keys[] { &tk_vmb_version, &tk_vmb_presetindex, &tk_vmb_reddotstate, &tk_vmb_height,
                                 &tk_vmb_width, &tk_vmb_presetname, &tk_vmb_theme_btn, &tk_vmb_globaltheme_opt,
                                 &tk_vmb_vcosw_opt, &tk_vmb_vcfsw_opt, &tk_vmb_egsw_opt, &tk_vmb_lfosw_opt };
    const char* names[] { "tk_vmb_version", "tk_vmb_presetindex", "tk_vmb_reddotstate", "tk_vmb_height",
                          "tk_vmb_width", "tk_vmb_presetname", "tk_vmb_theme_btn", "tk_vmb_globaltheme_opt",
                          "tk_vmb_vcosw_opt", "tk_vmb_vcfsw_opt", "tk_vmb_egsw_opt", "tk_vmb_lfosw_opt" };
    for (size_t i = 0; i < std::size (keys); ++i)
        EXPECT_EQ (*keys[i], juce::String (names[i]));
}

TEST (ParameterIDsNameLists, FixedIDsCarryTheirOwnNameAndTheMasterTuneTheLongWord)
{
    EXPECT_EQ (tk_vimbo_mtune_s, "tk_vimbo_mtune_s");
    EXPECT_EQ (tk_vmb_vco1fm_s, "tk_vmb_vco1fm_s");
    EXPECT_EQ (FixedParam::tk_vmb_infodump_b, 0);
    EXPECT_EQ (FixedParam::tk_vmb_os_b, 96);
    // The enumeration starts at 0, so the count is the last index, 96, plus one.
    EXPECT_EQ (numFixedParameters, 97);
}
