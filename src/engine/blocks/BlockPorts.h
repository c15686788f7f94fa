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

// The port plumbing of a block with one output: its use count and activity,
// and connections to the input list Derived::input (port) names (null for a
// port it does not have; Derived befriends this class to let it call it).
template <typename Derived>
class SingleOutputBlock
{
public:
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
        return const_cast<SingleOutputBlock*> (this)->inputAt (port);
    }

    const PortRecord& peekOutput() const noexcept { return out.record; }
    int32_t getUseCount() const noexcept { return useCount; }

protected:
    explicit SingleOutputBlock (int32_t polarity = PortRecord::noPolarity) noexcept : out (PortRecord::perSample, polarity) {}

    OutputPort out;
    int32_t useCount = 0;
    BlockActivity activity;

private:
    ModInput* inputAt (int32_t port) noexcept { return static_cast<Derived*> (this)->input (port); }
};
