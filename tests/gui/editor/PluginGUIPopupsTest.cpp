// The main panel's inline pop-ups: which right press opens which, their
// texts, the delayed copies and choices as complete gestures, placement at
// the edges, what keeps them open or closes them, the preset browser's
// outside-click rule, lifetimes across a closed window, and pictures of
// each pop-up, the cursor-key highlight on each group and the expanded matrix.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"


namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;
    namespace A = vimbo::layout::arp;

    // The point is relative to the component itself, which is what the click helper is given for
    // both whole controls and single labels.
    juce::Point<float> centreOf (const juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }

    // Every gesture and change the processor tells its listeners about, as
    // "begin ID", "set ID", "end ID".
    struct GestureLog : juce::AudioProcessorListener
    {
        // Listening lasts as long as the object does. A log declared just before a click therefore
        // holds only what follows it, and the processor must outlive the log, because the
        // destructor still calls it.
        explicit GestureLog (PluginProcessor& p) : processor (p) { processor.addListener (this); }
        ~GestureLog() override { processor.removeListener (this); }

        // Kept in order of arrival, since the tests compare whole sequences and not just which ids
        // occur.
        juce::StringArray events;

        // Listeners are told an index, while the tests speak of ids. An index out of range gives a
        // null parameter, and a parameter of a type without an id fails the cast. Both fall back
        // to the bare number, so a strange event still shows up in a failed comparison instead of
        // crashing the log.
        juce::String idOf (int index) const
        {
            auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
            return p != nullptr ? p->paramID : juce::String (index);
        }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add ("set " + idOf (index)); }
        // Left empty because this callback reports changes to the processor itself, such as its
        // latency or program, and not a parameter's value.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + idOf (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + idOf (index)); }

        PluginProcessor& processor;
    };

    // The exact log expected when each id is changed once in a gesture of its own. For { "a", "b"
    // } that is begin a, set a, end a, begin b, set b, end b. One gesture wrapped around both, or
    // a value set twice, would not match.
    juce::StringArray gesturesFor (const juce::StringArray& ids)
    {
        juce::StringArray out;
        for (const auto& id : ids)
            out.addArray ({ "begin " + id, "set " + id, "end " + id });
        return out;
    }

    // The fixture of all tests here. It adds right clicks, a list of the visible pop-ups and
    // parameter access by id on top of the window, processor and mouse events of its base class.
    class PluginGUIPopupsTest : public WindowTest
    {
    public:
        void rightClick (juce::Component& c, juce::Point<float> at) { events->click (c, at, juce::ModifierKeys::rightButtonModifier); }
        void rightClick (juce::Component& c) { rightClick (c, centreOf (c)); }
        void rightClickAtDesign (float x, float y) { clickAtDesign (x, y, juce::ModifierKeys::rightButtonModifier); }

        std::vector<juce::Component*> shownPopups()
        {
            // Keeps the order of getInlinePopups(). isVisible() reads the component's own flag,
            // which is what showing and hiding a pop-up changes, so the result needs nothing to be
            // painted.
            std::vector<juce::Component*> shown;
            for (auto* p : gui().getInlinePopups())
                if (p->isVisible())
                    shown.push_back (p);
            return shown;
        }

        // Distinct values in every parameter of a list, so a copy shows.
        void setDistinct (const juce::StringArray& ids, float share)
        {
            // One share goes to the whole list, so the contrast lies between lists: the copy test
            // puts its sources at 1.0 and its targets at 0.0. The share is a normalised value and
            // must stay within 0 to 1.
            for (const auto& id : ids)
                parameter (id).setValueNotifyingHost (share);
        }

        // The value on the 0 to 1 scale, so parameters with different ranges can be compared.
        // raw() gives the parameter's own units instead, such as 3.0 for three octaves.
        float normalised (const juce::String& id) { return parameter (id).getValue(); }
    };

    //==========================================================================
    TEST_F (PluginGUIPopupsTest, RightPressesOpenTheirPopupAndOnlyThat)
    {
        struct Row
        {
            const char* what;
            // Both members take the panel as an argument because the rows are built before open(),
            // when there is no window to point into yet.
            std::function<void (PluginGUIPopupsTest&, PluginGUI&)> press;
            std::function<juce::Component* (PluginGUI&)> opens;   // null: none
            // Rows that leave this out run with oscillator page 1 shown. The page matters because
            // the oscillator pop-up is refused on page 3.
            double vcoPage = 1.0;
        };
        auto none = [] (PluginGUI&) -> juce::Component* { return nullptr; };
        // Builds a press at a share of the target's width and half its height, the centre by
        // default. The share picks a zone of the oscillator selector: on one 200 pixels wide, 0.2
        // lands at 40, in the left part, and 0.85 at 170, inside the right 30 % that begins at
        // 140.
        auto on = [] (juce::Component& (*c) (PluginGUI&), float xShare = 0.5f)
        {
            return [c, xShare] (PluginGUIPopupsTest& t, PluginGUI& g)
            {
                auto& target = c (g);
                t.rightClick (target, { (float) target.getWidth() * xShare, (float) target.getHeight() * 0.5f });
            };
        };
        using C = juce::Component&;
        // The lambdas spell out their reference return type. Without it they would return by
        // value, and a component cannot be copied.
        const Row rows[] {
            { "envelope selector", on ([] (PluginGUI& g) -> C { return g.egPageSelector; }), [] (PluginGUI& g) -> juce::Component* { return &g.egCopyPopup; } },
            { "oscillator selector, left part", on ([] (PluginGUI& g) -> C { return g.vcoPageSelector; }, 0.2f), [] (PluginGUI& g) -> juce::Component* { return &g.vcoCopyPopup; } },
            { "oscillator selector, its right 30 %", on ([] (PluginGUI& g) -> C { return g.vcoPageSelector; }, 0.85f), none },
            { "oscillator selector on page 3", on ([] (PluginGUI& g) -> C { return g.vcoPageSelector; }, 0.2f), none, 3.0 },
            { "oscillator 1 lamp", on ([] (PluginGUI& g) -> C { return g.vco1Led; }), [] (PluginGUI& g) -> juce::Component* { return &g.vcoCopyPopup; } },
            { "oscillator 2 lamp on page 2", on ([] (PluginGUI& g) -> C { return g.vco2Led; }), [] (PluginGUI& g) -> juce::Component* { return &g.vcoCopyPopup; }, 2.0 },
            { "oscillator 3 lamp", on ([] (PluginGUI& g) -> C { return g.vco3Led; }), none },
            { "filter selector", on ([] (PluginGUI& g) -> C { return g.vcfPageSelector; }), [] (PluginGUI& g) -> juce::Component* { return &g.vcfCopyPopup; } },
            { "LFO selector", on ([] (PluginGUI& g) -> C { return g.lfoPageSelector; }), [] (PluginGUI& g) -> juce::Component* { return &g.lfoCopyPopup; } },
            { "key hold", on ([] (PluginGUI& g) -> C { return *g.arpPanel.getSwitch (A::keyHold); }), [] (PluginGUI& g) -> juce::Component* { return &g.holdModePopup; } },
            { "mode knob", on ([] (PluginGUI& g) -> C { return *g.arpPanel.getKnob (A::mode); }), [] (PluginGUI& g) -> juce::Component* { return &g.octavePopup; } },
            { "a mode position", on ([] (PluginGUI& g) -> C { return g.arpPanel.getArea (2); }), [] (PluginGUI& g) -> juce::Component* { return &g.octavePopup; } },
            { "unison", on ([] (PluginGUI& g) -> C { return g.unisonButton; }), [] (PluginGUI& g) -> juce::Component* { return &g.detunePanel; } },
            { "output knob", on ([] (PluginGUI& g) -> C { return g.outputKnob; }), none },
            { "the panel's background", [] (PluginGUIPopupsTest& t, PluginGUI&) { t.rightClickAtDesign (40.0f, 640.0f); }, none },
        };

        open();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            auto& g = gui();
            // Sent synchronously, so the page's own handlers have finished before the pop-up is
            // shown and the state is recorded.
            g.vcoPageSelector.setValue (row.vcoPage, juce::sendNotificationSync);
            // Another pop-up is open before the press.
            g.showDetunePopup (0, 0);
            // Taken after the page change and the first pop-up, so a difference found later can
            // come only from the press.
            const auto before = processor.getValueTreeState().copyState().toXmlString();

            row.press (*this, g);
            auto* expected = row.opens (g);
            const auto shown = shownPopups();
            if (expected == nullptr)
            {
                // Two outcomes pass for a press that opens nothing: the detune panel is still
                // showing, or no pop-up is. Any other pop-up fails the row. The emptiness test
                // comes first, so shown[0] is not read from an empty list.
                EXPECT_LE (shown.size(), 1u);
                EXPECT_TRUE (shown.empty() || shown[0] == &g.detunePanel) << "a press that opens nothing hides nothing";
            }
            else
            {
                // Fatal, because the next line reads shown[0]. A count of one also proves that
                // opening a different pop-up has closed the detune panel.
                ASSERT_EQ (shown.size(), 1u);
                EXPECT_EQ (shown[0], expected);
            }
            EXPECT_EQ (processor.getValueTreeState().copyState().toXmlString(), before) << "a right press sets nothing";
            // The next row must start without this row's pop-up, or its count could be spoilt by
            // it.
            g.hideInlinePopups();
        }
    }

    TEST_F (PluginGUIPopupsTest, CopyMenusOfferTheOtherModulesOfTheShownPage)
    {
        struct Row
        {
            const char* what;
            std::function<void (PluginGUI&)> open;
            std::vector<juce::Button*> (*buttons) (PluginGUI&);
            juce::StringArray texts;
        };
        // These builders set the page first and open the menu second. The other way round the page
        // change would hide the menu again, as the end of this test checks for the envelopes, and
        // its text would belong to the previous page.
        auto eg = [] (double page) { return [page] (PluginGUI& g) { g.egPageSelector.setValue (page, juce::sendNotificationSync); g.showEgCopyMenu (10, 10); }; };
        auto vco = [] (double page) { return [page] (PluginGUI& g) { g.vcoPageSelector.setValue (page, juce::sendNotificationSync); g.showVcoCopyMenu (10, 10); }; };
        auto vcf = [] (double page) { return [page] (PluginGUI& g) { g.vcfPageSelector.setValue (page, juce::sendNotificationSync); g.showVcfCopyMenu (10, 10); }; };
        auto lfo = [] (double page) { return [page] (PluginGUI& g) { g.lfoPageSelector.setValue (page, juce::sendNotificationSync); g.showLfoCopyMenu (10, 10); }; };
        // The two envelope buttons are listed in the order in which their texts are expected
        // below.
        auto egButtons = [] (PluginGUI& g) { return std::vector<juce::Button*> { &g.egCopyFirstButton, &g.egCopySecondButton }; };
        auto vcoButton = [] (PluginGUI& g) { return std::vector<juce::Button*> { &g.vcoCopyButton }; };
        auto vcfButton = [] (PluginGUI& g) { return std::vector<juce::Button*> { &g.vcfCopyButton }; };
        auto lfoButton = [] (PluginGUI& g) { return std::vector<juce::Button*> { &g.lfoCopyButton }; };

        // The copy goes into the shown module, so the menu offers the others. With three
        // envelopes, the first button names the lower number and the second the higher: on page 2
        // they read EG1 and EG3. Groups with two modules need one button.
        const Row rows[] {
            { "envelope 1", eg (1), egButtons, { "Copy from EG2", "Copy from EG3" } },
            { "envelope 2", eg (2), egButtons, { "Copy from EG1", "Copy from EG3" } },
            { "envelope 3", eg (3), egButtons, { "Copy from EG1", "Copy from EG2" } },
            { "oscillator 1", vco (1), vcoButton, { "Copy from VCO2" } },
            { "oscillator 2", vco (2), vcoButton, { "Copy from VCO1" } },
            { "filter 1", vcf (1), vcfButton, { "Copy from VCF2" } },
            { "filter 2", vcf (2), vcfButton, { "Copy from VCF1" } },
            { "LFO 1", lfo (1), lfoButton, { "Copy from LFO2" } },
            { "LFO 2", lfo (2), lfoButton, { "Copy from LFO1" } },
        };

        open();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            row.open (gui());
            juce::StringArray texts;
            for (auto* b : row.buttons (gui()))
                texts.add (b->getButtonText());
            EXPECT_EQ (texts, row.texts);
        }

        // A page change hides the group's menu: its lists belong to the page shown before.
        gui().showEgCopyMenu (10, 10);
        // The envelope rows left the selector on page 3, so going to 1 is a real change of page.
        gui().egPageSelector.setValue (1, juce::sendNotificationSync);
        EXPECT_FALSE (gui().egCopyPopup.isVisible());
    }

    TEST_F (PluginGUIPopupsTest, ACopyLands150MsAfterTheChoiceEachPairAsOneGestureAndLeavesTheRestAlone)
    {
        struct Row
        {
            const char* what;
            // Shows the target's page, opens its menu and returns the button that stands for the
            // wanted source.
            std::function<juce::Button& (PluginGUI&)> open;
            // source and target are parallel lists: entry i of one is copied to entry i of the
            // other. untouched names parameters that must keep their value.
            juce::StringArray source, target, untouched;
        };
        const juce::StringArray eg1 { tk_vmb_eg1atck_s, tk_vmb_eg1dcy_s, tk_vmb_eg1stn_s, tk_vmb_eg1rls_s };
        const juce::StringArray eg2 { tk_vmb_eg2atck_s, tk_vmb_eg2dcy_s, tk_vmb_eg2stn_s, tk_vmb_eg2rls_s };
        const juce::StringArray eg3 { tk_vmb_eg3atck_s, tk_vmb_eg3dcy_s, tk_vmb_eg3stn_s, tk_vmb_eg3rls_s };
        const Row rows[] {
            { "envelope 1 into envelope 2", [] (PluginGUI& g) -> juce::Button& {
                  // Page 2 offers envelopes 1 and 3, so the first button means envelope 1.
                  g.egPageSelector.setValue (2, juce::sendNotificationSync); g.showEgCopyMenu (400, 60); return g.egCopyFirstButton; },
              eg1, eg2, eg3 },
            { "envelope 3 into envelope 1", [] (PluginGUI& g) -> juce::Button& {
                  // Page 1 offers envelopes 2 and 3, so here the second button means envelope 3.
                  g.egPageSelector.setValue (1, juce::sendNotificationSync); g.showEgCopyMenu (400, 60); return g.egCopySecondButton; },
              eg3, eg1, eg2 },
            { "oscillator 2 into oscillator 1", [] (PluginGUI& g) -> juce::Button& {
                  // Two of the untouched ids carry the target oscillator's own number. They are
                  // not part of the copy, so they must stay at 0 although the rest of that
                  // oscillator changes.
                  g.vcoPageSelector.setValue (1, juce::sendNotificationSync); g.showVcoCopyMenu (100, 60); return g.vcoCopyButton; },
              { tk_vmb_vco2gain_s, tk_vmb_vco2tune_s, tk_vmb_vco2range_s, tk_vmb_vco2wave_s, tk_vmb_vco2width_s, tk_vmb_vco2tof1_b, tk_vmb_vco2tof2_b },
              { tk_vmb_vco1gain_s, tk_vmb_vco1tune_s, tk_vmb_vco1range_s, tk_vmb_vco1wave_s, tk_vmb_vco1width_s, tk_vmb_vco1tof1_b, tk_vmb_vco1tof2_b },
              { tk_vmb_vco1fm_s, tk_vmb_vco1amtfm_s, tk_vmb_vco3gain_s, tk_vmb_vco3tune_s } },
            { "filter 1 into filter 2", [] (PluginGUI& g) -> juce::Button& {
                  g.vcfPageSelector.setValue (2, juce::sendNotificationSync); g.showVcfCopyMenu (400, 60); return g.vcfCopyButton; },
              { tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s, tk_vmb_vcf1pan_s, tk_vmb_vcf1env_s, tk_vmb_vcf1keyb_s },
              { tk_vmb_vcf2freq_s, tk_vmb_vcf2res_s, tk_vmb_vcf2type_s, tk_vmb_vcf2pan_s, tk_vmb_vcf2env_s, tk_vmb_vcf2keyb_s },
              { tk_vmb_vcf1tof2_s } },
            { "LFO 2 into LFO 1", [] (PluginGUI& g) -> juce::Button& {
                  g.lfoPageSelector.setValue (1, juce::sendNotificationSync); g.showLfoCopyMenu (400, 300); return g.lfoCopyButton; },
              { tk_vmb_lfo2rate_s, tk_vmb_lfo2wave_s, tk_vmb_lfo2delay_s, tk_vmb_lfo2depth_s, tk_vmb_lfo2trig_b, tk_vmb_lfo2sync_b },
              { tk_vmb_lfo1rate_s, tk_vmb_lfo1wave_s, tk_vmb_lfo1delay_s, tk_vmb_lfo1depth_s, tk_vmb_lfo1trig_b, tk_vmb_lfo1sync_b },
              { tk_vmb_lfo2mono_b } },
        };

        open();
        bindLooks (*editor);
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // All three lists are set anew for each row, since an earlier row may have copied into
            // the same parameters. Envelope 1, for example, is the source of the first row and the
            // target of the second.
            setDistinct (row.target, 0.0f);
            setDistinct (row.untouched, 0.0f);
            setDistinct (row.source, 1.0f);
            setRaw (tk_vmb_vcf1tof2_s, 0.0f);
            // Lets whatever the new values have set off finish before the menu opens and the log
            // starts.
            pumpMessages (20);

            auto& button = row.open (gui());
            // The button's parent is the pop-up itself, so one check of its visibility serves all
            // four menus.
            auto* container = button.getParentComponent();
            ASSERT_TRUE (container->isVisible());
            // A cast to a reference throws if the button has another look, so a wrong look fails
            // the test here instead of leaving the flash unchecked.
            auto& look = dynamic_cast<LAFs::ButtonLAF&> (button.getLookAndFeel());
            // Created after the setup and the opening of the menu, so neither is recorded, and
            // destroyed with the row, so the next one starts with an empty log.
            GestureLog log (processor);

            events->click (button, centreOf (button));
            EXPECT_TRUE (look.clickFlash) << "the plate flashes grey";
            // The click itself may only start the delay. Both the log and the target values are
            // checked, before any message is pumped that could let the copy run.
            EXPECT_TRUE (log.events.isEmpty()) << "nothing is copied at once";
            for (const auto& id : row.target)
                EXPECT_EQ (normalised (id), 0.0f) << id;

            // Well beyond the 150 ms of the delay, which leaves room for a slow machine.
            pumpMessages (500);
            EXPECT_FALSE (look.clickFlash);
            EXPECT_FALSE (container->isVisible());
            // Compared with the source as read back and not with 1.0, so any rounding to the
            // parameter's range or steps is the same on both sides.
            for (int i = 0; i < row.target.size(); ++i)
                EXPECT_EQ (normalised (row.target[i]), normalised (row.source[i])) << row.target[i];
            for (const auto& id : row.untouched)
                EXPECT_EQ (normalised (id), 0.0f) << id << " is not copied";

            // Every pair is one whole gesture.
            juce::StringArray seen;
            // Cuts "set ID" down to "ID" and keeps the events of the target list. Other parameters
            // may report changes too, but for the targets the order and number must match exactly:
            // four ids give twelve events.
            for (const auto& e : log.events)
                if (row.target.contains (e.fromFirstOccurrenceOf (" ", false, false)))
                    seen.add (e);
            EXPECT_EQ (seen, gesturesFor (row.target));
        }
    }

    TEST_F (PluginGUIPopupsTest, CopyListsWithUnknownIdsSkipOnlyThatPair)
    {
        open();
        setRaw (tk_vmb_eg1atck_s, 5.0f);
        setRaw (tk_vmb_eg1stn_s, 0.25f);
        // Called directly, without a menu, so the result can be read on the next line; the delay
        // belongs to the click. Pair 0 is complete and is copied, pair 1 has no source and pair 2
        // has no target.
        gui().copyParameters ({ tk_vmb_eg1atck_s, "no_such_id", tk_vmb_eg1stn_s }, { tk_vmb_eg2atck_s, tk_vmb_eg2dcy_s, "also_missing" });
        EXPECT_EQ (normalised (tk_vmb_eg2atck_s), normalised (tk_vmb_eg1atck_s));
        // Neither decay is set in this test, so the check relies on the two start values being
        // different.
        EXPECT_NE (normalised (tk_vmb_eg2dcy_s), normalised (tk_vmb_eg1dcy_s)) << "the pair with an unknown source is skipped";
    }

    //==========================================================================
    TEST_F (PluginGUIPopupsTest, PopupsStayInsideThePanelAtItsEdges)
    {
        open();
        auto& g = gui();
        const int W = g.getWidth(), H = g.getHeight();
        // Sizes scale with the panel and are cut to whole pixels. At 1033 by 654 a menu is 100
        // wide and a row 20 high. The casts must cut off in the same way as the panel's own
        // layout, or the comparisons below miss by a pixel.
        const int w = (int) ((float) W * 100.0f / 1033.0f), row = (int) ((float) H * 20.0f / 654.0f);

        struct Row
        {
            const char* what;
            juce::Point<int> at;
            juce::Point<int> copyTopLeft, octaveTopLeft;
        };
        // A pop-up opens with its top left corner at the press and is moved back just far enough
        // to fit: at a width of 1033, a press at 1023 puts it at 933. Near the bottom the octave
        // menu keeps a distance: with rows of 20 it is 80 high but starts 88 above the edge.
        const Row rows[] {
            { "inside", { 300, 200 }, { 300, 200 }, { 300, 200 } },
            { "10 pixels from the right edge", { W - 10, 200 }, { W - w, 200 }, { W - w, 200 } },
            { "at a negative point", { -5, -30 }, { 0, 0 }, { 0, 0 } },
            { "near the bottom", { 300, H - 5 }, { 300, H - row }, { 300, H - (int) ((float) row * 4.4f) } },
        };
        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.what);
            g.showVcfCopyMenu (r.at.x, r.at.y);
            EXPECT_EQ (g.vcfCopyPopup.getBounds(), juce::Rectangle<int> (r.copyTopLeft.x, r.copyTopLeft.y, w, row));
            EXPECT_EQ (g.vcfCopyButton.getBounds(), juce::Rectangle<int> (0, 0, w, row));
            g.showOctaveMenu (r.at.x, r.at.y);
            EXPECT_EQ (g.octavePopup.getBounds(), juce::Rectangle<int> (r.octaveTopLeft.x, r.octaveTopLeft.y, w, 4 * row));
            // The fourth label begins three rows down and ends exactly at the menu's lower edge.
            EXPECT_EQ (g.octaveLabels[3].getBounds(), juce::Rectangle<int> (0, 3 * row, w, row));
        }

        g.showEgCopyMenu (0, 0);
        const int h = (int) ((float) H * 40.0f / 654.0f);
        EXPECT_EQ (g.egCopyFirstButton.getBounds(), juce::Rectangle<int> (0, 0, w, h / 2));
        // The second button takes what the first leaves, so an odd height loses no pixel: 41
        // splits into 20 and 21.
        EXPECT_EQ (g.egCopySecondButton.getBounds(), juce::Rectangle<int> (0, h / 2, w, h - h / 2));
        // The far corner pushes the panel back by its full size in both directions at once.
        g.showDetunePopup (W, H);
        const int dw = (int) ((float) W * 75.0f / 1033.0f), dh = (int) ((float) H * 50.0f / 654.0f);
        EXPECT_EQ (g.detunePanel.getBounds(), juce::Rectangle<int> (W - dw, H - dh, dw, dh));
        // Each value is cut off separately. In a panel of 75 by 50 the knob sits at 3, 25 and
        // measures 67 by 20.
        EXPECT_EQ (g.detuneKnob.getBounds(), juce::Rectangle<int> ((int) ((float) dw * 0.05f), (int) ((float) dh * 0.5f), (int) ((float) dw * 0.9f), (int) ((float) dh * 0.4f)));
    }

    //==========================================================================
    TEST_F (PluginGUIPopupsTest, HoldModeReadsTheOtherModeAndSwitchesToItAsOneGesture)
    {
        open();
        auto& g = gui();
        auto& label = g.holdModeLabel;
        // The first entry spells out the tuple type and the second takes it over. Each text names
        // the mode that is not set: with 1 the label offers Stack, and choosing it sets 0.
        for (const auto& [mode, text, next] : { std::tuple<float, const char*, float> { 1.0f, "Switch to Stack", 0.0f },
                                                { 0.0f, "Switch to Classic", 1.0f } })
        {
            SCOPED_TRACE (text);
            // Set before the press, because the label must show the mode that holds when the
            // pop-up opens.
            setRaw (tk_vmb_arpholdmode_b, mode);
            rightClick (*g.arpPanel.getSwitch (A::keyHold));
            ASSERT_TRUE (g.holdModePopup.isVisible());
            EXPECT_EQ (label.getText(), text);

            GestureLog log (processor);
            events->click (label, centreOf (label));
            // The darker background answers the click at once, while the parameter still has its
            // old value.
            EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::darkgrey.withAlpha (0.9f));
            EXPECT_EQ (raw (tk_vmb_arpholdmode_b), mode) << "not yet";
            pumpMessages (500);
            EXPECT_EQ (raw (tk_vmb_arpholdmode_b), next);
            // The colour must be back to normal, or the next opening would show the label as
            // already chosen.
            EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::lightgrey.withAlpha (0.9f));
            EXPECT_FALSE (g.holdModePopup.isVisible());
            // The whole log is compared, without a filter, so a change to any other parameter
            // fails as well.
            EXPECT_EQ (log.events, gesturesFor ({ tk_vmb_arpholdmode_b }));
        }
    }

    TEST_F (PluginGUIPopupsTest, TheOctaveMenuTicksTheCurrentRangeAndSetsTheChosenOne)
    {
        open();
        auto& g = gui();
        setRaw (tk_vmb_arpmodrange_s, 2.0f);
        rightClick (*g.arpPanel.getKnob (A::mode));
        ASSERT_TRUE (g.octavePopup.isVisible());

        const auto tick = vimbo::symbols::tick();
        juce::StringArray texts;
        for (auto& l : g.octaveLabels)
            texts.add (l.getText());
        // Rows without the mark begin with two spaces, where the current one has the tick and one
        // space.
        EXPECT_EQ (texts, (juce::StringArray { "  0 Oct", "  1 Oct", tick + " 2 Oct", "  3 Oct" }));

        // The mark is drawn: the ticked row starts further left than the others.
        auto leftmostInk = [] (juce::Component& c)
        {
            const auto image = render (c);
            // Goes column by column from the left and returns the first that holds a dark pixel,
            // which relies on dark text over a lighter ground. A label without ink gives its full
            // width.
            for (int x = 0; x < image.getWidth(); ++x)
                for (int y = 0; y < image.getHeight(); ++y)
                    if (image.getPixelAt (x, y).getBrightness() < 0.4f)
                        return x;
            return image.getWidth();
        };
        // The others must start more than 3 pixels further right: if the tick begins at 5, they
        // may begin at 9 but not at 8. The margin keeps differences in the edges of the glyphs
        // from passing as a mark.
        const int ticked = leftmostInk (g.octaveLabels[2]);
        for (int k : { 0, 1, 3 })
            EXPECT_GT (leftmostInk (g.octaveLabels[(size_t) k]), ticked + 3) << k;

        GestureLog log (processor);
        events->click (g.octaveLabels[3], centreOf (g.octaveLabels[3]));
        pumpMessages (500);
        EXPECT_EQ (raw (tk_vmb_arpmodrange_s), 3.0f);
        EXPECT_FALSE (g.octavePopup.isVisible());
        EXPECT_EQ (log.events, gesturesFor ({ tk_vmb_arpmodrange_s }));

        // Opened again to show that the tick follows the new value and has left the old row.
        g.showOctaveMenu (10, 10);
        EXPECT_EQ (g.octaveLabels[3].getText(), tick + " 3 Oct");
        EXPECT_EQ (g.octaveLabels[2].getText(), "  2 Oct");
    }

    //==========================================================================
    TEST_F (PluginGUIPopupsTest, AClickInsideAPopupOffItsItemsKeepsItAndAClickElsewhereClosesIt)
    {
        open();
        auto& g = gui();
        g.showDetunePopup (200, 200);
        events->click (g.detunePanel, { 3.0f, 3.0f });   // on the caption, which takes no clicks
        EXPECT_TRUE (g.detunePanel.isVisible());
        // The knob lies inside the panel, so the press reaches a child and must still count as
        // inside.
        events->click (g.detuneKnob, centreOf (g.detuneKnob));
        EXPECT_TRUE (g.detunePanel.isVisible()) << "turning the knob keeps it open";

        // The same background point as in the first test, away from the pop-up.
        clickAtDesign (40.0f, 640.0f);
        EXPECT_FALSE (g.detunePanel.isVisible());

        g.showLfoCopyMenu (300, 300);
        events->click (g.outputKnob, centreOf (g.outputKnob));
        EXPECT_FALSE (g.lfoCopyPopup.isVisible()) << "a click on a control closes it too";
    }

    TEST_F (PluginGUIPopupsTest, TheBrowserClosesOnAClickOutsideItUnlessAnInlinePanelShows)
    {
        open();
        auto& manager = gui().presetManager;
        struct Row
        {
            const char* what;
            juce::Component* panel;   // shown before the click
            juce::Point<float> designPoint;
            bool staysOpen;
        };
        // The rows without an inner panel come first. A panel left showing by another row could
        // keep the browser open for them, so new rows of that kind belong at the top.
        const Row rows[] {
            { "a click on the background below it", nullptr, { 40.0f, 1290.0f }, false },
            { "a click on a knob outside it", nullptr, { 964.0f, 1165.0f }, false },
            { "a click inside it", nullptr, { 1000.0f, 400.0f }, true },
            { "with the rename panel", &manager.renamePanel, { 40.0f, 1290.0f }, true },
            { "with the save-as panel", &manager.saveAsPanel, { 40.0f, 1290.0f }, true },
            { "with a warning", &manager.deletePanel, { 40.0f, 1290.0f }, true },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // Opened anew for each row, because a click of the row before may have closed it.
            manager.setBrowserVisible (true);
            if (row.panel != nullptr)
                row.panel->setVisible (true);
            clickAtDesign (row.designPoint.x, row.designPoint.y);
            EXPECT_EQ (manager.isBrowserVisible(), row.staysOpen);
            manager.setBrowserVisible (false);
        }
    }

    //==========================================================================
    TEST_F (PluginGUIPopupsTest, AWindowClosedBetweenAChoiceAndItsActionLeavesNothingBehind)
    {
        struct Row
        {
            const char* what;
            // Opens the pop-up and returns the item to click. The reference is good only until the
            // editor is destroyed.
            std::function<juce::Component& (PluginGUI&)> choose;
            juce::StringArray ids;   // what the choice would have set
        };
        const Row rows[] {
            { "a copy", [] (PluginGUI& g) -> juce::Component& { g.showVcfCopyMenu (300, 300); return g.vcfCopyButton; },
              { tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s } },
            { "the hold mode", [] (PluginGUI& g) -> juce::Component& { g.showHoldModePopup (300, 300); return g.holdModeLabel; },
              { tk_vmb_arpholdmode_b } },
            { "an octave", [] (PluginGUI& g) -> juce::Component& { g.showOctaveMenu (300, 300); return g.octaveLabels[1]; },
              { tk_vmb_arpmodrange_s } },
        };
        // The two filters must differ, or a copy that still went through would leave no trace. The
        // ids checked are those of filter 1, the target when its page is shown.
        setRaw (tk_vmb_vcf2freq_s, 200.0f);
        setRaw (tk_vmb_vcf1freq_s, 5000.0f);
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.what);
            // Each row needs a window of its own, as the loop ends by destroying it.
            open();
            std::vector<float> before;
            for (const auto& id : row.ids)
                before.push_back (normalised (id));
            auto& item = row.choose (gui());
            events->click (item, centreOf (item));
            // The objects that act on the window go before the window itself. From here on item
            // refers to a destroyed component and must not be used.
            events.reset();
            desk.reset();
            editor.reset();
            // Runs the message loop past the delay with the window gone. An action that was still
            // pending and held a plain pointer to the panel would touch freed memory here.
            pumpMessages (500);
            // The parameters belong to the processor, which outlives the window, so they can still
            // be read.
            for (int i = 0; i < row.ids.size(); ++i)
                EXPECT_EQ (normalised (row.ids[i]), before[(size_t) i]) << row.ids[i];
        }
    }

    //==========================================================================
    class PluginGUIPopupsPicturesTest : public PluginGUIPopupsTest
    {
    protected:
        // Timer 0 sets the lamps and the scopes' shapes: one tick first, so
        // the picture never depends on whether its real timer ran yet.
        juce::Image windowArea (juce::Rectangle<int> area)
        {
            tick (gui(), PluginGUI::displayTimer);
            // The whole editor is drawn and then cut, so the picture holds whatever lies over or
            // under the area as well.
            const auto full = render (*editor);
            // Callers grow their area by a margin that may pass the window's edge. The overlap is
            // what remains, so such a picture is smaller than the area asked for.
            return full.getClippedImage (area.getIntersection (full.getBounds()));
        }
    };

    TEST_F (PluginGUIPopupsPicturesTest, TheHighlightFramesEachGroup)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        open();
        bindLooks (*editor);
        const char* names[] { "highlight-vco", "highlight-vcf", "highlight-eg", "highlight-lfo" };
        // The first press brings the highlight to group 0; each later one moves it on by one.
        events->key (juce::KeyPress (juce::KeyPress::downKey));
        for (int group = 0; group < 4; ++group)
        {
            SCOPED_TRACE (names[group]);
            // Checked before the picture and fatal, so a highlight on the wrong group is reported
            // as that and not as four differing images.
            ASSERT_EQ (processor.navGroupIndex, group);
            // The margin of 12 takes in the frame, which may lie outside the group's own bounds.
            const auto frame = gui().getGroupBounds (group).toNearestInt().expanded (12);
            EXPECT_TRUE (matchesReference (windowArea (frame), names[group]));
            events->key (juce::KeyPress (juce::KeyPress::downKey));
        }
    }

    TEST_F (PluginGUIPopupsPicturesTest, EachPopupOpenMatchesItsPicture)
    {
        // Both values are set before the window opens, since they decide what the pictures show:
        // the tick stands at 1 Oct and the hold mode label reads Switch to Stack.
        setRaw (tk_vmb_arpmodrange_s, 1.0f);
        setRaw (tk_vmb_arpholdmode_b, 1.0f);
        open();
        bindLooks (*editor);
        struct Row
        {
            const char* name;
            juce::Component& (*target) (PluginGUI&);
            juce::Component& (*popup) (PluginGUI&);
        };
        using C = juce::Component&;
        const Row rows[] {
            { "popup-eg-copy", [] (PluginGUI& g) -> C { return g.egPageSelector; }, [] (PluginGUI& g) -> C { return g.egCopyPopup; } },
            { "popup-vco-copy", [] (PluginGUI& g) -> C { return g.vco1Led; }, [] (PluginGUI& g) -> C { return g.vcoCopyPopup; } },
            { "popup-vcf-copy", [] (PluginGUI& g) -> C { return g.vcfPageSelector; }, [] (PluginGUI& g) -> C { return g.vcfCopyPopup; } },
            { "popup-lfo-copy", [] (PluginGUI& g) -> C { return g.lfoPageSelector; }, [] (PluginGUI& g) -> C { return g.lfoCopyPopup; } },
            { "popup-hold-mode", [] (PluginGUI& g) -> C { return *g.arpPanel.getSwitch (A::keyHold); }, [] (PluginGUI& g) -> C { return g.holdModePopup; } },
            { "popup-octave", [] (PluginGUI& g) -> C { return *g.arpPanel.getKnob (A::mode); }, [] (PluginGUI& g) -> C { return g.octavePopup; } },
            { "popup-detune", [] (PluginGUI& g) -> C { return g.unisonButton; }, [] (PluginGUI& g) -> C { return g.detunePanel; } },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            // The pop-ups are members of the panel and exist while hidden, so the reference can be
            // taken before the press.
            auto& popup = row.popup (gui());
            // No row hides its pop-up afterwards. The next right press must replace it, otherwise
            // two of them could appear in one picture.
            rightClick (row.target (gui()));
            ASSERT_TRUE (popup.isVisible());
            bindLooks (*editor);
            EXPECT_TRUE (matchesReference (windowArea (popup.getBounds().expanded (40)), row.name));
        }
    }

    TEST_F (PluginGUIPopupsPicturesTest, TheMatrixExpandedByItsButton)
    {
        open();
        bindLooks (*editor);
        auto& g = gui();
        events->click (g.modMatrixButton, centreOf (g.modMatrixButton));
        // Drives the animation by hand until it stops its own timer, without waiting in real time.
        // The limit of 100 ticks makes an animation that does not end fail the check of the bounds
        // below instead of hanging the test.
        for (int i = 0; i < 100 && g.isTimerRunning (PluginGUI::matrixTimer); ++i)
            tick (g, PluginGUI::matrixTimer);
        // Fatal, because a matrix at another size would make the picture comparison meaningless.
        ASSERT_EQ (g.modMatrix.getBounds(), juce::Rectangle<int> (605, 264, 325, 385));
        bindLooks (*editor);
        // The area covers both the matrix and its button, so the button's look in the expanded
        // state is compared too.
        EXPECT_TRUE (matchesReference (windowArea (g.modMatrix.getBounds().getUnion (g.modMatrixButton.getBounds()).expanded (8)),
                                       "matrix-expanded-by-button"));
    }
}
