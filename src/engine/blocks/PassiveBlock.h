#pragma once

#include "BlockPorts.h"

#include <cstddef>

// A voice block that only holds connections and settings: no render step,
// and nothing reads its output, which stays a zeroed buffer so a reader is
// always safe. Input ports are numbered 0 .. PortCount - 1.
template <int32_t PortCount>
class PassiveBlock : public SingleOutputBlock<PassiveBlock<PortCount>>
{
public:
    PassiveBlock() noexcept
    {
        for (auto& in : inputs)
            in.clear (&silent.record);
    }

    bool isActive() const noexcept { return this->activity.active != 0; }

protected:
    friend class SingleOutputBlock<PassiveBlock>;
    ModInput* input (int32_t port) noexcept { return (port >= 0 && port < PortCount) ? &inputs[(std::size_t) port] : nullptr; }

    ModInput inputs[(std::size_t) PortCount];
    SilentRecord silent;
};
