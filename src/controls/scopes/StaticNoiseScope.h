#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ScopeMaths.h"

#include <array>

// A lively picture of the noise source's spectrum: 180 points from 20 Hz to
// 20 kHz, computed from the noise type and filters and jittered randomly,
// with the type's name written large behind the curve. No audio is read.
// Message thread only.
class StaticNoiseScope : public juce::Component,
                         private juce::Timer
{
public:
    // The jitter is seeded randomly; the second form takes a seed.
    StaticNoiseScope() : StaticNoiseScope (juce::Random().nextInt64()) {}
    explicit StaticNoiseScope (juce::int64 seed);
    ~StaticNoiseScope() override;

    // Type 0..3 (other values are clamped to the nearest), filter corners in
    // Hz, their Q values and the linear level 0..1. The timer redraws.
    void setNoiseSettings (int type, float lowPassHz, float highPassHz, float lowPassQ, float highPassQ, float level);

    const vimbo::scopes::NoiseSettings& getSettings() const noexcept { return settings; }
    // The smoothed level of each point in dB, -60..12.
    const std::array<float, vimbo::scopes::noisePoints>& getHistory() const noexcept { return history; }

    void paint (juce::Graphics& g) override;

    // Public so that the owner (or a test) can step the animation itself.
    void timerCallback() override;

    static constexpr int timerIntervalMs = 50;

private:
    vimbo::scopes::NoiseSettings settings;
    std::array<float, vimbo::scopes::noisePoints> history;
    juce::Random random;
    juce::Path curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StaticNoiseScope)
};
