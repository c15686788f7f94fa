#include "GainBlock.h"

#include <algorithm>
#include <iterator>
#include <cmath>

GainBlock::GainBlock() noexcept
{
    for (auto* in : { &stage1ModInput, &signalInput, &stage2ModInput })
        in->clear (&silent.record);
}

int32_t GainBlock::allocate (float rate, int32_t size) noexcept
{
    resetStage (size);
    for (auto* in : { &stage1ModInput, &signalInput, &stage2ModInput })
        in->clear (&silent.record);
    mod1 = {};
    mod2 = {};
    stage1Gain = stage1Target = stage2Gain = stage2Target = stage3Gain = stage3Target = 1.0f;
    controlMixSmooth = 0.0f;
    setSampleRate (rate);
    return 0;
}

void GainBlock::setGain (float value, int32_t stage) noexcept
{
    if (stage == 0) stage1Target = value;
    else if (stage == 6) stage2Target = value;
    else if (stage == 7) stage3Target = value;
}

float GainBlock::getStageTarget (int32_t stage) const noexcept
{
    return stage == 0 ? stage1Target : stage == 6 ? stage2Target : stage == 7 ? stage3Target : 0.0f;
}

float GainBlock::getStageGain (int32_t stage) const noexcept
{
    return stage == 0 ? stage1Gain : stage == 6 ? stage2Gain : stage == 7 ? stage3Gain : 0.0f;
}

// A new note starts at the set amounts and target gains, without glides.
void GainBlock::setGate (int32_t on) noexcept
{
    if (gate == 0 && on != 0)
    {
        for (auto* in : { &stage1ModInput, &signalInput, &stage2ModInput })
            takeSetAmounts (*in);
        stage1Gain = stage1Target * gainScale;
        stage2Gain = stage2Target * gainScale;
        stage3Gain = stage3Target;
        combineModulation();
    }
    else if (gate != 0 && on == 0)
    {
        out.clear();
    }
    gate = on;
}

ModInput* GainBlock::input (int32_t port) noexcept
{
    switch (port)
    {
        case stage1ModIn: return &stage1ModInput;
        case stage2ModIn: return &stage2ModInput;
        case signalIn:    return &signalInput;
        default:          return nullptr;
    }
}

void GainBlock::combineModulation() noexcept
{
    mod1.combine (stage1ModInput, multiplicative != 0, coef2ms, blockSize);
    mod2.combine (stage2ModInput, multiplicative != 0, coef2ms, blockSize);
}

// The signal list into the output buffer. Per-sample sources make the
// buffer; block-rate ones make one value, which alone gives a block-rate
// output and otherwise glides in on top of the buffer. False when nothing
// is connected (the output is then silent).
bool GainBlock::mixSignals() noexcept
{
    if (signalInput.isEmpty())
    {
        out.clear();
        return false;
    }

    bool perSample = false;
    bool blockRate = false;
    float blockValue = 0.0f;

    for (int32_t s = 0; s < signalInput.count; ++s)
    {
        auto& slot = signalInput.slots[s];
        const float amount = glideAmount (slot, coef10msBlock);
        const auto* src = slot.source;

        if (src != nullptr && src->buffer != nullptr && src->kind != PortRecord::perBlock)
        {
            mixSource (out.buffer, src, amount, ! perSample, blockSize);
            perSample = true;
        }
        else
        {
            blockValue += amount * (src != nullptr ? src->firstValue() : 0.0f);
            blockRate = true;
        }
    }

    if (! perSample)
    {
        // One value stands for the block; the whole buffer carries it so a
        // reader that takes every sample is still right.
        out.record.kind = PortRecord::perBlock;
        out.fill (blockValue);
        return true;
    }

    out.record.kind = PortRecord::perSample;
    if (blockRate)
    {
        float smooth = controlMixSmooth;
        for (int32_t i = 0; i < blockSize; ++i)
        {
            smooth += (blockValue - smooth) * coef10msBlock;
            out.buffer[i] += smooth;
        }
        controlMixSmooth = blockValue;
    }
    return true;
}

void GainBlock::applyStages() noexcept
{
    float* y = out.buffer;
    const bool blockRateOut = out.record.kind == PortRecord::perBlock;

    stage1Gain = flushTiny (stage1Gain + (stage1Target * gainScale - stage1Gain) * coef10msBlock);
    if (mod1.connected == 0)
    {
        for (int32_t i = 0; i < blockSize; ++i)
            y[i] *= stage1Gain;
    }
    else
    {
        const bool additive = multiplicative == 0;
        for (int32_t i = 0; i < blockSize; ++i)
        {
            const float m = mod1.buffer[blockRateOut ? 0 : i];
            y[i] *= additive ? stage1Gain + m : stage1Gain * m;
        }
    }

    stage2Gain = flushTiny (stage2Gain + (stage2Target * gainScale - stage2Gain) * coef10msBlock);
    for (int32_t i = 0; i < blockSize; ++i)
        y[i] *= mod2.connected != 0 ? stage2Gain + mod2.buffer[blockRateOut ? 0 : i] : stage2Gain;

    // The third stage ramps per sample while it moves and costs nothing at 1.
    if (std::abs (stage3Gain - stage3Target) < 0.0001f)
    {
        stage3Gain = stage3Target;
        if (stage3Gain != 1.0f)
            for (int32_t i = 0; i < blockSize; ++i)
                y[i] *= stage3Gain;
    }
    else
    {
        float g = stage3Gain;
        for (int32_t i = 0; i < blockSize; ++i)
        {
            g += (stage3Target - g) * coef10ms;
            y[i] *= g;
        }
        stage3Gain = flushTiny (g);
    }
}

void GainBlock::processBlock() noexcept
{
    if (activity.active == 0 || gate == 0 || enabled == 0)
    {
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            out.clear();
            std::fill (std::begin (mod1.buffer), std::end (mod1.buffer), 0.0f);
        }
        return;
    }

    combineModulation();
    if (! renderLoneSignal() && mixSignals())
        applyStages();
}

// The usual wiring, one per-sample signal and no modulation of the first two
// stages, in one pass: each sample takes the same products in the same order
// as the mix and the stages do one after the other. False for any other
// wiring (nothing is done then).
bool GainBlock::renderLoneSignal() noexcept
{
    if (signalInput.count != 1 || mod1.connected != 0 || mod2.connected != 0)
        return false;
    auto& slot = signalInput.slots[0];
    const auto* src = slot.source;
    if (src == nullptr || src->buffer == nullptr || src->kind == PortRecord::perBlock || src->buffer == out.buffer)
        return false;

    const float amount = glideAmount (slot, coef10msBlock);
    out.record.kind = PortRecord::perSample;
    stage1Gain = flushTiny (stage1Gain + (stage1Target * gainScale - stage1Gain) * coef10msBlock);
    stage2Gain = flushTiny (stage2Gain + (stage2Target * gainScale - stage2Gain) * coef10msBlock);

    const float g1 = stage1Gain, g2 = stage2Gain;
    const float* __restrict x = src->buffer;
    float* __restrict y = out.buffer;
    const int32_t n = blockSize;

    if (std::abs (stage3Gain - stage3Target) < 0.0001f)
    {
        stage3Gain = stage3Target;
        const float g3 = stage3Gain;
        if (g3 != 1.0f)
            for (int32_t i = 0; i < n; ++i)
                y[i] = ((amount * x[i]) * g1) * g2 * g3;
        else
            for (int32_t i = 0; i < n; ++i)
                y[i] = ((amount * x[i]) * g1) * g2;
    }
    else
    {
        for (int32_t i = 0; i < n; ++i)
            y[i] = ((amount * x[i]) * g1) * g2;
        float g = stage3Gain;
        for (int32_t i = 0; i < n; ++i)
        {
            g += (stage3Target - g) * coef10ms;
            y[i] *= g;
        }
        stage3Gain = flushTiny (g);
    }
    return true;
}
