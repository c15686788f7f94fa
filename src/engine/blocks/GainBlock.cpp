#include "GainBlock.h"

#include <algorithm>

// Port structure and gating are final. The gains are still applied at their
// targets without glides, and the modulation inputs are not read yet.

GainBlock::GainBlock() noexcept
{
    for (auto* in : { &stage1ModInput, &signalInput, &stage2ModInput })
        in->clear (&silent.record);
}

int32_t GainBlock::allocate (float rate, int32_t size) noexcept
{
    blockSize = std::clamp (size, 1, engineBlockSize);
    for (auto* in : { &stage1ModInput, &signalInput, &stage2ModInput })
        in->clear (&silent.record);
    out.clear();
    out.record.kind = PortRecord::perSample;
    out.record.polarity = PortRecord::bipolar;
    enabled = 1;
    gate = 0;
    useCount = 0;
    activity = {};
    setSampleRate (rate);
    return 0;
}

void GainBlock::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
}

void GainBlock::free() noexcept {}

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

void GainBlock::setModes (int32_t, int32_t mult) noexcept { multiplicative = mult; }
void GainBlock::setGainScale (int32_t n) noexcept { gainScale = 1.0f - 0.1f * (float) n; }

void GainBlock::setGate (int32_t on) noexcept
{
    if (gate == 0 && on != 0)
    {
        stage1Gain = stage1Target;
        stage2Gain = stage2Target;
        stage3Gain = stage3Target;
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

const ModInput* GainBlock::findInput (int32_t port) const noexcept
{
    return const_cast<GainBlock*> (this)->input (port);
}

int32_t GainBlock::connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
{
    auto* in = input (port);
    return in != nullptr ? in->connect (sourceId, source, kind, add) : 0;
}

void GainBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    if (auto* in = input (port))
        in->disconnect (sourceId);
}

void GainBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    if (auto* in = input (port))
        in->setAmount (sourceId, amount);
}

PortRecord* GainBlock::getOutput() noexcept
{
    activity.take (useCount);
    return &out.record;
}

void GainBlock::releaseSource() noexcept { activity.give (useCount); }

void GainBlock::processBlock() noexcept
{
    if (activity.active == 0 || gate == 0 || enabled == 0)
    {
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            out.clear();
        }
        return;
    }

    if (signalInput.isEmpty())
    {
        out.clear();
        return;
    }

    const float gain = stage1Target * gainScale * stage2Target * gainScale * stage3Target;
    out.clear();
    bool perSample = false;

    for (int32_t s = 0; s < signalInput.count; ++s)
    {
        const auto& slot = signalInput.slots[s];
        const auto* src = slot.source;
        if (src->kind == PortRecord::perSample && src->buffer != nullptr)
        {
            perSample = true;
            for (int32_t i = 0; i < blockSize; ++i)
                out.buffer[i] += slot.amount * src->buffer[i];
        }
        else
        {
            const float v = slot.amount * src->firstValue();
            for (int32_t i = 0; i < blockSize; ++i)
                out.buffer[i] += v;
        }
    }

    out.record.kind = perSample ? PortRecord::perSample : PortRecord::perBlock;
    for (int32_t i = 0; i < blockSize; ++i)
        out.buffer[i] *= gain;
}
