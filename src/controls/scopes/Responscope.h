#pragma once

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class PluginProcessor;

// The magnitude response a second-order filter of the chosen type, cutoff
// and resonance would have: 5 Hz to 48 kHz across, -24..+24 dB in the band.
// It polls its three parameters and recomputes only when one changed.
// Message thread only.
class Responscope : public juce::Component,
                    public juce::Timer
{
public:
    // The IDs of the cutoff (Hz), resonance (0..1) and type (0 low-pass,
    // 1 band-pass, 2 high-pass, 3 notch) parameters. When one of them is not
    // in the processor's tree the scope stays blank and its timer off.
    Responscope (PluginProcessor& processor, const juce::String& cutoffID, const juce::String& resonanceID,
                 const juce::String& typeID);
    ~Responscope() override;

    bool hasParameters() const noexcept { return cutoffValue != nullptr; }

    // Cutoff in Hz; Q 0.1..6.0 from the resonance and the type.
    float getCutoff() const noexcept;
    float getQ() const noexcept;
    int getType() const noexcept;

    void updateCoefficients();
    void rebuildPath();

    const juce::Path& getCurve() const noexcept { return curve; }
    // How often the curve was computed, for checking that idle ticks cost nothing.
    int getRebuildCount() const noexcept { return rebuildCount; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    static constexpr int timerIntervalMs = 33;

private:
    // The parameter tree's raw values, all three or none.
    std::atomic<float>* cutoffValue = nullptr;
    std::atomic<float>* resonanceValue = nullptr;
    std::atomic<float>* typeValue = nullptr;

    // Pass-through until the first update; only the response is ever read.
    juce::dsp::IIR::Coefficients<float> coefficients { 1.0f, 0.0f, 1.0f, 0.0f };
    float lastCutoff = -1.0f;
    float lastQ = -1.0f;
    int lastType = -1;
    juce::Path curve;
    int rebuildCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Responscope)
};
