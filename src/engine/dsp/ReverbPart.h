#pragma once

#include "R_724.h"
#include "R_731.h"
#include "DSPContext.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

// The kind-3 part of a DspUnit: two saturation stages on every sample, and the
// plate mixed in while the plate amount is above 0. The saturation runs at
// the rate it is prepared for; the plate's tank at that rate over the tank
// divisor (an oversampled engine's plate at the host rate).
class ReverbPart
{
public:
    ReverbPart();

    // tankDivisor 1, 2 or 4.
    void prepare (const juce::dsp::ProcessSpec& spec, int32_t tankDivisor = 1);

    // The plate amount 0..100, taken at the start of the next process call.
    void setAmount (float a) noexcept { requestedAmount = a; }
    float getAmount() const noexcept { return amount; }

    // In place; allocates nothing.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Clears the tail.
    void reset();

    // Back to the running state of a new part, before a new preparation by
    // the host (see Lexicon::restart); the settings stay.
    void restart() noexcept;

    R_724& getPlate() noexcept { return plate; }
    R_731& getSaturator (int i) noexcept { return saturators[(size_t) i]; }
    stk::DSPContext& getContext() noexcept { return context; }
    stk::DSPContext& getTankContext() noexcept { return tankContext; }

    // Warnings of the saturation and the tank together.
    uint64_t getWarningCount() const noexcept { return context.getWarningCount() + tankContext.getWarningCount(); }

private:
    void applyAmount() noexcept;
    bool isSilentBlockUnchanged (double* const* data, int channels, int n) const noexcept;

    stk::DSPContext context, tankContext;
    float saturatorCutoff = 15.0f;
    float amount = 0.0f;
    bool amountApplied = false;
    float requestedAmount = 0.0f;
    std::array<R_731, 3> saturators { R_731 (&context), R_731 (&context), R_731 (&context) };
    R_724 plate { &tankContext, &context };
};
