/*
 * Drives the preset browser's saving, renaming, deleting and folder making, mostly by clicks and
 * keys, against real files, and checks the files, the trash, the recorded name and the panels.
 * Each test starts with openLibrary() and then picks a folder before a row, since row numbers
 * count within the folder shown. The VCO1 tune serves as a preset's fingerprint: a test changes
 * the live tune, runs an operation and reads the file back with tuneIn() to see whose sound it
 * holds. A save that succeeds closes the browser, so tests that go on afterwards show it again
 * first.
 */
#include "BrowserTestSupport.h"

#include "presets/browser/PresetTrash.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    struct FileOperationsTest : BrowserTest
    {
        // Writes three presets with the tunes 1, 2 and 3 before the manager opens, so that it
        // finds them. With Pads shown, row 0 is Airy and row 1 is Bright. The tree lays out its
        // rows in a message, hence settle() before the caller clicks.
        MPresetManager& openLibrary()
        {
            writePreset ("Pads/Airy", 1.0f);
            writePreset ("Pads/Bright", 2.0f);
            writePreset ("Leads/Saw", 3.0f);
            auto& m = open();
            m.setBrowserVisible (true);
            settle();
            return m;
        }

        juce::File preset (const juce::String& relative) const { return root().getChildFile (relative + presetFileExtension); }

        // The VCO1 tune stored in a preset file.
        float tuneIn (const juce::File& file)
        {
            // Loaded into a processor of its own, so that reading a file back leaves the live tune
            // and the recorded name of the tested one alone.
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            PluginProcessor other;
            other.setStateInformation (data.getData(), (int) data.getSize());
            auto* p = other.getValueTreeState().getParameter (tk_vmb_vco1tune_s);
            return p->convertFrom0to1 (p->getValue());
        }

        void click (juce::Button& button) { events->click (button, button.getLocalBounds().getCentre().toFloat()); }

        // Replaces whatever name the panel offers and presses its button; the caller opens the
        // panel first. A failed ASSERT leaves only this helper, and the test goes on after it.
        void typeAndConfirm (SaveAsInlinePanel& panel, const juce::String& name)
        {
            ASSERT_TRUE (panel.isVisible());
            panel.nameEditor.setText (name, false);
            click (panel.saveButton);
        }

        // Selects through the list box and not by a click, which would load the preset and
        // overwrite the live tune.
        void selectWithoutLoading (int row) { manager().list.selectRow (row, false, true); }

        // Trashed items lie under "files", and their records, which one test reads, under "info".
        juce::File trashed (const juce::String& name) const
        {
            return PresetTrash::getTrashFolder().getChildFile ("files").getChildFile (name);
        }
    };

    //==========================================================================
    TEST_F (FileOperationsTest, SaveOverASelectedPresetAsksFirst)
    {
        auto& m = openLibrary();
        clickFolder (root().getChildFile ("Pads"));
        clickRow (1);  // Bright
        // Set after the click, because the click loads Bright and with it the tune 2.
        setTune (6.0f);

        // Cancel has to come first: it must leave the stored 2 and keep the browser open for the
        // second pass. Confirm then writes 6 and closes the browser.
        for (bool confirm : { false, true })
        {
            click (m.saveButton);
            ASSERT_TRUE (m.overwritePanel.isVisible());
            EXPECT_FALSE (m.overwritePanel.isMessageOnly());
            EXPECT_EQ (m.overwritePanel.getMessage(), "Overwrite the preset 'Bright'?");

            click (confirm ? m.overwritePanel.confirmButton : m.overwritePanel.cancelButton);
            EXPECT_FALSE (m.overwritePanel.isVisible());
            EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Bright")), confirm ? 6.0f : 2.0f);
            EXPECT_EQ (m.isBrowserVisible(), ! confirm);
        }
        EXPECT_TRUE (m.currentPresetFile == preset ("Pads/Bright"));
    }

    TEST_F (FileOperationsTest, SaveWithoutARowOffersTheCurrentNameAndAsksBeforeOverwriting)
    {
        auto& m = openLibrary();
        ASSERT_TRUE (m.loadPresetFile (preset ("Leads/Saw")));
        // A click on a folder leaves no row selected, so Save has to ask for a name and offers
        // that of the preset loaded above.
        clickFolder (root().getChildFile ("Leads"));
        setTune (7.0f);

        click (m.saveButton);
        ASSERT_TRUE (m.saveAsPanel.isVisible());
        EXPECT_EQ (m.saveAsPanel.nameEditor.getText(), "Saw");
        // The whole name is highlighted, so typing replaces it.
        EXPECT_EQ (m.saveAsPanel.nameEditor.getHighlightedText(), "Saw");

        click (m.saveAsPanel.saveButton);
        EXPECT_FALSE (m.saveAsPanel.isVisible());
        ASSERT_TRUE (m.overwritePanel.isVisible());
        EXPECT_EQ (m.overwritePanel.getMessage(), "Overwrite the preset 'Saw'?");
        // The name panel alone must not write over an existing file: the stored 3 stays until the
        // second question is confirmed.
        EXPECT_FLOAT_EQ (tuneIn (preset ("Leads/Saw")), 3.0f);

        click (m.overwritePanel.confirmButton);
        EXPECT_FLOAT_EQ (tuneIn (preset ("Leads/Saw")), 7.0f);
        EXPECT_FALSE (m.isBrowserVisible());

        // A new name is written at once.
        m.setBrowserVisible (true);
        clickFolder (root().getChildFile ("Leads"));
        click (m.saveButton);
        typeAndConfirm (m.saveAsPanel, "Saw Two");
        EXPECT_FLOAT_EQ (tuneIn (preset ("Leads/Saw Two")), 7.0f);
        EXPECT_EQ (recordedName(), "Leads/Saw Two");
    }

    TEST_F (FileOperationsTest, SaveWithNothingToNameSaysPickAPreset)
    {
        auto& m = openLibrary();

        struct Case { const char* recorded; const char* folder; };
        // Two ways to have nothing to save to: no recorded name to offer, and a recorded name but
        // a folder that does not exist.
        for (const auto c : { Case { "", "Pads" }, Case { "Pads/Airy", "Missing" } })
        {
            processor.setExtraProperty (juce::String (c.recorded), tk_vmb_presetname, extraStateType);
            // Set on the model directly, since a missing folder has no tree row to click. The list
            // then has to be told that its rows changed.
            m.listModel.setFolder (root().getChildFile (c.folder));
            m.list.updateContent();

            click (m.saveButton);
            ASSERT_TRUE (m.overwritePanel.isVisible()) << c.folder;
            EXPECT_TRUE (m.overwritePanel.isMessageOnly());
            EXPECT_EQ (m.overwritePanel.getMessage(), "Pick a preset to save!");
            EXPECT_FALSE (m.saveAsPanel.isVisible());

            // On a panel that only shows a message, the confirm button just closes it.
            click (m.overwritePanel.confirmButton);
            EXPECT_FALSE (m.overwritePanel.isVisible());
        }
    }

    TEST_F (FileOperationsTest, SaveAsNamesTheNewPreset)
    {
        auto& m = openLibrary();
        writePreset ("Pads/Pad", 1.5f);
        writePreset ("Pads/Lead v1", 2.5f);
        setTune (-5.0f);

        struct Case { const char* typed; const char* written; };
        // Save As never overwrites: "Pad" exists, so the first save becomes "Pad(2)" and the next
        // "Pad(3)". Dots and blanks at the end are dropped. The ".5" of "Lead v1.5" must not pass
        // for an extension, or the name would shrink to "Lead v1" and meet the preset of that
        // name. A slash is removed and makes no subfolder, so "Warm/Air" becomes "WarmAir".
        const Case cases[] { { "Pad", "Pad(2)" }, { "Pad", "Pad(3)" }, { "Soft . .  ", "Soft" }, { "Lead v1.5", "Lead v1.5" },
                             { "  Warm/Air  ", "WarmAir" } };

        for (const auto& c : cases)
        {
            m.setBrowserVisible (true);
            clickFolder (root().getChildFile ("Pads"));
            click (m.saveAsButton);
            ASSERT_TRUE (m.saveAsPanel.isVisible());
            typeAndConfirm (m.saveAsPanel, c.typed);

            EXPECT_FLOAT_EQ (tuneIn (preset (juce::String ("Pads/") + c.written)), -5.0f) << c.typed;
            EXPECT_EQ (recordedName(), juce::String ("Pads/") + c.written);
            EXPECT_TRUE (m.currentPresetFile == preset (juce::String ("Pads/") + c.written));
            EXPECT_FALSE (m.isBrowserVisible());
        }

        // The presets whose names were typed or nearly matched keep their own sound.
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Pad")), 1.5f);
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Lead v1")), 2.5f);

        // With no recorded name the panel offers "New Preset".
        processor.setExtraProperty (juce::String(), tk_vmb_presetname, extraStateType);
        m.setBrowserVisible (true);
        click (m.saveAsButton);
        EXPECT_EQ (m.saveAsPanel.nameEditor.getText(), "New Preset");
        // The button toggles the panel: a second click closes it without saving.
        click (m.saveAsButton);
        EXPECT_FALSE (m.saveAsPanel.isVisible());
    }

    TEST_F (FileOperationsTest, UnusableNamesAndFoldersAreRefusedWithABox)
    {
        auto& m = openLibrary();
        clickFolder (root().getChildFile ("Pads"));

        struct Case { const char* typed; const char* text; };
        // Names are refused when nothing is left after trimming, as with " . . ", and when they
        // are device names reserved by Windows. Those count in lower case ("con") and with an
        // extension ("LPT3.x") too.
        for (const auto c : { Case { "", "Please enter a name." }, Case { " . . ", "Please enter a name." },
                              Case { "con", "Please enter a name." }, Case { "LPT3.x", "Please enter a name." } })
        {
            MessageCapture boxes;
            click (m.saveAsButton);
            typeAndConfirm (m.saveAsPanel, c.typed);
            ASSERT_EQ (boxes.messages().size(), 1u) << c.typed;
            EXPECT_EQ (boxes.messages()[0].title, "Save Preset");
            EXPECT_EQ (boxes.messages()[0].text, c.text);
            // Still just Airy and Bright: a refused name leaves no file behind.
            EXPECT_EQ (root().getChildFile ("Pads").getNumberOfChildFiles (juce::File::findFiles), 2);
            click (m.saveAsButton);  // closes the panel
        }

        // A folder that went away meanwhile.
        MessageCapture boxes;
        click (m.saveAsButton);
        // Removed while the name panel is open, so the folder has to be checked again when the
        // save is confirmed, not only when the panel opens.
        root().getChildFile ("Pads").deleteRecursively();
        typeAndConfirm (m.saveAsPanel, "Lost");
        ASSERT_EQ (boxes.messages().size(), 1u);
        EXPECT_EQ (boxes.messages()[0].text, "Destination folder is invalid.");
        EXPECT_FALSE (preset ("Pads/Lost").exists());
    }

    TEST_F (FileOperationsTest, CtrlSWritesTheCurrentPresetAndAsksForAnyOther)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        auto& m = openLibrary();
        clickFolder (root().getChildFile ("Pads"));
        clickRow (1);  // Bright, now current
        setTune (8.0f);
        // The key goes to whichever component has the focus, so the list takes it before each
        // shortcut.
        m.list.grabKeyboardFocus();

        events->key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));
        // Bright is both selected and current, so it is written without a question.
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Bright")), 8.0f);
        EXPECT_FALSE (m.overwritePanel.isVisible());

        // A star click selects Airy without loading it: Ctrl+S must not
        // write Bright's sound over it unasked.
        m.setBrowserVisible (true);
        clickFolder (root().getChildFile ("Pads"));
        clickStar (0);
        // Makes sure that the star click moved the selection; otherwise the shortcut would save
        // Bright and the checks below would mean nothing.
        ASSERT_EQ (m.list.getSelectedRow(), 0);
        setTune (9.0f);
        m.list.grabKeyboardFocus();
        events->key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));

        EXPECT_TRUE (m.overwritePanel.isVisible());
        EXPECT_EQ (m.overwritePanel.getMessage(), "Overwrite the preset 'Airy'?");
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Airy")), 1.0f);

        // Ctrl+S again confirms the question.
        events->key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Airy")), 9.0f);
        // The confirmed overwrite makes Airy the current preset.
        EXPECT_EQ (recordedName(), "Pads/Airy");
    }

    TEST_F (FileOperationsTest, AFailedWritePutsNameFileAndMarkBack)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        auto& m = openLibrary();
        ASSERT_TRUE (m.loadPresetFile (preset ("Pads/Airy")));
        // The modified mark is set after the load, in all three places where it is kept, so that a
        // failed save that clears one of them is noticed.
        processor.presetModified = true;
        processor.setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
        m.clearMarkOnNextPaint = false;

        // Everything a save changes besides the file. It runs after each kind of failure, and the
        // text passed in names the one that broke it.
        const auto unchanged = [&] (const char* how)
        {
            EXPECT_EQ (recordedName(), "Pads/Airy") << how;
            EXPECT_TRUE (m.currentPresetFile == preset ("Pads/Airy")) << how;
            EXPECT_EQ (m.nameButton.getButtonText(), "Airy") << how;
            EXPECT_TRUE (processor.presetModified.load()) << how;
            EXPECT_EQ ((int) processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType), 1) << how;
            EXPECT_FALSE (m.clearMarkOnNextPaint) << how;
        };

        // A folder with content where the file would go.
        const auto blocker = root().getChildFile ("Pads/Block" + presetFileExtension);
        // Creating the inner file also creates its parent, so a folder with content now has the
        // exact name that the preset file would get.
        blocker.getChildFile ("inside.txt").create();
        {
            MessageCapture boxes;
            clickFolder (root().getChildFile ("Pads"));
            click (m.saveButton);  // no row: the name panel
            typeAndConfirm (m.saveAsPanel, "Block");
            unchanged ("folder in the way");
            ASSERT_EQ (boxes.messages().size(), 1u);
            EXPECT_EQ (boxes.messages()[0].title, "Error whilst saving");
            EXPECT_EQ (boxes.messages()[0].text, "Couldn't overwrite the selected preset!");
            EXPECT_TRUE (blocker.getChildFile ("inside.txt").existsAsFile());

            // The panel stays for another name.
            EXPECT_TRUE (m.saveAsPanel.isVisible());
            // The panel has to be closed here, because the next click on Save As would otherwise
            // toggle it shut.
            click (m.saveAsPanel.cancelButton);
        }

        // A state that comes out empty.
        {
            MessageCapture boxes;
            // Replaces the source of the preset data for the rest of the test, so the shortcut
            // further down gets an empty block as well.
            m.presetData = [] { return juce::MemoryBlock(); };
            click (m.saveAsButton);
            typeAndConfirm (m.saveAsPanel, "Nothing");
            unchanged ("empty block");
            ASSERT_EQ (boxes.messages().size(), 1u);
            EXPECT_EQ (boxes.messages()[0].text, "Couldn't write the preset file.");
            EXPECT_FALSE (preset ("Pads/Nothing").exists());

            clickRow (0);  // Airy, the current preset
            m.list.grabKeyboardFocus();
            events->key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's'));
            // Saving over an existing preset with an empty block fails before the good file is
            // harmed. The second box comes from this attempt.
            EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Airy")), 1.0f);
            EXPECT_EQ (boxes.messages().size(), 2u);
        }
    }

    //==========================================================================
    TEST_F (FileOperationsTest, NewFolderTwiceGivesTwoFoldersEachReadyToRename)
    {
        auto& m = openLibrary();
        clickFolder (root().getChildFile ("Pads"));

        for (const char* name : { "New Folder", "New Folder (2)" })
        {
            // Making a folder moves the list into it. Without going back to Pads the second folder
            // would land inside the first, and its name would need no number.
            clickFolder (root().getChildFile ("Pads"));
            click (m.newFolderButton);
            EXPECT_TRUE (root().getChildFile ("Pads").getChildFile (name).isDirectory()) << name;
            EXPECT_TRUE (m.listModel.getFolder() == root().getChildFile ("Pads").getChildFile (name));
            ASSERT_TRUE (m.renamePanel.isVisible()) << name;
            EXPECT_EQ (m.renamePanel.nameEditor.getText(), name);
            // Cancelling keeps the name given on creation, which is why the second pass has to
            // find another one.
            click (m.renamePanel.cancelButton);
        }

        // The second one renamed through its panel.
        click (m.renameButton);
        // The list still shows "New Folder (2)" with no row selected, so the rename is for that
        // folder.
        typeAndConfirm (m.renamePanel, "Drums");
        EXPECT_TRUE (root().getChildFile ("Pads/Drums").isDirectory());
        EXPECT_FALSE (root().getChildFile ("Pads/New Folder (2)").exists());
        EXPECT_TRUE (m.listModel.getFolder() == root().getChildFile ("Pads/Drums"));

        // Nothing is made in the favourites view, nor in a folder that is gone.
        clickItem (*m.favouritesItem);
        click (m.newFolderButton);
        m.listModel.setFolder (root().getChildFile ("Gone"));
        // Called directly with the list on a folder that does not exist; it must not create that
        // folder on the way to making a new one in it.
        m.newFolderClicked();
        EXPECT_FALSE (root().getChildFile ("Gone").exists());
        EXPECT_FALSE (root().getChildFile ("FAV").exists());
    }

    TEST_F (FileOperationsTest, RenamingPresetsAndFolders)
    {
        auto& m = openLibrary();
        writePreset ("Pads/Calm", 4.0f);
        clickFolder (root().getChildFile ("Pads"));

        struct Case { int row; const char* typed; const char* title; const char* text; const char* expected; };
        // The cases build on each other. The rows start as Airy, Bright, Calm. Renaming Bright to
        // Calm is refused and changes nothing. Bright then becomes Shiny and the list reads Airy,
        // Calm, Shiny, so row 2 in the last case is Shiny.
        const Case cases[] {
            { 1, "Calm", "Rename Preset", "A file with that name already exists.", nullptr },
            { 1, "Shiny", nullptr, nullptr, "Shiny" },
            { 2, "shiny", nullptr, nullptr, "shiny" },  // only the case: allowed (a new entry here)
        };

        for (const auto& c : cases)
        {
            MessageCapture boxes;
            clickFolder (root().getChildFile ("Pads"));
            selectWithoutLoading (c.row);
            click (m.renameButton);
            ASSERT_TRUE (m.renamePanel.isVisible()) << c.typed;
            typeAndConfirm (m.renamePanel, c.typed);
            // Unlike the name panel after a failed save, the rename panel closes even when the
            // name is refused.
            EXPECT_FALSE (m.renamePanel.isVisible());

            if (c.title != nullptr)
            {
                ASSERT_EQ (boxes.messages().size(), 1u);
                EXPECT_EQ (boxes.messages()[0].title, c.title);
                EXPECT_EQ (boxes.messages()[0].text, c.text);
            }
            else
            {
                // The message index is only evaluated when the expectation fails, so it does not
                // read from an empty list.
                EXPECT_TRUE (boxes.messages().empty()) << boxes.messages()[0].text;
                EXPECT_TRUE (preset (juce::String ("Pads/") + c.expected).existsAsFile()) << c.typed;
            }
        }

        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Calm")), 4.0f);
        EXPECT_TRUE (preset ("Pads/Airy").existsAsFile());

        // A folder onto another one's name.
        MessageCapture boxes;
        // Clicking the folder drops the row selection, which makes Rename act on the folder
        // itself.
        clickFolder (root().getChildFile ("Pads"));
        click (m.renameButton);
        EXPECT_EQ (m.renamePanel.nameEditor.getText(), "Pads");
        typeAndConfirm (m.renamePanel, "Leads");
        ASSERT_EQ (boxes.messages().size(), 1u);
        EXPECT_EQ (boxes.messages()[0].title, "Rename Folder");
        EXPECT_EQ (boxes.messages()[0].text, "A folder with that name already exists.");
        EXPECT_TRUE (preset ("Leads/Saw").existsAsFile());

        // The root folder has no rename.
        clickFolder (root());
        click (m.renameButton);
        EXPECT_FALSE (m.renamePanel.isVisible());
    }

    TEST_F (FileOperationsTest, ARenameTakesFavouritesAndTheCurrentPresetAlongAndKeepsTheMark)
    {
        auto& m = openLibrary();
        ASSERT_TRUE (m.loadPresetFile (preset ("Pads/Airy")));
        m.listModel.addFavourite (preset ("Pads/Airy"));
        m.listModel.addFavourite (preset ("Pads/Bright"));
        // Set by hand after the load: a rename moves the file but saves nothing, so the mark must
        // stay.
        processor.presetModified = true;

        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (0);
        click (m.renameButton);
        typeAndConfirm (m.renamePanel, "Airy Two");
        EXPECT_EQ (recordedName(), "Pads/Airy Two");
        EXPECT_EQ (m.nameButton.getButtonText(), "Airy Two");
        EXPECT_TRUE (processor.presetModified.load());
        EXPECT_TRUE (m.listModel.isFavourite (preset ("Pads/Airy Two")));
        EXPECT_FALSE (m.listModel.isFavourite (preset ("Pads/Airy")));

        clickFolder (root().getChildFile ("Pads"));
        click (m.renameButton);
        // Renaming the folder changes the path of everything in it. Airy Two has now moved twice,
        // and its favourite and recorded name must follow both times.
        typeAndConfirm (m.renamePanel, "Ambient");
        EXPECT_EQ (recordedName(), "Ambient/Airy Two");
        EXPECT_TRUE (m.currentPresetFile == preset ("Ambient/Airy Two"));
        EXPECT_TRUE (processor.presetModified.load());

        // A second model reads the favourites back from the settings, which shows that the new
        // paths were stored and not just changed in memory. Their order stays as they were added.
        MListBoxModel stored;
        stored.setSettingsOptions (makePresetSettingsOptions());
        stored.loadFavourites();
        EXPECT_EQ (stored.getFavourites(), juce::StringArray (preset ("Ambient/Airy Two").getFullPathName(),
                                                              preset ("Ambient/Bright").getFullPathName()));
    }

    TEST_F (FileOperationsTest, TheDefaultPresetIsNeitherRenamedNorDeleted)
    {
        auto& m = openLibrary();
        clickFolder (root());
        selectWithoutLoading (0);
        // Guards the test's premise: if another file sorted first, the refusals below would be
        // about the wrong preset.
        ASSERT_TRUE (m.listModel.getFileForRow (0) == root().getChildFile (PresetFiles::defaultPresetFileName));

        click (m.renameButton);
        EXPECT_TRUE (m.renameWarningPanel.isVisible());
        EXPECT_TRUE (m.renameWarningPanel.isMessageOnly());
        EXPECT_EQ (m.renameWarningPanel.getMessage(), "Cannot rename the Default Preset!");
        EXPECT_FALSE (m.renamePanel.isVisible());
        click (m.renameWarningPanel.confirmButton);
        EXPECT_FALSE (m.renameWarningPanel.isVisible());

        click (m.deleteButton);
        EXPECT_TRUE (m.deletePanel.isMessageOnly());
        EXPECT_EQ (m.deletePanel.getMessage(), "Cannot delete the Default Preset!");
        // The confirm button is the one that deletes in the ordinary question; here it must only
        // close the message, as the two checks after it show.
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (m.deletePanel.isVisible());
        EXPECT_TRUE (root().getChildFile (PresetFiles::defaultPresetFileName).existsAsFile());
        EXPECT_FALSE (trashed (PresetFiles::defaultPresetFileName).exists());
    }

    //==========================================================================
    TEST_F (FileOperationsTest, DeletingPresetsAndFoldersGoesToTheTrash)
    {
        auto& m = openLibrary();
        m.listModel.addFavourite (preset ("Pads/Airy"));
        root().getChildFile ("Empty").createDirectory();
        // The folder was made behind the browser's back, so the tree has to be rebuilt before
        // clickFolder() can find it.
        m.rebuildTree ({});

        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (0);
        click (m.deleteButton);
        EXPECT_EQ (m.deletePanel.getMessage(), "Delete preset 'Airy'?");
        EXPECT_FALSE (m.deletePanel.isMessageOnly());
        click (m.deletePanel.confirmButton);

        EXPECT_FALSE (preset ("Pads/Airy").exists());
        EXPECT_TRUE (trashed ("Airy.VMBPreset").existsAsFile());
        const auto record = PresetTrash::getTrashFolder().getChildFile ("info/Airy.VMBPreset.trashinfo");
        // Only the start is compared, because the date that follows differs from run to run.
        EXPECT_TRUE (record.loadFileAsString().startsWith ("[Trash Info]\nPath=" + preset ("Pads/Airy").getFullPathName() + "\nDeletionDate="));
        EXPECT_FALSE (m.listModel.isFavourite (preset ("Pads/Airy")));
        EXPECT_EQ (rowNames(), lines ({ "Bright" }));

        // An empty folder, then one with content.
        clickFolder (root().getChildFile ("Empty"));
        click (m.deleteButton);
        EXPECT_EQ (m.deletePanel.getMessage(), "Delete folder 'Empty'?");
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (root().getChildFile ("Empty").exists());
        // With its folder gone, the list moves up to the parent, here the root.
        EXPECT_TRUE (m.listModel.getFolder() == root());

        clickFolder (root().getChildFile ("Pads"));
        click (m.deleteButton);
        EXPECT_EQ (m.deletePanel.getMessage(), "Delete folder 'Pads'? \r It is not empty");
        click (m.deletePanel.cancelButton);
        EXPECT_TRUE (root().getChildFile ("Pads").isDirectory());
        click (m.deleteButton);
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (root().getChildFile ("Pads").exists());
        // A folder goes to the trash whole, with its contents.
        EXPECT_TRUE (trashed ("Pads").getChildFile ("Bright.VMBPreset").existsAsFile());

        // The same name again is kept apart in the trash.
        writePreset ("Again/Airy", 1.0f);
        // Passing the folder makes it the one shown, so row 0 can be selected without a click in
        // the tree.
        m.rebuildTree (root().getChildFile ("Again"));
        settle();
        selectWithoutLoading (0);
        click (m.deleteButton);
        click (m.deletePanel.confirmButton);
        // The number goes before the extension, so the item stays a preset file, and the Airy
        // trashed earlier keeps its name.
        EXPECT_TRUE (trashed ("Airy.2.VMBPreset").existsAsFile());
        EXPECT_TRUE (trashed ("Airy.VMBPreset").existsAsFile());
    }

    TEST_F (FileOperationsTest, WithoutAUsableTrashDeletingAsksAgain)
    {
        auto& m = openLibrary();
        const auto trash = PresetTrash::getTrashFolder();
        trash.getParentDirectory().createDirectory();
        // A plain file where the trash folder should be makes every move to the trash fail. Its
        // parent has to exist for the file to be written.
        trash.replaceWithText ("not a folder");

        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (1);
        click (m.deleteButton);
        click (m.deletePanel.confirmButton);

        EXPECT_TRUE (preset ("Pads/Bright").existsAsFile());
        // The same panel asks again with a new message; the first confirmation must not have
        // deleted anything.
        ASSERT_TRUE (m.deletePanel.isVisible());
        EXPECT_FALSE (m.deletePanel.isMessageOnly());
        EXPECT_EQ (m.deletePanel.getMessage(), "'Bright' cannot be moved to the trash. Delete permanently?");

        click (m.deletePanel.cancelButton);
        EXPECT_TRUE (preset ("Pads/Bright").existsAsFile());

        click (m.deleteButton);
        // The first confirmation tries the trash and fails, the second answers the new question
        // and deletes for good.
        click (m.deletePanel.confirmButton);
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (preset ("Pads/Bright").exists());
        EXPECT_EQ (trash.loadFileAsString(), "not a folder");

        // A folder the same way.
        clickFolder (root().getChildFile ("Leads"));
        click (m.deleteButton);
        click (m.deletePanel.confirmButton);
        EXPECT_EQ (m.deletePanel.getMessage(), "'Leads' cannot be moved to the trash. Delete permanently?");
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (root().getChildFile ("Leads").exists());
    }

    TEST_F (FileOperationsTest, AQuestionActsOnWhatWasSelectedWhenItOpened)
    {
        auto& m = openLibrary();
        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (0);  // Airy
        click (m.deleteButton);
        ASSERT_EQ (m.deletePanel.getMessage(), "Delete preset 'Airy'?");

        // Moves the selection and loads Bright. A question that looked up its target only on
        // confirmation would now delete Bright.
        clickRow (1);  // Bright, while the question shows
        click (m.deletePanel.confirmButton);
        EXPECT_FALSE (preset ("Pads/Airy").exists());
        EXPECT_TRUE (preset ("Pads/Bright").existsAsFile());

        // A rename the same way.
        writePreset ("Pads/Calm", 4.0f);
        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (0);  // Bright
        click (m.renameButton);
        selectWithoutLoading (1);  // Calm
        // The list is now Bright, Calm, and the panel was opened on Bright, so Bright becomes Glow
        // although Calm is selected.
        typeAndConfirm (m.renamePanel, "Glow");
        EXPECT_TRUE (preset ("Pads/Glow").existsAsFile());
        EXPECT_FALSE (preset ("Pads/Bright").exists());
        EXPECT_TRUE (preset ("Pads/Calm").existsAsFile());

        // And the overwrite question.
        clickRow (0);  // Calm is current... the list is Calm, Glow
        // Again set after the click, which loaded Calm's 4. Saving 5.5 then shows which of the two
        // files was written.
        setTune (5.5f);
        selectWithoutLoading (1);
        click (m.saveButton);
        ASSERT_EQ (m.overwritePanel.getMessage(), "Overwrite the preset 'Glow'?");
        selectWithoutLoading (0);
        click (m.overwritePanel.confirmButton);
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Glow")), 5.5f);
        EXPECT_FLOAT_EQ (tuneIn (preset ("Pads/Calm")), 4.0f);
    }

    TEST_F (FileOperationsTest, NothingOutsideThePresetRootIsTouched)
    {
        auto& m = openLibrary();
        const auto outside = home.folder().getChildFile ("Elsewhere");
        outside.getChildFile ("Keep.VMBPreset").create();
        const auto link = root().getChildFile ("Linked");
        outside.createSymbolicLink (link, true);

        // One folder lies plainly outside the root. The other has a path inside it but is a link
        // that leads out, so comparing paths alone would let it through.
        for (const auto& folder : { outside, link })
        {
            m.listModel.setFolder (folder);
            m.list.updateContent();
            // The handlers are called directly, even the confirmation with no question showing, so
            // each has to refuse by itself and cannot rely on a button or an earlier step.
            m.deleteClicked();
            m.deleteConfirmed();
            m.newFolderClicked();
            m.beginRename();
            EXPECT_FALSE (m.renamePanel.isVisible());
            EXPECT_FALSE (m.deletePanel.isVisible());
        }

        EXPECT_TRUE (outside.getChildFile ("Keep.VMBPreset").existsAsFile());
        // A folder made through the link would turn up here as well.
        EXPECT_FALSE (outside.getChildFile ("New Folder").exists());
        EXPECT_TRUE (link.isSymbolicLink());
    }
}

namespace
{
    // The questions of the file operations as the browser shows them,
    // stacked into one picture.
    TEST_F (FileOperationsTest, PicturesOfTheQuestions)
    {
        auto& m = openLibrary();
        juce::Array<juce::Image> shots;
        // Takes a picture of an open panel and hides it, so that it does not cover the next one. A
        // failed ASSERT only leaves the lambda, so a missing question costs its own picture and
        // the rest still run.
        auto shoot = [&] (juce::Component& panel)
        {
            ASSERT_TRUE (panel.isVisible());
            shots.add (panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f));
            panel.setVisible (false);
        };

        clickFolder (root().getChildFile ("Pads"));
        selectWithoutLoading (1);
        click (m.saveButton);
        shoot (m.overwritePanel);

        clickFolder (root().getChildFile ("Pads"));
        // No row is selected, so this is the question for a folder that is not empty.
        click (m.deleteButton);
        shoot (m.deletePanel);

        PresetTrash::getTrashFolder().getParentDirectory().createDirectory();
        // Blocks the trash with a plain file, so that confirming brings up the question about
        // deleting permanently.
        PresetTrash::getTrashFolder().replaceWithText ("x");
        selectWithoutLoading (0);
        click (m.deleteButton);
        click (m.deletePanel.confirmButton);
        shoot (m.deletePanel);

        // Without a recorded name or a selected row, Save can only show its "Pick a preset"
        // message.
        processor.setExtraProperty (juce::String(), tk_vmb_presetname, extraStateType);
        clickFolder (root().getChildFile ("Leads"));
        click (m.saveButton);
        shoot (m.overwritePanel);

        clickFolder (root().getChildFile ("Leads"));
        click (m.renameButton);
        shoot (m.renamePanel);

        // The sheet takes its width and row height from the first picture, so all the panels have
        // to be the same size to fit.
        juce::Image sheet (juce::Image::ARGB, shots[0].getWidth(), shots[0].getHeight() * shots.size(), true);
        {
            // The inner scope ends the drawing before the sheet is saved and compared.
            juce::Graphics g (sheet);
            for (int i = 0; i < shots.size(); ++i)
                g.drawImageAt (shots[i], 0, i * shots[0].getHeight());
        }
        savePng (sheet, "questions");
        EXPECT_TRUE (matchesReference (sheet, "preset-questions"));
    }
}
