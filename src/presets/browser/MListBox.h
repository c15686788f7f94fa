#pragma once

// The preset list: a list box with its own backdrop and a key hook that
// takes the place of the list's own keyboard handling.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MListBox : public juce::ListBox
{
public:
    explicit MListBox (const juce::String& name = {});

    // Returns whether it used the key; a key it leaves goes on to the parents.
    std::function<bool (const juce::KeyPress&)> onKey;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    // With a hook, the hook's answer; without one, every key is used.
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBox)
};
