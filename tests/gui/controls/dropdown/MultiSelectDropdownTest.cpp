// The searchable drop-down: search, header texts, keys, row layout and
// scrolling, clicks in both modes, the selection across new items, presses
// outside, row knobs on real parameters, and pictures of both modes open.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/dropdown/MultiSelectDropdown.h"
#include "controls/dropdown/MultiSelectDropdownRow.h"
#include "processor/PluginProcessor.h"
#include "processor/state/ModTargetTable.h"

#include <set>

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    using Dropdown = MultiSelectDropdown;
    using Keys = std::set<juce::String>;

    // Key and label carry the row number: count 3 gives k0 to k2 with "Item 0" to "Item 2". While
    // no search filters the list, row i therefore has key "k" + i, which the tests below rely on.
    std::vector<Dropdown::Item> numberedItems (int count)
    {
        std::vector<Dropdown::Item> items;
        for (int i = 0; i < count; ++i)
            items.push_back ({ "k" + juce::String (i), "Item " + juce::String (i) });
        return items;
    }

    // A set drops the order of the keys, so comparisons don't depend on the order in which keys
    // were selected.
    Keys asSet (const juce::Array<juce::String>& keys) { return { keys.begin(), keys.end() }; }

    // Reads the rows from top to bottom as they stand now, so one comparison checks both which
    // items passed the search and their order.
    std::vector<juce::String> rowKeys (Dropdown& d)
    {
        std::vector<juce::String> keys;
        for (int i = 0; i < d.getNumRows(); ++i)
            keys.push_back (d.getRow (i)->getKey());
        return keys;
    }

    juce::KeyPress key (int code) { return juce::KeyPress (code); }
    // A text field inserts the key press's text character, not its key code, so typed letters need
    // both. The keys made by key() carry a code alone.
    juce::KeyPress character (juce::juce_wchar c) { return juce::KeyPress ((int) c, {}, c); }

    class MultiSelectDropdownTest : public GuiTest
    {
    protected:
        // Declared before desk and events because both are built on it. Members are destroyed in
        // reverse order, so neither outlives the stage.
        Stage stage { 700, 720 };
        OnDesktop desk { stage };
        EventDriver events { stage };

        // With the search row hidden, a height of 322 leaves the list 300 pixels.
        void place (Dropdown& d, juce::Rectangle<int> bounds = { 20, 20, 300, 322 })
        {
            // The stage doesn't own the drop-down. Each test keeps it as a local, which is
            // destroyed before the fixture's stage is.
            d.setBounds (bounds);
            stage.addAndMakeVisible (d);
        }

        void open (Dropdown& d)
        {
            // Clicks only a closed list, so a test may call this whatever the current state. The
            // assertion below ends just this helper, not the calling test.
            if (! d.isPanelOpen())
                events.click (d.getHeader(), { 20.0f, 5.0f });
            ASSERT_TRUE (d.isPanelOpen());
        }

        // At the row's place on the stage: the click may delete the row.
        void clickRow (Dropdown& d, int index, juce::Point<float> at = { 10.0f, 5.0f })
        {
            events.click (stage, stage.getLocalPoint (d.getRow (index), at));
        }

        void type (const juce::String& text)
        {
            // One key press per character goes to whatever has the focus. A JUCE TextEditor
            // reports changed text through a posted message, so messages must run before a test
            // reads the rows.
            for (auto c : text)
                events.key (character (c));
            pumpMessages (20);
        }
    };

    //==========================================================================
    TEST_F (MultiSelectDropdownTest, SearchFindsNamesInAnyCaseTrimmedAndKeepsItemOrder)
    {
        // Typing goes through the real keyboard focus, so this test is skipped where there is no
        // display.
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Dropdown d ("Targets");
        place (d);
        d.setSearchHidden (false);
        // The order is deliberately not alphabetical: VCF1 Cutoff stands between the two VCO
        // entries. A list that sorted its rows would fail the cases with an empty query.
        d.setItems ({ { "lfo", "LFO1 Rate" }, { "tune1", "VCO1 Tune" }, { "cut", "VCF1 Cutoff" }, { "tune2", "VCO2 Tune" } });
        open (d);
        ASSERT_TRUE (d.getSearchBox().hasKeyboardFocus (false)) << "the field takes the focus on opening";

        // The first search goes through the keyboard in lower case, against names in capitals. The
        // cases below set the text directly.
        type ("vco");
        EXPECT_EQ (rowKeys (d), (std::vector<juce::String> { "tune1", "tune2" }));

        // The query may match anywhere in the name: "1" finds LFO1 Rate, VCO1 Tune and VCF1
        // Cutoff. "  vCo1 " is trimmed and leaves one match, and a query of spaces alone counts as
        // empty.
        const struct { const char* query; std::vector<juce::String> keys; } cases[] {
            { "VCO", { "tune1", "tune2" } },
            { "  vCo1 ", { "tune1" } },
            { "tune", { "tune1", "tune2" } },
            { "1", { "lfo", "tune1", "cut" } },
            { "", { "lfo", "tune1", "cut", "tune2" } },
            { "   ", { "lfo", "tune1", "cut", "tune2" } },
            { "noise", {} },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.query);
            // The second argument makes the field send its change message, as typing would. That
            // message is posted, hence the pump before the rows are read.
            d.getSearchBox().setText (c.query, true);
            pumpMessages (20);
            EXPECT_EQ (rowKeys (d), c.keys);
            // After each search the highlight is on the first remaining row, or at -1 when nothing
            // matches, so it can't point past the shortened list.
            EXPECT_EQ (d.getHighlightedIndex(), c.keys.empty() ? -1 : 0);
        }

        // The last case, "noise", left no rows, so the clear button has to bring the list back
        // from zero rows to four.
        events.click (d.getClearButton(), { 5.0f, 5.0f });
        EXPECT_TRUE (d.getSearchBox().getText().isEmpty());
        EXPECT_EQ (d.getNumRows(), 4);
    }

    TEST_F (MultiSelectDropdownTest, TheHeaderNamesTheSelection)
    {
        // Single-select shows the item's name, with " * " in front if it is marked, and falls back
        // to "Target" for a key without an item. Multi-select counts keys, not items: "gone" has
        // no item, yet the third key makes it "Target (3)". A mark changes nothing there.
        const struct { int mode; std::vector<juce::String> selected; bool marks; const char* text; } cases[] {
            { Dropdown::singleSelect, {}, false, "Select..." },
            { Dropdown::singleSelect, { "lfo1" }, false, "LFO1" },
            { Dropdown::singleSelect, { "lfo1" }, true, " * LFO1" },
            { Dropdown::singleSelect, { "gone" }, false, "Target" },
            { Dropdown::multiSelect, {}, false, "Target" },
            { Dropdown::multiSelect, { "lfo1" }, true, "Target (1)" },
            { Dropdown::multiSelect, { "lfo1", "eg1", "gone" }, false, "Target (3)" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.text);
            // The name "Sources" doesn't reach the header, whose fallback text is "Target". The
            // drop-down is never placed or opened here, so the header must follow the selection
            // while closed.
            Dropdown d ("Sources");
            d.selectionMode = c.mode;
            // The hook is set ahead of the items and the selection, so it is in place whenever the
            // header text is put together. In the other cases it stays empty, which must work too.
            if (c.marks)
                d.isItemMarked = [] (const juce::String& k) { return k == "lfo1"; };
            d.setItems ({ { "lfo1", "LFO1" }, { "eg1", "EG1" } });
            juce::Array<juce::String> keys;
            for (const auto& k : c.selected)
                keys.add (k);
            d.setSelectedKeys (keys);
            EXPECT_EQ (d.getHeader().getButtonText(), c.text);
        }
    }

    TEST_F (MultiSelectDropdownTest, KeysMoveTheHighlightWithinTheListAndActOnIt)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Dropdown d ("Targets");
        place (d);
        // The view is 300 pixels high and shows 300 / 25 = 12 rows. A page step is one less, 11,
        // so a row stays in common between two pages.
        d.setItems (numberedItems (26));
        open (d);
        ASSERT_EQ (d.getRowHeight(), 25);
        ASSERT_EQ (d.getPageStep(), 11);
        ASSERT_TRUE (d.hasKeyboardFocus (false));

        // Each step starts where the one before ended. PageDown goes 1 + 11 = 12, then 23, then
        // 34, which is held at the last row, 25. PageUp goes 25 - 11 = 14, and from row 0 it stays
        // at 0.
        const struct { int code; int highlight; } steps[] {
            { juce::KeyPress::upKey, 0 },        // stays at the first row
            { juce::KeyPress::downKey, 1 },
            { juce::KeyPress::pageDownKey, 12 },
            { juce::KeyPress::pageDownKey, 23 },
            { juce::KeyPress::pageDownKey, 25 }, // stops at the last
            { juce::KeyPress::downKey, 25 },
            { juce::KeyPress::pageUpKey, 14 },
            { juce::KeyPress::homeKey, 0 },
            { juce::KeyPress::pageUpKey, 0 },
            { juce::KeyPress::endKey, 25 },
        };
        for (const auto& s : steps)
        {
            // The key counts as used even when the highlight can't move, as with Up on the first
            // row, so it isn't passed on to a parent.
            EXPECT_TRUE (events.key (key (s.code)));
            EXPECT_EQ (d.getHighlightedIndex(), s.highlight);
            // Checks each row, not just the index: the old row must lose its highlight when the
            // new one gains it.
            for (int i = 0; i < d.getNumRows(); ++i)
                ASSERT_EQ (d.getRow (i)->isHighlighted(), i == s.highlight);
        }

        // The last step left the highlight on row 25, so Return acts on k25. The mode is left at
        // its default, in which a second press takes the key out again.
        events.key (key (juce::KeyPress::returnKey));
        EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { "k25" }));
        events.key (key (juce::KeyPress::spaceKey));
        EXPECT_TRUE (d.getSelectedKeys().isEmpty()) << "space toggles it back";
        // With the search row hidden a letter has no use here, and the event reports it as unused.
        EXPECT_FALSE (events.key (character ('x')));

        EXPECT_TRUE (events.key (key (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (d.isPanelOpen());
        EXPECT_FALSE (events.key (key (juce::KeyPress::downKey))) << "closed: keys go unused";
    }

    TEST_F (MultiSelectDropdownTest, TheSearchFieldNeverTypesSpaceOrReturnAndHandsHomeAndEndToTheList)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Dropdown d ("Targets");
        place (d);
        d.setSearchHidden (false);
        d.setItems ({ { "a", "VCO1 Tune" }, { "b", "VCO2 Tune" }, { "c", "VCO3 Tune" } });
        open (d);
        type ("vco");
        ASSERT_EQ (d.getNumRows(), 3);

        auto& field = d.getSearchBox();
        // The caret already stands at 3, the end of "vco", so End alone couldn't show much. Home
        // is the telling key: a plain text field would move the caret to 0.
        events.key (key (juce::KeyPress::endKey));
        EXPECT_EQ (d.getHighlightedIndex(), 2);
        EXPECT_EQ (field.getCaretPosition(), 3) << "the caret stays";
        events.key (key (juce::KeyPress::homeKey));
        EXPECT_EQ (d.getHighlightedIndex(), 0);
        EXPECT_EQ (field.getCaretPosition(), 3);

        // Both keys act on row 0, where Home left the highlight. One selects it and the other
        // deselects it, so the selection ends empty, and neither may add a character to the field.
        events.key (key (juce::KeyPress::spaceKey));
        events.key (key (juce::KeyPress::returnKey));
        pumpMessages (20);
        EXPECT_EQ (field.getText(), "vco");
        EXPECT_TRUE (d.getSelectedKeys().isEmpty()) << "space and Return toggled the first row twice";

        // With no rows only Escape is used.
        type ("x");
        // The text is now "vcox", which matches none of the three names.
        ASSERT_EQ (d.getNumRows(), 0);
        EXPECT_EQ (d.getHighlightedIndex(), -1);
        // Asks the drop-down directly. Sent as an event, the key could be used by the focused text
        // field, and the result wouldn't tell what the drop-down itself answered.
        for (int code : { juce::KeyPress::downKey, juce::KeyPress::endKey, juce::KeyPress::returnKey })
            EXPECT_FALSE (d.handleNavigationKey (key (code))) << code;
        EXPECT_EQ (field.getText(), "vcox");
        events.key (key (juce::KeyPress::escapeKey));
        EXPECT_FALSE (d.isPanelOpen());
    }

    TEST_F (MultiSelectDropdownTest, TwelveRowsFillTheViewAndTheListScrolls)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Dropdown d ("Targets");
        place (d);
        d.setItems (numberedItems (26));
        open (d);

        // 26 rows of 25 pixels make a content of 650, and row 25 starts at 625. The furthest
        // scroll position is 650 - 300 = 350.
        EXPECT_EQ (d.getViewport().getHeight(), 300);
        EXPECT_EQ (d.getRowHeight(), 25);
        EXPECT_EQ (d.getContent().getHeight(), 650);
        EXPECT_EQ (d.getRow (25)->getBounds(), juce::Rectangle<int> (0, 625, d.getContent().getWidth(), 25));

        events.key (key (juce::KeyPress::endKey));
        EXPECT_EQ (d.getViewport().getViewPositionY(), 350) << "the last row at the bottom";
        // PageUp takes the highlight from row 25 to row 14, whose top is at 14 * 25 = 350. It is
        // therefore the first row fully in view.
        events.key (key (juce::KeyPress::pageUpKey));
        EXPECT_EQ (d.getViewport().getViewPositionY(), 14 * 25) << "scrolled up to the highlight";
        events.key (key (juce::KeyPress::homeKey));
        EXPECT_EQ (d.getViewport().getViewPositionY(), 0);

        // Fewer rows than fit: the content is the view's height.
        d.setItems (numberedItems (3));
        EXPECT_EQ (d.getContent().getHeight(), 300);
    }

    TEST_F (MultiSelectDropdownTest, TheSourcesListHasNoScrollingView)
    {
        // The name chooses the layout, and its case doesn't matter.
        for (const char* name : { "Sources", "SOURCES", "sources" })
        {
            SCOPED_TRACE (name);
            Dropdown d (name);
            place (d);
            // 20 rows need 500 pixels, more than the panel has, so the cut after the twelfth row
            // can be seen.
            d.setItems (numberedItems (20));
            open (d);

            // The content sits in the panel itself and not in the viewport, so there is nothing
            // that could scroll it.
            EXPECT_EQ (d.getContent().getParentComponent(), &d.getPanel());
            EXPECT_FALSE (d.getViewport().isShowing());
            EXPECT_EQ (d.getRowHeight(), 25) << "the hidden view still sets the row height";
            // With rows of 25 pixels, row 11 ends at 300 and row 12 starts there. The two checks
            // together fix the panel's height at exactly 300.
            EXPECT_LE (d.getRow (11)->getBottom(), d.getPanel().getHeight());
            EXPECT_GE (d.getRow (12)->getY(), d.getPanel().getHeight()) << "rows after the twelfth are cut off";

            // End asks for row 19, which lies below the cut. Even then the content must stay at
            // the top.
            events.key (key (juce::KeyPress::endKey));
            EXPECT_EQ (d.getContent().getY(), 0) << "never scrolls";
            stage.removeChildComponent (&d);
        }

        // Neither placed nor opened: the viewport holds the content right after construction, as
        // the name alone decides it.
        Dropdown targets ("Targets");
        EXPECT_EQ (targets.getViewport().getViewedComponent(), &targets.getContent()) << "any other name scrolls";
    }

    //==========================================================================
    TEST_F (MultiSelectDropdownTest, SingleSelectClicksSelectCallBackEvenOnAReselectAndClose)
    {
        Dropdown d ("Sources");
        d.selectionMode = Dropdown::singleSelect;
        place (d);
        d.setItems (numberedItems (5));
        // Each callback's keys are copied into a set, so the record stays valid after the
        // callback's argument is gone.
        std::vector<Keys> calls;
        d.onSelectionChanged = [&] (const juce::Array<juce::String>& keys) { calls.push_back (asSet (keys)); };

        // The first round selects row 2 and the second picks it again. The selection doesn't
        // change then, but the callback must still come and the panel must still close.
        for (int round = 0; round < 2; ++round)
        {
            open (d);
            clickRow (d, 2);
            EXPECT_FALSE (d.isPanelOpen());
            ASSERT_EQ (calls.size(), (size_t) round + 1);
            EXPECT_EQ (calls.back(), (Keys { "k2" }));
            EXPECT_EQ (d.getHeader().getButtonText(), "Item 2");
            EXPECT_TRUE (d.getRow (2)->isSelected());
        }

        // A different row replaces the earlier key rather than joining it, and the old row loses
        // its selected state.
        open (d);
        clickRow (d, 4);
        EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { "k4" }));
        EXPECT_FALSE (d.getRow (2)->isSelected());
    }

    TEST_F (MultiSelectDropdownTest, MultiSelectClicksToggleAndTheListStaysOpen)
    {
        Dropdown d ("Targets");
        // selectionMode isn't set here, so this also fixes multi-select as the default.
        place (d);
        d.setItems (numberedItems (5));
        std::vector<Keys> calls;
        d.onSelectionChanged = [&] (const juce::Array<juce::String>& keys) { calls.push_back (asSet (keys)); };
        open (d);

        // The clicks build on each other: k1 goes in, k3 joins it, the second click on row 1 takes
        // k1 out, and the second on row 3 empties the selection. The header then drops its count.
        const struct { int row; Keys selected; const char* header; } clicks[] {
            { 1, { "k1" }, "Target (1)" },
            { 3, { "k1", "k3" }, "Target (2)" },
            { 1, { "k3" }, "Target (1)" },
            { 3, {}, "Target" },
        };
        for (const auto& c : clicks)
        {
            clickRow (d, c.row);
            EXPECT_TRUE (d.isPanelOpen());
            EXPECT_EQ (calls.back(), c.selected);
            EXPECT_EQ (d.getHeader().getButtonText(), c.header);
            EXPECT_EQ (d.getRow (c.row)->isSelected(), c.selected.count ("k" + juce::String (c.row)) > 0);
        }
        // One callback per click, including the clicks that remove a key and the one that leaves
        // nothing selected.
        EXPECT_EQ (calls.size(), 4u);
    }

    TEST_F (MultiSelectDropdownTest, TheSelectionSurvivesNewItems)
    {
        Dropdown d ("Sources");
        d.selectionMode = Dropdown::singleSelect;
        place (d);
        d.setItems (numberedItems (6));
        d.setSelectedKeys ({ "k5" });
        EXPECT_EQ (d.getHeader().getButtonText(), "Item 5");

        // The new items end at k2, so k5 no longer has a row. The key is kept all the same; just
        // the header can't name it and shows its fallback.
        d.setItems (numberedItems (3));
        EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { "k5" }));
        EXPECT_EQ (d.getHeader().getButtonText(), "Target") << "a key no item has";

        d.selectionMode = Dropdown::multiSelect;
        // Of the four items set next, k0 to k3, one matches a selected key. Its new row must come
        // up selected, while k5 stays in the selection without a row.
        d.setSelectedKeys ({ "k1", "k5" });
        d.setItems (numberedItems (4));
        EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { "k1", "k5" }));
        EXPECT_TRUE (d.getRow (1)->isSelected());
        EXPECT_FALSE (d.getRow (0)->isSelected());
    }

    TEST_F (MultiSelectDropdownTest, APressOnTheHostOutsideHeaderAndPanelClosesIt)
    {
        Dropdown d ("Targets");
        place (d);
        d.setSearchHidden (false);
        d.setItems (numberedItems (5));
        juce::Component elsewhere;
        elsewhere.setBounds (400, 400, 100, 100);
        stage.addAndMakeVisible (elsewhere);
        // Presses outside are noticed through this host. The stage holds both the drop-down and
        // the other component, so it covers everything the test clicks.
        d.setClickCatcherHost (&stage);

        open (d);
        // This click and the one on the row land inside the panel, and multi-select keeps the list
        // open. The panel is therefore still there for the click outside that follows.
        events.click (d.getSearchBox(), { 5.0f, 5.0f });
        clickRow (d, 1);
        // The drop-down starts at x 20 and y 20. The point is at x 10, y 10 + 20 + 2 = 32, so it
        // misses the drop-down by ten pixels and hits the bare stage.
        events.click (stage, { 10.0f, 10.0f + (float) d.getY() + 2.0f }); // beside the header, left of it
        EXPECT_FALSE (d.isPanelOpen()) << "the stage itself";

        open (d);
        events.down (*d.getRow (2), { 10.0f, 5.0f });
        events.up (*d.getRow (2), { 10.0f, 5.0f });
        EXPECT_TRUE (d.isPanelOpen()) << "inside the panel";
        // This press goes to a child of the stage and not to the stage itself, so the drop-down
        // must hear of presses on the host's children too.
        events.click (elsewhere, { 50.0f, 50.0f });
        EXPECT_FALSE (d.isPanelOpen()) << "a child of the host";
    }

    TEST_F (MultiSelectDropdownTest, TheHostMayGoFirst)
    {
        auto host = std::make_unique<juce::Component>();
        {
            Dropdown d ("Targets");
            d.setClickCatcherHost (host.get());
            // The host dies while still registered. Setting another host afterwards would normally
            // mean leaving the old one, which must not be touched any more.
            host.reset();
            d.setClickCatcherHost (nullptr);
            auto other = std::make_unique<juce::Component>();
            d.setClickCatcherHost (other.get());
            // The second host dies and isn't replaced, so here the drop-down's own destructor
            // meets the dead host. There are no expectations; the test passes by getting through.
            other.reset();
        }
        Dropdown d ("Targets");
        juce::Component survivor;
        d.setClickCatcherHost (&survivor);
    }

    //==========================================================================
    class MultiSelectDropdownKnobsTest : public MultiSelectDropdownTest
    {
    protected:
        // The order matters: targets refers to what table hands out, so table has to come first.
        // Drop-downs that point into the processor's tree are locals of the tests and go before it
        // does.
        PluginProcessor processor;
        ModTargetTable table;
        const juce::StringArray& targets = table.getTargets ("LFO1");

        // The tests call this before setItems, so the rows find the tree and the ID function when
        // they are built. Two keys are special: "unknown" gives an ID without a parameter, and
        // "none" gives an empty ID.
        void bindKnobs (Dropdown& d)
        {
            d.parameterTree = &processor.getValueTreeState();
            d.parameterIdForKey = [] (const juce::String& key)
            {
                return key == "unknown" ? juce::String ("vmb_amt_nothing__here") : key == "none" ? juce::String() : makeModAmountID ("LFO1", key);
            };
            d.setSecondaryLayoutFlag (false);
        }
    };

    TEST_F (MultiSelectDropdownKnobsTest, RowKnobsAttachToTheirParametersInTheirStyle)
    {
        ASSERT_GE (targets.size(), 2);
        auto* parameter = processor.getValueTreeState().getParameter (makeModAmountID ("LFO1", targets[0]));
        ASSERT_NE (parameter, nullptr);
        // Set before the drop-down exists, so the knob has to take over the parameter's current
        // value when it attaches.
        parameter->setValueNotifyingHost (0.75f);

        Dropdown d ("Targets");
        place (d);
        bindKnobs (d);
        d.useFirstKnobStyle = [&] (const juce::String& key) { return key == targets[1]; };
        d.setItems ({ { targets[0], targets[0] }, { targets[1], targets[1] }, { "unknown", "Unknown" }, { "none", "None" } });
        open (d);

        // This reference is good until the next setItems, which rebuilds the rows. It must not be
        // used after the secondary layout part below.
        auto& bound = *d.getRow (0);
        ASSERT_TRUE (bound.isKnobAttached());
        EXPECT_TRUE (bound.getKnob().isVisible());
        // Compared as a proportion of the knob's travel, which matches the parameter's 0 to 1
        // value whatever range the knob itself has.
        EXPECT_NEAR (bound.getKnob().valueToProportionOfLength (bound.getKnob().getValue()), 0.75, 1.0e-4);
        // The synchronous notification makes the attachment write to the parameter before the next
        // line reads it.
        bound.getKnob().setValue (bound.getKnob().proportionOfLengthToValue (0.25), juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), 0.25f, 1.0e-4f) << "the knob drives the parameter";

        EXPECT_TRUE (d.getRow (1)->isKnobAttached());
        // Row 2 has an ID that leads to no parameter and row 3 has an empty one. Neither may
        // attach, nor may it hide its knob.
        for (int unbound : { 2, 3 })
        {
            EXPECT_FALSE (d.getRow (unbound)->isKnobAttached()) << unbound;
            EXPECT_TRUE (d.getRow (unbound)->getKnob().isVisible()) << "still shown";
        }

        // Style 2 unless the key asks for style 1: the frames in front are the new style's.
        EXPECT_EQ (markerAt (d.getRow (0)->getKnobLook().getFrames()[0], 1, 1), art::marker::code (art::knobStrip (2)->id, 0));
        EXPECT_EQ (markerAt (d.getRow (1)->getKnobLook().getFrames()[0], 1, 1), art::marker::code (art::knobStrip (1)->id, 0));

        // With the secondary layout rows carry no knob.
        d.setSecondaryLayoutFlag (true);
        d.setItems ({ { targets[0], targets[0] } });
        EXPECT_FALSE (d.getRow (0)->isKnobAttached());
        EXPECT_FALSE (d.getRow (0)->getKnob().isVisible());
    }

    TEST_F (MultiSelectDropdownKnobsTest, APressOnARowsKnobMovesTheHighlightButTogglesNothing)
    {
        Dropdown d ("Targets");
        place (d);
        bindKnobs (d);
        d.setItems ({ { targets[0], targets[0] }, { targets[1], targets[1] }, { targets[2], targets[2] } });
        open (d);
        ASSERT_EQ (d.getHighlightedIndex(), 0);

        auto& knob = d.getRow (2)->getKnob();
        events.down (knob, knob.getLocalBounds().getCentre().toFloat());
        // Read between press and release: the press alone moves the highlight from row 0 to row 2.
        EXPECT_EQ (d.getHighlightedIndex(), 2);
        events.up (knob, knob.getLocalBounds().getCentre().toFloat());
        EXPECT_TRUE (d.getSelectedKeys().isEmpty());
        EXPECT_TRUE (d.isPanelOpen());

        clickRow (d, 1);
        EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { targets[1] })) << "the row beside its knob still toggles";
    }

    TEST_F (MultiSelectDropdownKnobsTest, AWheelOverARowKnobScrollsTheListAndLeavesTheAmount)
    {
        Dropdown d ("Targets");
        place (d);
        bindKnobs (d);
        std::vector<Dropdown::Item> items;
        for (const auto& t : targets)
            items.push_back ({ t, t });
        d.setItems (items);
        open (d);
        // Without content taller than the view there would be nothing to scroll, and the last
        // check could not hold.
        ASSERT_GT (d.getContent().getHeight(), d.getViewport().getHeight());

        auto& knob = d.getRow (1)->getKnob();
        const double before = knob.getValue();
        // A negative delta scrolls towards the end of the list, so the view position grows. A JUCE
        // slider would by default take the wheel for itself and change its value.
        events.wheel (knob, knob.getLocalBounds().getCentre().toFloat(), -0.25f);
        EXPECT_EQ (knob.getValue(), before);
        EXPECT_GT (d.getViewport().getViewPositionY(), 0);
    }

    TEST_F (MultiSelectDropdownTest, AClickWhoseCallbackReplacesTheItemsIsSafe)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        for (int mode : { (int) Dropdown::multiSelect, (int) Dropdown::singleSelect })
        {
            SCOPED_TRACE (mode);
            Dropdown d ("Targets");
            d.selectionMode = mode;
            place (d);
            d.setItems (numberedItems (4));
            int calls = 0;
            d.onSelectionChanged = [&] (const juce::Array<juce::String>&)
            {
                ++calls;
                // The first call gives 2 + 1 = 3 rows and the second 2 + 2 = 4, so the row count
                // shows how often the list was rebuilt. The rebuild happens while the clicked row
                // is still handling its mouse event.
                d.setItems (numberedItems (2 + calls));   // every row, the clicked one too, is rebuilt
            };
            open (d);
            clickRow (d, 1);
            EXPECT_EQ (calls, 1);
            EXPECT_EQ (d.getNumRows(), 3);
            EXPECT_EQ (asSet (d.getSelectedKeys()), (Keys { "k1" }));
            // Multi-select leaves the panel open, single-select closes it. So this part runs in
            // the first round alone and puts the rebuild through the keyboard as well.
            if (d.isPanelOpen())
            {
                events.key (key (juce::KeyPress::returnKey));
                EXPECT_EQ (calls, 2);
                EXPECT_EQ (d.getNumRows(), 4);
            }
            stage.removeChildComponent (&d);
        }
    }

    //==========================================================================
    TEST_F (MultiSelectDropdownKnobsTest, BothModesOpenMatchTheirReferences)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Dropdown sources ("Sources");
        sources.selectionMode = Dropdown::singleSelect;
        sources.isItemMarked = [] (const juce::String& k) { return k == "LFO1" || k == "EG2"; };
        place (sources, { 10, 10, 300, 420 });
        sources.setItems ({ { "VELO", "VELO" }, { "LFO1", "LFO1" }, { "LFO2", "LFO2" }, { "AT", "AT" },
                            { "WHEEL", "WHEEL" }, { "EG1", "EG1" }, { "EG2", "EG2" } });
        sources.setSelectedKeys ({ "LFO1" });
        open (sources);
        // These keys must come before the second list opens, since opening moves the keyboard
        // focus there.
        events.key (key (juce::KeyPress::downKey));
        events.key (key (juce::KeyPress::downKey));

        // The first four amounts become 0, 1/3, 2/3 and 1, so the picture shows knobs in clearly
        // different positions. The cast keeps the division from being done in integers.
        for (int i = 0; i < 4; ++i)
            processor.getValueTreeState().getParameter (makeModAmountID ("LFO1", targets[i]))
                ->setValueNotifyingHost ((float) i / 3.0f);
        Dropdown list ("Targets");
        // The first list spans x 10 to 310 and this one 330 to 690. They don't overlap, so each
        // cropped picture shows one list.
        place (list, { 330, 10, 360, 420 });
        bindKnobs (list);
        list.useFirstKnobStyle = [&] (const juce::String& k) { return k == targets[2]; };
        list.setSearchHidden (false);
        std::vector<Dropdown::Item> items;
        for (int i = 0; i < 6; ++i)
            items.push_back ({ targets[i], targets[i] });
        list.setItems (items);
        list.setSelectedKeys ({ targets[0], targets[3] });
        open (list);
        events.key (key (juce::KeyPress::downKey));
        // The focus elsewhere: no blinking caret, and the field shows its prompt.
        stage.setWantsKeyboardFocus (true);
        stage.grabKeyboardFocus();
        bindLooks (stage);

        // Both lists are taken in a single snapshot and then cropped, so they are open at the same
        // time and a difference points to one mode.
        const auto picture = snapshot (stage, "dropdowns-open");
        EXPECT_TRUE (matchesReference (picture.getClippedImage (sources.getBounds()), "dropdown-single-open"));
        EXPECT_TRUE (matchesReference (picture.getClippedImage (list.getBounds()), "dropdown-multi-open"));
    }
}
