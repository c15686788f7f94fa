#pragma once

#include "StageModulation.h"

#include <algorithm>

// What the level stages (gain blocks and output mix blocks) share: one
// output with its use count, the gate, the gain scale, the rate-dependent
// coefficients, and the one-output port plumbing (Derived supplies input
// (port), the list behind an input port, or null for a port it lacks).
template <typename Derived>
class LevelStage : public SingleOutputBlock<Derived>
{
public:
    void setSampleRate (float rate) noexcept
    {
        sampleRate = rate;
        samplesPerMs = rate * 0.001f;
        coef2ms = onePoleCoefficient (1.0, 2.0, samplesPerMs);
        coef10ms = onePoleCoefficient (1.0, 10.0, samplesPerMs);
        coef10msBlock = onePoleCoefficient (blockSize, 10.0, samplesPerMs);
    }

    void free() noexcept {}

    void setModes (int32_t, int32_t mult) noexcept { multiplicative = mult; }
    void setGainScale (int32_t n) noexcept { gainScale = 1.0f - 0.1f * (float) n; }
    int32_t isActive() const noexcept { return activity.active; }
    int32_t getGate() const noexcept { return gate; }
    int32_t isMultiplicative() const noexcept { return multiplicative; }

protected:
    LevelStage() noexcept : SingleOutputBlock<Derived> (PortRecord::bipolar) {}

    // The shared part of allocate: the block size, a cleared output, gate
    // off, no users. The rate follows with setSampleRate.
    void resetStage (int32_t size) noexcept
    {
        blockSize = std::clamp (size, 1, engineBlockSize);
        out.clear();
        out.record.kind = PortRecord::perSample;
        out.record.polarity = PortRecord::bipolar;
        gainScale = 1.0f;
        enabled = 1;
        gate = 0;
        useCount = 0;
        activity = {};
    }

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = engineBlockSize;
    float gainScale = 1.0f;
    float coef2ms = 0.0f, coef10ms = 0.0f, coef10msBlock = 0.0f;
    int32_t multiplicative = 0;

    int32_t enabled = 1;
    int32_t gate = 0;
    SilentRecord silent;

    using SingleOutputBlock<Derived>::out;
    using SingleOutputBlock<Derived>::useCount;
    using SingleOutputBlock<Derived>::activity;
};
