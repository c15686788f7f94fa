#pragma once

#include "OnePoleLP.h"
#include "DSPContext.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

// One soft-saturation stage for up to two channels: the sample is mixed with
// its shaped copy by a 50 ms linearly ramped amount. Bypassed at amount 0.
class R_731
{
public:
    enum Shaper : int32_t { softClip = 0, sineFold = 1 };

    explicit R_731 (stk::DSPContext* c);
    virtual ~R_731() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setAmount (float y);
    void setShaper (int32_t type);

    // The sine fold's filters back to their state in a new stage.
    void restart() noexcept;

    // The cutoff of the sine fold's DC filters; one value for every stage.
    void setCutoff (float hz);

    void process (double& sample, int32_t channel) noexcept
    {
        if (active && channel >= 0 && channel < 2)
            processActive (sample, channel);
    }

    bool isActive() const noexcept { return active; }

    // A zero input gives a zero output and moves no state: bypassed, or the
    // soft clip at a settled amount.
    bool passesSilenceUnchanged() const noexcept
    {
        return ! active || (! sineFoldSelected && ! amountSmoothers[0].isSmoothing() && ! amountSmoothers[1].isSmoothing());
    }
    float getAmount() const noexcept { return amount; }
    double getCurrentAmount (int32_t channel) const noexcept { return amountSmoothers[(size_t) channel].getCurrentValue(); }

    // The soft clip: three cubic steps, then -4 dB.
    static float clipSoftly (float x) noexcept
    {
        constexpr float outputGain = 0.63095737f;   // 10^-0.2
        // Zero (either sign) stays itself through the three steps.
        if (x == 0.0f)
            return x * outputGain;
        float f = x >= -1.0f ? std::min (x, 1.0f) : -1.0f;
        for (int i = 0; i < 3; ++i)
            f = 1.5f * f * (1.0f - f * f / 3.0f);
        return f * outputGain;
    }

private:
    void processActive (double& sample, int32_t channel) noexcept
    {
        const float g = (float) amountSmoothers[(size_t) channel].getNextValue();
        const float x = (float) ((double) g * sample);
        const float y = sineFoldSelected ? foldAndFilter (x, channel) : clipSoftly (x);
        sample = (1.0 - (double) g) * sample + (double) y;
    }

    float foldAndFilter (float x, int32_t channel) noexcept;
    void updateDcCoefficients() noexcept;

    stk::DSPContext* context;
    float amount = 0.5f;
    bool active = false;
    bool sineFoldSelected = false;
    int32_t shaperType = softClip;
    std::array<OnePoleLP, 2> dcFilters;
    int32_t sampleRate = 44100;
    std::array<juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>, 2> amountSmoothers;
};
