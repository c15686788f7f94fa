#pragma once

// The module page tests' control tables, written by hand apart from the
// code's own tables, and the check of one page against its table:
// where each control is, what it is, how it looks and that it is bound.

#include "gui/editor/EditorTestSupport.h"
#include "editor/panels/ModulePanel.h"

#include <vector>

namespace vimbo::test::editor
{
    enum class Is { knob, button };

    struct ControlRow
    {
        Is kind;
        int style;
        juce::String id;
        juce::Rectangle<int> design;   // in the main panel's 2066 x 1308 space
    };

    using ControlRows = std::vector<ControlRow>;

    // Where a page places a design rectangle at its size: relative to its
    // origin, scaled by its size against its design size, in single
    // precision, truncated.
    inline juce::Rectangle<int> byPlacementRule (juce::Rectangle<int> d, juce::Rectangle<int> page, int w, int h)
    {
        const float dw = (float) page.getWidth(), dh = (float) page.getHeight();
        return { (int) ((float) (d.getX() - page.getX()) * (float) w / dw),
                 (int) ((float) (d.getY() - page.getY()) * (float) h / dh),
                 (int) ((float) (w * d.getWidth()) / dw), (int) ((float) (h * d.getHeight()) / dh) };
    }

    // The stepped knobs, whose positions are printed around them, show no value box.
    inline bool isSteppedStyle (int style) { return style == 9 || style == 10 || style == 15 || style == 17 || style == 18; }

    // Checks every row on the page at its current size, and that each
    // control is bound both ways (which moves the parameters).
    inline void checkControls (PluginProcessor& processor, ModulePanel& panel, const ControlRows& rows,
                               juce::Rectangle<int> page)
    {
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.id);
            auto* child = panel.findControl (row.id);
            ASSERT_NE (child, nullptr);
            ASSERT_EQ (child->getParentComponent(), &panel);
            EXPECT_EQ (child->getBounds(), byPlacementRule (row.design, page, panel.getWidth(), panel.getHeight()));

            auto* parameter = processor.getValueTreeState().getParameter (row.id);
            ASSERT_NE (parameter, nullptr);

            if (row.kind == Is::knob)
            {
                auto* knob = dynamic_cast<MSlider*> (child);
                ASSERT_NE (knob, nullptr);
                auto* look = dynamic_cast<LAFs::SliderLAF*> (&knob->getLookAndFeel());
                ASSERT_NE (look, nullptr);
                EXPECT_EQ (look->getStyle(), row.style);
                EXPECT_EQ (look->getMode(), row.style == 21 ? 1 : row.style == 20 ? 2 : 0);
                EXPECT_EQ (look->showValueBox, ! isSteppedStyle (row.style));
                EXPECT_EQ (knob->getTextBoxPosition() == juce::Slider::NoTextBox, isSteppedStyle (row.style));

                knob->setValue (knob->getMaximum(), juce::sendNotificationSync);
                EXPECT_FLOAT_EQ (parameter->getValue(), 1.0f);
                parameter->setValueNotifyingHost (0.0f);
                EXPECT_EQ (knob->getValue(), knob->getMinimum());
            }
            else
            {
                auto* button = dynamic_cast<MToggleButton*> (child);
                ASSERT_NE (button, nullptr);
                EXPECT_EQ (dynamic_cast<LAFs::ButtonLAF&> (button->getLookAndFeel()).getStyle(), row.style);
                button->setToggleState (true, juce::sendNotificationSync);
                EXPECT_EQ (parameter->getValue(), 1.0f);
                parameter->setValueNotifyingHost (0.0f);
                EXPECT_FALSE (button->getToggleState());
            }
        }
    }
}
