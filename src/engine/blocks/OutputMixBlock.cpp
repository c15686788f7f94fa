#include "OutputMixBlock.h"

#include <algorithm>
#include <iterator>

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

    constexpr int32_t levelD = 3, levelE = 4;
}

OutputMixBlock::OutputMixBlock() noexcept
{
    for (auto& in : inputs)
        in.clear (&silent.record);
}

int32_t OutputMixBlock::allocate (float rate, int32_t size) noexcept
{
    resetStage (size);
    for (auto& in : inputs)
        in.clear (&silent.record);
    for (auto& m : mods)
        m = {};
    for (int32_t i = 0; i < 5; ++i)
        current[i] = target[i] = 1.0f;
    for (int32_t m = 0; m < 3; ++m)
    {
        std::fill (std::begin (mixer[m]), std::end (mixer[m]), 0.0f);
        hadSignal[m] = 0;
    }
    amplitudeEnabled = 1;
    setSampleRate (rate);
    return 0;
}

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

float OutputMixBlock::getValue (int32_t index) const noexcept
{
    const int32_t slot = valueSlot (index);
    return slot >= 0 ? current[slot] : 0.0f;
}

// A new note takes the set amounts and the current pans and levels at once.
void OutputMixBlock::setGate (int32_t on) noexcept
{
    if (gate == 0 && on != 0)
    {
        for (auto& in : inputs)
            takeSetAmounts (in);
        for (int32_t i = 0; i < 5; ++i)
            current[i] = target[i] * gainScale;
        combineModulation();
    }
    else if (gate != 0 && on == 0)
    {
        out.clear();
    }
    gate = on;
}

ModInput* OutputMixBlock::input (int32_t port) noexcept
{
    return (port >= 0 && port < 7) ? &inputs[port] : nullptr;
}

void OutputMixBlock::combineModulation() noexcept
{
    const bool mult = multiplicative != 0;
    for (int32_t m = 0; m < 3; ++m)
        mods[m].combine (inputs[panAModIn + m], mult, coef2ms, blockSize);
    if (amplitudeEnabled != 0)
        mods[3].combine (inputs[amplitudeIn], mult, coef2ms, blockSize);
    else
        mods[3].connected = 0;
}

void OutputMixBlock::processBlock() noexcept
{
    if (activity.active == 0 || gate == 0 || enabled == 0)
    {
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            for (auto& h : hadSignal)
                h = 0;
            out.clear();
            std::fill (std::begin (mods[0].buffer), std::end (mods[0].buffer), 0.0f);
        }
        return;
    }

    combineModulation();

    for (int32_t i = 0; i < 5; ++i)
        current[i] = flushTiny (current[i] + (target[i] * gainScale - current[i]) * coef10msBlock);

    bool anyMixer = false;
    for (int32_t m = 0; m < 3; ++m)
    {
        auto& in = inputs[vcf1In + m];
        float* buffer = mixer[m];

        if (in.isEmpty())
        {
            if (hadSignal[m] != 0)
                std::fill (buffer, buffer + engineBlockSize, 0.0f);
            hadSignal[m] = 0;
            continue;
        }

        for (int32_t s = 0; s < in.count; ++s)
            mixSource (buffer, in.slots[s].source, glideAmount (in.slots[s], coef10msBlock), s == 0, blockSize);

        const float gain = current[m];
        if (mods[m].connected != 0)
            for (int32_t i = 0; i < blockSize; ++i)
                buffer[i] *= gain * mods[m].buffer[i];
        else
            for (int32_t i = 0; i < blockSize; ++i)
                buffer[i] *= gain;
        hadSignal[m] = 1;

        for (int32_t i = 0; i < blockSize; ++i)
            out.buffer[i] = anyMixer ? out.buffer[i] + buffer[i] : buffer[i];
        anyMixer = true;
    }

    if (! anyMixer)
    {
        out.clear();
        return;
    }

    if (mods[3].connected != 0)
    {
        const float d = current[levelD], e = current[levelE];
        for (int32_t i = 0; i < blockSize; ++i)
            out.buffer[i] *= d * mods[3].buffer[i] * e;
    }
}
