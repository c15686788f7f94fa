/*
 * Pins down the strings and the order that ModTargetTable and its key functions produce, since
 * parameter IDs are built from them and a changed key would no longer find its parameter.
 */
#include "processor/state/ModTargetTable.h"

#include <gtest/gtest.h>

TEST (ModTargetTableKeys, KeyRuleAndAmountIDs)
{
    // Each run of characters other than letters and digits becomes one underscore, so "x-+y" gives
    // "x_y".
    const std::pair<const char*, const char*> keyCases[] {
        { "VCO1 Tune", "VCO1_Tune" }, { "VCF1 EG AMT", "VCF1_EG_AMT" }, { "M Tune", "M_Tune" },
        { "A  B", "A_B" }, { "O1TuneLIN", "O1TuneLIN" }, { "x-+y", "x_y" }
    };
    for (const auto& [name, key] : keyCases)
        EXPECT_EQ (makeModKey (name), juce::String (key)) << name;

    // The raw form replaces character by character: two spaces stay two underscores.
    EXPECT_EQ (makeRawModKey ("A  B"), "A__B");
    EXPECT_EQ (makeModAmountID ("VELO", "VCA OUT"), "vmb_amt_VELO__VCA_OUT");
    EXPECT_EQ (makeModAmountID ("LFO1", "VCO1 Tune"), "vmb_amt_LFO1__VCO1_Tune");
}

TEST (ModTargetTable, TargetsPerSource)
{
    const ModTargetTable table;
    EXPECT_EQ (table.getNumRoutes(), 209);
    EXPECT_TRUE (table.getTargets ("None").isEmpty());
    EXPECT_TRUE (table.getTargets ("O2").isEmpty());
    EXPECT_TRUE (table.getTargets ("O3").isEmpty());
    // Lookup is case-sensitive, and an unknown name gives an empty list.
    EXPECT_TRUE (table.getTargets ("lfo1").isEmpty());
    ASSERT_EQ (table.getTargets ("LFO1").size(), 26);
    EXPECT_EQ (table.getTargets ("LFO1")[0], "VCO1 Tune");

    // The table has its own source order, different from the name list that pushes follow.
    const juce::StringArray order { "VELO", "LFO1", "LFO2", "AT", "WHEEL", "EG1", "BREATH", "EG2", "EG3", "ARP", "KB", "POLYAT" };
    juce::StringArray seen;
    for (const auto& r : table.routes())
        seen.add (r.source);
    EXPECT_EQ (seen, order);
}
