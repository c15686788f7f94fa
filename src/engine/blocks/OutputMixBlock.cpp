#include "OutputMixBlock.h"

#include <algorithm>

// Port structure and gating are final. Gains are applied at their targets
// without glides; only the amplitude input is read of the modulation inputs.

namespace
{
    int32_t valueSlot (int32_t index) noexcept
    {
        switch (index)
        {
            case 0: return 0;
            case 1: return 1;
            case 2: return 2;
            case 6: return 3;
            case 7: return 4;
            default: return -1;
        }
    }
}

OutputMixBlock::OutputMixBlock() noexcept
{
    for (auto& in : inputs)
        in.clear (&silent.record);
}

int32_t OutputMixBlock::allocate (float rate, int32_t size) noexcept
{
    blockSize = std::clamp (size, 1, engineBlockSize);
    for (auto& in : inputs)
        in.clear (&silent.record);
    out.clear();
    for (int32_t i = 0; i < 5; ++i)
        current[i] = target[i] = 1.0f;
    enabled = 1;
    gate = 0;
    useCount = 0;
    activity = {};
    setSampleRate (rate);
    return 0;
}

void OutputMixBlock::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    samplesPerMs = rate * 0.001f;
}

void OutputMixBlock::free() noexcept {}

void OutputMixBlock::setValue (float value, int32_t index) noexcept
{
    const int32_t slot = valueSlot (index);
    if (slot >= 0)
        target[slot] = value;
}

float OutputMixBlock::getValueTarget (int32_t index) const noexcept
{
    const int32_t slot = valueSlot (index);
    return slot >= 0 ? target[slot] : 0.0f;
}

void OutputMixBlock::setModes (int32_t, int32_t mult) noexcept { multiplicative = mult; }
void OutputMixBlock::setGainScale (int32_t n) noexcept { gainScale = 1.0f - 0.1f * (float) n; }

void OutputMixBlock::setGate (int32_t on) noexcept
{
    if (gate == 0 && on != 0)
        for (int32_t i = 0; i < 5; ++i)
            current[i] = target[i];
    else if (gate != 0 && on == 0)
        out.clear();
    gate = on;
}

ModInput* OutputMixBlock::input (int32_t port) noexcept
{
    return (port >= 0 && port < 7) ? &inputs[port] : nullptr;
}

const ModInput* OutputMixBlock::findInput (int32_t port) const noexcept
{
    return const_cast<OutputMixBlock*> (this)->input (port);
}

int32_t OutputMixBlock::connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
{
    auto* in = input (port);
    return in != nullptr ? in->connect (sourceId, source, kind, add) : 0;
}

void OutputMixBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    if (auto* in = input (port))
        in->disconnect (sourceId);
}

void OutputMixBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    if (auto* in = input (port))
        in->setAmount (sourceId, amount);
}

PortRecord* OutputMixBlock::getOutput() noexcept
{
    activity.take (useCount);
    return &out.record;
}

void OutputMixBlock::releaseSource() noexcept { activity.give (useCount); }

void OutputMixBlock::processBlock() noexcept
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

    bool anyMixer = false;
    out.clear();

    for (int32_t m = 0; m < 3; ++m)
    {
        const auto& in = inputs[vcf1In + m];
        if (in.isEmpty())
            continue;
        anyMixer = true;
        const float g = target[m] * gainScale;

        for (int32_t s = 0; s < in.count; ++s)
        {
            const auto& slot = in.slots[s];
            const auto* src = slot.source;
            const bool perSample = src->kind == PortRecord::perSample && src->buffer != nullptr;
            for (int32_t i = 0; i < blockSize; ++i)
                out.buffer[i] += g * slot.amount * (perSample ? src->buffer[i] : src->firstValue());
        }
    }

    if (! anyMixer)
        return;

    const auto& amp = inputs[amplitudeIn];
    if (amp.isEmpty() || amplitudeEnabled == 0)
        return;

    const float level = target[3] * target[4];
    for (int32_t i = 0; i < blockSize; ++i)
    {
        float factor = 1.0f;
        for (int32_t s = 0; s < amp.count; ++s)
        {
            const auto& slot = amp.slots[s];
            const auto* src = slot.source;
            const float v = (src->kind == PortRecord::perSample && src->buffer != nullptr) ? src->buffer[i] : src->firstValue();
            const float u = slot.sourceKind == 1 ? v : v + 0.5f;
            const float a = slot.amount;
            factor *= a > 0.0f ? u * a + (1.0f - a) : (a + 1.0f) - (1.0f - u) * a;
        }
        out.buffer[i] *= level * factor;
    }
}
