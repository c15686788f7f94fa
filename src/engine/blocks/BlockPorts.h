#pragma once

#include "EngineConstants.h"
#include "PortModel.h"

#include <cstdint>

// Building pieces every voice block shares: an output with its own buffer of
// one internal block, the silent record empty slots point at, and the use
// bookkeeping that decides whether a block renders.

struct OutputPort
{
    PortRecord record;
    float buffer[engineBlockSize] {};

    OutputPort (int32_t kind = PortRecord::perSample, int32_t polarity = PortRecord::noPolarity) noexcept
    {
        record.kind = kind;
        record.polarity = polarity;
        record.buffer = buffer;
    }

    OutputPort (const OutputPort&) = delete;
    OutputPort& operator= (const OutputPort&) = delete;

    void fill (float value) noexcept
    {
        for (auto& s : buffer)
            s = value;
    }

    void clear() noexcept { fill (0.0f); }
};

struct SilentRecord
{
    PortRecord record;
    float buffer[engineBlockSize] {};

    SilentRecord() noexcept { record.buffer = buffer; }
    SilentRecord (const SilentRecord&) = delete;
    SilentRecord& operator= (const SilentRecord&) = delete;
};

struct BlockActivity
{
    int32_t active = 0;
    int32_t resetPending = 0;
    int32_t useTotal = 0;

    // An output of the block was taken: count it and wake the block.
    void take (int32_t& portCount) noexcept
    {
        ++portCount;
        ++useTotal;
        active = 1;
        resetPending = 1;
    }

    // An output was given back; neither count goes below 0, and the block
    // sleeps once nothing of it is in use.
    void give (int32_t& portCount) noexcept
    {
        if (portCount > 0)
        {
            --portCount;
            --useTotal;
        }
        if (useTotal < 1)
        {
            useTotal = 0;
            active = 0;
        }
    }
};

// Sum of amount x first value over the live slots of a list.
inline float sumFirstValues (const ModInput& input) noexcept
{
    float sum = 0.0f;
    for (int32_t i = 0; i < input.count; ++i)
        sum += input.slots[i].amount * input.slots[i].source->firstValue();
    return sum;
}

// Sum of the first values alone (control inputs: gate, trigger, kill).
inline float sumFirstValuesUnweighted (const ModInput& input) noexcept
{
    float sum = 0.0f;
    for (int32_t i = 0; i < input.count; ++i)
        sum += input.slots[i].source->firstValue();
    return sum;
}
