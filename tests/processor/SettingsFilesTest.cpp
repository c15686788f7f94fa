/*
 * Checks where the two oversampling settings are stored, how their text is read, and how older
 * settings files move into the product folder. Each test that touches files works in a temporary
 * home folder, so the user's own settings are not involved. The values read end up in osFactor and
 * forceOsMode, which the whole process shares; tests that change them set them back at the end.
 * The last test covers the order at start-up: the first processor migrates, then reads, and later
 * ones take over the shared values.
 */
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"
#include "helpers/ProcessorProbe.h"
#include "helpers/TestHome.h"

#include <gtest/gtest.h>

namespace
{
    // The path is built from the temporary home, independently of the code under test, so it can
    // serve as the expected value.
    juce::File configFolder (const vimbo::test::ScopedTemporaryHome& home)
    {
        return home.folder().getChildFile (".config");
    }

    juce::File globalSettingsFile (const vimbo::test::ScopedTemporaryHome& home)
    {
        return configFolder (home).getChildFile ("Tamrisk/VIMBO/VIMBO_Globals.settings");
    }

    // Writes a settings file as the settings menu would, with the values as text.
    void writeSettings (const juce::File& file, const juce::StringPairArray& values)
    {
        // The file is written with the product's own options, so it has the format the reader
        // expects. save() writes at once instead of waiting for the delayed save, which would come
        // too late for the test.
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile settings (file, makeGlobalSettingsOptions());
        for (const auto& key : values.getAllKeys())
            settings.setValue (key, values[key]);
        ASSERT_TRUE (settings.save());
    }

    // Writes raw text, so a file can hold content that is no valid settings file at all. A failed
    // assertion leaves only this helper.
    void touch (const juce::File& file, const juce::String& content)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (content));
    }

    // Puts the shared values back to 2 and 0 when the scope ends, also when an assertion leaves
    // the test early. Without it a later test in the same process would start from changed values.
    struct RestoreSettings
    {
        ~RestoreSettings()
        {
            osFactor.store (2.0f);
            forceOsMode.store (0);
        }
    };
}

TEST (SettingsFiles, GlobalFileLivesInTheUserConfigFolder)
{
    vimbo::test::ScopedTemporaryHome home;
    RestoreSettings restore;

    const auto options = makeGlobalSettingsOptions();
    EXPECT_EQ (options.applicationName, "VIMBO_Globals");
    EXPECT_EQ (options.filenameSuffix, "settings");
    EXPECT_EQ (options.folderName, "Tamrisk/VIMBO");
    EXPECT_EQ (options.osxLibrarySubFolder, "Application Support");
    EXPECT_FALSE (options.commonToAllUsers);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
    EXPECT_FALSE (options.doNotSave);
    EXPECT_EQ (options.millisecondsBeforeSaving, 200);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);

    // The options alone do not show the folder, so the resulting path is compared too.
    EXPECT_EQ (getSettingsFileLocation (options), globalSettingsFile (home));

    // The settings menu's writes land there, as XML, and nowhere else.
    saveOsFactorSetting (4.0);
    saveForceOsModeSetting (1);
    // A save updates the shared value at once, not only the file.
    EXPECT_EQ (osFactor.load(), 4.0f);
    EXPECT_EQ (forceOsMode.load(), 1);
    ASSERT_TRUE (globalSettingsFile (home).existsAsFile());
    // The folder name belongs below .config and must not turn up directly in the home folder.
    EXPECT_FALSE (home.folder().getChildFile ("Tamrisk").exists());

    const auto xml = juce::parseXML (globalSettingsFile (home));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");

    // The shared values still hold 4 and 1 from the saves. Resetting them makes sure that the
    // reads below get these from the file.
    osFactor.store (2.0f);
    forceOsMode.store (0);
    readOsFactorSetting();
    readForceOsModeSetting();
    EXPECT_EQ (osFactor.load(), 4.0f);
    EXPECT_EQ (forceOsMode.load(), 1);
}

// os_factor reads as 2 or 4 only; force_os_mode is read as the integer stored.
TEST (SettingsFiles, ReadsTheTwoOversamplingSettings)
{
    RestoreSettings restore;
    struct Case { const char* factorText; const char* modeText; float factor; int mode; };
    // A factor other than 4 gives 2, so "8", "3", "4.5" and "-4" all end there. The mode has no
    // such limit: "7" and "-3" pass through, "1.9" is cut to 1, and text without a number gives 0.
    const Case cases[] {
        { "4.0", "2", 4.0f, 2 }, { "4", "1", 4.0f, 1 }, { "2", "0", 2.0f, 0 },
        { "8", "7", 2.0f, 7 }, { "3", "-3", 2.0f, -3 }, { "4.5", "1.9", 2.0f, 1 },
        { "-4", "on", 2.0f, 0 }, { "four", "", 2.0f, 0 }, { "", nullptr, 2.0f, 0 },
        { nullptr, "2", 2.0f, 2 }, { nullptr, nullptr, 2.0f, 0 }, // absent keys
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.factorText ? c.factorText : "absent") << " / "
                                         << (c.modeText ? c.modeText : "absent"));
        // A new home for each case keeps the file of the previous case from being read when a key
        // is absent.
        vimbo::test::ScopedTemporaryHome home;
        juce::StringPairArray values;
        // The unrelated key means the file has an entry even when both settings are absent, so
        // this tests missing keys and not an empty file.
        values.set ("other", "1");
        if (c.factorText != nullptr)
            values.set ("os_factor", c.factorText);
        if (c.modeText != nullptr)
            values.set ("force_os_mode", c.modeText);
        writeSettings (globalSettingsFile (home), values);

        // -1 and 99 are not among the expected results, so a read that stores nothing is noticed.
        osFactor.store (-1.0f);
        forceOsMode.store (99);
        readOsFactorSetting();
        readForceOsModeSetting();
        EXPECT_EQ (osFactor.load(), c.factor);
        EXPECT_EQ (forceOsMode.load(), c.mode);
    }
}

TEST (SettingsFiles, MissingOrCorruptFileGivesTheDefaultsAndStaysAsItIs)
{
    RestoreSettings restore;
    // The instruction inside an element hangs JUCE's parser.
    for (const char* content : { (const char*) nullptr, "", "not xml at all", "<PROPERTIES><VALUE name=\"os_factor\"",
                                 "<PROPERTIES><VALUE name=\"os_factor\" val=\"4\"/><?pi?>x</PROPERTIES>" })
    {
        SCOPED_TRACE (content == nullptr ? "missing" : content);
        vimbo::test::ScopedTemporaryHome home;
        // A null content stands for no file, which is a different case from the empty file that ""
        // creates.
        if (content != nullptr)
            touch (globalSettingsFile (home), content);

        // Both start away from the defaults, so the reads have to store 2 and 0 themselves. The
        // last content even names a factor of 4, but a file that is refused counts for nothing.
        osFactor.store (4.0f);
        forceOsMode.store (2);
        readOsFactorSetting();
        readForceOsModeSetting();
        EXPECT_EQ (osFactor.load(), 2.0f);
        EXPECT_EQ (forceOsMode.load(), 0);

        if (content == nullptr)
        {
            EXPECT_FALSE (globalSettingsFile (home).getParentDirectory().exists()) << "a read creates nothing";
        }
        else
        {
            // Reading must not repair or replace a broken file; only a save may do that, as the
            // next test shows.
            EXPECT_EQ (globalSettingsFile (home).loadFileAsString(), juce::String (content));
        }
    }
}

TEST (SettingsFiles, TheMenuReplacesAFileThatCannotBeRead)
{
    RestoreSettings restore;
    vimbo::test::ScopedTemporaryHome home;
    touch (globalSettingsFile (home), "<PROPERTIES><?pi?>x</PROPERTIES>");

    saveOsFactorSetting (4.0);
    // The second save has to keep the factor written by the first. If it still treated the file as
    // unreadable and started afresh, os_factor would be lost.
    saveForceOsModeSetting (1);

    // The file is opened again, so the values come from the disk and not from the shared
    // variables.
    const auto file = openSettingsFile (makeGlobalSettingsOptions());
    EXPECT_EQ (file->getDoubleValue ("os_factor"), 4.0);
    EXPECT_EQ (file->getIntValue ("force_os_mode"), 1);
}

TEST (SettingsFiles, MigrationMovesProductSettingsIntoTheProductFolder)
{
    vimbo::test::ScopedTemporaryHome home;
    const auto oldFolder = configFolder (home).getChildFile ("Tamrisk");
    const auto newFolder = oldFolder.getChildFile ("VIMBO");

    // The first two files are to be moved. The other three each miss one condition: the name's
    // beginning, its ending, or lying directly in the old folder.
    touch (oldFolder.getChildFile ("VIMBO_Globals.settings"), "globals");
    touch (oldFolder.getChildFile ("VIMBO_Presets.settings"), "favourites");
    touch (oldFolder.getChildFile ("OTHER_Globals.settings"), "other product");
    touch (oldFolder.getChildFile ("VIMBO_Globals.settings.bak"), "backup");
    touch (oldFolder.getChildFile ("sub/VIMBO_Deep.settings"), "in a subfolder");
    // The product folder must be missing at this point, so the migration has to create it.
    ASSERT_FALSE (newFolder.exists());

    migrateSettingsFiles();

    EXPECT_EQ (newFolder.getChildFile ("VIMBO_Globals.settings").loadFileAsString(), "globals");
    EXPECT_EQ (newFolder.getChildFile ("VIMBO_Presets.settings").loadFileAsString(), "favourites");
    // The files are moved, not copied, so the old ones must be gone.
    EXPECT_FALSE (oldFolder.getChildFile ("VIMBO_Globals.settings").exists());
    EXPECT_FALSE (oldFolder.getChildFile ("VIMBO_Presets.settings").exists());

    for (const char* stays : { "OTHER_Globals.settings", "VIMBO_Globals.settings.bak", "sub/VIMBO_Deep.settings" })
    {
        EXPECT_TRUE (oldFolder.getChildFile (stays).existsAsFile()) << stays;
        EXPECT_FALSE (newFolder.getChildFile (juce::File (stays).getFileName()).exists()) << stays;
    }
}

TEST (SettingsFiles, MigrationNeverOverwritesAFileInTheProductFolder)
{
    vimbo::test::ScopedTemporaryHome home;
    const auto oldFolder = configFolder (home).getChildFile ("Tamrisk");
    const auto newFolder = oldFolder.getChildFile ("VIMBO");

    touch (oldFolder.getChildFile ("VIMBO_Globals.settings"), "old globals");
    touch (oldFolder.getChildFile ("VIMBO_Presets.settings"), "old favourites");
    // Only one of the two names is already taken in the product folder, which shows that the
    // decision is made file by file.
    touch (newFolder.getChildFile ("VIMBO_Globals.settings"), "new globals");

    migrateSettingsFiles();

    EXPECT_EQ (newFolder.getChildFile ("VIMBO_Globals.settings").loadFileAsString(), "new globals");
    // The old file that could not be moved stays where it is, so neither version is lost.
    EXPECT_EQ (oldFolder.getChildFile ("VIMBO_Globals.settings").loadFileAsString(), "old globals");
    EXPECT_EQ (newFolder.getChildFile ("VIMBO_Presets.settings").loadFileAsString(), "old favourites");
}

TEST (SettingsFiles, MigrationWithoutOldFilesCreatesNothing)
{
    vimbo::test::ScopedTemporaryHome home;
    const auto oldFolder = configFolder (home).getChildFile ("Tamrisk");

    // With no old folder at all the migration must not create one.
    migrateSettingsFiles();
    EXPECT_FALSE (oldFolder.exists());

    // Now the old folder exists but holds no matching file, so the product folder must still not
    // appear.
    touch (oldFolder.getChildFile ("readme.txt"), "nothing to move");
    migrateSettingsFiles();
    EXPECT_FALSE (oldFolder.getChildFile ("VIMBO").exists());
}

// The first processor of the process migrates and reads; later ones only copy
// the process-wide values, even when the file changed meanwhile.
TEST (SettingsFiles, OnlyTheFirstProcessorOfTheProcessMigratesAndReads)
{
    RestoreSettings restore;
    vimbo::test::ScopedTemporaryHome home;
    const auto oldFolder = configFolder (home).getChildFile ("Tamrisk");

    juce::StringPairArray first;
    first.set ("os_factor", "4");
    first.set ("force_os_mode", "1");
    // The file goes to the old place, so the first processor finds these values only if it
    // migrates before it reads.
    writeSettings (oldFolder.getChildFile ("VIMBO_Globals.settings"), first);

    auto one = std::make_unique<PluginProcessor>();
    // In a run with several tests an earlier one may already have built the first processor. The
    // values are therefore taken as they are and used as the reference for the second processor.
    const float factor = osFactor.load();
    const int mode = forceOsMode.load();
    EXPECT_EQ (ProcessorProbe::handOver (*one).getOsFactorSetting(), factor);
    EXPECT_EQ (ProcessorProbe::handOver (*one).getForceOsModeSetting(), mode);

    if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1)
    {
        // Alone in its process (as CTest runs it): this was the first processor.
        EXPECT_EQ (factor, 4.0f);
        EXPECT_EQ (mode, 1);
        EXPECT_TRUE (globalSettingsFile (home).existsAsFile());
    }

    juce::StringPairArray second;
    // The factor is chosen to differ from the current one: 4 gives "2", and 2 gives "4". If the
    // second processor read the file, the factor would change.
    second.set ("os_factor", factor == 4.0f ? "2" : "4");
    second.set ("force_os_mode", "2");
    writeSettings (globalSettingsFile (home), second);
    // This file would be moved if the migration ran again, so finding it in the old folder at the
    // end shows that it did not.
    touch (oldFolder.getChildFile ("VIMBO_Presets.settings"), "favourites");

    PluginProcessor two;
    EXPECT_EQ (osFactor.load(), factor);
    EXPECT_EQ (forceOsMode.load(), mode);
    EXPECT_EQ (ProcessorProbe::handOver (two).getOsFactorSetting(), factor);
    EXPECT_EQ (ProcessorProbe::handOver (two).getForceOsModeSetting(), mode);
    EXPECT_TRUE (oldFolder.getChildFile ("VIMBO_Presets.settings").existsAsFile());
}
