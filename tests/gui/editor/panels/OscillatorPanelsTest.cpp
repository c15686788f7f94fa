// The three oscillator pages: every control's kind, look, parameter and
// rectangle, and the wave, shape and range positions clicked in the window.

#include "PanelTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    // The order matters as well as the contents: checkPage expects child i of the panel to carry
    // the ID of row i.
    const ControlRows vco1Rows {
        { Is::knob, 3, "tk_vmb_vco1gain_s", { 116, 201, 125, 170 } },
        { Is::knob, 17, "tk_vmb_vco1range_s", { 316, 243, 147, 147 } },
        { Is::knob, 3, "tk_vmb_vco1tune_s", { 118, 383, 125, 170 } },
        { Is::knob, 8, "tk_vmb_vco1width_s", { 465, 230, 76, 100 } },
        { Is::knob, 3, "tk_vmb_vco1wave_s", { 538, 201, 125, 170 } },
        { Is::knob, 9, "tk_vmb_vco1fm_s", { 501, 454, 110, 90 } },
        { Is::knob, 7, "tk_vmb_vco1amtfm_s", { 611, 454, 76, 100 } },
        { Is::button, 24, "tk_vmb_vco1tof1_b", { 294, 455, 88, 48 } },
        { Is::button, 25, "tk_vmb_vco1tof2_b", { 388, 455, 88, 48 } },
    };

    // Differs from oscillator 1 in having no FM knobs and three extra buttons, stacked 56 apart at
    // 377, 433 and 489.
    const ControlRows vco2Rows {
        { Is::knob, 3, "tk_vmb_vco2gain_s", { 116, 201, 125, 170 } },
        { Is::knob, 17, "tk_vmb_vco2range_s", { 316, 243, 147, 147 } },
        { Is::knob, 3, "tk_vmb_vco2tune_s", { 118, 383, 125, 170 } },
        { Is::knob, 8, "tk_vmb_vco2width_s", { 465, 230, 76, 100 } },
        { Is::knob, 3, "tk_vmb_vco2wave_s", { 538, 201, 125, 170 } },
        { Is::button, 24, "tk_vmb_vco2tof1_b", { 294, 455, 88, 48 } },
        { Is::button, 25, "tk_vmb_vco2tof2_b", { 388, 455, 88, 48 } },
        { Is::button, 26, "tk_vmb_vco2trig_b", { 605, 377, 54, 54 } },
        { Is::button, 26, "tk_vmb_vco2sync_b", { 605, 433, 54, 54 } },
        { Is::button, 26, "tk_vmb_vco2keyoff_b", { 605, 489, 54, 54 } },
    };

    // The range knob has look 18 here, not 17, and there is no width knob; the wave knob's place
    // is taken by wshape at the same rectangle.
    const ControlRows vco3Rows {
        { Is::knob, 3, "tk_vmb_vco3gain_s", { 116, 201, 125, 170 } },
        { Is::knob, 18, "tk_vmb_vco3range_s", { 316, 243, 147, 147 } },
        { Is::knob, 3, "tk_vmb_vco3tune_s", { 118, 383, 125, 170 } },
        { Is::knob, 3, "tk_vmb_vco3wshape_s", { 538, 201, 125, 170 } },
        { Is::button, 24, "tk_vmb_vco3tof1_b", { 294, 455, 88, 48 } },
        { Is::button, 25, "tk_vmb_vco3tof2_b", { 388, 455, 88, 48 } },
        { Is::button, 26, "tk_vmb_vco3trig_b", { 605, 441, 54, 54 } },
    };

    class OscillatorPanelsTest : public EditorTest
    {
    protected:
        // A page at the main panel's design size: its controls, then its
        // areas above them, unnamed and invisible (style 34).
        void checkPage (ModulePanel& panel, const ControlRows& rows, int areas)
        {
            // These bounds hold only with the window at 2066 x 1308, so the caller has to set that
            // size first.
            ASSERT_EQ (panel.getBounds(), juce::Rectangle<int> (82, 104, 618, 455));
            checkControls (processor, panel, rows, { 82, 104, 618, 455 });

            // Fatal on failure, since the loops below fetch children by index. Nine rows and nine
            // areas, for example, make 18 children, with the areas at 9 to 17.
            ASSERT_EQ (panel.getNumChildComponents(), (int) rows.size() + areas);
            for (size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ (panel.getChildComponent ((int) i)->getName(), rows[i].id);
            for (int a = 0; a < areas; ++a)
            {
                auto* area = dynamic_cast<MToggleButton*> (panel.getChildComponent ((int) rows.size() + a));
                ASSERT_NE (area, nullptr);
                EXPECT_TRUE (area->getName().isEmpty());
                // A cast to a reference throws if the look is of another class, so a wrong look
                // fails the test here instead of giving a null pointer.
                EXPECT_EQ (dynamic_cast<LAFs::ButtonLAF&> (area->getLookAndFeel()).getStyle(), 34);
            }
        }
    };

    TEST_F (OscillatorPanelsTest, EveryControlAtTheDesignSize)
    {
        PluginGUI gui (processor);
        gui.setSize (2066, 1308);
        // The last argument is the number of areas: four wave positions and five range positions
        // make 9. Oscillator 3 has 10, because its ring has a sixth label past the last position.
        checkPage (gui.vco1Panel, vco1Rows, 9);
        checkPage (gui.vco2Panel, vco2Rows, 9);
        checkPage (gui.vco3Panel, vco3Rows, 10);
    }

    //==========================================================================
    struct AreaClick
    {
        // Counts from 1; the click test uses 0 to mean that no page has been shown yet.
        int page;
        float x, y;      // design point
        const char* id;
        // The raw parameter value expected after the click, in the parameter's own units, so a
        // range position is 0 to 4 and not a 0 to 1 fraction.
        float value;
    };

    class OscillatorPanelsAreasTest : public WindowTest
    {
    protected:
        // Moves the selector without notifying its listeners and then switches the page directly,
        // so the switch comes from one explicit call and the selector still agrees with the page
        // on show.
        void showPage (int page)
        {
            gui().vcoPageSelector.setValue (page, juce::dontSendNotification);
            gui().showVcoPage (page);
        }
    };

    TEST_F (OscillatorPanelsAreasTest, ClicksOnThePrintedPositionsSetTheirKnobs)
    {
        // Centres of the areas of the oscillator pages, from their design rectangles.
        const AreaClick clicks[] {
            { 1, 539, 325, "tk_vmb_vco1wave_s", 0.0f },   { 1, 539, 207, "tk_vmb_vco1wave_s", 0.33f },
            { 1, 657, 207, "tk_vmb_vco1wave_s", 0.66f },  { 1, 657, 325, "tk_vmb_vco1wave_s", 1.0f },
            { 1, 539, 207, "tk_vmb_vco1wave_s", 0.33f },
            { 1, 295, 322, "tk_vmb_vco1range_s", 0.0f },  { 1, 305, 272, "tk_vmb_vco1range_s", 1.0f },
            { 1, 338, 240, "tk_vmb_vco1range_s", 2.0f },  { 1, 387, 227, "tk_vmb_vco1range_s", 3.0f },
            { 1, 437, 242, "tk_vmb_vco1range_s", 4.0f },
            { 2, 657, 207, "tk_vmb_vco2wave_s", 0.66f },  { 2, 539, 207, "tk_vmb_vco2wave_s", 0.33f },
            { 2, 657, 325, "tk_vmb_vco2wave_s", 1.0f },   { 2, 539, 325, "tk_vmb_vco2wave_s", 0.0f },
            { 2, 387, 227, "tk_vmb_vco2range_s", 3.0f },  { 2, 295, 322, "tk_vmb_vco2range_s", 0.0f },
            { 2, 437, 242, "tk_vmb_vco2range_s", 4.0f },
            { 3, 539, 207, "tk_vmb_vco3wshape_s", 1.0f }, { 3, 657, 207, "tk_vmb_vco3wshape_s", 2.0f },
            { 3, 657, 325, "tk_vmb_vco3wshape_s", 3.0f }, { 3, 539, 325, "tk_vmb_vco3wshape_s", 0.0f },
            // The ring one position lower: its own lowest label, then the others.
            { 3, 305, 372, "tk_vmb_vco3range_s", 0.0f },  { 3, 295, 322, "tk_vmb_vco3range_s", 1.0f },
            { 3, 305, 272, "tk_vmb_vco3range_s", 2.0f },  { 3, 338, 240, "tk_vmb_vco3range_s", 3.0f },
            { 3, 387, 227, "tk_vmb_vco3range_s", 4.0f },
            // The label past the last position sets nothing.
            { 3, 445, 242, "tk_vmb_vco3range_s", 4.0f },
        };

        open();
        // The first range click on page 3 expects 0. Starting from 2 makes that a real change,
        // whatever the parameter's default is.
        setRaw ("tk_vmb_vco3range_s", 2.0f);
        int shown = 0;
        // The clicks run in order on one window, so each starts from the value the one before it
        // left. The final entry depends on this: it expects 4 because the click before it set 4
        // and the label past the end must change nothing.
        for (const auto& c : clicks)
        {
            // Every entry runs through the same assertion, so the trace is what tells which click
            // failed.
            SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
            // Switches only when the page number changes, which is why the entries are grouped by
            // page.
            if (c.page != shown)
            {
                showPage (c.page);
                bindLooks (*editor);
                shown = c.page;
            }
            clickAtDesign (c.x, c.y);
            // An area sets its knob asynchronously, so without running the loop the check would
            // still read the old value.
            pumpMessages (20);
            EXPECT_FLOAT_EQ (raw (c.id), c.value);
        }
    }

    TEST_F (OscillatorPanelsAreasTest, ARangeClickTurnsTheKnobToThatPosition)
    {
        open();
        bindLooks (*editor);
        // No page is chosen first, so this relies on the window opening with oscillator 1 in
        // front. The point is the one the click table lists for range position 3 on page 1.
        clickAtDesign (387, 227);
        pumpMessages (20);
        auto* range = dynamic_cast<juce::Slider*> (gui().vco1Panel.findControl ("tk_vmb_vco1range_s"));
        ASSERT_NE (range, nullptr);
        // Checks the knob as well as the parameter: the click has to turn the visible control, not
        // just store a value behind it.
        EXPECT_EQ (range->getValue(), 3.0);
        EXPECT_EQ (raw ("tk_vmb_vco1range_s"), 3.0f);
    }
}
