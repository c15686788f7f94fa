#pragma once

#include "BlockPorts.h"

#include <algorithm>
#include <cmath>

// Pieces the level stages share (gain blocks and output mix blocks): one-pole
// coefficients, the combination of a modulation list into one buffer of
// factors or offsets, and the per-block glide of signal amounts.

// 1 - exp (-steps / tau), tau = ms x samplesPerMs; exact for small steps.
inline float onePoleCoefficient (double steps, double ms, double samplesPerMs) noexcept
{
    const double tau = ms * samplesPerMs;
    return tau > 0.0 ? (float) -std::expm1 (-steps / tau) : 1.0f;
}

// A modulation list combined for one internal block.
struct CombinedModulation
{
    float buffer[engineBlockSize] {};
    int32_t connected = 0;
    float last = 0.0f;   // the last value, where the block-rate smoothing continues

    // Multiplicative: each connection gives the factor u a + (1 - a) (a > 0)
    // or (a + 1) - (1 - u) a, and the factors multiply. Additive: the term
    // u a (a > 0) or -(1 - u) a, and the terms add. u is the source value,
    // raised by 0.5 unless the connection is of kind 1 (a block-rate source
    // also never below 0). Per-sample sources make the buffer; block-rate
    // sources make one value that glides in with the 2 ms coefficient.
    void combine (const ModInput& input, bool multiplicative, float coef2ms, int32_t blockSize) noexcept
    {
        if (input.isEmpty())
        {
            connected = 0;
            last = 0.0f;
            return;
        }

        connected = 1;
        bool perSampleSeen = false;
        bool blockRateSeen = false;
        float accumulator = multiplicative ? 1.0f : 0.0f;

        for (int32_t s = 0; s < input.count; ++s)
        {
            const auto& slot = input.slots[s];
            const auto* src = slot.source;
            const float a = slot.amount;
            const bool kindOne = slot.sourceKind == 1;

            if (src == nullptr || src->buffer == nullptr || src->kind == PortRecord::perBlock)
            {
                const float v = src != nullptr ? src->firstValue() : 0.0f;
                const float u = kindOne ? v : std::max (0.0f, v + 0.5f);
                const float f = shape (u, a, multiplicative);
                accumulator = multiplicative ? accumulator * f : accumulator + f;
                blockRateSeen = true;
                continue;
            }

            const float offset = kindOne ? 0.0f : 0.5f;
            for (int32_t i = 0; i < blockSize; ++i)
            {
                const float f = shape (src->buffer[i] + offset, a, multiplicative);
                buffer[i] = ! perSampleSeen ? f : (multiplicative ? buffer[i] * f : buffer[i] + f);
            }
            perSampleSeen = true;
        }

        if (! blockRateSeen)
        {
            last = buffer[blockSize - 1];
            return;
        }

        float smooth = flushTiny (last);
        for (int32_t i = 0; i < blockSize; ++i)
        {
            smooth += (accumulator - smooth) * coef2ms;
            if (! perSampleSeen)
                buffer[i] = smooth;
            else
                buffer[i] = multiplicative ? buffer[i] * smooth : buffer[i] + smooth;
        }
        last = smooth;
    }

    static float shape (float u, float a, bool multiplicative) noexcept
    {
        if (multiplicative)
            return a > 0.0f ? u * a + (1.0f - a) : (a + 1.0f) - (1.0f - u) * a;
        return a > 0.0f ? u * a : -(1.0f - u) * a;
    }
};

// Moves a signal connection's current amount toward its set amount once per
// block; within 0.0001 it takes the set amount. Returns the current amount.
inline float glideAmount (ModSlot& slot, float coefBlock) noexcept
{
    const float diff = slot.amount - slot.smoothedAmount;
    if (std::abs (diff) < 0.0001f)
        slot.smoothedAmount = slot.amount;
    else
        slot.smoothedAmount += diff * coefBlock;
    return slot.smoothedAmount;
}

// Every connection of a list at its set amount (a new note starts without glides).
inline void takeSetAmounts (ModInput& input) noexcept
{
    for (int32_t s = 0; s < input.count; ++s)
        input.slots[s].smoothedAmount = input.slots[s].amount;
}

// Adds amount x source into buffer (or writes it, for the first source):
// every sample of a per-sample source, the first value of a block-rate one.
// Returns true when the source is per-sample.
inline bool mixSource (float* buffer, const PortRecord* src, float amount, bool first, int32_t blockSize) noexcept
{
    if (src != nullptr && src->buffer != nullptr && src->kind != PortRecord::perBlock)
    {
        for (int32_t i = 0; i < blockSize; ++i)
            buffer[i] = first ? amount * src->buffer[i] : buffer[i] + amount * src->buffer[i];
        return true;
    }

    const float v = amount * (src != nullptr ? src->firstValue() : 0.0f);
    for (int32_t i = 0; i < blockSize; ++i)
        buffer[i] = first ? v : buffer[i] + v;
    return false;
}
