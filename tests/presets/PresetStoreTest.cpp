/*
 * Runs the processor against a preset folder in a temporary home and checks which files appear
 * there, which stay untouched and what state a new instance starts with. Files meant to influence
 * an instance are written before it is constructed, because construction makes the folder and then
 * writes or loads the Default preset. Other tests call the collecting and Default-making functions
 * directly on a store. The last one renders a note to show that the preset written on a first
 * start gives a playable sound.
 */
#include "helpers/Signal.h"
#include "helpers/StateBlocks.h"
#include "helpers/TestHome.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    struct PresetStoreTest : ::testing::Test
    {
        // gtest builds a new fixture for each test, so no test sees another's files. As a member
        // it is in place before the test body constructs a processor, and it outlives that
        // processor.
        ScopedTemporaryHome home;

        // Spelled out here independently of the store, so a processor that used another location
        // would fail these tests. The call only computes the path and creates nothing.
        juce::File root() const
        {
            return home.folder().getChildFile ("Documents/Tamrisk/VIMBO/Presets");
        }

        // Creates missing parent folders first, so "Pads/Default.VMBPreset" also makes Pads and
        // the root. An existing file gets its content replaced.
        juce::File write (const juce::String& relative, const juce::MemoryBlock& data) const
        {
            auto file = root().getChildFile (relative);
            file.getParentDirectory().createDirectory();
            file.replaceWithData (data.getData(), data.getSize());
            return file;
        }

        // A missing file gives an empty block instead of an error, so a comparison with non-empty
        // data also proves that the file exists.
        juce::MemoryBlock read (const juce::String& relative) const
        {
            juce::MemoryBlock data;
            root().getChildFile (relative).loadFileAsData (data);
            return data;
        }

        // Counts instead of searching, so a key stored twice shows up as 2, which reading its
        // value would not reveal. Type and id must match exactly, including letter case.
        static int countEntries (PluginProcessor& p, const juce::String& key)
        {
            int n = 0;
            // The conditional binds last: type and id are tested together, and the pair yields 1
            // or 0.
            for (const auto& child : p.getValueTreeState().state)
                n += child.hasType (extraStateType) && child.getProperty ("id") == key ? 1 : 0;
            return n;
        }

        // Lets collecting be tested without constructing a processor, which would add its own
        // Default preset to the folder under test.
        PluginProcessor::PresetStore storeAt (const juce::File& folder) const
        {
            PluginProcessor::PresetStore store;
            store.root = folder;
            return store;
        }
    };

    // The tune reads 0 when no preset file sets it, so a non-zero argument found in an instance
    // proves that this very file was loaded.
    juce::MemoryBlock presetWithTune (float tune)
    {
        return makeBlock ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"" + juce::String (tune) + "\"/>"
                          "<EXTRA id=\"tk_vmb_presetname\" value=\"Default\"/></VIMBO>");
    }

    // Moves the modification time into the past, so age limits can be tested without waiting.
    void age (const juce::File& file, int seconds)
    {
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (seconds));
    }
}

TEST_F (PresetStoreTest, FirstStartCreatesTheFoldersAndTheDefaultPreset)
{
    // Without this check, folders left by something else could pass for the ones the processor
    // makes.
    ASSERT_FALSE (home.folder().getChildFile ("Documents/Tamrisk").exists());

    PluginProcessor p;
    ASSERT_TRUE (root().isDirectory());
    const auto file = root().getChildFile ("Default.VMBPreset");
    ASSERT_TRUE (file.existsAsFile());

    const auto xml = xmlOf (read ("Default.VMBPreset"));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VIMBO"));
    // Keyed by id: a repeated id replaces the earlier value, so the size checked below counts
    // distinct ids, not elements.
    juce::StringPairArray extras;
    for (auto* e : xml->getChildWithTagNameIterator ("EXTRA"))
        extras.set (e->getStringAttribute ("id"), e->getStringAttribute ("value"));
    EXPECT_EQ (extras["tk_vmb_presetname"], "Default");
    // Compared as text, so the decimal part must be in the file too; "1033" would fail.
    EXPECT_EQ (extras["tk_vmb_width"], "1033.0");
    EXPECT_EQ (extras["tk_vmb_height"], "654.0");
    EXPECT_EQ (extras.size(), 3);

    // The instance starts from it, with one entry per key.
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), "Default");
    for (const auto* key : { &tk_vmb_presetname, &tk_vmb_width, &tk_vmb_height })
        EXPECT_EQ (countEntries (p, *key), 1) << *key;
}

// What a user finds after a first run of the plug-in (as the README says):
// the preset folders with the Default preset, and nothing else; no Default
// or FAV folder, nothing under ~/.config until something is saved.
TEST_F (PresetStoreTest, AFirstRunWritesOnlyThePresetFoldersAndTheDefaultPreset)
{
    {
        // The inner scope destroys the processor before the folder is listed, so anything written
        // at shutdown would be found as well.
        PluginProcessor p;
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        p.releaseResources();
    }

    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (home.folder(), true, "*", juce::File::findFilesAndDirectories))
        found.add (entry.getFile().getRelativePathFrom (home.folder()));
    // Directory iteration promises no order. After sorting, a folder stands before its content,
    // because its path is a prefix of theirs.
    found.sort (false);
    EXPECT_EQ (found, juce::StringArray ({ "Documents", "Documents/Tamrisk", "Documents/Tamrisk/VIMBO",
                                           "Documents/Tamrisk/VIMBO/Presets",
                                           "Documents/Tamrisk/VIMBO/Presets/Default.VMBPreset" }));
}

TEST_F (PresetStoreTest, EveryNewInstanceStartsFromTheDefaultPresetWithoutRewritingIt)
{
    { PluginProcessor first; }
    // Replaces what the first instance wrote. The 7 tells this file apart from a newly made
    // Default preset, whose tune is 0.
    write ("Default.VMBPreset", presetWithTune (7.0f));
    const auto before = read ("Default.VMBPreset");

    PluginProcessor second;
    EXPECT_EQ (getParameterValue (second, tk_vmb_vco1tune_s), 7.0f);
    // Compared byte for byte: even writing the same settings back in another form would fail.
    EXPECT_EQ (read ("Default.VMBPreset"), before);
    EXPECT_EQ (countEntries (second, tk_vmb_presetname), 1);
}

TEST_F (PresetStoreTest, ADefaultPresetInOtherLetterCaseCounts)
{
    write ("DEFAULT.vmbpreset", presetWithTune (5.0f));
    PluginProcessor p;
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 5.0f);
    // On a case-sensitive file system, a lookup by exact name would have missed the file above and
    // written a second one here.
    EXPECT_FALSE (root().getChildFile ("Default.VMBPreset").exists());
}

TEST_F (PresetStoreTest, ADefaultPresetOnlyInASubFolderDoesNotCount)
{
    // The name matches but the place does not: only a file directly in the root counts at start,
    // so a new one is made there and the 5 is not loaded.
    write ("Pads/Default.VMBPreset", presetWithTune (5.0f));
    PluginProcessor p;
    EXPECT_TRUE (root().getChildFile ("Default.VMBPreset").existsAsFile());
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 0.0f);
}

TEST_F (PresetStoreTest, ACorruptDefaultPresetLoadsNothingAndIsKept)
{
    auto good = presetWithTune (9.0f);
    auto truncated = good;
    // Cutting the end leaves the start as in a good block, unlike the "hello" case, which never
    // was one.
    truncated.setSize (good.getSize() - 12);

    const std::pair<const char*, juce::MemoryBlock> files[] {
        { "truncated", truncated },
        { "not a block", juce::MemoryBlock ("hello", 5) },
        { "another root", makeBlock ("<OTHER/>") },
    };

    for (const auto& [name, data] : files)
    {
        const auto file = root().getChildFile ("Default.VMBPreset");
        root().createDirectory();
        // appendData adds to existing content, so the file of the previous round has to go first.
        // Otherwise the second case would be the truncated block followed by "hello".
        file.deleteFile();
        ASSERT_TRUE (file.create());
        file.appendData (data.getData(), data.getSize());

        PluginProcessor p;
        EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tune_s), 0.0f) << name;
        // A newly made preset would have set the name to "Default". "INVALID" shows that the
        // unreadable file was not replaced by a built-in one in memory either.
        EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), "INVALID") << name;
        EXPECT_EQ (read ("Default.VMBPreset"), data) << name;
    }
}

TEST_F (PresetStoreTest, WithoutARootNothingIsCreated)
{
    // The preset path is taken by a file: no folder, no preset, no crash.
    root().getParentDirectory().createDirectory();
    // A plain file with the folder's name makes creating the directory fail, without any change of
    // permissions.
    root().replaceWithText ("in the way");

    PluginProcessor p;
    EXPECT_TRUE (root().existsAsFile());
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), "INVALID");
    EXPECT_TRUE (PluginProcessor::collectPresetFiles (p.presetStore).isEmpty());
}

TEST_F (PresetStoreTest, CollectFindsPresetsBelowTheRootAndClearsOldDebrisOnly)
{
    root().createDirectory();
    const auto a = write ("A.VMBPreset", presetWithTune (1.0f));
    const auto b = write ("Bass/Deep/B.VMBPreset", presetWithTune (2.0f));
    write ("Bass/notes.txt", juce::MemoryBlock ("x", 1));

    // Debris: an old leftover goes, a fresh one may be a save in progress.
    const auto oldDebris = write ("Bass/.B_temp1a2b.VMBPreset", juce::MemoryBlock ("x", 1));
    // One minute past the limit, so the running time of the test cannot shift the result across
    // the edge.
    age (oldDebris, PresetFiles::debrisAgeSeconds + 60);
    const auto freshDebris = write (".A_temp99.VMBPreset", juce::MemoryBlock ("x", 1));

    // Links out of the root are never followed nor returned.
    const auto outside = home.folder().getChildFile ("Outside");
    outside.createDirectory();
    outside.getChildFile ("Stolen.VMBPreset").replaceWithText ("x");
    // Old enough to be deleted if the clean-up reached it. It can be reached through the folder
    // link made below, so its survival shows that the link was not followed.
    const auto oldOutsideDebris = outside.getChildFile (".old.VMBPreset");
    oldOutsideDebris.replaceWithText ("x");
    age (oldOutsideDebris, PresetFiles::debrisAgeSeconds + 60);
    // The object is the target and the argument is the link. Asserted, because without the links
    // the checks on them would pass for nothing.
    ASSERT_TRUE (outside.createSymbolicLink (root().getChildFile ("Linked"), true));
    ASSERT_TRUE (outside.getChildFile ("Stolen.VMBPreset").createSymbolicLink (root().getChildFile ("Link.VMBPreset"), true));

    auto store = storeAt (root());
    auto found = PluginProcessor::collectPresetFiles (store);
    found.sort();
    // Both debris names end in the preset extension too, so this also shows that the fresh one,
    // though kept on disk, is not offered as a preset.
    EXPECT_EQ (found, juce::Array<juce::File> ({ a, b }));

    EXPECT_FALSE (oldDebris.exists());
    EXPECT_TRUE (freshDebris.exists());
    EXPECT_TRUE (oldOutsideDebris.exists());
}

TEST (PresetStoreWrapper, AaxInAnyLetterCaseSkipsTheFileWork)
{
    for (const char* name : { "AAX", "aax", "Aax" })
        EXPECT_TRUE (PluginProcessor::isAaxWrapper (name)) << name;
    // "AAX2" shows that the whole name is compared and not just its beginning; an empty name
    // counts as another wrapper.
    for (const char* name : { "VST3", "Standalone", "", "AAX2" })
        EXPECT_FALSE (PluginProcessor::isAaxWrapper (name)) << name;
}

TEST_F (PresetStoreTest, MakingTheDefaultPresetAgainUpdatesTheEntriesInsteadOfAddingMore)
{
    PluginProcessor p;
    auto store = p.presetStore;
    for (int round = 0; round < 3; ++round)
    {
        // With the file gone and an empty list passed in, each round has to make the preset anew.
        root().getChildFile ("Default.VMBPreset").deleteFile();
        const auto list = PresetStore::ensureDefaultPreset (store, {});
        ASSERT_EQ (list.size(), 1);
        EXPECT_TRUE (list[0].existsAsFile());
    }
    // If making the preset added entries, there would be four per key by now: one from
    // construction and three from the loop.
    for (const auto* key : { &tk_vmb_presetname, &tk_vmb_width, &tk_vmb_height })
        EXPECT_EQ (countEntries (p, *key), 1) << *key;

    // A list that already holds a Default preset with content is returned as it is.
    const juce::Array<juce::File> given { write ("Pads/default.VMBPreset", presetWithTune (3.0f)) };
    // The Default.VMBPreset of the last round still lies in the root but is not in the list, so
    // equality shows that nothing was appended.
    EXPECT_EQ (PresetStore::ensureDefaultPreset (store, given), given);
}

// An empty Default preset (what an interrupted first write leaves) holds
// nothing to keep: it is written again, and the instance starts from it.
TEST_F (PresetStoreTest, AnEmptyDefaultPresetIsWrittenAgain)
{
    root().createDirectory();
    // Leaves a file of zero bytes. It exists, so existence alone cannot decide whether the preset
    // has to be written.
    ASSERT_TRUE (root().getChildFile ("Default.VMBPreset").create());

    PluginProcessor p;
    const auto xml = xmlOf (read ("Default.VMBPreset"));
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VIMBO"));
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString(), "Default");
    EXPECT_EQ (getParameterValue (p, tk_vmb_vco1tof1_b), 1.0f);
    EXPECT_EQ (countEntries (p, tk_vmb_presetname), 1);
}

// The Default preset a first start writes plays: a held A4 sounds at 440 Hz,
// its fundamental the strongest partial, at a usable level.
TEST_F (PresetStoreTest, ANewInstanceOnAnEmptyRootPlaysAPitchedNote)
{
    PluginProcessor p;
    ASSERT_TRUE (root().getChildFile ("Default.VMBPreset").existsAsFile());
    // prepareToPlay does not by itself update what getSampleRate() and getBlockSize() return, so
    // both are set first, as a host's wrapper does.
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    std::vector<double> out;
    juce::AudioBuffer<float> buffer (2, 512);
    // 250 blocks of 512 give 128000 samples; the window analysed below ends at 48000 + 65536 =
    // 113536, so it fits.
    for (int b = 0; b < 250; ++b)
    {
        // Built anew for each block, so the note-on is sent once. No note-off follows, which keeps
        // the note held.
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);
        buffer.clear();
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }

    // One second in: the held part of the note.
    const std::vector<double> held (out.begin() + 48000, out.begin() + 48000 + 65536);
    const auto spectrum = powerSpectrum (held, 48000.0, 65536);
    size_t strongest = 1;
    // Starting above bin 0 and stopping one short of the last keeps both neighbours of the
    // strongest bin inside the array.
    for (size_t k = 2; k + 1 < spectrum.power.size(); ++k)
        if (spectrum.power[k] > spectrum.power[strongest])
            strongest = k;
    const double a = std::log (spectrum.power[strongest - 1]), b = std::log (spectrum.power[strongest]),
                 c = std::log (spectrum.power[strongest + 1]);
    // A parabola through the three log powers places the peak between bins. Bins are 48000 / 65536
    // = 0.73 Hz wide, so 440 Hz falls at about bin 600.75; taking the nearest bin alone could miss
    // by nearly the whole tolerance of 0.44 Hz.
    const double peakHz = ((double) strongest + 0.5 * (a - c) / (a - 2.0 * b + c)) * spectrum.binHz;
    EXPECT_NEAR (peakHz, 440.0, 0.44);

    const double level = toDb (rms (held));
    EXPECT_GT (level, -30.0);
    EXPECT_LT (level, -6.0);
}
