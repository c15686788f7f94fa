#pragma once

// The look of the browser's name editors: a dark tint over the panel's grey.

#include <juce_gui_basics/juce_gui_basics.h>

class TreeEditorLAF : public juce::LookAndFeel_V4
{
public:
    TreeEditorLAF() = default;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TreeEditorLAF)
};
