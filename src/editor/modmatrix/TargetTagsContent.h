#pragma once

// The parent of the matrix panel's tags, viewed through its scrolling strip.
// It draws nothing and lays out nothing: the panel places the tags.

#include <juce_gui_basics/juce_gui_basics.h>

class TargetTagsContent : public juce::Component
{
public:
    TargetTagsContent() { setOpaque (false); }

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TargetTagsContent)
};
