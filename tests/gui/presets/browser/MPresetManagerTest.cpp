/*
 * Drives the whole preset manager, with its top bar, folder tree, preset list and message panels,
 * through simulated clicks and key presses inside a host component. A test usually writes presets
 * with known tune values, calls open() and settle(), acts through the events driver and then reads
 * back the tune, the recorded name and the button text. The tune shows which preset was really
 * loaded, while the host's click count and key list show what the manager let through. Tests that
 * depend on keyboard focus skip themselves when there is no display. The presets have to be on
 * disk before the step that looks for them.
 */
#include "BrowserTestSupport.h"

#include "presets/PresetFiles.h"
#include "processor/state/StateBlock.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    using Rect = juce::Rectangle<int>;

    struct MPresetManagerTest : BrowserTest
    {
        // A small library: the root's Default preset, Lead in the root and
        // three presets in Pads.
        void writeLibrary()
        {
            // Each preset has a tune of its own, so tune() alone tells which of them was loaded.
            writePreset ("Lead", 3.0f);
            writePreset ("Pads/Airy", 1.0f);
            writePreset ("Pads/Bright", 2.0f);
            writePreset ("Pads/Calm", -2.0f);
        }

        juce::File pads() const { return root().getChildFile ("Pads"); }
        juce::File pad (const char* name) const { return pads().getChildFile (juce::String (name) + presetFileExtension); }

        // Key presses go to the focused component, so this comes before keys meant for the list. A
        // failed ASSERT in a helper leaves the helper and not the calling test, which then carries
        // on with the failure recorded.
        void focusList()
        {
            manager().list.grabKeyboardFocus();
            ASSERT_TRUE (manager().list.hasKeyboardFocus (false));
        }
    };

    //==========================================================================
    TEST_F (MPresetManagerTest, LayoutAtTheDesignSize)
    {
        auto& m = open (1033, 654);
        m.setBrowserVisible (true);
        settle();

        // The arrows overlap the name bar by 3 pixels on either side: previous ends at 228 where
        // the name starts at 225, and the name ends at 815 where next starts at 812.
        EXPECT_EQ (m.nameButton.getBounds(), Rect (225, 0, 590, 50));
        EXPECT_EQ (m.prevButton.getBounds(), Rect (166, 0, 62, 50));
        EXPECT_EQ (m.nextButton.getBounds(), Rect (812, 0, 62, 50));

        juce::Button* row[] { &m.newFolderButton, &m.saveButton, &m.saveAsButton, &m.renameButton, &m.deleteButton,
                              &m.closeButton };
        // The left edge is cut to whole pixels after the multiplication, so rounding does not add
        // up. A sixth of 1033 is 172.17, and button 5 starts at 860 (from 860.83) and ends at
        // 1032, one pixel short of the edge.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (row[i]->getBounds(), Rect ((int) (1033.0 / 6.0 * i), 604, 172, 50)) << i;

        EXPECT_EQ (m.tree.getBounds(), Rect (0, 50, 516, 554));
        EXPECT_EQ (m.list.getBounds(), Rect (516, 50, 516, 554));
        // The five panels share one rectangle.
        for (auto* panel : std::initializer_list<juce::Component*> { &m.saveAsPanel, &m.renamePanel, &m.overwritePanel,
                                                                     &m.deletePanel, &m.renameWarningPanel })
            EXPECT_EQ (panel->getBounds(), Rect (103, 196, 826, 261));

        EXPECT_EQ (m.list.getRowHeight(), 52);
        EXPECT_EQ (m.tree.getIndentSize(), 30);
        EXPECT_EQ (m.presetsItem->getItemHeight(), 52);
        // A top-level item is 30 percent of the width plus one indent: 309.9 + 30 gives 339.
        EXPECT_EQ (m.presetsItem->getItemWidth(), (int) (0.3f * 1033.0f + 30.0f));
        // The favourites item is the top row, so the item that holds both top-level entries takes
        // no room of its own.
        EXPECT_EQ (m.favouritesItem->getItemPosition (true).getY(), 0);
    }

    TEST_F (MPresetManagerTest, LayoutAtAnotherSize)
    {
        writePreset ("Pads/Airy", 1.0f);
        auto& m = open (826, 523);
        m.setBrowserVisible (true);
        settle();

        // Sizes scale from the design size and are cut, not rounded: 50 * 523 / 654 is 39.98 and
        // becomes 39. Horizontal values scale with the width in the same way, for example 225
        // becomes 179.
        const int b = (int) (50.0f * 523.0f / 654.0f);
        EXPECT_EQ (b, 39);
        EXPECT_EQ (m.nameButton.getBounds(), Rect ((int) (225.0f * 826.0f / 1033.0f), 0, (int) (590.0f * 826.0f / 1033.0f), b));
        EXPECT_EQ (m.prevButton.getBounds(), Rect ((int) (166.0f * 826.0f / 1033.0f), 0, (int) (62.0f * 826.0f / 1033.0f), b));
        EXPECT_EQ (m.nextButton.getX(), (int) (812.0f * 826.0f / 1033.0f));
        EXPECT_EQ (m.closeButton.getBounds(), Rect ((int) (826.0 / 6.0 * 5), 523 - b, 826 / 6, b));
        EXPECT_EQ (m.tree.getBounds(), Rect (0, b, 413, 523 - 2 * b));
        // 41.84 becomes 41 here, and the indent below is 24 from 24.78.
        EXPECT_EQ (m.list.getRowHeight(), (int) (0.08f * 523.0f));
        EXPECT_EQ (m.tree.getIndentSize(), (int) (0.03f * 826.0f));

        // Items one level deeper are one indent wider.
        auto* airyFolder = findItem (m.superRootItem, pads());
        ASSERT_NE (airyFolder, nullptr);
        // With an indent of 24 this is 247.8 + 48, cut to 295.
        EXPECT_EQ (airyFolder->getItemWidth(), (int) (0.3f * 826.0f + (float) (2 * m.tree.getIndentSize())));
        EXPECT_EQ (airyFolder->getItemHeight(), (int) (0.08f * 523.0f));
    }

    //==========================================================================
    TEST_F (MPresetManagerTest, TheClosedBrowserPassesClicksOnExceptOnTheTopBar)
    {
        auto& m = open();
        ASSERT_FALSE (m.isBrowserVisible());

        events->click (*host, { 500.0f, 300.0f });
        // This point is on the top bar but left of the previous arrow, so the empty part of the
        // bar lets clicks through as well.
        events->click (*host, { 20.0f, 20.0f });
        // From here on the count has to stay at 2: each later click lands on something the manager
        // handles itself.
        EXPECT_EQ (host->clicks, 2);

        events->click (*host, { 190.0f, 25.0f });   // previous
        events->click (*host, { 840.0f, 25.0f });   // next
        EXPECT_EQ (host->clicks, 2);

        events->click (*host, { 500.0f, 25.0f });   // the name bar opens the browser
        EXPECT_EQ (host->clicks, 2);
        EXPECT_TRUE (m.isBrowserVisible());

        // Open, the browser takes the clicks over its tree and list.
        events->click (*host, { 500.0f, 300.0f });
        EXPECT_EQ (host->clicks, 2);
    }

    TEST_F (MPresetManagerTest, TheNameBarTogglesTheBrowserAndRevealsTheCurrentPreset)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        auto& m = open();
        settle();
        // Loaded while the browser is closed, so opening it has to find the folder and row by
        // itself.
        ASSERT_TRUE (m.loadPresetFile (pad ("Bright")));

        events->click (m.nameButton, { 100.0f, 20.0f });
        // (checked at once: a late focus event of the test window could move it)
        EXPECT_TRUE (m.list.hasKeyboardFocus (false));
        settle();

        EXPECT_TRUE (m.isBrowserVisible());
        ASSERT_NE (m.tree.getSelectedItem (0), nullptr);
        EXPECT_TRUE (dynamic_cast<MTreeViewItem*> (m.tree.getSelectedItem (0))->getFile() == pads());
        EXPECT_TRUE (m.listModel.getFolder() == pads());
        // Bright is the second of Airy, Bright and Calm.
        EXPECT_EQ (m.list.getSelectedRow(), 1);

        events->click (m.nameButton, { 100.0f, 20.0f });
        EXPECT_FALSE (m.isBrowserVisible());
        // The tree and the list are hidden themselves, not merely reported as closed.
        EXPECT_FALSE (m.list.isVisible());
        EXPECT_FALSE (m.tree.isVisible());
    }

    TEST_F (MPresetManagerTest, AClickOnARowLoadsItAndRecordsItsRelativeName)
    {
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickFolder (pads());
        ASSERT_EQ (rowNames(), lines ({ "Airy", "Bright", "Calm" }));

        clickRow (2);

        EXPECT_FLOAT_EQ (tune(), -2.0f);
        // The recorded name is the path below the root with its folder but without the extension,
        // while the button shows the last part alone.
        EXPECT_EQ (recordedName(), "Pads/Calm");
        EXPECT_EQ (m.nameButton.getButtonText(), "Calm");
        EXPECT_TRUE (m.currentPresetFile == pad ("Calm"));
        EXPECT_TRUE (m.presetShownFlag);
        EXPECT_TRUE (m.clearMarkOnNextPaint);
        // A single click loads and leaves the browser open. It takes a double click or Return to
        // close it.
        EXPECT_TRUE (m.isBrowserVisible());
    }

    TEST_F (MPresetManagerTest, AStarClickTogglesWithoutLoadingAndADoubleClickLoadsAndCloses)
    {
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickFolder (pads());
        // Taken before the star is clicked, to show that starring a row does not load it.
        const float before = tune();

        clickStar (0);
        EXPECT_TRUE (m.listModel.isFavourite (pad ("Airy")));
        EXPECT_FLOAT_EQ (tune(), before);
        clickStar (0);
        EXPECT_FALSE (m.listModel.isFavourite (pad ("Airy")));

        // The middle of the row is well away from the star box at its left, so this counts as a
        // click on the preset.
        events->doubleClick (m.list, m.list.getRowPosition (1, true).getCentre().toFloat());
        EXPECT_FLOAT_EQ (tune(), 2.0f);
        EXPECT_FALSE (m.isBrowserVisible());
    }

    TEST_F (MPresetManagerTest, TheArrowsStepInsideTheCurrentFolderAndStopAtItsEnds)
    {
        writeLibrary();
        auto& m = open();
        settle();
        ASSERT_TRUE (m.loadPresetFile (pad ("Airy")));

        struct Step { juce::Button* arrow; const char* expected; float expectedTune; };
        const Step steps[] {
            { &m.nextButton, "Bright", 2.0f }, { &m.nextButton, "Calm", -2.0f }, { &m.nextButton, "Calm", -2.0f },
            { &m.prevButton, "Bright", 2.0f }, { &m.prevButton, "Airy", 1.0f }, { &m.prevButton, "Airy", 1.0f },
        };

        for (const auto& s : steps)
        {
            // At an end nothing loads, so a changed tune stays.
            const bool atEnd = m.nameButton.getButtonText() == s.expected;
            // A value no preset in the library has. After the click, 9 means nothing was loaded,
            // and any load would replace it.
            setTune (9.0f);
            events->click (*s.arrow, { 30.0f, 25.0f });
            EXPECT_EQ (m.nameButton.getButtonText(), s.expected);
            EXPECT_TRUE (m.currentPresetFile == pad (s.expected));
            EXPECT_FLOAT_EQ (tune(), atEnd ? 9.0f : s.expectedTune) << s.expected;
        }
    }

    TEST_F (MPresetManagerTest, UpOnTheFirstRowReloadsItAndDownStopsAtTheLast)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickFolder (pads());
        clickRow (0);
        setTune (7.0f);
        focusList();

        // Up has no row to move to, yet it loads the first preset again: the tune returns from 7
        // to Airy's 1. The arrow button at the same end does nothing.
        events->key (juce::KeyPress (juce::KeyPress::upKey));
        EXPECT_FLOAT_EQ (tune(), 1.0f);
        EXPECT_EQ (m.list.getSelectedRow(), 0);

        // One key press more than there are rows, starting from row 0: the selection goes 1, 2, 2,
        // 2.
        for (int i = 0; i < 4; ++i)
            events->key (juce::KeyPress (juce::KeyPress::downKey));
        EXPECT_EQ (m.list.getSelectedRow(), 2);
        EXPECT_EQ (recordedName(), "Pads/Calm");
    }

    TEST_F (MPresetManagerTest, FavoritesShowsTheFavouritesAndDisablesNewFolder)
    {
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        m.listModel.addFavourite (pad ("Calm"));
        m.listModel.addFavourite (root().getChildFile ("Lead" + presetFileExtension));

        clickItem (*m.favouritesItem);
        EXPECT_TRUE (m.listModel.isFavouritesMode());
        // Presets from different folders share one list, sorted by name.
        EXPECT_EQ (rowNames(), lines ({ "Calm", "Lead" }));
        EXPECT_FALSE (m.newFolderButton.isEnabled());

        // Unstarred in the favourites view, a row leaves it.
        clickStar (0);
        EXPECT_EQ (rowNames(), lines ({ "Lead" }));

        clickFolder (pads());
        EXPECT_FALSE (m.listModel.isFavouritesMode());
        EXPECT_TRUE (m.newFolderButton.isEnabled());
    }

    TEST_F (MPresetManagerTest, DeleteIsEnabledForASelectedRowOrAFolderBelowTheRoot)
    {
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        // Gives the favourites view a row, which the last case needs.
        m.listModel.addFavourite (pad ("Calm"));

        struct Case { const char* where; bool selectRow; bool enabled; };
        // The root and the favourites entry cannot be deleted themselves, so there a selected row
        // makes the difference. Order matters too: "fav" without a row follows "Pads" with one, so
        // the button must not stay enabled because of the earlier selection.
        const Case cases[] { { "root", false, false }, { "root", true, true }, { "Pads", false, true },
                             { "Pads", true, true }, { "fav", false, false }, { "fav", true, true } };

        for (const auto& c : cases)
        {
            const juce::String where (c.where);
            if (where == "fav")
                clickItem (*m.favouritesItem);
            else
                clickFolder (where == "root" ? root() : pads());

            if (c.selectRow)
                clickRow (0);

            EXPECT_EQ (m.deleteButton.isEnabled(), c.enabled) << c.where << (c.selectRow ? " with a row" : "");
        }
    }

    //==========================================================================
    TEST_F (MPresetManagerTest, ListKeys)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickFolder (pads());
        clickRow (1);

        focusList();
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_EQ (recordedName(), "Pads/Calm");
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (recordedName(), "Pads/Bright");

        // Left hands the focus to the tree and drops the row selection, so the focus has to be put
        // back on the list before the next key.
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::leftKey)));
        EXPECT_TRUE (m.tree.hasKeyboardFocus (false));
        EXPECT_EQ (m.list.getNumSelectedRows(), 0);

        focusList();
        EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_FALSE (m.isBrowserVisible());
        // The list's keys were all used up on the way and none went on to the host.
        EXPECT_TRUE (host->keys.empty());
    }

    TEST_F (MPresetManagerTest, TreeKeys)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        writePreset ("Bass/Sub/Deep", 0.5f);
        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickItem (*m.favouritesItem);
        m.tree.grabKeyboardFocus();

        // Looks the selection up anew on each call, because the keys below change it.
        auto selected = [&m] { return dynamic_cast<MTreeViewItem*> (m.tree.getSelectedItem (0)); };
        auto press = [this] (int code, juce::ModifierKeys mods = {}) { return events->key (juce::KeyPress (code, mods, 0)); };

        // Rows: Favorites, Presets, Bass, Sub, Pads.
        EXPECT_TRUE (press (juce::KeyPress::downKey));
        EXPECT_TRUE (selected()->getFile() == root());
        // End and Home go to the last and first visible row, Favorites included.
        EXPECT_TRUE (press (juce::KeyPress::endKey));
        EXPECT_TRUE (selected()->getFile() == pads());
        EXPECT_TRUE (m.listModel.getFolder() == pads());
        EXPECT_TRUE (press (juce::KeyPress::upKey));
        // Up walks the visible rows and not the siblings: above Pads comes Sub, as Bass is open.
        EXPECT_TRUE (selected()->getFile() == root().getChildFile ("Bass/Sub"));
        EXPECT_TRUE (press (juce::KeyPress::homeKey));
        EXPECT_TRUE (selected() == m.favouritesItem);
        // With five rows a page reaches from one end to the other.
        EXPECT_TRUE (press (juce::KeyPress::pageDownKey));
        EXPECT_TRUE (selected()->getFile() == pads());
        EXPECT_TRUE (press (juce::KeyPress::pageUpKey));
        EXPECT_TRUE (selected() == m.favouritesItem);

        // Return closes and opens a folder with sub-folders.
        press (juce::KeyPress::downKey);
        press (juce::KeyPress::downKey);
        ASSERT_TRUE (selected()->getFile() == root().getChildFile ("Bass"));
        EXPECT_TRUE (selected()->isOpen());
        EXPECT_TRUE (press (juce::KeyPress::returnKey));
        EXPECT_FALSE (selected()->isOpen());
        EXPECT_TRUE (press (juce::KeyPress::returnKey));
        EXPECT_TRUE (selected()->isOpen());

        // With a modifier the keys are not the tree's and go on.
        EXPECT_TRUE (press (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
        EXPECT_TRUE (selected()->getFile() == root().getChildFile ("Bass"));
        // Exactly one key arrived, so none of the unmodified presses before it leaked through to
        // the host.
        EXPECT_EQ (host->keys.size(), 1u);

        // Right moves into the list and loads its first row.
        press (juce::KeyPress::endKey);
        EXPECT_TRUE (press (juce::KeyPress::rightKey));
        EXPECT_TRUE (m.list.hasKeyboardFocus (false));
        EXPECT_EQ (recordedName(), "Pads/Airy");
    }

    TEST_F (MPresetManagerTest, CtrlSReachesTheManagerAndOtherKeysReachTheParent)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        auto& m = open();
        m.setBrowserVisible (true);
        settle();

        for (auto* focused : std::initializer_list<juce::Component*> { &m.list, &m.tree })
        {
            host->keys.clear();
            // Shown by hand as a marker: Ctrl+S is recognised by the panel being hidden again.
            m.overwritePanel.showMessage ("Pick a preset to save!");
            focused->grabKeyboardFocus();

            EXPECT_TRUE (events->key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 's')));
            EXPECT_FALSE (m.overwritePanel.isVisible());

            EXPECT_TRUE (events->key (juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 'q')));
            EXPECT_TRUE (events->key (juce::KeyPress (juce::KeyPress::F5Key)));
            // Ctrl+S is not among the keys the host received. The list is cleared for each focused
            // component, so the count holds for both rounds.
            ASSERT_EQ (host->keys.size(), 2u);
            EXPECT_EQ (host->keys[0], juce::KeyPress ('q', juce::ModifierKeys::ctrlModifier, 'q'));
            EXPECT_EQ (host->keys[1], juce::KeyPress (juce::KeyPress::F5Key));
        }
    }

    //==========================================================================
    TEST_F (MPresetManagerTest, AStateWithoutANameShowsInvalid)
    {
        // The block is built twice, once for its data and once for its size. Both temporaries live
        // until the call has finished, so the data pointer stays valid.
        processor.setStateInformation (makeStateBlock (*juce::parseXML ("<VIMBO/>")).getData(),
                                       (int) makeStateBlock (*juce::parseXML ("<VIMBO/>")).getSize());
        auto& m = open();
        EXPECT_EQ (m.nameButton.getButtonText(), "INVALID");
        EXPECT_TRUE (m.currentPresetFile == juce::File());
    }

    TEST_F (MPresetManagerTest, RecordedNamesResolveOnlyInsideTheRoot)
    {
        writePreset ("Bass/Fat", 1.0f);
        writePreset ("Lead", 2.0f);

        struct Case { const char* name; const char* shown; const char* file; };
        // Either slash separates folders, and the shown name is the last part even when no file
        // matches. Lead exists in the root, so a lookup that simply dropped the ".." would wrongly
        // find it. "Bass/../../Lead" begins inside the root but ends outside it.
        const Case cases[] {
            { "Bass/Fat", "Fat", "Bass/Fat" },
            { "Bass\\Fat", "Fat", "Bass/Fat" },
            { "../Lead", "Lead", nullptr },
            { "..\\Lead", "Lead", nullptr },
            { "Bass/../../Lead", "Lead", nullptr },
            { "/etc/passwd", "passwd", nullptr },
            { "INVALID", "INVALID", nullptr },
        };

        auto& m = open();
        for (const auto& c : cases)
        {
            processor.setExtraProperty (juce::String (c.name), tk_vmb_presetname, extraStateType);
            // Changing the property alone is not enough for this test: the manager is told to read
            // it again.
            m.refreshPresetNameFromState();

            EXPECT_EQ (m.nameButton.getButtonText().toStdString(), c.shown) << c.name;
            const auto expected = c.file != nullptr ? root().getChildFile (juce::String (c.file) + presetFileExtension)
                                                    : juce::File();
            EXPECT_TRUE (m.currentPresetFile == expected) << c.name;

            if (c.file == nullptr)
            {
                // Arrows stay idle: nothing loads.
                setTune (5.0f);
                events->click (m.nextButton, { 30.0f, 25.0f });
                events->click (m.prevButton, { 30.0f, 25.0f });
                EXPECT_FLOAT_EQ (tune(), 5.0f) << c.name;
                // An unresolved name stays in the state exactly as it was recorded, backslashes
                // included.
                EXPECT_EQ (recordedName().toStdString(), c.name);
            }
        }
    }

    TEST_F (MPresetManagerTest, APresetThatHoldsNoStateIsRefusedAndNothingChanges)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        writeLibrary();
        juce::MemoryBlock good;
        processor.getStateInformation (good);
        // Half of a real state block, so the beginning is genuine and the end is not there.
        juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);
        // A well-formed block with a parameter id the synth knows, but under another root element.
        // It has to be refused for that element, otherwise the tune would become 6.
        const auto foreign = makeStateBlock (*juce::parseXML ("<OTHERSYNTH><PARAM id=\"tk_vmb_vco1tune_s\" value=\"6\"/></OTHERSYNTH>"));

        writeBytes ("Pads/Broken", truncated);
        writeBytes ("Pads/Empty", {});
        writeBytes ("Pads/Foreign", foreign);
        pads().getChildFile ("Text" + presetFileExtension).replaceWithText ("not a preset at all");

        auto& m = open();
        m.setBrowserVisible (true);
        settle();
        clickFolder (pads());
        // The unreadable files are listed like any other. Their content matters first when they
        // are loaded.
        ASSERT_EQ (rowNames(), lines ({ "Airy", "Bright", "Broken", "Calm", "Empty", "Foreign", "Text" }));

        clickRow (1);  // Bright
        // Set after Bright was loaded, so that a refused load has something to disturb: the
        // modified flag, the mark in the state and a tune that is not Bright's 2.
        processor.presetModified = true;
        processor.setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
        setTune (8.0f);

        const auto unchanged = [&] (const char* how)
        {
            EXPECT_FLOAT_EQ (tune(), 8.0f) << how;
            EXPECT_EQ (recordedName(), "Pads/Bright") << how;
            EXPECT_TRUE (m.currentPresetFile == pad ("Bright")) << how;
            EXPECT_EQ (m.nameButton.getButtonText(), "Bright") << how;
            EXPECT_TRUE (processor.presetModified.load()) << how;
            EXPECT_EQ ((int) processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType), 1) << how;
        };

        // Row 3 is Calm, which is valid, so it is left out.
        for (int row : { 2, 4, 5, 6 })
        {
            // A new capture for each row, so the count below is for this click alone.
            MessageCapture boxes;
            clickRow (row);
            unchanged ("click");
            ASSERT_EQ (boxes.messages().size(), 1u) << row;
            EXPECT_EQ (boxes.messages()[0].title, "Load Preset");
            EXPECT_EQ (boxes.messages()[0].text, "Couldn't read the preset file.");
        }

        // The keys and the arrows refuse them the same way.
        {
            MessageCapture boxes;
            // Loading Bright brings back its own tune, so the three values are set again
            // afterwards.
            clickRow (1);
            processor.presetModified = true;
            processor.setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
            setTune (8.0f);
            focusList();
            events->key (juce::KeyPress (juce::KeyPress::downKey));  // Broken
            unchanged ("key");
            // The arrow counts from the loaded preset, which is still Bright after the refused
            // key, so it meets Broken again and brings the second message.
            events->click (m.nextButton, { 30.0f, 25.0f });         // after Bright: Broken
            unchanged ("arrow");
            EXPECT_EQ (boxes.messages().size(), 2u);
        }
    }

    TEST_F (MPresetManagerTest, UnderAaxAStateWithoutExtraEntriesGetsTheDefaultPreset)
    {
        writePreset ("Lead", 3.0f);
        // Read before the bare state overwrites it, for comparison with the Default preset further
        // down.
        const float defaultTune = tune();
        // Holds a parameter but no extra entries, the one situation in which the default preset
        // steps in.
        const auto bare = makeStateBlock (*juce::parseXML ("<VIMBO><PARAM id=\"tk_vmb_vco1tune_s\" value=\"4\"/></VIMBO>"));
        processor.setStateInformation (bare.getData(), (int) bare.getSize());
        ASSERT_FLOAT_EQ (tune(), 4.0f);

        auto& m = open();

        m.loadDefaultPresetIfAax();  // not AAX: nothing
        EXPECT_FLOAT_EQ (tune(), 4.0f);

        processor.wrapperTypeName = "aax";
        m.loadDefaultPresetIfAax();
        EXPECT_FLOAT_EQ (tune(), defaultTune);
        EXPECT_EQ (m.nameButton.getButtonText(), "Default");
        EXPECT_TRUE (m.currentPresetFile == root().getChildFile (PresetFiles::defaultPresetFileName));

        // With entries in the state, nothing happens.
        ASSERT_TRUE (m.loadPresetFile (root().getChildFile ("Lead" + presetFileExtension)));
        // Still under AAX, but loading Lead has put entries into the state, so Lead's tune of 3
        // stays.
        m.loadDefaultPresetIfAax();
        EXPECT_FLOAT_EQ (tune(), 3.0f);
    }

    //==========================================================================
    TEST_F (MPresetManagerTest, PicturesOfTheBarAndTheOpenBrowser)
    {
        writeLibrary();
        writePreset ("Bass/Sub/Deep", 0.5f);
        auto& m = open();
        settle();
        ASSERT_TRUE (m.loadPresetFile (pad ("Bright")));
        EXPECT_TRUE (matchesReference (pictureOf (m, "closed-bar"), "preset-manager-closed"));

        // Stars the first and third rows but not the selected Bright, so the open picture shows
        // rows with and without a star.
        m.listModel.addFavourite (pad ("Airy"));
        m.listModel.addFavourite (pad ("Calm"));
        events->click (m.nameButton, { 100.0f, 20.0f });
        settle();
        // Moves the pointer away from the name bar, where the click left it, so the picture is
        // taken with the pointer in a fixed place.
        events->move (*host, { 1020.0f, 640.0f });
        EXPECT_TRUE (matchesReference (pictureOf (m, "open-browser"), "preset-manager-open"));
    }
}
