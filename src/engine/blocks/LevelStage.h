#pragma once

#include "StageModulation.h"

#include <algorithm>

// What the level stages (gain blocks and output mix blocks) share: one
// output with its use count, the gate, the gain scale, the rate-dependent
// coefficients and the port plumbing. Derived supplies input (port), the
// list behind an input port, or null for a port it does not have.
template <typename Derived>
class LevelStage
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
    int32_t getUseCount() const noexcept { return useCount; }
    int32_t isMultiplicative() const noexcept { return multiplicative; }

    int32_t connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
    {
        auto* in = inputAt (port);
        return in != nullptr ? in->connect (sourceId, source, kind, add) : 0;
    }

    void disconnect (int32_t port, uint32_t sourceId) noexcept
    {
        if (auto* in = inputAt (port))
            in->disconnect (sourceId);
    }

    void setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
    {
        if (auto* in = inputAt (port))
            in->setAmount (sourceId, amount);
    }

    PortRecord* getOutput() noexcept
    {
        activity.take (useCount);
        return &out.record;
    }

    void releaseSource() noexcept { activity.give (useCount); }

    const ModInput* findInput (int32_t port) const noexcept
    {
        return const_cast<LevelStage*> (this)->inputAt (port);
    }

    const PortRecord& peekOutput() const noexcept { return out.record; }

protected:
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
    int32_t useCount = 0;
    BlockActivity activity;
    OutputPort out { PortRecord::perSample, PortRecord::bipolar };
    SilentRecord silent;

private:
    ModInput* inputAt (int32_t port) noexcept { return static_cast<Derived*> (this)->input (port); }
};
