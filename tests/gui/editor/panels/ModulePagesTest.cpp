// The filter, envelope, noise, LFO and arpeggiator pages: every control's
// kind, look, parameter and rectangle per instance, at the design size and
// at the window's design size, the fixed sizes of the filter areas and the
// envelope faders, and the independence of the instances.

#include "PanelTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    // Each row gives a control's kind, look style, parameter ID and rectangle. The rectangles are
    // in whole-window design pixels, not page coordinates: at 2066 x 1308 a child's bounds are the
    // row's rectangle less the page's origin.
    const ControlRows vcf1Rows {
        { Is::knob, 15, "tk_vmb_vcf1type_s", { 963, 243, 147, 147 } },
        { Is::knob, 3, "tk_vmb_vcf1freq_s", { 763, 201, 125, 170 } },
        { Is::knob, 3, "tk_vmb_vcf1res_s", { 763, 383, 125, 170 } },
        { Is::knob, 7, "tk_vmb_vcf1keyb_s", { 1249, 454, 76, 100 } },
        { Is::knob, 7, "tk_vmb_vcf1env_s", { 1164, 454, 76, 100 } },
        { Is::knob, 10, "tk_vmb_vcf1tof2_s", { 979, 454, 110, 90 } },
        { Is::knob, 3, "tk_vmb_vcf1pan_s", { 1183, 201, 125, 170 } },
    };

    // The same rectangles as filter 1, because both filters are checked against the same page
    // rectangle. Only the IDs differ, and the vcf1tof2 row has no counterpart, so this page has
    // six controls. A move of a shared control has to be made in both tables.
    const ControlRows vcf2Rows {
        { Is::knob, 15, "tk_vmb_vcf2type_s", { 963, 243, 147, 147 } },
        { Is::knob, 3, "tk_vmb_vcf2freq_s", { 763, 201, 125, 170 } },
        { Is::knob, 3, "tk_vmb_vcf2res_s", { 763, 383, 125, 170 } },
        { Is::knob, 7, "tk_vmb_vcf2keyb_s", { 1249, 454, 76, 100 } },
        { Is::knob, 7, "tk_vmb_vcf2env_s", { 1164, 454, 76, 100 } },
        { Is::knob, 3, "tk_vmb_vcf2pan_s", { 1183, 201, 125, 170 } },
    };

    const ControlRows noiseRows {
        { Is::knob, 3, "tk_vmb_noilpf_s", { 116, 681, 125, 170 } },
        { Is::knob, 3, "tk_vmb_noihpf_s", { 116, 863, 125, 170 } },
        { Is::knob, 15, "tk_vmb_noitype_s", { 316, 768, 147, 147 } },
        { Is::knob, 3, "tk_vmb_noipan_s", { 538, 681, 125, 170 } },
        { Is::knob, 3, "tk_vmb_noilevel_s", { 536, 863, 125, 170 } },
        { Is::knob, 7, "tk_vmb_noilpres_s", { 261, 680, 76, 80 } },
        { Is::knob, 7, "tk_vmb_noihpres_s", { 261, 944, 76, 80 } },
    };

    // The five step knobs are 72 wide and adjoin: the fifth starts at 474 + 4 x 72 = 762 and ends
    // at 834, which is also the right edge of the last-step knob above them (474 + 360). Changing
    // one width means moving every knob after it.
    const ControlRows arpRows {
        { Is::button, 29, "tk_vmb_arpon_b", { 215, 1075, 57, 57 } },
        { Is::button, 31, "tk_vmb_arpsync_b", { 254, 1185, 54, 54 } },
        { Is::knob, 10, "tk_vmb_arpmode_s", { 122, 1187, 110, 90 } },
        { Is::knob, 4, "tk_vmb_arprate_s", { 321, 1090, 99, 150 } },
        { Is::knob, 21, "tk_vmb_arplaststep_s", { 474, 1098, 360, 34 } },
        { Is::knob, 20, "tk_vmb_arpstep1_s", { 474, 1132, 72, 66 } },
        { Is::knob, 20, "tk_vmb_arpstep2_s", { 546, 1132, 72, 66 } },
        { Is::knob, 20, "tk_vmb_arpstep3_s", { 618, 1132, 72, 66 } },
        { Is::knob, 20, "tk_vmb_arpstep4_s", { 690, 1132, 72, 66 } },
        { Is::knob, 20, "tk_vmb_arpstep5_s", { 762, 1132, 72, 66 } },
        { Is::button, 37, "tk_vmb_arpkhold_b", { 434, 1132, 40, 100 } },
    };

    // The three envelope pages differ only in the number inside the ID, so n = 2 gives
    // "tk_vmb_eg2atck_s". The faders adjoin, each starting 141 after the one before: 1396, 1537,
    // 1678, 1819.
    ControlRows envelopeRows (int n)
    {
        const juce::String eg = "tk_vmb_eg" + juce::String (n);
        return { { Is::knob, 19, eg + "atck_s", { 1396, 175, 141, 398 } },
                 { Is::knob, 19, eg + "dcy_s", { 1537, 175, 141, 398 } },
                 { Is::knob, 19, eg + "stn_s", { 1678, 175, 141, 398 } },
                 { Is::knob, 19, eg + "rls_s", { 1819, 175, 141, 398 } } };
    }

    // Returns the rows by value for LFO n, since the number of rows depends on n: six for LFO 1
    // and seven for LFO 2.
    ControlRows lfoRows (int n)
    {
        const juce::String lfo = "tk_vmb_lfo" + juce::String (n);
        ControlRows rows {
            { Is::knob, 3, lfo + "rate_s", { 765, 681, 125, 170 } },
            { Is::knob, 15, lfo + "wave_s", { 961, 768, 147, 147 } },
            { Is::knob, 3, lfo + "delay_s", { 1181, 681, 125, 170 } },
            { Is::knob, 3, lfo + "depth_s", { 1181, 863, 125, 170 } },
            { Is::button, 26, lfo + "trig_b", { 764, 905, 54, 54 } },
            { Is::button, 26, lfo + "sync_b", { 764, 961, 54, 54 } },
        };
        // Only LFO 2 has the mono switch. This extra row is why the last test expects 7 + 4
        // children on that page but 6 + 4 on LFO 1.
        if (n == 2)
            rows.push_back ({ Is::button, 28, lfo + "mono_b", { 988, 965, 96, 48 } });
        return rows;
    }

    class ModulePagesTest : public EditorTest
    {
    protected:
        // Checks all nine pages against their tables at whatever size the window has, so the
        // caller must set the size first. Each check sits in its own braces so that its trace ends
        // with it; otherwise a failure on a later page would also list the names of the earlier
        // ones.
        void checkAll (PluginGUI& gui)
        {
            using namespace vimbo::layout;
            // Turns the layout's plain Rect into the JUCE rectangle that checkControls is given as
            // the page's design area.
            const auto rect = [] (Rect r) { return juce::Rectangle<int> (r.x, r.y, r.w, r.h); };
            { SCOPED_TRACE ("VCF1"); checkControls (processor, gui.vcf1Panel, vcf1Rows, rect (filterPage)); }
            { SCOPED_TRACE ("VCF2"); checkControls (processor, gui.vcf2Panel, vcf2Rows, rect (filterPage)); }
            { SCOPED_TRACE ("EG1"); checkControls (processor, gui.eg1Panel, envelopeRows (1), rect (envelopePage)); }
            { SCOPED_TRACE ("EG2"); checkControls (processor, gui.eg2Panel, envelopeRows (2), rect (envelopePage)); }
            { SCOPED_TRACE ("EG3"); checkControls (processor, gui.eg3Panel, envelopeRows (3), rect (envelopePage)); }
            { SCOPED_TRACE ("NOISE"); checkControls (processor, gui.noisePanel, noiseRows, rect (noisePage)); }
            { SCOPED_TRACE ("LFO1"); checkControls (processor, gui.lfo1Panel, lfoRows (1), rect (lfoPage)); }
            { SCOPED_TRACE ("LFO2"); checkControls (processor, gui.lfo2Panel, lfoRows (2), rect (lfoPage)); }
            { SCOPED_TRACE ("ARP"); checkControls (processor, gui.arpPanel, arpRows, rect (arpPage)); }
        }
    };

    TEST_F (ModulePagesTest, EveryControlAtTheDesignSize)
    {
        PluginGUI gui (processor);
        // setSize lays out the children before it returns, so the bounds can be read at once
        // without running the message loop.
        gui.setSize (2066, 1308);
        // Fatal on failure, because a misplaced page would make every control check below it fail
        // as well.
        ASSERT_EQ (gui.arpPanel.getBounds(), juce::Rectangle<int> (84, 1063, 776, 196));
        checkAll (gui);
        // A literal cross-check beside the table-driven one: 474 - 84 = 390 and 1132 - 1063 = 69,
        // with the size unchanged.
        EXPECT_EQ (gui.arpPanel.findControl ("tk_vmb_arpstep1_s")->getBounds(), juce::Rectangle<int> (390, 69, 72, 66));
    }

    TEST_F (ModulePagesTest, EveryControlByThePlacementRuleAtTheWindowsDesignSize)
    {
        PluginGUI gui (processor);
        // Half the design size: 2066 / 2 = 1033 and 1308 / 2 = 654. Halving odd values leaves
        // fractions, so this size exercises the truncation that the full size cannot show.
        gui.setSize (1033, 654);
        ASSERT_EQ (gui.vcf1Panel.getBounds(), juce::Rectangle<int> (362, 52, 309, 227));
        checkAll (gui);
    }

    TEST_F (ModulePagesTest, FilterAreasAndEnvelopeFadersKeepTheirSizeWhateverIsPassed)
    {
        PluginGUI gui (processor);
        gui.setSize (2066, 1308);

        // The casts give both entries the same pointer type, which the braced list needs for its
        // element type to be deduced.
        for (auto* filter : { (ModulePanel*) &gui.vcf1Panel, (ModulePanel*) &gui.vcf2Panel })
        {
            // Fatal on failure, so that the loop below never asks for an area that does not exist.
            ASSERT_EQ (filter->getNumAreas(), 4);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ (filter->getArea (i).getWidth(), 50);
                EXPECT_EQ (filter->getArea (i).getHeight(), 40);
            }
            auto& area = filter->getArea (0);
            // Places an area that is already laid out a second time, asking for 120 x 90. The
            // position follows the argument, but the size must stay 50 x 40.
            filter->placeButton ({ 800, 300, 120, 90 }, area, filter->getAreaLook());
            EXPECT_EQ (area.getBounds(), juce::Rectangle<int> (75, 196, 50, 40));
        }

        auto& attack = *gui.eg2Panel.getKnob (0);
        // Asks for 20 x 30, far from the fader's own size; the result must still be the 141 x 398
        // of envelopeRows.
        gui.eg2Panel.placeKnob ({ 1400, 300, 20, 30 }, attack, *gui.eg2Panel.getKnobLook (0));
        EXPECT_EQ (attack.getBounds(), juce::Rectangle<int> (34, 71, 141, 398));
    }

    TEST_F (ModulePagesTest, InstancesAreIndependent)
    {
        PluginGUI gui (processor);
        gui.setSize (1033, 654);
        // A ValueTree is a handle to shared data, so the snapshot has to be a deep copy taken
        // before the change. A plain reference to the live state would change along with it and
        // hide the difference.
        const auto before = processor.getValueTreeState().copyState().createCopy();

        auto& attack = *dynamic_cast<juce::Slider*> (gui.eg2Panel.findControl ("tk_vmb_eg2atck_s"));
        // The synchronous notification runs the knob's listeners inside this call, so the
        // parameter already has its new value when the state is copied next.
        attack.setValue (500.0, juce::sendNotificationSync);

        const auto after = processor.getValueTreeState().copyState();
        int changed = 0;
        juce::String which;
        for (int i = 0; i < after.getNumChildren(); ++i)
        {
            // Parameters are paired by ID rather than by index, so the comparison does not depend
            // on both copies listing them in the same order.
            const auto a = after.getChild (i), b = before.getChildWithProperty ("id", a.getProperty ("id"));
            // A parameter missing from the first snapshot has no old value to compare with, so it
            // is not counted as changed.
            if (a.hasType ("PARAM") && ! b.isValid())
                continue;
            if (a.hasType ("PARAM") && (float) a.getProperty ("value") != (float) b.getProperty ("value"))
            {
                // Only the last changed ID is kept. That is enough because the count must be
                // exactly 1, which makes the last one the only one.
                ++changed;
                which = a.getProperty ("id").toString();
            }
        }
        EXPECT_EQ (changed, 1);
        EXPECT_EQ (which, "tk_vmb_eg2atck_s");

        // Filter 2 has no routing control; the LFO 1 page no mono switch.
        EXPECT_EQ (gui.vcf2Panel.findControl ("tk_vmb_vcf1tof2_s"), nullptr);
        // The first number is the length of the page's row table, the second its selector areas,
        // which are children of the panel too. A new control or area changes these sums.
        EXPECT_EQ (gui.vcf2Panel.getNumChildComponents(), 6 + 4);
        EXPECT_EQ (gui.lfo1Panel.getNumChildComponents(), 6 + 4);
        EXPECT_EQ (gui.lfo2Panel.getNumChildComponents(), 7 + 4);
    }
}
