// The settings menu: its items, ids, ticks and enabled states, what each
// item does (through the launcher, the settings file, the presets and the
// map), and a window closed while its menu is open.

#include "EditorTestSupport.h"
#include "presets/PresetFiles.h"
#include "processor/state/StateBlock.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    // One line per item, sub-menu items after their menu's line: "path|id|flags"
    // with t = ticked, d = disabled, s = separator.
    void walk (const juce::PopupMenu& menu, const juce::String& path, juce::StringArray& lines)
    {
        // The iterator stays on one level unless told otherwise, so the sub-menus are walked by
        // the recursion below, which also knows the path to put in front.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // A separator has no text, id or state worth reading, so it gets a fixed line. Inside
            // the MIDI menu it reads "MIDI/-|0|s".
            if (item.isSeparator)
            {
                lines.add (path + "-|0|s");
                continue;
            }

            const auto itemPath = path + item.text;
            juce::String flags;
            // The order is fixed, ticked before disabled, so an item that is both would give "td".
            // An enabled item without a tick ends in a bare "|".
            if (item.isTicked) flags << "t";
            if (! item.isEnabled) flags << "d";
            lines.add (itemPath + "|" + juce::String (item.itemID) + "|" + flags);

            // The parent's line is already written, so children follow it directly. "Manuals" and
            // then "EN" build up to "Manuals/EN/Dark|6|".
            if (item.subMenu != nullptr)
                walk (*item.subMenu, itemPath + "/", lines);
        }
    }

    // Starts with an empty path, so top-level items carry no prefix.
    juce::StringArray linesOf (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        walk (menu, {}, lines);
        return lines;
    }

    // Gives each test an open window, a capture of the addresses handed to the launcher, and
    // helpers for guides, stored settings and warning dialogs. The tests call
    // handleSettingsMenuResult with an item's id, so most of them need no visible menu.
    class SettingsMenuTest : public EditorTest
    {
    protected:
        // Declared before the window on purpose to keep: members are built in this order and
        // destroyed in reverse, so the capture is in place for the window's whole life.
        LaunchCapture launches;
        std::unique_ptr<PluginEditor> editor = openEditor();

        juce::File guideFolder() const
        {
            return processor.presetStore.root.getParentDirectory().getChildFile ("User Guides");
        }

        // Makes the folder but not the file, so a test decides whether the guide exists, is
        // missing or is something else. The suffix brings its extension: "EN_D.pdf" gives "VIMBO
        // User Guide-EN_D.pdf".
        juce::File guide (const juce::String& suffix) const
        {
            guideFolder().createDirectory();
            return guideFolder().getChildFile ("VIMBO User Guide-" + suffix);
        }

        // Reads the settings file from disk, not through a settings object in memory, so a value
        // counts only once it has been written. It returns a void var when the file can't be
        // parsed or has no such key.
        juce::var globalSetting (const juce::String& key)
        {
            const auto file = getSettingsFileLocation (makeGlobalSettingsOptions());
            auto xml = juce::parseXML (file);
            if (xml == nullptr)
                return {};
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value->getStringAttribute ("val");
            return {};
        }

        // The "WARNING" dialogs among the top-level windows.
        static juce::Array<juce::TopLevelWindow*> warnings()
        {
            juce::Array<juce::TopLevelWindow*> found;
            // The number of windows is asked for again on each pass, and the pointer is tested,
            // because a window may be gone by the time it is fetched.
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->getName() == "WARNING")
                    found.add (w);
            return found;
        }

        static void closeWarnings()
        {
            // warnings() returns a list of its own, so closing a dialog doesn't disturb the loop.
            // Ending a modal state is completed through the message loop, hence the pumping
            // afterwards.
            for (auto* w : warnings())
                w->exitModalState (0);
            pumpMessages (30);
        }

        // Closes a dialog that a failed ASSERT left open, so it isn't counted by the next test.
        // This body runs before the window and the other members are destroyed.
        ~SettingsMenuTest() override { closeWarnings(); }
    };

    // Compares the whole menu as text, so a changed order, wording, id, tick or enabled state
    // fails. Adding an item means adding its line here.
    TEST_F (SettingsMenuTest, ItemsIdsTicksAndEnabledStates)
    {
        // Puts the three things the menu depends on into a known state. They account for the tick
        // on x2, the tick on Preset, and the "d" on the item that clears the default map.
        osFactor.store (2.0f);
        forceOsMode.store (0);
        MidiMap::getDefaultMapFile().deleteFile();

        // Menus that only hold other items have id 0. The ids 2 and 20 belong to no item, and a
        // later test relies on that.
        const juce::StringArray expected {
            "About|1|",
            "Manuals|0|",
            "Manuals/Quick Guides|9|",
            "Manuals/EN|0|", "Manuals/EN/Dark|6|", "Manuals/EN/Print|3|",
            "Manuals/DE|0|", "Manuals/DE/Dark|7|", "Manuals/DE/Print|4|",
            "Manuals/JA|0|", "Manuals/JA/Dark|8|", "Manuals/JA/Print|5|",
            "Set Default Size|10|",
            "Open Preset Folder|11|",
            "OS Quality|0|", "OS Quality/x2|12|t", "OS Quality/x4|13|",
            "Force OS|0|", "Force OS/Preset|14|t", "Force OS/OS always ON|15|", "Force OS/OS always OFF|16|",
            "MIDI|0|",
            "MIDI/Load MIDI Mappings...|17|",
            "MIDI/Save MIDI Mappings...|18|",
            "MIDI/Manage MIDI Mappings...|19|",
            "MIDI/-|0|s",
            "MIDI/Set Current MIDI Mappings As Default|21|",
            "MIDI/Clear Default MIDI Mappings|22|d",
        };
        // Joined into one string, so a failure shows both menus in full.
        EXPECT_EQ (linesOf (editor->buildSettingsMenu()).joinIntoString ("\n"), expected.joinIntoString ("\n"));
    }

    TEST_F (SettingsMenuTest, ClearingTheDefaultMapIsOfferedOnlyWhileItsFileExists)
    {
        // Builds a fresh menu on each call, since the enabled state is settled while the menu is
        // built. If the item were missing the result would be empty, and the checks that expect
        // "|d" would fail.
        auto clearItem = [this]
        {
            for (const auto& line : linesOf (editor->buildSettingsMenu()))
                if (line.startsWith ("MIDI/Clear"))
                    return line;
            return juce::String();
        };

        MidiMap::getDefaultMapFile().deleteFile();
        EXPECT_TRUE (clearItem().endsWith ("|d"));

        // Goes through the menu's own action instead of writing the file by hand, so saving,
        // offering and clearing are tested against the same location.
        editor->handleSettingsMenuResult (PluginEditor::setDefaultMidiMapItem);
        EXPECT_TRUE (MidiMap::getDefaultMapFile().existsAsFile());
        EXPECT_FALSE (clearItem().endsWith ("|d"));

        editor->handleSettingsMenuResult (PluginEditor::clearDefaultMidiMapItem);
        EXPECT_FALSE (MidiMap::getDefaultMapFile().exists());
        EXPECT_TRUE (clearItem().endsWith ("|d"));
    }

    // Each choice is checked in two places: the settings file, and the menu of a second window.
    // Both windows must agree because the value is shared and not kept per window.
    TEST_F (SettingsMenuTest, OversamplingItemsSetTheSharedValueAndTheGlobalFileAndASecondWindowShowsThem)
    {
        struct Row { int id; const char* key; const char* stored; const char* ticked; };
        // The order matters for the last two checks: x2 comes after x4 and Preset after the forced
        // modes, which leaves the shared values at 2 and 0.
        const Row rows[] {
            { PluginEditor::osTimesFourItem,   "os_factor",     "4.0", "OS Quality/x4" },
            { PluginEditor::osTimesTwoItem,    "os_factor",     "2.0", "OS Quality/x2" },
            { PluginEditor::forceOsOnItem,     "force_os_mode", "1",   "Force OS/OS always ON" },
            { PluginEditor::forceOsOffItem,    "force_os_mode", "2",   "Force OS/OS always OFF" },
            { PluginEditor::forceOsPresetItem, "force_os_mode", "0",   "Force OS/Preset" },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.ticked);
            editor->handleSettingsMenuResult (row.id);
            // Compared as numbers, so "4" and "4.0" count as the same stored value.
            EXPECT_EQ (globalSetting (row.key).toString().getDoubleValue(), juce::String (row.stored).getDoubleValue());

            PluginEditor second (processor);
            const auto lines = linesOf (second.buildSettingsMenu());
            // contains looks for the complete line, so the item must be ticked and enabled: "OS
            // Quality/x4|13|t".
            EXPECT_TRUE (lines.contains (juce::String (row.ticked) + "|" + juce::String (row.id) + "|t"));
        }
        EXPECT_EQ (osFactor.load(), 2.0f);
        EXPECT_EQ (forceOsMode.load(), 0);
    }

    // Ties each menu id to its language and edition; the dark ones have "_D" in the file name. The
    // files only need to exist, so a PDF header is enough content.
    TEST_F (SettingsMenuTest, GuideItemsOpenTheirEditionAsAFileUrl)
    {
        struct Row { int id; const char* suffix; };
        const Row rows[] {
            { PluginEditor::enPrintItem, "EN.pdf" },   { PluginEditor::dePrintItem, "DE.pdf" },
            { PluginEditor::jaPrintItem, "JA.pdf" },   { PluginEditor::enDarkItem, "EN_D.pdf" },
            { PluginEditor::deDarkItem, "DE_D.pdf" },  { PluginEditor::jaDarkItem, "JA_D.pdf" },
        };

        // Beside the preset folder, under the same spelling of the path.
        for (const auto& row : rows)
            ASSERT_TRUE (guide (row.suffix).replaceWithText ("%PDF-1.4"));
        EXPECT_EQ (guideFolder().getParentDirectory(), processor.presetStore.root.getParentDirectory());

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.suffix);
            editor->handleSettingsMenuResult (row.id);
            // Stops before back() is called on an empty list.
            ASSERT_FALSE (launches.urls().empty());
            EXPECT_EQ (launches.urls().back(), juce::URL (guide (row.suffix)).toString (false));
        }
        // Six items and six addresses: a choice that opened its guide twice, or opened another as
        // well, would show here.
        EXPECT_EQ (launches.urls().size(), 6u);
        EXPECT_TRUE (warnings().isEmpty());
    }

    // The guide is replaced by a script that would leave a file called "ran" in the home folder if
    // something executed it. The window must only pass on the address.
    TEST_F (SettingsMenuTest, AnExecutableGuideIsStillOnlyHandedOverAsAFileUrl)
    {
        const auto file = guide ("EN.pdf");
        ASSERT_TRUE (file.replaceWithText ("#!/bin/sh\ntouch \"$HOME/ran\"\n"));
        ASSERT_TRUE (file.setExecutePermission (true));

        editor->handleSettingsMenuResult (PluginEditor::enPrintItem);
        ASSERT_EQ (launches.urls().size(), 1u);
        EXPECT_TRUE (launches.urls()[0].startsWith ("file://"));
        // Allows a started script some time to finish; without the wait the check below could pass
        // too early.
        pumpMessages (50);
        EXPECT_FALSE (home.folder().getChildFile ("ran").exists());
    }

    // A path that exists is not enough: a folder in the guide's place has to be refused just like
    // a missing file. Each case must show one dialog and launch nothing.
    TEST_F (SettingsMenuTest, AMissingOrIrregularGuideShowsTheWarningDialog)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        // Missing, and a folder with the guide's name.
        ASSERT_TRUE (guide ("DE.pdf").createDirectory());
        const int ids[] { PluginEditor::jaDarkItem, PluginEditor::dePrintItem };

        for (const int id : ids)
        {
            SCOPED_TRACE (id);
            editor->handleSettingsMenuResult (id);
            const auto found = warnings();
            // Exactly one, which holds for the second id only because the dialog is closed at the
            // end of each pass.
            ASSERT_EQ (found.size(), 1);

            auto* dialog = dynamic_cast<juce::DialogWindow*> (found[0]);
            ASSERT_NE (dialog, nullptr);
            auto* label = dynamic_cast<juce::Label*> (dialog->getContentComponent());
            ASSERT_NE (label, nullptr);
            EXPECT_EQ (label->getText(), "File does not exist!");
            EXPECT_EQ (dialog->getBackgroundColour(), juce::Colour (0xff555555));
            closeWarnings();
        }
        EXPECT_TRUE (launches.urls().empty());
    }

    // The address count stays at 1 after the first choice, which shows that neither the quick
    // guide nor a deleted preset folder launches anything.
    TEST_F (SettingsMenuTest, ThePresetFolderOpensOnlyWhenItExistsAndTheQuickGuideHasNoAddressYet)
    {
        editor->handleSettingsMenuResult (PluginEditor::openPresetFolderItem);
        ASSERT_EQ (launches.urls().size(), 1u);
        EXPECT_EQ (launches.urls()[0], juce::URL (processor.presetStore.root).toString (false));

        editor->handleSettingsMenuResult (PluginEditor::quickGuideItem);
        EXPECT_EQ (launches.urls().size(), 1u);

        // Removed while the window is open, so the folder's existence has to be checked when the
        // item is chosen.
        ASSERT_TRUE (processor.presetStore.root.deleteRecursively());
        editor->handleSettingsMenuResult (PluginEditor::openPresetFolderItem);
        EXPECT_EQ (launches.urls().size(), 1u);
    }

    TEST_F (SettingsMenuTest, SetDefaultSizeRewritesTheDefaultPresetAndANewInstanceOpensAtIt)
    {
        const auto screen = screenUserArea();
        // Leaves some room around the window, so the screen's limits don't decide the size being
        // tested.
        if (screen.getWidth() < 1250 || screen.getHeight() < 800)
            GTEST_SKIP() << "the screen is too small for a 1100 x 696 window";

        // Keeps the design's proportions: 1100 x 1308 / 2066 is 696.4, cut to 696.
        editor->setSize (1100, 696);
        editor->handleSettingsMenuResult (PluginEditor::setDefaultSizeItem);
        EXPECT_EQ (extra (tk_vmb_width), juce::var (1100));
        EXPECT_EQ (extra (tk_vmb_height), juce::var (696));

        // A new processor shares no state in memory with the fixture's own instance, so its size
        // has to come from the saved default. The window is declared after it and is therefore
        // destroyed first, as an editor must be.
        PluginProcessor another;
        auto opened = std::make_unique<PluginEditor> (another);
        EXPECT_EQ (opened->getWidth(), 1100);
        EXPECT_EQ (opened->getHeight(), 696);
    }

    TEST_F (SettingsMenuTest, DismissingAndUnknownIdsChangeNothing)
    {
        // Neither is the value the other tests end on, so an id wrongly taken for x2 or Preset
        // would change something.
        osFactor.store (4.0f);
        forceOsMode.store (1);
        const auto before = processor.getValueTreeState().copyState().toXmlString();

        // 0 is what a dismissed menu returns. 2 and 20 are gaps in the numbering, 23 and 99 lie
        // past the last id, 22, and -1 lies below the first.
        for (const int id : { 0, 2, 20, 23, 99, -1 })
        {
            SCOPED_TRACE (id);
            editor->handleSettingsMenuResult (id);
            // Runs the timer by hand, so that anything an id had left for it to do has happened
            // before the checks.
            tick (*editor, PluginEditor::aboutTimer);
        }

        EXPECT_EQ (processor.getValueTreeState().copyState().toXmlString(), before);
        EXPECT_TRUE (launches.urls().empty());
        EXPECT_TRUE (warnings().isEmpty());
        EXPECT_FALSE (editor->getAboutWindow().isVisible());
        EXPECT_EQ (osFactor.load(), 4.0f);
        EXPECT_EQ (forceOsMode.load(), 1);
    }

    TEST_F (SettingsMenuTest, AWindowClosedWithItsMenuOpenLeavesNothingBehind)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        // On the desktop as in a host, and deleted from there.
        editor->addToDesktop (0);
        editor->setVisible (true);
        {
            // The block ends the driver's life before the window it refers to is deleted.
            EventDriver events (*editor);
            auto& button = editor->getSettingsButton();
            events.click (button, button.getLocalBounds().getCentre().toFloat());
        }
        pumpMessages (50);
        // Proves that the menu is really open; otherwise the zero at the end would mean nothing.
        ASSERT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        // The menu's font follows the window's height: 654 x 0.05 is 32.7.
        EXPECT_FLOAT_EQ (editor->getPopupMenuLook().menuFontHeight, 654.0f * 0.05f);

        // Deletes the window under its open menu. The pumping that follows lets late messages and
        // callbacks arrive, which must cope with the window being gone.
        editor.reset();
        pumpMessages (100);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}
