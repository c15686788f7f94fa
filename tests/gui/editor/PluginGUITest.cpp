// The main panel: its children's rectangles at the design and the window's
// design size, names, the pages it opens on, the switches and lamps that
// follow the processor, and the structure of the window's tree. Pictures of
// the window on each page are in PluginEditorTest.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    using PluginGUITest = EditorTest;

    // One row of the layout table. The table is static and so exists before there is a panel. A
    // row therefore can't hold a component, only a way to find one in whichever PluginGUI a test
    // has built.
    struct ChildRow
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing. It
        // returns a reference to juce::Component, the common base, so that panels, knobs, lamps
        // and scopes can share one loop.
        juce::Component& (*child) (PluginGUI&);
        juce::Rectangle<int> design;   // x, y, width, height in the 2066 x 1308 space
    };

    // The main panel's children and their design rectangles, in its layout order.
    const ChildRow childRows[] {
        { "vco1Panel",          [] (PluginGUI& g) -> juce::Component& { return g.vco1Panel; },          { 82, 104, 618, 455 } },
        { "vco2Panel",          [] (PluginGUI& g) -> juce::Component& { return g.vco2Panel; },          { 82, 104, 618, 455 } },
        { "vco3Panel",          [] (PluginGUI& g) -> juce::Component& { return g.vco3Panel; },          { 82, 104, 618, 455 } },
        { "vcf1Panel",          [] (PluginGUI& g) -> juce::Component& { return g.vcf1Panel; },          { 725, 104, 618, 455 } },
        { "vcf2Panel",          [] (PluginGUI& g) -> juce::Component& { return g.vcf2Panel; },          { 725, 104, 618, 455 } },
        { "eg1Panel",           [] (PluginGUI& g) -> juce::Component& { return g.eg1Panel; },           { 1366, 104, 618, 455 } },
        { "eg2Panel",           [] (PluginGUI& g) -> juce::Component& { return g.eg2Panel; },           { 1366, 104, 618, 455 } },
        { "eg3Panel",           [] (PluginGUI& g) -> juce::Component& { return g.eg3Panel; },           { 1366, 104, 618, 455 } },
        { "noisePanel",         [] (PluginGUI& g) -> juce::Component& { return g.noisePanel; },         { 82, 583, 618, 455 } },
        { "lfo1Panel",          [] (PluginGUI& g) -> juce::Component& { return g.lfo1Panel; },          { 725, 583, 618, 455 } },
        { "lfo2Panel",          [] (PluginGUI& g) -> juce::Component& { return g.lfo2Panel; },          { 725, 583, 618, 455 } },
        { "arpPanel",           [] (PluginGUI& g) -> juce::Component& { return g.arpPanel; },           { 84, 1063, 776, 196 } },
        { "arpDisplay",         [] (PluginGUI& g) -> juce::Component& { return g.arpDisplay; },         { 474, 1198, 360, 34 } },
        { "outputKnob",         [] (PluginGUI& g) -> juce::Component& { return g.outputKnob; },         { 915, 1090, 99, 150 } },
        { "playingModeKnob",    [] (PluginGUI& g) -> juce::Component& { return g.playingModeKnob; },    { 1675, 1041, 110, 90 } },
        { "pitchBendRangeKnob", [] (PluginGUI& g) -> juce::Component& { return g.pitchBendRangeKnob; }, { 1685, 1161, 99, 150 } },
        { "glideKnob",          [] (PluginGUI& g) -> juce::Component& { return g.glideKnob; },          { 1858, 1041, 110, 90 } },
        { "glideTypeKnob",      [] (PluginGUI& g) -> juce::Component& { return g.glideTypeKnob; },      { 1858, 920, 110, 90 } },
        { "glideTimeKnob",      [] (PluginGUI& g) -> juce::Component& { return g.glideTimeKnob; },      { 1869, 1161, 99, 150 } },
        { "unisonButton",       [] (PluginGUI& g) -> juce::Component& { return g.unisonButton; },       { 1532, 1042, 102, 50 } },
        { "vcoPageSelector",    [] (PluginGUI& g) -> juce::Component& { return g.vcoPageSelector; },    { 211, 115, 252, 57 } },
        { "vcfPageSelector",    [] (PluginGUI& g) -> juce::Component& { return g.vcfPageSelector; },    { 853, 111, 144, 66 } },
        { "egPageSelector",     [] (PluginGUI& g) -> juce::Component& { return g.egPageSelector; },     { 1480, 111, 216, 66 } },
        { "lfoPageSelector",    [] (PluginGUI& g) -> juce::Component& { return g.lfoPageSelector; },    { 853, 590, 144, 66 } },
        { "masterTuneKnob",     [] (PluginGUI& g) -> juce::Component& { return g.masterTuneKnob; },     { 1534, 1161, 99, 150 } },
        { "plateLed",           [] (PluginGUI& g) -> juce::Component& { return g.plateLed; },           { 1349, 1122, 112, 28 } },
        { "plateKnob",          [] (PluginGUI& g) -> juce::Component& { return g.plateKnob; },          { 1341, 1161, 99, 150 } },
        { "presetManager",      [] (PluginGUI& g) -> juce::Component& { return g.presetManager; },      { 516, 28, 1033, 654 } },
        { "modMatrixButton",    [] (PluginGUI& g) -> juce::Component& { return g.modMatrixButton; },    { 1865, 590, 115, 110 } },
        { "modMatrix",          [] (PluginGUI& g) -> juce::Component& { return g.modMatrix; },          { 1365, 585, 502, 590 } },
        { "oscScope",           [] (PluginGUI& g) -> juce::Component& { return g.oscScope; },           { 499, 118, 187, 49 } },
        { "vcf1Response",       [] (PluginGUI& g) -> juce::Component& { return g.vcf1Response; },       { 1145, 118, 187, 49 } },
        { "vcf2Response",       [] (PluginGUI& g) -> juce::Component& { return g.vcf2Response; },       { 1145, 112, 187, 49 } },
        { "envelopeScope",      [] (PluginGUI& g) -> juce::Component& { return g.envelopeScope; },      { 1785, 120, 187, 49 } },
        { "noiseScope",         [] (PluginGUI& g) -> juce::Component& { return g.noiseScope; },         { 499, 598, 187, 49 } },
        { "lfoScope",           [] (PluginGUI& g) -> juce::Component& { return g.lfoScope; },           { 1145, 598, 187, 49 } },
        { "abSwitchButton",     [] (PluginGUI& g) -> juce::Component& { return g.abSwitchButton; },     { 599, 28, 78, 52 } },
        { "abCopyButton",       [] (PluginGUI& g) -> juce::Component& { return g.abCopyButton; },       { 1392, 27, 72, 52 } },
        { "panicButton",        [] (PluginGUI& g) -> juce::Component& { return g.panicButton; },        { 75, 13, 45, 45 } },
        { "oversamplingButton", [] (PluginGUI& g) -> juce::Component& { return g.oversamplingButton; }, { 1214, 1217, 58, 56 } },
        { "vco1Led",            [] (PluginGUI& g) -> juce::Component& { return g.vco1Led; },            { 283, 116, 19, 55 } },
        { "vco2Led",            [] (PluginGUI& g) -> juce::Component& { return g.vco2Led; },            { 367, 116, 19, 55 } },
        { "vco3Led",            [] (PluginGUI& g) -> juce::Component& { return g.vco3Led; },            { 451, 116, 19, 55 } },
    };

    // Lays the same panel out twice and compares the table's children with their rectangles at
    // both sizes. A child that is moved on purpose needs its row changed here; the half-size
    // expectation then follows from the row by itself.
    TEST_F (PluginGUITest, EveryChildHasItsDesignRectangleAtTheDesignSpaceAndHalfOfItTruncatedAtTheWindowSize)
    {
        PluginGUI gui (processor);
        // At this size one design unit is one pixel, so the rectangles must equal the table's
        // numbers with no rounding. setSize lays the children out before it returns, so the bounds
        // can be read at once.
        gui.setSize (2066, 1308);
        for (const auto& row : childRows)
            EXPECT_EQ (row.child (gui).getBounds(), row.design) << row.what;

        // The same instance is resized, not a new one built, so the layout also has to work when
        // it runs a second time. 1033 x 654 is exactly half of 2066 x 1308 in both directions.
        gui.setSize (1033, 654);
        for (const auto& row : childRows)
        {
            // Position and size are halved separately, and the right edge is not rounded on its
            // own. outputKnob runs from 915 to 1014 in the design: it becomes x 457 and width 49,
            // ending at 506, whereas half of 1014 would be 507. A layout that scaled the edges
            // would differ by a pixel here. The coordinates are not negative, so integer division
            // truncates them as the layout does.
            const auto& d = row.design;
            // trunc (d x 0.5), since the window's size is half the design space.
            const juce::Rectangle<int> half (d.getX() / 2, d.getY() / 2, d.getWidth() / 2, d.getHeight() / 2);
            EXPECT_EQ (row.child (gui).getBounds(), half) << row.what;
        }
        // Written out in full so that one case does not depend on the halving above: 915, 1090, 99
        // and 150 give 457.5, 545, 49.5 and 75, and both halves are cut off, not rounded up.
        EXPECT_EQ (gui.outputKnob.getBounds(), juce::Rectangle<int> (457, 545, 49, 75));
    }

    // The table above holds the closed matrix, 502 x 590 at (1365, 585). Open, it is 651 x 770 and
    // starts further left and higher, at (1210, 529), so it needs a test of its own.
    TEST_F (PluginGUITest, TheMatrixOpensExpandedWhenTheProcessorSaysSo)
    {
        // Set before the panel is built, because the test is about the state a new panel starts
        // in, not about a click on the button.
        processor.modMatrixOpen = true;
        PluginGUI gui (processor);
        gui.setSize (2066, 1308);
        EXPECT_EQ (gui.modMatrix.getBounds(), juce::Rectangle<int> (1210, 529, 651, 770));
        // The button has to agree with the matrix from the start; otherwise it would show closed
        // beside an open matrix.
        EXPECT_TRUE (gui.modMatrixButton.getToggleState());
    }

    // The names matter beyond display: the last loop uses a control's name as the key to look up
    // its parameter, so a changed or misspelt name would break that link.
    TEST_F (PluginGUITest, NamesAreParameterIdsAndSelectorsCarryTheirExtraKeys)
    {
        PluginGUI gui (processor);
        EXPECT_EQ (gui.getName(), "PGUI");

        // Pairs a control with the exact name it must carry. Names ending in _s or _b belong to
        // knobs and buttons. The four ending in _opt are the page selectors, and the page test
        // below stores its values under keys spelt tk_vmb_..._opt as well.
        const std::pair<juce::Component*, const char*> named[] {
            { &gui.outputKnob, "tk_vmb_output_s" },         { &gui.playingModeKnob, "tk_vmb_playingmode_s" },
            { &gui.pitchBendRangeKnob, "tk_vmb_pbrange_s" }, { &gui.glideKnob, "tk_vmb_glide_s" },
            { &gui.glideTypeKnob, "tk_vmb_glide_type_s" },   { &gui.glideTimeKnob, "tk_vmb_glide_time_s" },
            { &gui.masterTuneKnob, "tk_vimbo_mtune_s" },     { &gui.plateKnob, "tk_vmb_plate_s" },
            { &gui.unisonButton, "tk_vmb_unison_b" },        { &gui.oversamplingButton, "tk_vmb_os_b" },
            { &gui.detuneKnob, "tk_vmb_vdetune_s" },
            { &gui.vcoPageSelector, "tk_vmb_vcosw_opt" },    { &gui.vcfPageSelector, "tk_vmb_vcfsw_opt" },
            { &gui.egPageSelector, "tk_vmb_egsw_opt" },      { &gui.lfoPageSelector, "tk_vmb_lfosw_opt" },
        };
        for (const auto& [component, id] : named)
            EXPECT_EQ (component->getName(), id);

        // Every named control of the oscillator pages names a parameter.
        for (auto* panel : { (ModulePanel*) &gui.vco1Panel, (ModulePanel*) &gui.vco2Panel, (ModulePanel*) &gui.vco3Panel })
            for (auto* child : panel->getChildren())
            {
                // Children without a name, such as plain decoration, are passed over. Giving a
                // child of these pages a name therefore commits it to being a parameter id.
                if (child->getName().isNotEmpty())
                {
                    // getParameter returns a null pointer for an id the processor doesn't have.
                    // The name is printed on failure, as the loop itself would not tell which
                    // child was wrong.
                    EXPECT_NE (processor.getValueTreeState().getParameter (child->getName()), nullptr)
                        << child->getName();
                }
            }
    }

    // Changes two parameters behind the panel's back and looks for the new values in the knobs,
    // then checks how the value boxes and the unison button are set up.
    TEST_F (PluginGUITest, BoundGlobalControlsFollowTheirParametersAndSteppedKnobsShowNoValueBox)
    {
        PluginGUI gui (processor);
        setRaw ("tk_vmb_output_s", -12.0f);
        setRaw ("tk_vmb_glide_s", 2.0f);
        // Gives the message loop time to run before the knobs are read, so that an update
        // delivered as a message has arrived by then.
        pumpMessages (30);
        // The output level gets a small tolerance, since a float that passes through a parameter's
        // range can come back slightly off. The glide setting is a whole step, so exactly 2 is
        // expected of it.
        EXPECT_NEAR (gui.outputKnob.getValue(), -12.0, 0.01);
        EXPECT_EQ (gui.glideKnob.getValue(), 2.0);

        // These three choose between steps, so a number under them would tell the player nothing.
        // The output knob, checked next, is continuous and keeps its box below.
        for (auto* knob : { &gui.playingModeKnob, &gui.glideKnob, &gui.glideTypeKnob })
            EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::NoTextBox) << knob->getName();
        EXPECT_EQ (gui.outputKnob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        // The button has to let right clicks through to be handled elsewhere, so the flag must be
        // on without anyone setting it after construction.
        EXPECT_TRUE (gui.unisonButton.rightClickPassesThrough);
    }

    //==========================================================================
    struct PagesRow
    {
        // Printed through SCOPED_TRACE when a row fails.
        const char* what;
        juce::var vco, vcf, eg, lfo;   // void: the key is not stored
        // The page each group is expected to open on, counted from 1. Oscillators and envelopes
        // have three pages, filters and LFOs two.
        int vcoPage, vcfPage, egPage, lfoPage;
    };

    // Stores page values as a saved state might hold them, builds a new panel for each row, and
    // compares the visible pages and the selectors with the row. The stored value can be of any
    // type, so the rows go well beyond whole numbers in range.
    TEST_F (PluginGUITest, StoredPagesGiveOneVisiblePanelPerGroupAndTheSelectorsStandAtThem)
    {
        // NaN needs its own row because comparisons with it are false: a check written as "below 1
        // or above 3" would let it through, and converting it to an int is undefined.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Three rules are fixed here. A value outside the range falls back to page 1 and is not
        // clamped to the nearest page: 7 gives oscillator page 1, not 3. Fractions are cut off, so
        // 2.9 gives 2 and 3.99 gives 3. Text counts as the number it spells, so "2" gives 2 while
        // "two" gives 1. In the last row 3.0e9 is too big for a 32-bit int, so the range has to be
        // checked before converting.
        const PagesRow rows[] {
            { "nothing stored",      {}, {}, {}, {},                           1, 1, 1, 1 },
            { "the last pages",      3, 2, 3, 2,                               3, 2, 3, 2 },
            { "the middle pages",    2, 1, 2, 1,                               2, 1, 2, 1 },
            { "below the range",     0, 0, 0, 0,                               1, 1, 1, 1 },
            { "above the range",     7, 5, 4, 3,                               1, 1, 1, 1 },
            { "negative",            -2, -1, -3, -1,                           1, 1, 1, 1 },
            { "numbers as text",     "2", "2", "3", "2",                       2, 2, 3, 2 },
            { "other text",          "two", "INVALID", "", "x",                1, 1, 1, 1 },
            { "fractions",           2.9, 1.5, 3.99, 2.01,                     2, 1, 3, 2 },
            { "not a number",        nan, nan, nan, nan,                       1, 1, 1, 1 },
            { "huge",                1.0e300, -1.0e300, 3.0e9, 1.0e20,         1, 1, 1, 1 },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // The processor is shared by the rows, so what an earlier row stored must go first.
            // The void cells also depend on this, since they stand for a key that is absent.
            clearExtraState();
            // Holds pointers, so the keys and the row's values are not copied. Both outlive this
            // pass of the loop.
            const std::pair<const juce::String*, const juce::var*> keys[] {
                { &tk_vmb_vcosw_opt, &row.vco }, { &tk_vmb_vcfsw_opt, &row.vcf },
                { &tk_vmb_egsw_opt, &row.eg },   { &tk_vmb_lfosw_opt, &row.lfo } };
            for (const auto& [key, value] : keys)
                if (! value->isVoid())
                    setExtra (*key, *value);

            // Built only after the keys are stored, since the test is about the pages a new panel
            // opens on.
            PluginGUI gui (processor);

            auto shown = [] (std::initializer_list<juce::Component*> pages)
            {
                int page = 0, count = 0;
                for (auto* c : pages)
                {
                    ++page;
                    if (c->isVisible())
                        return count++ == 0 ? page : -1;
                }
                return 0;
            };
            // The position in the list is the page number, so the panels have to be passed in page
            // order.
            EXPECT_EQ (shown ({ &gui.vco1Panel, &gui.vco2Panel, &gui.vco3Panel }), row.vcoPage);
            EXPECT_EQ (shown ({ &gui.vcf1Panel, &gui.vcf2Panel }), row.vcfPage);
            // The filter response displays are separate children of the main panel, not part of
            // the filter pages, so they must switch along with them.
            EXPECT_EQ (shown ({ &gui.vcf1Response, &gui.vcf2Response }), row.vcfPage);
            EXPECT_EQ (shown ({ &gui.eg1Panel, &gui.eg2Panel, &gui.eg3Panel }), row.egPage);
            EXPECT_EQ (shown ({ &gui.lfo1Panel, &gui.lfo2Panel }), row.lfoPage);
            // The noise and arpeggiator panels belong to no page group and must stay visible
            // whatever was stored.
            EXPECT_TRUE (gui.noisePanel.isVisible());
            EXPECT_TRUE (gui.arpPanel.isVisible());

            // The selectors must show the page actually opened, not the raw stored value. For a
            // stored 7 the oscillator selector stands at 1.
            EXPECT_EQ (gui.vcoPageSelector.getValue(), row.vcoPage);
            EXPECT_EQ (gui.vcfPageSelector.getValue(), row.vcfPage);
            EXPECT_EQ (gui.egPageSelector.getValue(), row.egPage);
            EXPECT_EQ (gui.lfoPageSelector.getValue(), row.lfoPage);
        }
    }

    //==========================================================================
    TEST_F (PluginGUITest, TheOversamplingButtonShowsOnlyWhileNoModeIsForced)
    {
        // Stored before the window opens, so the first check sees the opening state. The settings
        // menu stores 1 for always on.
        forceOsMode.store (1);
        auto editor = openEditor();
        auto& button = editor->getPluginGui().oversamplingButton;
        EXPECT_FALSE (button.isVisible());

        // The preset choice sets the mode back to 0, where nothing is forced and the button has a
        // use again. The visibility is read straight after the call, with no messages pumped, so
        // the handler has to update the button itself.
        editor->handleSettingsMenuResult (PluginEditor::forceOsPresetItem);
        EXPECT_TRUE (button.isVisible());
        editor->handleSettingsMenuResult (PluginEditor::forceOsOffItem);
        EXPECT_FALSE (button.isVisible());
        // The panel remembers the mode it last acted on; after the "off" choice that must be 2.
        EXPECT_EQ (editor->getPluginGui().lastForceOsMode, 2);
    }

    // Uses two panels in turn on the same processor. The second is built after plate and slot have
    // changed, so a lamp or switch with a fixed starting state would pass the first half and fail
    // the second.
    TEST_F (PluginGUITest, ThePlateLampAndTheABSwitchStartFromTheProcessor)
    {
        setRaw ("tk_vmb_plate_s", 0.0f);
        {
            PluginGUI gui (processor);
            EXPECT_FALSE (gui.plateLed.getToggleState());
            // On means slot A, which is active at first; slot B therefore shows as off below.
            EXPECT_TRUE (gui.abSwitchButton.getToggleState());
        }

        setRaw ("tk_vmb_plate_s", 1.0f);
        processor.abSlots.selectSlotB();
        // Checks the set-up first: if slot B had not been selected, the switch's state below would
        // say nothing about the panel.
        ASSERT_FALSE (processor.abSlots.isSlotAActive());
        PluginGUI gui (processor);
        EXPECT_TRUE (gui.plateLed.getToggleState());
        EXPECT_FALSE (gui.abSwitchButton.getToggleState());
    }

    // Visits the window and its descendants to check the structure of the tree. A panel that was
    // itself an AudioProcessorEditor would raise the count above one.
    TEST_F (PluginGUITest, OnlyTheWindowIsAnEditorAndNothingIsASplashScreen)
    {
        auto editor = openEditor();
        int editors = 0, components = 0;
        // A std::function, not auto, because the lambda calls itself by name.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            ++components;
            editors += dynamic_cast<juce::AudioProcessorEditor*> (&c) != nullptr ? 1 : 0;
            EXPECT_EQ (dynamic_cast<juce::JUCESplashScreen*> (&c), nullptr);
            for (auto* child : c.getChildren())
                walk (*child);
        };
        // The walk starts with the window itself, so the single editor expected below is that
        // window.
        walk (*editor);
        EXPECT_EQ (editors, 1);
        // Guards the two checks above: with an almost empty tree they would hold without having
        // looked at much.
        EXPECT_GT (components, 100);
    }
}
