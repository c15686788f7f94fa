#pragma once

// One row of the drop-down's list: the item's name, a tick when selected, a
// "*" when marked (single-select), and an amount knob on the right.

#include "MultiSelectDropdown.h"
#include "controls/MSlider.h"
#include "controls/looks/SliderLAF.h"

class MultiSelectDropdown::Row : public juce::Component
{
public:
    Row (const juce::String& key, const juce::String& name, int index, int mode);
    ~Row() override;

    std::function<void (const juce::String&)> onClickKey;
    std::function<void (int)> onHover;

    const juce::String& getKey() const noexcept { return key; }
    const juce::String& getName() const noexcept { return name; }
    int getIndex() const noexcept { return index; }

    bool isSelected() const noexcept { return selected; }
    bool isHighlighted() const noexcept { return highlighted; }
    bool isMarked() const noexcept { return marked; }
    bool areKnobsHidden() const noexcept { return knobsHidden; }
    void setSelected (bool);
    void setHighlighted (bool);
    void setMarked (bool);
    void setKnobsHidden (bool);

    MSlider& getKnob() noexcept { return knob; }
    LAFs::SliderLAF& getKnobLook() noexcept { return knobLook; }
    // Binds the knob to a parameter of the tree; an ID the tree does not
    // hold leaves it unbound.
    void attachKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID);
    bool isKnobAttached() const noexcept { return attachment != nullptr; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void hovered();

    bool marked = false;
    bool knobsHidden = true;
    const juce::String key, name;
    bool selected = false, highlighted = false;
    const int mode;
    LAFs::SliderLAF knobLook { 2, LAFs::SliderLAF::knob };
    MSlider knob;
    const int index;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};
