/*
 * Exercises the controller map's files through a PluginProcessor: where they lie, their exact
 * text, which entries load, and when a change reaches the disk. Each test gets a temporary home,
 * and processors are made inside the test bodies, so a map written beforehand is what the
 * processor finds at start-up. Bindings live in ccToParameter, one slot per controller with -1 for
 * unbound, and the dirty flag tells whether the current map still has to be saved. Learning a
 * controller or loading a file by hand sets that flag, while storing into a slot directly does
 * not. Destroying a processor saves a changed map, so several tests close a scope before they look
 * at the file.
 */
#include "helpers/TestHome.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    struct MidiMapFiles : ::testing::Test
    {
        // Built before the test body and destroyed after it, so the save made when a local
        // processor is destroyed still lands in this home.
        vimbo::test::ScopedTemporaryHome home;

        // Spelled out here instead of being asked of MidiMap, so the first test compares two
        // independent paths.
        juce::File folder() const { return home.folder().getChildFile (".config/Tamrisk MIDI/VIMBO"); }

        juce::File writeMap (const juce::String& name, const juce::String& text) const
        {
            auto file = folder().getChildFile (name);
            // The folder has to stand before the text is written, since a fresh home has none. An
            // existing file of that name is replaced.
            folder().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        // The entries bring their own indentation and line ends. Without entries this still gives
        // an opening and a closing tag, not the self-closing root that a save writes for an empty
        // map.
        static juce::String mapText (const juce::String& entries, const juce::String& root = "VIMBOMIDIMAP")
        {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + root + ">\r\n" + entries + "</" + root + ">\r\n";
        }
    };

    // Reads the raw slot without a range check, so cc must be a valid controller number. An
    // unbound slot gives -1.
    int slot (PluginProcessor& p, int cc) { return p.midiMap.ccToParameter[(size_t) cc].load(); }
}

TEST_F (MidiMapFiles, TheFolderAndFilesLieUnderTheUserConfigFolder)
{
    EXPECT_EQ (MidiMap::getMapFolder(), folder());
    EXPECT_EQ (MidiMap::getCurrentMapFile(), folder().getChildFile ("Current.vimbomidi"));
    EXPECT_EQ (MidiMap::getDefaultMapFile(), folder().getChildFile ("Default.vimbomidi"));
}

TEST_F (MidiMapFiles, AWrittenMapHasTheExactTextAndTheFirstSaveMakesItsFolders)
{
    PluginProcessor p;
    auto& map = p.midiMap;
    // Building a processor creates no folders, so the save below has to make both levels itself.
    ASSERT_FALSE (home.folder().getChildFile (".config/Tamrisk MIDI").exists());

    map.ccToParameter[74].store (map.indexOfParameter (tk_vmb_vcf1freq_s));
    ASSERT_TRUE (map.saveToFile (MidiMap::getCurrentMapFile()));
    EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
               mapText ("  <map cc=\"74\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"));

    // Stored after controller 74 but expected before it: entries are written in controller order,
    // not in the order of binding.
    map.ccToParameter[1].store (map.indexOfParameter (tk_vmb_vco1tune_s));
    ASSERT_TRUE (map.saveToFile (MidiMap::getCurrentMapFile()));
    EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
               mapText ("  <map cc=\"1\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
                        "  <map cc=\"74\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"));

    map.clearAll();
    ASSERT_TRUE (map.saveToFile (MidiMap::getCurrentMapFile()));
    EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP/>\r\n");
    // Neither the direct stores, clearAll nor the saves to a named file leave the map marked as
    // changed.
    EXPECT_FALSE (map.dirty.load());
}

TEST_F (MidiMapFiles, LoadingReadsOnlyValidEntries)
{
    PluginProcessor p;
    auto& map = p.midiMap;
    const int tune = map.indexOfParameter (tk_vmb_vco1tune_s);
    const int freq = map.indexOfParameter (tk_vmb_vcf1freq_s);
    // Armed before the load, to show further down that loading leaves a pending learn alone.
    map.setLearnTarget (freq);

    // Controllers 200 and -1 are out of range and dropped. No entry names controller 0; it comes
    // from the entries whose cc is absent or "abc", while "7x" counts as 7. Parameter IDs and
    // attribute names must match in case, so 8 and 13 are dropped, but the element name need not,
    // so 11 stays. Controller 10 appears twice and the later entry wins.
    const auto file = writeMap ("user.vimbomidi", mapText (
        "  <map cc=\"200\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map cc=\"-1\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map cc=\"abc\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map cc=\"7x\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map cc=\"8\" param=\"TK_VMB_VCO1TUNE_S\"/>\r\n"
        "  <map cc=\"9\" param=\"nothing\"/>\r\n"
        "  <map cc=\"10\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
        "  <map cc=\"10\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"
        "  <MAP cc=\"11\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"
        "  <other cc=\"12\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"
        "  <map cc=\"13\" PARAM=\"tk_vmb_vcf1freq_s\"/>\r\n"));

    ASSERT_TRUE (map.loadFromFile (file));
    juce::Array<std::pair<int, int>> expected;
    for (const auto& pair : { std::make_pair (0, tune), std::make_pair (7, tune), std::make_pair (10, freq),
                              std::make_pair (11, freq) })
        expected.add (pair);
    EXPECT_EQ (map.getMappings(), expected);
    // A map loaded by hand differs from the current map file, so it counts as a change. The save
    // below writes because of this flag, and it writes to the current map, not to user.vimbomidi.
    EXPECT_TRUE (map.dirty.load());
    EXPECT_TRUE (map.isLearnTarget (freq));

    // Saved back in order and without the skipped entries.
    map.saveCurrentIfDirty();
    EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
               mapText ("  <map cc=\"0\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
                        "  <map cc=\"7\" param=\"tk_vmb_vco1tune_s\"/>\r\n"
                        "  <map cc=\"10\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"
                        "  <map cc=\"11\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"));

    // An empty map loads as no bindings, in any letter case of the root.
    ASSERT_TRUE (map.loadFromFile (writeMap ("empty.vimbomidi", mapText ("", "vimbomidimap"))));
    EXPECT_TRUE (map.getMappings().isEmpty());
}

TEST_F (MidiMapFiles, ABadFileLoadsNothingAndChangesNothing)
{
    PluginProcessor p;
    auto& map = p.midiMap;
    // An arbitrary binding on a controller that the bad files do not mention. Losing it would show
    // that a failed load had cleared the map first.
    map.ccToParameter[3].store (5);

    const juce::String good = mapText ("  <map cc=\"4\" param=\"tk_vmb_vco1tune_s\"/>\r\n");
    // Most rows hold a usable entry for controller 4, so a partial load would show in slot 4. The
    // truncated row loses the 17 characters of the closing tag and its line end, plus the three
    // before them, which leaves the map element without its final bracket.
    const std::pair<const char*, juce::String> files[] {
        { "empty", "" },
        { "truncated", good.substring (0, good.length() - 20) },
        { "not XML", "cc=4 param=tk_vmb_vco1tune_s" },
        { "other root", mapText ("  <map cc=\"4\" param=\"tk_vmb_vco1tune_s\"/>\r\n", "OTHERMAP") },
        // JUCE's parser never returns from an instruction inside an element
        // that text follows.
        { "inner instruction", mapText ("  <map cc=\"4\" param=\"tk_vmb_vco1tune_s\"/>\r\n<?pi?>text\r\n") },
        // It parses an entity named like markup as markup, and reads past the
        // end after an unfinished hexadecimal reference.
        { "entity named like markup", mapText ("&<map cc=\"4\" param=\"tk_vmb_vco1tune_s\"/>;\r\n") },
        { "unfinished reference", "<VIMBOMIDIMAP>&#x" },
    };
    // One processor serves every row, so slot 3 must survive all the failures in turn.
    for (const auto& [name, text] : files)
    {
        EXPECT_FALSE (map.loadFromFile (writeMap ("bad.vimbomidi", text))) << name;
        EXPECT_EQ (slot (p, 3), 5) << name;
        EXPECT_EQ (slot (p, 4), -1) << name;
        EXPECT_FALSE (map.dirty.load()) << name;
    }
    EXPECT_FALSE (map.loadFromFile (folder().getChildFile ("missing.vimbomidi")));
}

TEST_F (MidiMapFiles, StartUpPrefersTheCurrentMapOverTheDefault)
{
    writeMap ("Default.vimbomidi", mapText ("  <map cc=\"2\" param=\"tk_vmb_vco1tune_s\"/>\r\n"));
    {
        PluginProcessor p;
        EXPECT_GE (slot (p, 2), 0); // no current map yet: the default is read
        // Reading a map at start-up is no change, unlike loading one by hand.
        EXPECT_FALSE (p.midiMap.dirty.load());
    }
    EXPECT_FALSE (MidiMap::getCurrentMapFile().exists()); // a clean map is not written

    writeMap ("Current.vimbomidi", mapText ("  <map cc=\"3\" param=\"tk_vmb_vco1tune_s\"/>\r\n"));
    {
        PluginProcessor p;
        // Default.vimbomidi still binds controller 2 on disk. The empty slot shows that the
        // current map replaces the default and is not merged with it.
        EXPECT_EQ (slot (p, 2), -1);
        EXPECT_GE (slot (p, 3), 0);
    }

    // A current map that does not load leaves no bindings and is kept as it is.
    const auto corrupt = writeMap ("Current.vimbomidi", "<VIMBOMIDIMAP><map cc=\"3\"");
    {
        PluginProcessor p;
        // The default map is still there too, so an empty list means that a broken current map
        // does not fall back to it.
        EXPECT_TRUE (p.midiMap.getMappings().isEmpty());
        EXPECT_FALSE (p.midiMap.dirty.load());
    }
    // Compared after the processor is gone, because its destruction would have overwritten the
    // file had the map been marked as changed.
    EXPECT_EQ (corrupt.loadFileAsString(), "<VIMBOMIDIMAP><map cc=\"3\"");
}

TEST_F (MidiMapFiles, AChangedMapIsSavedWhenTheProcessorGoesAway)
{
    {
        PluginProcessor p;
        p.midiMap.setLearnTarget (p.midiMap.indexOfParameter (tk_vmb_vcf1freq_s));
        // Completes the learn and marks the map as changed. The value 90 moves the parameter but
        // has no place in the map file.
        p.midiMap.handleControllerMessage (21, 90);
    }
    EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
               mapText ("  <map cc=\"21\" param=\"tk_vmb_vcf1freq_s\"/>\r\n"));

    PluginProcessor again;
    EXPECT_EQ (again.midiMap.getCcForParameter (again.midiMap.indexOfParameter (tk_vmb_vcf1freq_s)), 21);
}

TEST_F (MidiMapFiles, SavingWritesAtMostOnceAndAFailedWriteStaysPending)
{
    PluginProcessor p;
    auto& map = p.midiMap;
    // Marks the map as changed even though it held no bindings, so the save has something to do.
    map.clearAllAndMarkDirty();
    map.saveCurrentIfDirty();
    const auto file = MidiMap::getCurrentMapFile();
    ASSERT_TRUE (file.existsAsFile());

    // With the file gone, a second write would be visible. The first save cleared the flag, so
    // none may follow.
    file.deleteFile();
    map.saveCurrentIfDirty();
    EXPECT_FALSE (file.exists());

    // The current map's place is taken by a folder that is not empty: the write fails and the
    // change is written by a later save instead of being forgotten.
    file.getChildFile ("keep").create();
    map.clearAllAndMarkDirty();
    map.saveCurrentIfDirty();
    EXPECT_TRUE (map.dirty.load());

    // Nothing is changed after the failed attempt, so the save that follows runs on the flag left
    // standing.
    file.deleteRecursively();
    map.saveCurrentIfDirty();
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (map.dirty.load());
}

TEST_F (MidiMapFiles, DefaultMapCanBeSetAndCleared)
{
    PluginProcessor p;
    p.midiMap.ccToParameter[9].store (p.midiMap.indexOfParameter (tk_vmb_vco1tune_s));
    EXPECT_TRUE (p.midiMap.saveAsDefault());
    EXPECT_TRUE (MidiMap::getDefaultMapFile().existsAsFile());
    EXPECT_FALSE (p.midiMap.dirty.load());

    p.midiMap.deleteDefaultMap();
    EXPECT_FALSE (MidiMap::getDefaultMapFile().exists());
}

TEST_F (MidiMapFiles, AFailedDefaultWriteIsReported)
{
    PluginProcessor p;
    // Creating the child makes its parent folders too, so a folder that is not empty now stands at
    // the default map's path.
    ASSERT_TRUE (MidiMap::getDefaultMapFile().getChildFile ("keep").create());
    EXPECT_FALSE (p.midiMap.saveAsDefault());
    EXPECT_TRUE (MidiMap::getDefaultMapFile().getChildFile ("keep").existsAsFile());
}

TEST_F (MidiMapFiles, OnlyARegularFileOfAtMostOneMebibyteIsRead)
{
    PluginProcessor p;
    auto& map = p.midiMap;
    map.ccToParameter[3].store (5);

    // Padding after the root keeps each file a well-formed map of its size.
    const auto entry = mapText ("  <map cc=\"4\" param=\"tk_vmb_vco1tune_s\"/>\r\n");
    // Pads the entry with spaces to an exact size. The text is plain ASCII, so one space is one
    // byte; bytes must not be less than the entry's own length.
    auto sized = [&] (const juce::String& name, juce::int64 bytes)
    {
        auto text = entry + juce::String::repeatedString (" ", (int) (bytes - (juce::int64) entry.getNumBytesAsUTF8()));
        return writeMap (name, text);
    };

    // One byte over the limit and otherwise well formed, so its size alone is the reason for
    // refusal.
    const auto tooLarge = sized ("large.vimbomidi", MidiMap::maxFileBytes + 1);
    ASSERT_EQ (tooLarge.getSize(), MidiMap::maxFileBytes + 1);
    EXPECT_FALSE (map.loadFromFile (tooLarge));

    const auto folderFile = folder().getChildFile ("folder.vimbomidi");
    ASSERT_TRUE (folderFile.createDirectory());
    EXPECT_FALSE (map.loadFromFile (folderFile));

    EXPECT_EQ (slot (p, 3), 5);
    EXPECT_EQ (slot (p, 4), -1);
    EXPECT_FALSE (map.dirty.load());

    // At the limit, and through a link, the map loads.
    EXPECT_TRUE (map.loadFromFile (sized ("limit.vimbomidi", MidiMap::maxFileBytes)));
    EXPECT_GE (slot (p, 4), 0);

    const auto link = folder().getChildFile ("link.vimbomidi");
    // The target carries another extension, which does not keep it from loading through the link.
    ASSERT_TRUE (writeMap ("target.xml", mapText ("  <map cc=\"6\" param=\"tk_vmb_vco1tune_s\"/>\r\n"))
                     .createSymbolicLink (link, true));
    EXPECT_TRUE (map.loadFromFile (link));
    EXPECT_GE (slot (p, 6), 0);
}

TEST_F (MidiMapFiles, ASaveCreatesOnlyTheMapFolder)
{
    PluginProcessor p;
    p.midiMap.ccToParameter[9].store (p.midiMap.indexOfParameter (tk_vmb_vco1tune_s));

    // Neither level exists. A save makes the map's own folder when needed but must not make
    // folders at a path chosen elsewhere.
    const auto missing = home.folder().getChildFile ("nowhere/deeper");
    EXPECT_FALSE (p.midiMap.saveToFile (missing.getChildFile ("mine.vimbomidi")));
    EXPECT_FALSE (home.folder().getChildFile ("nowhere").exists());

    // A folder standing where the file goes is left as it is, even an empty one.
    const auto standing = home.folder().getChildFile ("standing.vimbomidi");
    ASSERT_TRUE (standing.createDirectory());
    EXPECT_FALSE (p.midiMap.saveToFile (standing));
    EXPECT_TRUE (standing.isDirectory());

    // The refused saves have not made the map folder as a side effect, so the next save has to
    // create it.
    ASSERT_FALSE (folder().exists());
    EXPECT_TRUE (p.midiMap.saveToFile (MidiMap::getMapFolder().getChildFile ("mine.vimbomidi")));
    EXPECT_TRUE (folder().getChildFile ("mine.vimbomidi").existsAsFile());
}
