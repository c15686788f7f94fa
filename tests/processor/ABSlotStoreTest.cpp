/*
 * Switches a processor between its two sound slots and compares whole saved states, so any setting
 * lost or changed by a switch shows up. Leaving a slot stores the live state in it, and entering a
 * slot that holds a snapshot restores that snapshot. A slot not filled yet takes over the current
 * sound instead. Slots belong to the instance and are not part of what it saves.
 */
#include "helpers/StateBlocks.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    float tune (PluginProcessor& p) { return getParameterValue (p, tk_vmb_vco1tune_s); }
}

TEST (ABSlotStore, SelectingTheActiveSlotDoesNothing)
{
    PluginProcessor p;
    setParameterValue (p, tk_vmb_vco1tune_s, 5.0f);
    p.getUndoManager().beginNewTransaction();
    // Gives the undo history something to hold. A switch empties that history, so finding it
    // intact afterwards proves that none took place.
    p.setExtraProperty (7, tk_vmb_vcosw_opt, extraStateType);

    p.abSlots.selectSlotA();
    EXPECT_TRUE (p.abSlots.isSlotAActive());
    EXPECT_EQ (tune (p), 5.0f);
    EXPECT_TRUE (p.getUndoManager().canUndo()); // no restore happened
}

TEST (ABSlotStore, TheFirstSwitchKeepsTheSoundAndBothSlotsHoldIt)
{
    PluginProcessor p;
    setParameterValue (p, tk_vmb_vco1tune_s, 5.0f);
    p.setModConnected ("LFO2", "VCF2 Pan", true);
    const auto before = saveState (p);

    p.abSlots.selectSlotB();
    EXPECT_FALSE (p.abSlots.isSlotAActive());
    EXPECT_EQ (saveState (p), before);
    // Connecting the modulation was undoable, so the empty history comes from the switch: undo
    // cannot reach back across slots.
    EXPECT_FALSE (p.getUndoManager().canUndo());

    p.abSlots.selectSlotA();
    EXPECT_EQ (saveState (p), before);
}

TEST (ABSlotStore, EachSlotReturnsTheStateItWasLeftIn)
{
    PluginProcessor p;
    setParameterValue (p, tk_vmb_vco1tune_s, 5.0f);
    p.setExtraProperty ("a", tk_vmb_presetname, extraStateType);
    const auto stateA = saveState (p);

    p.abSlots.selectSlotB();
    setParameterValue (p, tk_vmb_vco1tune_s, -12.0f);
    p.setExtraProperty ("b", tk_vmb_presetname, extraStateType);
    p.setModConnected ("WHEEL", "FM Amt", true);
    const auto stateB = saveState (p);

    p.abSlots.selectSlotA();
    EXPECT_EQ (saveState (p), stateA);
    EXPECT_EQ (tune (p), 5.0f);
    EXPECT_FALSE (p.isModConnected ("WHEEL", "FM Amt"));
    EXPECT_FALSE (p.getUndoManager().canUndo());

    p.abSlots.selectSlotB();
    EXPECT_EQ (saveState (p), stateB);
    EXPECT_EQ (tune (p), -12.0f);
    EXPECT_TRUE (p.isModConnected ("WHEEL", "FM Amt"));

    // Edits after a restore never reach the stored snapshot.
    setParameterValue (p, tk_vmb_vco1tune_s, 30.0f);
    p.abSlots.selectSlotA();
    p.abSlots.selectSlotB();
    EXPECT_EQ (tune (p), 30.0f);
}

TEST (ABSlotStore, CopyToTheInactiveSlotMakesTheNextSwitchSilent)
{
    PluginProcessor p;
    // Visiting both slots first leaves an older snapshot in B, so the copy has to replace one and
    // not just fill an empty slot.
    p.abSlots.selectSlotB();
    p.abSlots.selectSlotA();

    setParameterValue (p, tk_vmb_vco1tune_s, 9.0f);
    const auto live = saveState (p);
    p.abSlots.copyToInactiveSlot();
    EXPECT_TRUE (p.abSlots.isSlotAActive());
    EXPECT_EQ (saveState (p), live);

    p.abSlots.selectSlotB();
    EXPECT_EQ (saveState (p), live);
}

TEST (ABSlotStore, SlotsNeverTravelInTheState)
{
    PluginProcessor p;
    setParameterValue (p, tk_vmb_vco1tune_s, 5.0f);
    p.abSlots.selectSlotB();
    setParameterValue (p, tk_vmb_vco1tune_s, 6.0f);

    const auto xml = xmlOf (saveState (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("ABSlotStore"), nullptr);

    // A new instance starts with both slots empty: its first switch keeps its own sound.
    PluginProcessor q;
    restoreState (q, saveState (p));
    // In p, slot A holds 5 and the live state 6. Reading 6 after this switch shows that q received
    // only the live state.
    q.abSlots.selectSlotB();
    EXPECT_EQ (tune (q), 6.0f);
}
