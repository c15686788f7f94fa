#pragma once

// The MIDI-map window's question: a veil over the whole window with a box
// that holds a message and the buttons "Cancel" and "Delete". While shown it
// takes every click, so nothing beneath can be used until one is pressed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ConfirmOverlay : public juce::Component
{
public:
    ConfirmOverlay();
    ~ConfirmOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // The box within an overlay of this size, and within this overlay.
    static juce::Rectangle<int> dialogBoundsFor (int width, int height);
    juce::Rectangle<int> getDialogBounds() const;

    // Where the message is drawn within the box.
    static juce::Rectangle<int> textAreaFor (juce::Rectangle<int> box);

    juce::String message;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
    juce::TextButton deleteButton { "Delete" };
    juce::TextButton cancelButton { "Cancel" };

    static constexpr juce::uint32 veilArgb = 0x8c000000;
    static constexpr juce::uint32 faceArgb = 0xff202225;
    static constexpr juce::uint32 outlineArgb = 0xff34c6eb;
    static constexpr juce::uint32 textArgb = 0xffe6e6e6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmOverlay)
};
