/*
 * Checks how preset names typed by a user or recorded in a state become files, and how those files
 * are written. The first tests work on strings and paths alone. The others use a fixture with a
 * preset root and a sibling folder in a temporary home, so that paths, links and writes meet a
 * real file system. Together they pin down that a name resolves to a file below the root or to
 * nothing, and that a failed write changes nothing on disk.
 */
#include "helpers/TestHome.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
    // GoogleTest builds a new fixture for each test, so no test sees another's files. The home
    // must stay declared before the two folders, whose initialisers read it.
    struct PresetFilesFolder : ::testing::Test
    {
        vimbo::test::ScopedTemporaryHome home;
        juce::File root = home.folder().getChildFile ("Presets");
        juce::File outside = home.folder().getChildFile ("Elsewhere");

        void SetUp() override
        {
            root.createDirectory();
            outside.createDirectory();
        }
    };

    // Creates the link at the second path, pointing to the first. ASSERT_TRUE needs a function
    // returning void, and on failure it leaves this helper but not the calling test.
    void link (const juce::File& target, const juce::File& at)
    {
        ASSERT_TRUE (target.createSymbolicLink (at, true));
    }
}

TEST (PresetFilesNames, SanitizeKeepsOnlyAUsableFileName)
{
    // An empty result means that nothing usable is left. Separators are dropped, not treated as
    // folders: "../../evil" loses its slashes, then its leading dots, and ends as "evil". A device
    // name counts up to the first dot with trailing spaces ignored, so "Com3 .ini" is refused
    // while "COM10" and "CON Bass" pass.
    const std::pair<const char*, const char*> cases[] {
        { "  Fat Bass  ", "Fat Bass" },
        { "Lead...", "Lead" },
        { "Pad . . ", "Pad" },
        { "a/b\\c", "abc" },
        { "x:y*?<>|\"z", "xyz" },
        { "..", "" },
        { "   ", "" },
        { "", "" },
        { "../../evil", "evil" },
        { ".hidden", "hidden" },       // a leading dot would make it look like debris
        { ". . dots", "dots" },
        { "tab\there\nnew", "tabherenew" },
        { "Grüße Pad", "Grüße Pad" },
        // Device names of Windows, in any case and with any extension.
        { "CON", "" }, { "con", "" }, { "Aux.txt", "" }, { "nul.VMBPreset", "" }, { "PRN ", "" },
        { "com1", "" }, { "COM9", "" }, { "lpt1.x.y", "" }, { "LPT9", "" }, { "Com3 .ini", "" },
        { "COM0", "COM0" }, { "COM10", "COM10" }, { "LPT", "LPT" }, { "Console", "Console" }, { "CON Bass", "CON Bass" },
        { "Null", "Null" }, { "AUX2", "AUX2" },
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ (PresetFiles::sanitizePresetName (juce::String::fromUTF8 (typed)), juce::String::fromUTF8 (expected))
            << typed;

    // The input has 400 characters, so this exercises the length limit.
    EXPECT_LE (PresetFiles::sanitizePresetName (juce::String::repeatedString ("long", 100)).length(), 128);
}

TEST (PresetFilesNames, DisplayNamesAndDefaultRecognition)
{
    const juce::File base ("/tmp/x");
    EXPECT_EQ (PresetFiles::getDisplayName (base.getChildFile ("Warm.VMBPreset")), "Warm");
    // Just the last extension goes, and a name that is nothing but a leading dot and text stays
    // whole instead of becoming empty.
    EXPECT_EQ (PresetFiles::getDisplayName (base.getChildFile ("a.b.VMBPreset")), "a.b");
    EXPECT_EQ (PresetFiles::getDisplayName (base.getChildFile (".hidden")), ".hidden");
    EXPECT_EQ (PresetFiles::getDisplayName (base.getChildFile ("plain")), "plain");

    EXPECT_TRUE (PresetFiles::isDefaultPresetFile (base.getChildFile ("Default.VMBPreset")));
    EXPECT_TRUE (PresetFiles::isDefaultPresetFile (base.getChildFile ("DEFAULT.vmbpreset")));
    EXPECT_FALSE (PresetFiles::isDefaultPresetFile (base.getChildFile ("Default2.VMBPreset")));
}

TEST_F (PresetFilesFolder, NamesRoundTripThroughTheRecordedForm)
{
    const auto warm = root.getChildFile ("Pads/Warm.VMBPreset");
    EXPECT_EQ (PresetFiles::presetNameForFile (root, warm), "Pads/Warm");
    // Neither Pads nor the file exists here, so resolving a name must not depend on the preset
    // being on disk.
    EXPECT_EQ (PresetFiles::resolvePresetName (root, "Pads/Warm"), warm);
    EXPECT_EQ (PresetFiles::presetNameForFile (root, root.getChildFile ("Default.VMBPreset")), "Default");

    // Names recorded with backslashes resolve to the same file.
    EXPECT_EQ (PresetFiles::resolvePresetName (root, "Pads\\Warm"), warm);
    // Going up is allowed as long as the result stays below the root.
    EXPECT_EQ (PresetFiles::resolvePresetName (root, "Pads/../Bass/Fat"), root.getChildFile ("Bass/Fat.VMBPreset"));

    EXPECT_EQ (PresetFiles::presetNameForFile (root, outside.getChildFile ("x.VMBPreset")), juce::String());
}

TEST_F (PresetFilesFolder, NamesThatLeadOutsideTheRootAreNoPreset)
{
    link (outside, root.getChildFile ("Linked"));

    // "INVALID" would be a fine file name but is reserved as no preset. "Pads/../../x" climbs one
    // level more than it enters. "Linked/x" looks inside by its text, and is refused because the
    // link leads to the other folder.
    for (const char* name : { "", "INVALID", "../x", "../../etc/passwd", "/etc/passwd", "~/x",
                              "Pads/../../x", "..\\..\\x", "\\etc\\passwd", "Linked/x" })
        EXPECT_EQ (PresetFiles::resolvePresetName (root, name), juce::File()) << name;

    // The root doesn't count as inside itself, so it can't be taken for a preset.
    EXPECT_FALSE (PresetFiles::isInsideRoot (root, root));
    EXPECT_FALSE (PresetFiles::isInsideRoot (outside.getChildFile ("a.VMBPreset"), root));
    EXPECT_FALSE (PresetFiles::isInsideRoot (root.getChildFile ("Linked/a.VMBPreset"), root));
    EXPECT_TRUE (PresetFiles::isInsideRoot (root.getChildFile ("Pads/a.VMBPreset"), root));
}

TEST_F (PresetFilesFolder, SafeWritesReplaceTheFileOrLeaveItAlone)
{
    const auto file = root.getChildFile ("Lead.VMBPreset");
    ASSERT_TRUE (PresetFiles::writeFileSafely (file, juce::MemoryBlock ("first", 5)));
    ASSERT_TRUE (PresetFiles::writeFileSafely (file, juce::MemoryBlock ("second", 6)));
    EXPECT_EQ (file.loadFileAsString(), "second");

    // An empty block never deletes or empties a preset.
    EXPECT_FALSE (PresetFiles::writeFileSafely (file, {}));
    EXPECT_EQ (file.loadFileAsString(), "second");

    // A missing parent folder makes the write fail; it is not created on the way.
    EXPECT_FALSE (PresetFiles::writeFileSafely (root.getChildFile ("Missing/x.VMBPreset"), juce::MemoryBlock ("x", 1)));
    EXPECT_FALSE (root.getChildFile ("Missing").exists());

    // A folder that bears a preset's name must survive the write. The count at the end looks at
    // files alone, so this folder doesn't add to it, but a leftover temporary file would.
    const auto folder = root.getChildFile ("Folder.VMBPreset");
    folder.createDirectory();
    EXPECT_FALSE (PresetFiles::writeFileSafely (folder, juce::MemoryBlock ("x", 1)));
    EXPECT_TRUE (folder.isDirectory());

    // Nothing but the target is left behind.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFiles), 1);
}
