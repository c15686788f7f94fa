#pragma once

// The folder tree's look: open chevrons instead of plus/minus boxes, no
// connecting lines, an indent of 18 when the tree sets none of its own.

#include <juce_gui_basics/juce_gui_basics.h>

class LookAndFeel_MTree : public juce::LookAndFeel_V4
{
public:
    LookAndFeel_MTree() = default;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area,
                                   juce::Colour backgroundColour, bool isOpen, bool isMouseOver) override;
    bool areLinesDrawnForTreeView (juce::TreeView&) override { return false; }
    int getTreeViewIndentSize (juce::TreeView&) override { return 18; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_MTree)
};
