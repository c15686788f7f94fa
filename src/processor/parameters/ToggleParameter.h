#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// An on/off parameter whose normalised value reads exactly 0 or 1, whatever
// a host sends it. JUCE's bool keeps the raw value it was given (a host that
// sets 0.64 would read 0.64 back while the switch is on and the state saves
// 1). A value in between is remembered, so that the processor can tell the
// host, from the message thread, the value the switch holds.
class ToggleParameter final : public juce::AudioParameterBool,
                              private juce::AudioProcessorParameter::Listener
{
public:
    ToggleParameter (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue,
                     const juce::AudioParameterBoolAttributes& attributes);
    ~ToggleParameter() override;

    // True once after a value in between reached the switch: the host still
    // shows that value instead of the one held.
    bool takeHostCorrection() noexcept { return hostOutOfStep.exchange (false, std::memory_order_relaxed); }

private:
    float getValue() const override { return get() ? 1.0f : 0.0f; }

    // Called on the thread that set the value, right after the switch took it.
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    std::atomic<bool> hostOutOfStep { false };
};
