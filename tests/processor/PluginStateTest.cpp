/*
 * Checks how a processor's state travels as a block of bytes: four magic bytes, a little-endian
 * text length, one line of XML and a closing zero. The tests save one processor and restore into
 * another, or hand hand-written XML to a processor, then read parameters, extra properties and the
 * modulation matrix back. A second save is often compared byte for byte with the first, which also
 * catches differences in order or number format. Blocks that are refused must leave the state as
 * it was. The fixture at the end works on preset files instead, in a temporary home folder, and
 * checks how the default window size is patched into them.
 */
#include "helpers/StateBlocks.h"
#include "helpers/TestHome.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    // Moves every parameter away from its default and fills EXTRA and the matrix.
    void fillState (PluginProcessor& p)
    {
        // The seed is fixed, so each run gives the parameters the same values and a failure can be
        // repeated.
        juce::Random random (1234);
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());

        // The extras mix integers, doubles and a string. Comparing them as text later does not
        // depend on which type a reader gives back.
        p.setExtraProperty (1200, tk_vmb_width, extraStateType);
        p.setExtraProperty (700.0, tk_vmb_height, extraStateType);
        p.setExtraProperty ("Bass/Fat", tk_vmb_presetname, extraStateType);
        p.setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
        p.setExtraProperty (3.0, tk_vmb_egsw_opt, extraStateType);

        // The counter runs on across all sources, so every third entry is disconnected, starting
        // with the first: 0, 3 and 6 are off, while 1, 2, 4 and 5 are on. Both states therefore
        // occur in the saved matrix.
        int n = 0;
        for (const auto& source : p.modTargets.routes())
            for (const auto& entry : source.entries)
                p.setModConnected (source.source, entry.name, (n++ % 3) != 0);
        p.setLastSource ("POLYAT");
    }

    // What the single-line XML form puts before the root element.
    const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };

    // Cuts the XML text out of a block by skipping the 8 bytes of magic and length and leaving off
    // the closing zero. A block of 100 bytes gives the 91 bytes from offset 8. The block must hold
    // at least 9 bytes, as nothing is checked here.
    juce::String textOf (const juce::MemoryBlock& block)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    }
}

TEST (PluginState, TheBlockIsTheWrappedSingleLineXmlOfTheTree)
{
    PluginProcessor p;
    const auto block = saveState (p);
    // This has to stop the test on failure: the lines below index into the header and subtract 9
    // from an unsigned size.
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The stored length counts the text alone, without the 8 header bytes and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_TRUE (text.startsWith (declaration + "<VIMBO>")) << text.substring (0, 80);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = xmlOf (block);
    ASSERT_NE (xml, nullptr);
    // The children are counted by tag, so their order in the tree does not matter here.
    int params = 0, extras = 0, matrices = 0;
    for (auto* child : xml->getChildIterator())
    {
        params += child->hasTagName ("PARAM") ? 1 : 0;
        extras += child->hasTagName ("EXTRA") ? 1 : 0;
        matrices += child->hasTagName ("MODMATRIX") ? 1 : 0;
    }
    // The counts are exact. A change to the number of saved parameters or to the extras of the
    // Default preset needs new numbers here.
    EXPECT_EQ (params, 306);
    EXPECT_EQ (extras, 3); // the Default preset's name and size
    EXPECT_EQ (matrices, 1);
    // This pins the text form as well as the value: the id comes before the value, and a whole
    // number held as a double keeps its ".0".
    EXPECT_TRUE (text.contains ("<EXTRA id=\"tk_vmb_width\" value=\"1033.0\"/>"));
}

TEST (PluginState, EveryParameterExtraEntryAndConnectionSurvivesARoundTrip)
{
    PluginProcessor first;
    fillState (first);
    const auto block = saveState (first);

    // The second processor starts without the values set in the first, so whatever matches
    // afterwards has come through the block.
    PluginProcessor second;
    restoreState (second, block);

    int moved = 0;
    for (const auto& id : parameterIDsOf (first))
    {
        EXPECT_EQ (getParameterValue (second, id), getParameterValue (first, id)) << id;
        // getDefaultValue() is normalised to 0..1, while the values compared here are in plain
        // units, so the range converts the default first.
        moved += getParameterValue (second, id) != first.getValueTreeState().getParameterRange (id)
                                                      .convertFrom0to1 (first.getValueTreeState().getParameter (id)->getDefaultValue()) ? 1 : 0;
    }
    EXPECT_GT (moved, 250); // the round trip is not trivially one of defaults

    // These are the keys that fillState sets. A key added there is only compared one by one if it
    // is added here too.
    for (const auto* key : { &tk_vmb_width, &tk_vmb_height, &tk_vmb_presetname, &tk_vmb_reddotstate, &tk_vmb_egsw_opt })
        EXPECT_EQ (second.getExtraPropertyValue (*key, extraStateType).toString(),
                   first.getExtraPropertyValue (*key, extraStateType).toString()) << *key;

    // The routes of the first processor drive both lookups, so a source whose connections were
    // lost shows up as a difference in the lists.
    for (const auto& source : first.modTargets.routes())
        EXPECT_EQ (second.getConnectedTargetList (source.source), first.getConnectedTargetList (source.source));
    EXPECT_EQ (second.getLastSource(), "POLYAT");

    // Equal bytes mean that the order of children and the number formatting survive too, which the
    // single comparisons above cannot show.
    EXPECT_EQ (saveState (second), block);
}

// The writer escapes markup and control characters as entities and character
// references; the reader takes all of them back.
TEST (PluginState, TextWithMarkupAndControlCharactersSurvivesARoundTrip)
{
    // The name ends in a literal "&amp;" that must come back as five characters: a reader that
    // resolves entities twice would shorten it to "&". The raw line breaks and tab matter because
    // XML turns them into spaces inside an attribute unless they are written as character
    // references.
    const juce::String name ("Pads & <Warm> \"1\" 'x'\r\n\t;&amp;");
    PluginProcessor first;
    first.setExtraProperty (name, tk_vmb_presetname, extraStateType);

    PluginProcessor second;
    restoreState (second, saveState (first));
    EXPECT_EQ (second.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), name);
}

TEST (PluginState, TransientChildrenNeverTravelInEitherDirection)
{
    PluginProcessor p;
    auto& state = p.getValueTreeState().state;
    // The children go straight into the live tree, with no undo manager, so they leave no undo
    // step.
    state.appendChild (juce::ValueTree ("ABSlots"), nullptr);
    state.appendChild (juce::ValueTree ("VIMBOMIDIMAP"), nullptr);

    const auto saved = xmlOf (saveState (p));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getChildByName ("ABSlots"), nullptr);
    EXPECT_EQ (saved->getChildByName ("VIMBOMIDIMAP"), nullptr);
    EXPECT_TRUE (state.getChildWithName ("ABSlots").isValid()); // the live tree is untouched

    // The other direction: the block itself carries both children, and the reader has to drop
    // them.
    PluginProcessor q;
    restoreState (q, makeBlock ("<VIMBO><ABSlots/><VIMBOMIDIMAP><map cc=\"1\" param=\"tk_vmb_bypass_b\"/></VIMBOMIDIMAP>"
                                "<EXTRA id=\"tk_vmb_width\" value=\"900\"/></VIMBO>"));
    const auto& restored = q.getValueTreeState().state;
    EXPECT_FALSE (restored.getChildWithName ("ABSlots").isValid());
    EXPECT_FALSE (restored.getChildWithName ("VIMBOMIDIMAP").isValid());
    // The width shows that the block was accepted and only the two children were left out. A
    // refusal of the whole block would pass the two checks above as well.
    EXPECT_EQ ((int) q.getExtraPropertyValue (tk_vmb_width, extraStateType), 900);
}

TEST (PluginState, ARootInOtherLetterCaseIsAcceptedAndTheTreeKeepsItsType)
{
    PluginProcessor p;
    restoreState (p, makeBlock ("<vimbo><PARAM id=\"tk_vmb_vco1tune_s\" value=\"12.5\"/></vimbo>"));
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 12.5f);
    // The lower-case root only has to match on the way in. The live tree keeps its own type, so
    // the next save writes the upper-case tag again.
    EXPECT_EQ (p.getValueTreeState().state.getType().toString(), "VIMBO");
    EXPECT_TRUE (textOf (saveState (p)).contains ("<VIMBO>"));
}

TEST (PluginState, AnyOtherBlockLeavesTheStateUnchanged)
{
    PluginProcessor p;
    fillState (p);
    // This is the reference for the whole test: every refused block is followed by a save that
    // must equal it.
    const auto good = saveState (p);

    juce::Random random (99);
    // Makes n random bytes, optionally behind a valid header. For n = 5000 the header states 4991,
    // which agrees with the size, so only the text is left to be refused. With a header n must be
    // at least 9. The generator is shared, so the order of the calls decides the contents.
    auto randomBytes = [&random] (size_t n, bool header)
    {
        juce::MemoryBlock block (n);
        random.fillBitsRandomly (block.getData(), n);
        if (header)
        {
            auto* b = static_cast<uint8_t*> (block.getData());
            b[0] = 'V'; b[1] = 'C'; b[2] = '2'; b[3] = '!';
            const auto length = (uint32_t) (n - 9);
            std::memcpy (b + 4, &length, 4);
        }
        return block;
    };

    // Only the size is halved. The header still states the full length, which is now more than the
    // block holds.
    auto truncated = good;
    truncated.setSize (good.getSize() / 2);
    auto zeroLength = good;
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    // One changed byte is enough: the magic reads "XC2!" while the length and the text stay good.
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';

    // A well-formed block whose text ends in half a UTF-8 sequence.
    auto badUtf8 = makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\"/></VIMBO>!");
    // The last byte is the closing zero, so the one before it is the "!" at the end of the text.
    // 0xC3 opens a two-byte sequence whose second byte never comes.
    static_cast<uint8_t*> (badUtf8.getData())[badUtf8.getSize() - 2] = 0xC3;

    // The "@@" only holds the place of two bytes that cannot be written as valid text; they are
    // patched into the finished block, so the stated length stays right.
    auto overlongInstruction = makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\"/>@@?pi?>x</VIMBO>");
    {
        auto* b = static_cast<uint8_t*> (overlongInstruction.getData());
        const auto at = (size_t) (std::search (b, b + overlongInstruction.getSize(), "@@", &"@@"[2]) - b);
        // A decoder that takes the low bits without checking for overlong forms gets 0 from C0 and
        // 3C from BC, which together is "<". A search for a plain "<?" in the bytes would not find
        // this one.
        b[at] = 0xC0;
        b[at + 1] = 0xBC;
    }

    // The first cases fail on the wrapper, that is on size, magic or length. From "random with
    // header" on the wrapper is good and the text has to be refused. The name is printed when a
    // case fails.
    const std::pair<const char*, juce::MemoryBlock> blocks[] {
        { "empty", {} },
        { "four bytes", juce::MemoryBlock ("VC2!", 4) },
        { "header only", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "truncated", truncated },
        { "random", randomBytes (5000, false) },
        { "random with header", randomBytes (5000, true) },
        { "bad UTF-8", badUtf8 },
        { "another plug-in", makeBlock ("<OTHERSYNTH><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\"/></OTHERSYNTH>") },
        { "not XML", makeBlock ("just some text") },
        // JUCE's parser never returns from an instruction inside an element
        // that text follows.
        { "inner instruction", makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\"/><?pi?>x</VIMBO>") },
        // It reads past the end after an unfinished hexadecimal reference.
        { "unfinished reference", makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\"/>&#x") },
        // An overlong UTF-8 '<' (C0 BC) that decodes into an instruction.
        { "overlong instruction", overlongInstruction },
        // It recurses per level: deep enough, it overflows the stack.
        { "deeply nested", makeBlock ("<VIMBO>" + juce::String::repeatedString ("<a>", 200000) + "</VIMBO>") },
    };

    for (const auto& [name, block] : blocks)
    {
        // Both flags are cleared for each block, so finding them set afterwards proves that this
        // very call raised them. A refused block still has to signal a restore.
        p.stateRestored.store (false);
        p.modRoutingDirty.store (false);
        restoreState (p, block);
        EXPECT_EQ (saveState (p), good) << name;
        EXPECT_TRUE (p.stateRestored.load()) << name;
        EXPECT_TRUE (p.modRoutingDirty.load()) << name;
    }

    // A null pointer comes with a size of zero or less, and the call must return without touching
    // the data or the state.
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (nullptr, -5);
    EXPECT_EQ (saveState (p), good);
}

TEST (PluginState, AMissingMatrixIsAddedAndIsTheOnlyUndoStep)
{
    PluginProcessor p;
    restoreState (p, makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"3\"/></VIMBO>"));

    const auto matrix = p.getModMatrixTree();
    ASSERT_TRUE (matrix.isValid());
    // The block has no matrix, so the restore adds an empty one.
    EXPECT_EQ (matrix.getNumChildren(), 0);
    // Adding the matrix goes through the undo manager. One undo takes it away again, and nothing
    // may be left after that, so loading the rest of the block must not be in the history.
    ASSERT_TRUE (p.getUndoManager().canUndo());
    p.getUndoManager().undo();
    EXPECT_FALSE (p.getModMatrixTree().isValid());
    EXPECT_FALSE (p.getUndoManager().canUndo());

    // A rejected block still adds the matrix when it is missing...
    restoreState (p, makeBlock ("<OTHER/>"));
    // The undo above has removed the matrix, which is why even this refused block finds it
    // missing.
    EXPECT_TRUE (p.getModMatrixTree().isValid());

    // ...and otherwise leaves the history alone.
    p.getUndoManager().clearUndoHistory();
    // The history needs a step of its own here, otherwise an emptied history would look the same
    // as an untouched one. The matrix is present at this point, so the refused block has nothing
    // to add.
    p.setExtraProperty (5, tk_vmb_vcosw_opt, extraStateType);
    const auto description = p.getUndoManager().getUndoDescriptions();
    restoreState (p, makeBlock ("<OTHER/>"));
    EXPECT_EQ (p.getUndoManager().getUndoDescriptions(), description);
    EXPECT_TRUE (p.getUndoManager().canUndo());
}

TEST (PluginState, ParameterValuesThatAreNoNumberFallBackToTheDefault)
{
    PluginProcessor p;
    // Both parameters are first moved off their defaults of 0 and 1000, so that falling back can
    // be told apart from keeping the old value.
    setParameterValue (p, tk_vmb_vco1tune_s, 20.0f);
    setParameterValue (p, tk_vmb_vcf1freq_s, 300.0f);
    restoreState (p, makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"nan\"/>"
                                "<PARAM id=\"tk_vmb_vcf1freq_s\" value=\"inf\"/></VIMBO>"));
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 0.0f);
    EXPECT_EQ (getParameterValue (p, tk_vmb_vcf1freq_s), 1000.0f);

    // The parameter tree reads a value from any child with the parameter's
    // id, whatever its type; an entry that only looks like a number stays.
    setParameterValue (p, tk_vmb_output_s, 6.0f);
    // The tag is PARAMETER instead of PARAM, yet the value must still be caught. "Inferno" begins
    // like "inf" but belongs to an extra property, so it has to stay as text.
    restoreState (p, makeBlock ("<VIMBO><PARAMETER id=\"tk_vmb_output_s\" value=\"nan\"/>"
                                "<EXTRA id=\"tk_vmb_presetname\" value=\"Inferno\"/></VIMBO>"));
    EXPECT_EQ (getParameterValue (p, tk_vmb_output_s), 0.0f);
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), "Inferno");
}

// An attribute named twice (which XML forbids, but JUCE's parser keeps): the
// last one counts, as a save would write it, so a round trip changes nothing.
TEST (PluginState, AnAttributeNamedTwiceCountsOnceAsSaved)
{
    PluginProcessor p;
    restoreState (p, makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"1\" value=\"2\" value=\"3\"/></VIMBO>"));
    // The three values differ, so the result tells which one was taken: 3 is the last.
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 3.0f);

    // The first save already holds a single value, so restoring it and saving again must give the
    // same bytes.
    const auto saved = saveState (p);
    restoreState (p, saved);
    EXPECT_EQ (saveState (p), saved);
}

// A value outside its range takes the range's end, in the parameter and in
// what is saved again, so the next round trip changes nothing.
// After a restore every parameter holds exactly what was saved, also where
// the tree never heard of a value that changed (a value set without telling
// the listeners, as a wrapper may do): the tree alone would skip a parameter
// whose saved plain value equals the one it last heard of.
TEST (PluginState, EveryParameterReadsBackExactlyWhatWasSaved)
{
    PluginProcessor p;
    fillState (p);
    const auto saved = saveState (p);
    // The normalised values are kept by index. That works because the same processor is read
    // again, with its parameters in the same order.
    std::vector<float> held;
    for (auto* parameter : p.getParameters())
        held.push_back (parameter->getValue());

    juce::Random random (77);
    // setValue() does not tell the listeners, unlike setValueNotifyingHost() in fillState, so the
    // tree goes on holding the old values.
    for (auto* parameter : p.getParameters())
        parameter->setValue (random.nextFloat());

    p.setStateInformation (saved.getData(), (int) saved.getSize());
    // The comparison is exact, without a tolerance: a value that is merely close after the way
    // through text and range counts as a failure.
    for (int i = 0; i < p.getParameters().size(); ++i)
        EXPECT_EQ (p.getParameters()[i]->getValue(), held[(size_t) i]) << p.getParameters()[i]->getName (64);
    EXPECT_EQ (saveState (p), saved);
}

TEST (PluginState, ValuesOutsideTheirRangeAreHeldAtItsEnds)
{
    PluginProcessor p;
    // One value lies below its range and two lie above: 0.0 becomes 0.11, 99999 becomes 20000 and
    // 7 becomes 1.
    restoreState (p, makeBlock ("<VIMBO><PARAM id=\"tk_vmb_eg3atck_s\" value=\"0.0\"/>"
                                "<PARAM id=\"tk_vmb_vcf1freq_s\" value=\"99999\"/>"
                                "<PARAM id=\"tk_vmb_os_b\" value=\"7\"/></VIMBO>"));
    // 0.11 has no exact binary form, hence the tolerant comparison; the other two ends are whole
    // numbers and can be compared exactly.
    EXPECT_FLOAT_EQ (getParameterValue (p, tk_vmb_eg3atck_s), 0.11f);
    EXPECT_EQ (getParameterValue (p, tk_vmb_vcf1freq_s), 20000.0f);
    EXPECT_EQ (getParameterValue (p, tk_vmb_os_b), 1.0f);

    const auto saved = saveState (p);
    const auto xml = xmlOf (saved);
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildIterator())
    {
        if (child->getStringAttribute ("id") == tk_vmb_eg3atck_s)
        {
            // The saved text must hold the limited value too, not the 0.0 that came in.
            EXPECT_FLOAT_EQ ((float) child->getDoubleAttribute ("value"), 0.11f);
        }
    }

    restoreState (p, saved);
    EXPECT_EQ (saveState (p), saved);
}

//==============================================================================
class PluginStateDefaultSize : public ::testing::Test
{
protected:
    juce::File root() const { return processor->presetStore.root; }

    // Creates missing parent folders first, so nested preset paths can be given directly. The
    // assertion leaves only this helper, not the test that called it.
    void write (const juce::String& relative, const juce::MemoryBlock& data)
    {
        auto file = root().getChildFile (relative);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    // A file that is missing gives an empty block instead of a failure, so a caller that needs the
    // file has to check the size.
    juce::MemoryBlock read (const juce::String& relative) const
    {
        juce::MemoryBlock data;
        root().getChildFile (relative).loadFileAsData (data);
        return data;
    }

    // The order of these two members matters: the temporary home must exist before the processor
    // is built, and it is destroyed after the processor.
    ScopedTemporaryHome home;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
};

TEST_F (PluginStateDefaultSize, ChangesOnlyTheTwoSizeValues)
{
    const auto before = read ("Default.VMBPreset");
    ASSERT_GT (before.getSize(), 0u);

    processor->saveDefaultSize (1240.0f, 785.0f);

    const auto text = textOf (read ("Default.VMBPreset"));
    // The expected text is made from the old file by replacing just the two entries, so any other
    // change to the preset makes the comparison fail.
    auto expected = textOf (before).replace ("<EXTRA id=\"tk_vmb_width\" value=\"1033.0\"/>",
                                             "<EXTRA id=\"tk_vmb_width\" value=\"1240.0\"/>")
                                   .replace ("<EXTRA id=\"tk_vmb_height\" value=\"654.0\"/>",
                                             "<EXTRA id=\"tk_vmb_height\" value=\"785.0\"/>");
    // Guards the replacement itself. If neither entry were found, the expected text would equal
    // the old one and a call that did nothing would pass.
    EXPECT_NE (expected, textOf (before));
    EXPECT_EQ (text, expected);

    // The live state is not touched.
    EXPECT_EQ ((double) processor->getExtraPropertyValue (tk_vmb_width, extraStateType), 1033.0);
}

TEST_F (PluginStateDefaultSize, APresetWithoutTheKeysGetsTheDesignSize)
{
    // The preset has neither size key, so the size passed in is not used: 1033 and 654 are added
    // instead of 1240 and 785. The new entries, with an empty EXTRA before them, follow the
    // existing children.
    write ("Default.VMBPreset", makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"3\"/></VIMBO>"));
    processor->saveDefaultSize (1240.0f, 785.0f);

    EXPECT_EQ (textOf (read ("Default.VMBPreset")),
               declaration + "<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"3\"/>"
               "<EXTRA/><EXTRA id=\"tk_vmb_width\" value=\"1033.0\"/><EXTRA id=\"tk_vmb_height\" value=\"654.0\"/></VIMBO>");
}

TEST_F (PluginStateDefaultSize, EachDefaultPresetIsPatchedOnItsOwn)
{
    // Each preset has just one of the two keys. The present key takes the new size and the missing
    // one is added with the design size: 800 with 654 here, and 500 with 1033 in the next preset.
    // Folder depth and the letter case of the file name make no difference.
    write ("Pads/default.VMBPreset", makeBlock ("<VIMBO><PARAM id=\"a\" value=\"1\"/>"
                                                "<EXTRA id=\"tk_vmb_width\" value=\"1\"/></VIMBO>"));
    write ("Bass/Deep/DEFAULT.VMBPreset", makeBlock ("<vimbo><PARAM id=\"b\" value=\"2\"/>"
                                                     "<EXTRA id=\"tk_vmb_height\" value=\"2\"/></vimbo>"));
    // The 17 bytes are the text without its closing zero. The file has the right name but no valid
    // header, so it must stay byte for byte as it is.
    const juce::MemoryBlock garbage ("not a state block", 17);
    write ("Keys/Default.VMBPreset", garbage);
    write ("Leads/Other.VMBPreset", makeBlock ("<OTHER/>"));
    const auto otherBefore = read ("Leads/Other.VMBPreset");
    // This preset could be patched, as it has a width entry, but its name is not Default, so it
    // must be left alone.
    write ("Keys/Lead.VMBPreset", makeBlock ("<VIMBO><EXTRA id=\"tk_vmb_width\" value=\"1\"/></VIMBO>"));
    const auto leadBefore = read ("Keys/Lead.VMBPreset");

    processor->saveDefaultSize (800.0f, 500.0f);

    EXPECT_EQ (textOf (read ("Pads/default.VMBPreset")),
               declaration + "<VIMBO><PARAM id=\"a\" value=\"1\"/>"
               "<EXTRA id=\"tk_vmb_width\" value=\"800.0\"/><EXTRA id=\"tk_vmb_height\" value=\"654.0\"/></VIMBO>");
    // Patching keeps the lower-case root as found, whereas a restore followed by a save would
    // write it in upper case.
    EXPECT_EQ (textOf (read ("Bass/Deep/DEFAULT.VMBPreset")),
               declaration + "<vimbo><PARAM id=\"b\" value=\"2\"/>"
               "<EXTRA id=\"tk_vmb_height\" value=\"500.0\"/><EXTRA id=\"tk_vmb_width\" value=\"1033.0\"/></vimbo>");
    EXPECT_EQ (read ("Keys/Default.VMBPreset"), garbage);
    EXPECT_EQ (read ("Leads/Other.VMBPreset"), otherBefore);
    EXPECT_EQ (read ("Keys/Lead.VMBPreset"), leadBefore);

    // No temporary is left behind.
    EXPECT_EQ (root().findChildFiles (juce::File::findFiles, true, ".*").size(), 0);
}

TEST_F (PluginStateDefaultSize, WithoutADefaultPresetNothingIsWritten)
{
    // The folder is emptied after the processor was built, since a new processor has already put a
    // Default preset there.
    root().deleteRecursively();
    root().createDirectory();
    processor->saveDefaultSize (800.0f, 500.0f);
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
