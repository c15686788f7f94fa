// The MIDI-map window on its own: its texts, search, sort, removal behind the
// overlay, the poll, the layout at two sizes with the overlay's box, and
// pictures with rows and with the overlay.

#include "MidiMapWindowTestSupport.h"

namespace
{
    using namespace vimbo::test;
    using Ccs = std::vector<int>;
    using Panel = MidiMapManagePanel;

    // A test has no window until it calls open(). A second call destroys the earlier panel, so no
    // reference into it may be kept.
    class MidiMapManagePanelTest : public MidiMapWindowTest {};

    TEST_F (MidiMapManagePanelTest, EveryTextItShows)
    {
        // Bound before the window opens: the row is then there without a poll, and
        // getRows().front() has something to return.
        bind (74, "cutoff");
        auto& p = open();
        auto& header = p.table.getHeader();
        const auto row = p.getRows().front();

        const std::pair<juce::String, juce::String> texts[] {
            { p.titleLabel.getText(), "MIDI Mappings" },
            { p.searchBox.getTextToShowWhenEmpty(), "Search parameter, tag or CC..." },
            { header.getColumnName (Panel::parameterColumn), "Parameter" },
            { header.getColumnName (Panel::ccColumn), "MIDI CC" },
            { header.getColumnName (Panel::channelColumn), "Channel" },
            { header.getColumnName (Panel::modeColumn), "Mode" },
            { header.getColumnName (Panel::clearColumn), "" },
            { Panel::getCellText (row, Panel::parameterColumn), "VCF1 Freq" },
            { Panel::getCellText (row, Panel::ccColumn), "CC 74" },
            { Panel::getCellText (row, Panel::channelColumn), "Any" },
            { Panel::getCellText (row, Panel::modeColumn), "Absolute" },
            { Panel::getCellText (row, Panel::clearColumn), "Clear" },
            { p.clearAllButton.getButtonText(), "Clear All" },
            { p.loadButton.getButtonText(), "Load..." },
            { p.saveButton.getButtonText(), "Save..." },
            { p.setDefaultButton.getButtonText(), "Set As Default" },
            { p.closeButton.getButtonText(), "Close" },
            { p.confirmOverlay.deleteButton.getButtonText(), "Delete" },
            { p.confirmOverlay.cancelButton.getButtonText(), "Cancel" },
        };
        for (const auto& [shown, expected] : texts)
            EXPECT_EQ (shown, expected);

        // The overlay has to be cancelled before the next step, because while it shows it takes
        // the clicks meant for the buttons beneath it.
        clickCell (0, Panel::clearColumn);
        EXPECT_EQ (p.confirmOverlay.message, "Remove this MIDI mapping?\n\nVCF1 Freq      CC 74");
        press (p.confirmOverlay.cancelButton);

        press (p.clearAllButton);
        EXPECT_EQ (p.confirmOverlay.message, "Remove ALL 1 MIDI mappings?");
        press (p.confirmOverlay.cancelButton);

        // Both questions were cancelled, so the cutoff binding is still in the map. The
        // empty-table text goes by the search, not by the number of rows: with the query cleared
        // it speaks of no mappings although there is one.
        search ("nothing like it");
        EXPECT_EQ (p.getEmptyTableText(), "No mappings match your search.");
        search ("");
        EXPECT_EQ (p.getEmptyTableText(), "No MIDI mappings yet -- use the MIDI Learn button in the header.");
    }

    TEST_F (MidiMapManagePanelTest, SearchMatchesPartsOfTheNameTheIdAndTheControllerInAnyCase)
    {
        bind (1, "osc2");
        bind (7, "cutoff");
        bind (10, "osc10");
        bind (19, "reso");
        bind (71, "glide");
        bind (100, "osc1");
        open();

        struct Row { const char* query; Ccs shown; };
        // A query is trimmed, so blanks alone show everything, and matched without regard to case.
        // "OSC 1" finds the names "osc 10" (CC 10) and "Osc 1" (CC 100) but not "Osc 2" (CC 1).
        // "cc#1" finds 1, 10, 19 and 100 but not 71, as the digits must start the number. A blank
        // inside counts: "cc 7" finds nothing.
        const Row rows[] {
            { "",          { 1, 7, 10, 19, 71, 100 } },
            { "   ",       { 1, 7, 10, 19, 71, 100 } },
            { "osc",       { 1, 10, 100 } },
            { "OSC 1",     { 10, 100 } },
            { "vcf1 f",    { 7 } },
            { "CUTOFF",    { 7 } },       // the ID
            { "eso",       { 19 } },
            { "cc7",       { 7, 71 } },
            { "  cc7  ",   { 7, 71 } },
            { "cc#1",      { 1, 10, 19, 100 } },
            { "cc#10",     { 10, 100 } },
            { "cc 7",      {} },
            { "nothing",   {} },
        };

        for (const auto& row : rows)
        {
            search (row.query);
            EXPECT_EQ (shownCcs(), row.shown) << "\"" << row.query << "\"";
        }
    }

    TEST_F (MidiMapManagePanelTest, SortsByNaturalNameOrderOrByControllerAndOtherColumnsKeepTheOrder)
    {
        // "osc 10" is bound twice: the controller breaks the tie.
        bind (5, "osc10");
        bind (30, "osc10");
        bind (12, "osc2");
        bind (40, "osc1");
        bind (2, "glide");
        auto& p = open();

        struct Row { int column; int sortedBy; bool forwards; Ccs shown; };
        // The cases run in order on one window, each starting from the sort the last one left.
        // Column 0 means no click: the order on opening, by controller. The first click on
        // Parameter gives Glide Time (2), Osc 1 (40), Osc 2 (12), then osc 10 twice (5, 30); plain
        // text order would put osc 10 before Osc 2. The second click turns the whole list round,
        // the tied pair included.
        const Row rows[] {
            { 0,                   Panel::ccColumn,        true,  { 2, 5, 12, 30, 40 } },
            { Panel::parameterColumn, Panel::parameterColumn, true,  { 2, 40, 12, 5, 30 } },
            { Panel::parameterColumn, Panel::parameterColumn, false, { 30, 5, 12, 40, 2 } },
            { Panel::channelColumn, Panel::parameterColumn, false, { 30, 5, 12, 40, 2 } },
            { Panel::modeColumn,    Panel::parameterColumn, false, { 30, 5, 12, 40, 2 } },
            { Panel::clearColumn,   Panel::parameterColumn, false, { 30, 5, 12, 40, 2 } },
            { Panel::ccColumn,      Panel::ccColumn,        true,  { 2, 5, 12, 30, 40 } },
            { Panel::ccColumn,      Panel::ccColumn,        false, { 40, 30, 12, 5, 2 } },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.column);
            if (row.column != 0)
                clickHeader (row.column);
            EXPECT_EQ (p.getSortColumnId(), row.sortedBy);
            EXPECT_EQ (p.isSortedForwards(), row.forwards);
            EXPECT_EQ (shownCcs(), row.shown);
        }

        // A search keeps the order.
        search ("osc");
        // Still by controller downwards; only Glide Time (CC 2) has dropped out.
        EXPECT_EQ (shownCcs(), (Ccs { 40, 30, 12, 5 }));
    }

    TEST_F (MidiMapManagePanelTest, ClearOnEitherRowOfAParameterRemovesAllItsControllersAndRewritesCurrent)
    {
        // By controller the rows are 3, 9, 20, so rows 0 and 1 are the two bindings of cutoff.
        for (const int clicked : { 0, 1 })
        {
            SCOPED_TRACE (clicked);
            // The map lives through both passes while open() builds a new window, so it is emptied
            // and bound again each time.
            map.clearAll();
            bind (3, "cutoff");
            bind (9, "cutoff");
            bind (20, "reso");
            auto& p = open();

            clickCell (clicked, Panel::clearColumn);
            ASSERT_TRUE (p.confirmOverlay.isVisible());
            EXPECT_EQ (shownCcs(), (Ccs { 3, 9, 20 }));

            press (p.confirmOverlay.deleteButton);
            EXPECT_FALSE (p.confirmOverlay.isVisible());
            EXPECT_EQ (shownCcs(), (Ccs { 20 }));
            EXPECT_EQ (map.getCcForParameter (map.indexOfParameter ("cutoff")), -1);
            // The confirmation itself writes the file, with no poll in between, and the file holds
            // what is left in the map.
            EXPECT_EQ (currentFileText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP>\r\n"
                                          "  <map cc=\"20\" param=\"reso\"/>\r\n</VIMBOMIDIMAP>\r\n");
            EXPECT_FALSE (map.dirty.load());
        }
    }

    TEST_F (MidiMapManagePanelTest, AClearConfirmedAfterARebuildRemovesTheParameterThatWasClicked)
    {
        bind (20, "cutoff");
        auto& p = open();
        clickCell (0, Panel::clearColumn);

        // A controller learnt under the overlay takes the first row.
        map.setLearnTarget (map.indexOfParameter ("glide"));
        // With a learn target set, this message binds CC 5 to glide. The table shows it at the
        // next poll, where 5 sorts before 20 and pushes cutoff down to row 1.
        map.handleControllerMessage (5, 64);
        tick (p.getPollTimer());
        ASSERT_EQ (shownCcs(), (Ccs { 5, 20 }));

        press (p.confirmOverlay.deleteButton);
        // If the question had kept the row number, glide would be removed here and cutoff would
        // stay.
        EXPECT_EQ (shownCcs(), (Ccs { 5 }));
        EXPECT_EQ (map.getCcForParameter (map.indexOfParameter ("glide")), 5);
        EXPECT_EQ (map.getCcForParameter (map.indexOfParameter ("cutoff")), -1);
    }

    TEST_F (MidiMapManagePanelTest, ClearAllAsksOnlyWithBindingsCountsHiddenRowsAndCancelChangesNothing)
    {
        auto& p = open();
        press (p.clearAllButton);
        EXPECT_FALSE (p.confirmOverlay.isVisible());

        bind (1, "osc1");
        bind (2, "osc2");
        bind (3, "glide");
        // bind() writes straight into the map, so a window already open shows the new rows only
        // after a poll.
        tick (p.getPollTimer());
        search ("glide");
        ASSERT_EQ (shownCcs(), (Ccs { 3 }));

        press (p.clearAllButton);
        ASSERT_TRUE (p.confirmOverlay.isVisible());
        // Three, though the search leaves one row in view: Clear All acts on the map, not on the
        // filtered table.
        EXPECT_EQ (p.confirmOverlay.message, "Remove ALL 3 MIDI mappings?");

        // The overlay takes the clicks meant for the window beneath it.
        bool closed = false;
        p.onClose = [&] { closed = true; };
        press (p.closeButton);
        EXPECT_FALSE (closed);
        EXPECT_TRUE (p.confirmOverlay.isVisible());

        // Cancel: the map and the rows as they were, even a row the map no longer has.
        map.ccToParameter[3].store (-1);
        // CC 3 was unbound directly in the map and the test has not ticked the poll since, so a
        // rebuild on Cancel would show as a missing row.
        press (p.confirmOverlay.cancelButton);
        EXPECT_FALSE (p.confirmOverlay.isVisible());
        EXPECT_EQ (shownCcs(), (Ccs { 3 }));
        EXPECT_EQ (map.getMappings().size(), 2);
        // Cancel writes no file, and no earlier step of this test has saved the map.
        EXPECT_FALSE (MidiMap::getCurrentMapFile().exists());

        map.ccToParameter[3].store (map.indexOfParameter ("glide"));
        press (p.clearAllButton);
        press (p.confirmOverlay.deleteButton);
        EXPECT_TRUE (map.getMappings().isEmpty());
        EXPECT_TRUE (shownCcs().empty());
        // An emptied map is written too, as a root element without children.
        EXPECT_EQ (currentFileText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP/>\r\n");
    }

    TEST_F (MidiMapManagePanelTest, ABindingLearntWhileOpenOrHiddenAppearsInItsPlaceWithinOnePoll)
    {
        bind (10, "osc1");
        bind (30, "osc2");
        auto& p = open();
        clickHeader (Panel::parameterColumn);

        struct Row { bool visible; int cc; const char* id; Ccs shown; };
        // By name the rows start as Osc 1 (10), Osc 2 (30). Glide Time (20) belongs in front of
        // them and VCF1 Freq (40) at the end, so a new row is sorted in, not just appended. The
        // second case builds on the first.
        const Row rows[] {
            { true,  20, "glide",  { 20, 10, 30 } },
            { false, 40, "cutoff", { 20, 10, 30, 40 } },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.id);
            p.setVisible (row.visible);
            map.setLearnTarget (map.indexOfParameter (row.id));
            map.handleControllerMessage (row.cc, 1);
            tick (p.getPollTimer());
            EXPECT_EQ (shownCcs(), row.shown);
        }
        // The ticks above come from the test, so the timer itself is checked here, with the window
        // still hidden.
        EXPECT_TRUE (p.getPollTimer().isTimerRunning());
        EXPECT_EQ (p.getPollTimer().getTimerInterval(), 500);
    }

    TEST_F (MidiMapManagePanelTest, SetAsDefaultWritesTheDefaultMapAndSaysWhenItCannot)
    {
        bind (7, "glide");
        auto& p = open();
        MessageCapture messages;

        press (p.setDefaultButton);
        EXPECT_EQ (MidiMap::getDefaultMapFile().loadFileAsString(),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP>\r\n"
                   "  <map cc=\"7\" param=\"glide\"/>\r\n</VIMBOMIDIMAP>\r\n");
        EXPECT_TRUE (messages.messages().empty());

        ASSERT_TRUE (MidiMap::getDefaultMapFile().deleteFile());
        // Creating a child makes a folder with content at the map file's own path, which a file
        // write cannot replace. The file from the first press has to go first, or the folder could
        // not be made.
        ASSERT_TRUE (MidiMap::getDefaultMapFile().getChildFile ("keep").create());
        press (p.setDefaultButton);
        ASSERT_EQ (messages.messages().size(), 1u);
        EXPECT_EQ (messages.messages()[0].title, "Save MIDI Map");
        EXPECT_EQ (messages.messages()[0].text, "Couldn't write the MIDI map file.");
    }

    TEST_F (MidiMapManagePanelTest, TheFileAndCloseButtonsCallTheirOwner)
    {
        auto& p = open();
        juce::StringArray calls;
        p.onLoad = [&] { calls.add ("load"); };
        p.onSave = [&] { calls.add ("save"); };
        p.onClose = [&] { calls.add ("close"); };

        press (p.loadButton);
        press (p.saveButton);
        press (p.closeButton);
        EXPECT_EQ (calls.joinIntoString (","), "load,save,close");
    }

    //==========================================================================
    struct LayoutRow
    {
        // The rectangles are in the window's coordinates. The overlay fills the window from 0, 0,
        // so its box and buttons share them.
        int w, h;
        juce::Rectangle<int> title, search, table;
        int rowHeight;
        // Widths by column ID, which counts from 1: columns[0] is column 1.
        int columns[5];
        // Left to right: Clear All, Load, Save, Set As Default, Close.
        juce::Rectangle<int> buttons[5];
        juce::Rectangle<int> box, cancel, remove;
    };

    TEST_F (MidiMapManagePanelTest, LayoutAtTheSmallestSizeAndInADesignSizeWindow)
    {
        // In the second case margins of 12 leave 544 of 568 for the buttons. Four gaps of 5 leave
        // 524, which is 104 each with 4 over, so Close gets 108. The box is 62 % of 568 by 45 % of
        // 392, cut to 352 x 176 and centred at 108, 108. In the first case 45 % of 300 is only
        // 135, so the least height of 140 applies.
        const LayoutRow rows[] {
            // The smallest size: the narrow columns keep their minimum widths.
            { 420, 300, { 9, 9, 402, 26 }, { 9, 41, 402, 21 }, { 9, 68, 402, 191 }, 18,
              { 165, 60, 60, 63, 60 },
              { { 9, 265, 78, 26 }, { 90, 265, 78, 26 }, { 171, 265, 78, 26 }, { 252, 265, 78, 26 }, { 333, 265, 78, 26 } },
              { 80, 80, 260, 140 }, { 93, 183, 113, 32 }, { 214, 183, 113, 32 } },
            // In a 1033 x 654 window: "Close" takes the 4 pixels the division leaves.
            { 568, 392, { 12, 12, 544, 33 }, { 12, 53, 544, 27 }, { 12, 88, 544, 251 }, 24,
              { 224, 75, 75, 85, 75 },
              { { 12, 347, 104, 33 }, { 121, 347, 104, 33 }, { 230, 347, 104, 33 }, { 339, 347, 104, 33 }, { 448, 347, 108, 33 } },
              { 108, 108, 352, 176 }, { 126, 237, 152, 41 }, { 289, 237, 153, 41 } },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.w) + " x " + juce::String (row.h));
            auto& p = open (row.w, row.h);
            EXPECT_EQ (p.titleLabel.getBounds(), row.title);
            EXPECT_EQ (p.searchBox.getBounds(), row.search);
            EXPECT_EQ (p.table.getBounds(), row.table);
            EXPECT_EQ (p.table.getRowHeight(), row.rowHeight);
            EXPECT_EQ (p.table.getHeaderHeight(), row.rowHeight);

            for (int c = 0; c < 5; ++c)
                EXPECT_EQ (p.table.getHeader().getColumnWidth (c + 1), row.columns[c]) << "column " << c + 1;

            const juce::TextButton* buttons[] { &p.clearAllButton, &p.loadButton, &p.saveButton, &p.setDefaultButton,
                                                &p.closeButton };
            for (int b = 0; b < 5; ++b)
                EXPECT_EQ (buttons[b]->getBounds(), row.buttons[b]) << buttons[b]->getButtonText();
            EXPECT_EQ (p.closeButton.getRight(), row.w - row.title.getX()); // the row is filled exactly

            EXPECT_EQ (p.confirmOverlay.getBounds(), juce::Rectangle<int> (0, 0, row.w, row.h));
            EXPECT_EQ (p.confirmOverlay.getDialogBounds(), row.box);
            EXPECT_EQ (p.confirmOverlay.cancelButton.getBounds(), row.cancel);
            EXPECT_EQ (p.confirmOverlay.deleteButton.getBounds(), row.remove);
        }
    }

    TEST_F (MidiMapManagePanelTest, TheOverlaysBoxStaysWithinItsLimits)
    {
        struct Row { int w, h; juce::Rectangle<int> box; };
        // The box is centred even where its least size exceeds the window: at 200 wide, x is (200
        // - 260) / 2 = -30. Width and height are limited separately: 400 x 900 takes the least
        // width, 260, but 45 % of the height, 405.
        const Row rows[] {
            { 200, 100,   { -30, -20, 260, 140 } },   // never below 260 x 140
            { 300, 170,   { 20, 15, 260, 140 } },
            { 2000, 1000, { 380, 275, 1240, 450 } },   // 62 % by 45 %
            { 400, 900,   { 70, 247, 260, 405 } },
        };
        for (const auto& row : rows)
            EXPECT_EQ (ConfirmOverlay::dialogBoundsFor (row.w, row.h), row.box) << row.w << " x " << row.h;
    }

    //==========================================================================
    TEST_F (MidiMapManagePanelTest, PicturesWithThreeRowsWithTheOverlayAndEmpty)
    {
        auto& p = open();
        EXPECT_TRUE (matchesReference (snapshot (p, "empty"), "midimap-window-empty"));

        bind (1, "osc2");
        bind (7, "glide");
        bind (74, "cutoff");
        tick (p.getPollTimer());
        EXPECT_TRUE (matchesReference (snapshot (p, "rows"), "midimap-window-three-rows"));

        // By controller the third row is VCF1 Freq on CC 74.
        clickCell (2, Panel::clearColumn);
        ASSERT_TRUE (p.confirmOverlay.isVisible());
        EXPECT_TRUE (matchesReference (snapshot (p, "overlay"), "midimap-window-overlay"));
    }
}
