#pragma once

#include "BlockPorts.h"

#include <cstddef>

// A voice block that only holds connections and settings: no render step,
// and nothing reads its output, which stays a zeroed buffer so a reader is
// always safe. Input ports are numbered 0 .. PortCount - 1.
template <int32_t PortCount>
class PassiveBlock
{
public:
    PassiveBlock() noexcept
    {
        for (auto& in : inputs)
            in.clear (&silent.record);
    }

    int32_t connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
    {
        auto* in = input (port);
        return in != nullptr ? in->connect (sourceId, source, kind, add) : 0;
    }

    void disconnect (int32_t port, uint32_t sourceId) noexcept
    {
        if (auto* in = input (port))
            in->disconnect (sourceId);
    }

    void setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
    {
        if (auto* in = input (port))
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
        return (port >= 0 && port < PortCount) ? &inputs[(std::size_t) port] : nullptr;
    }

    const PortRecord& peekOutput() const noexcept { return out.record; }
    int32_t getUseCount() const noexcept { return useCount; }
    bool isActive() const noexcept { return activity.active != 0; }

protected:
    ModInput* input (int32_t port) noexcept { return (port >= 0 && port < PortCount) ? &inputs[(std::size_t) port] : nullptr; }

    ModInput inputs[(std::size_t) PortCount];
    OutputPort out;
    int32_t useCount = 0;
    BlockActivity activity;
    SilentRecord silent;
};
