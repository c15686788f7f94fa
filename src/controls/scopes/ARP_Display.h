#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

// Five lamps under the arpeggiator's step selectors: the lamp of the step the
// engine triggered last is lit. It redraws every 30 ms from the step it
// reads; it never looks at whether the arpeggiator is on. Message thread only.
class ARP_Display : public juce::Component,
                    public juce::MultiTimer
{
public:
    // The design rectangle is kept for the panel that places the display.
    ARP_Display (PluginProcessor& processor, float x, float y, float width, float height);
    ~ARP_Display() override;

    juce::Rectangle<float> getDesignBounds() const noexcept { return designBounds; }

    // Where the step comes from; by default the processor's published
    // arpeggiator step. Any value outside 0..4 lights no lamp.
    using StepSource = std::function<int()>;
    void setStepSource (StepSource source);

    void paint (juce::Graphics& g) override;
    void timerCallback (int timerID) override;

    static constexpr int numCells = 5;
    static constexpr int repaintTimerId = 2;
    static constexpr int repaintIntervalMs = 30;

private:
    PluginProcessor& processor;
    juce::Rectangle<float> designBounds;
    StepSource stepSource;
    juce::Image darkLamp, litLamp;   // the two halves of the lamp image

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ARP_Display)
};
