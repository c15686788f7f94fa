/*
 * Mixes up to three signal inputs into one output buffer, each with its own gliding gain and
 * optional pan modulation, and scales the sum by an amplitude. setValue only moves targets;
 * setGate jumps to them at the start of a note, and processBlock glides towards them once per
 * block. For each connected signal processBlock fills in a Pass, and mixPass runs the loop variant
 * that fits it. The passes build on each other in the output buffer, so their order matters.
 */
#include "OutputMixBlock.h"

#include <algorithm>
#include <iterator>

namespace
{
    // Packs the indices 0, 1, 2, 6, 7 into slots 0 to 4. Any other index gives -1, which setValue
    // ignores and the getters answer with 0.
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
    for (auto& m : mixer)
        std::fill (std::begin (m), std::end (m), 0.0f);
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
    // Only a change between off and on acts; a repeated note-on while the gate is open does not
    // restart the glides.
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
        // processBlock no longer writes the output once the gate is closed, so the last block
        // would otherwise stay in the buffer for its readers.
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
        // The buffers are cleared once per pending reset, so an idle block costs almost nothing
        // afterwards.
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            out.clear();
            std::fill (std::begin (mods[0].buffer), std::end (mods[0].buffer), 0.0f);
        }
        return;
    }

    combineModulation();

    // One step per block. With a coefficient of 0.25, a value going from 1 to 0 passes 0.75 and
    // then 0.5625. It nears 0 without landing on it, hence flushTiny. This runs before the return
    // for missing signals, so gains keep moving without input.
    for (int32_t i = 0; i < 5; ++i)
        current[i] = flushTiny (current[i] + (target[i] * gainScale - current[i]) * coef10msBlock);

    // The last mixer with signals takes the amplitude stage in its pass.
    int32_t lastMixer = -1;
    for (int32_t m = 0; m < 3; ++m)
        if (! inputs[vcf1In + m].isEmpty())
            lastMixer = m;

    if (lastMixer < 0)
    {
        out.clear();
        return;
    }

    const bool amplitude = mods[3].connected != 0;
    // Not the same as m == 0: with only VCF2 connected, the pass for m = 1 is both first and last,
    // so it overwrites the old output and also takes the amplitude.
    bool first = true;
    for (int32_t m = 0; m <= lastMixer; ++m)
    {
        auto& in = inputs[vcf1In + m];
        if (in.isEmpty())
            continue;

        // A lone per-sample source is read where it is; a longer list is
        // mixed into the mixer's buffer first.
        const auto* src = in.slots[0].source;
        // The block's own output is excluded because the passes write to it while reading the
        // signal, and mixPassWith promises the compiler that the two do not overlap.
        const bool lone = in.count == 1 && src != nullptr && src->buffer != nullptr
                          && src->kind != PortRecord::perBlock && src->buffer != out.buffer;
        Pass pass;
        if (lone)
        {
            pass.signal = src->buffer;
            pass.amount = glideAmount (in.slots[0], coef10msBlock);
        }
        else
        {
            // The amounts are applied here, so pass.amount stays 1. The mixer still holds the
            // previous block, which is why the first source is flagged.
            for (int32_t s = 0; s < in.count; ++s)
                mixSource (mixer[m], in.slots[s].source, glideAmount (in.slots[s], coef10msBlock), s == 0, blockSize);
            pass.signal = mixer[m];
        }
        pass.gain = current[m];
        pass.pan = mods[m].connected != 0 ? mods[m].buffer : nullptr;
        pass.level = amplitude && m == lastMixer ? mods[3].buffer : nullptr;
        mixPass (pass, lone, first);
        first = false;
    }
}

// One mixer into the output, per sample: the signal (times its amount for a
// lone source), times the gain (times the pan modulation), added to the
// output (written, for the first mixer), then for the last mixer times
// level D, the amplitude and level E: the products and sums of mixing the
// mixer's buffer, scaling it, adding it up and scaling the sum in turn.
template <bool scaled, bool panned, bool first, bool levelled>
void OutputMixBlock::mixPassWith (const Pass& p) noexcept
{
    const float* __restrict x = p.signal;
    const float* __restrict pan = p.pan;
    const float* __restrict level = p.level;
    float* __restrict y = out.buffer;
    const float a = p.amount, gain = p.gain, d = current[levelD], e = current[levelE];

    for (int32_t i = 0; i < blockSize; ++i)
    {
        float t = scaled ? a * x[i] : x[i];
        t *= panned ? gain * pan[i] : gain;
        float o = first ? t : y[i] + t;
        // Scales everything summed so far, so it belongs in the last pass only. With y = 0.1, t =
        // 0.2, D and E at 1 and an amplitude of 0.5, the result is 0.15.
        if (levelled)
            o *= d * level[i] * e;
        y[i] = o;
    }
}

void OutputMixBlock::mixPass (const Pass& p, bool scaled, bool first) noexcept
{
    using Fn = void (OutputMixBlock::*) (const Pass&) noexcept;
    // The order must match the bits of index below: scaled 8, panned 4, first 2, levelled 1. A
    // lone source without pan that is both first and last gives 8 + 2 + 1 = 11, the entry <true,
    // false, true, true>. The choice is made once per pass, not per sample.
    static constexpr Fn passes[16] = {
        &OutputMixBlock::mixPassWith<false, false, false, false>, &OutputMixBlock::mixPassWith<false, false, false, true>,
        &OutputMixBlock::mixPassWith<false, false, true, false>,  &OutputMixBlock::mixPassWith<false, false, true, true>,
        &OutputMixBlock::mixPassWith<false, true, false, false>,  &OutputMixBlock::mixPassWith<false, true, false, true>,
        &OutputMixBlock::mixPassWith<false, true, true, false>,   &OutputMixBlock::mixPassWith<false, true, true, true>,
        &OutputMixBlock::mixPassWith<true, false, false, false>,  &OutputMixBlock::mixPassWith<true, false, false, true>,
        &OutputMixBlock::mixPassWith<true, false, true, false>,   &OutputMixBlock::mixPassWith<true, false, true, true>,
        &OutputMixBlock::mixPassWith<true, true, false, false>,   &OutputMixBlock::mixPassWith<true, true, false, true>,
        &OutputMixBlock::mixPassWith<true, true, true, false>,    &OutputMixBlock::mixPassWith<true, true, true, true> };
    const int index = (scaled ? 8 : 0) | (p.pan != nullptr ? 4 : 0) | (first ? 2 : 0) | (p.level != nullptr ? 1 : 0);
    (this->*passes[index]) (p);
}
