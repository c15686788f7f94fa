#pragma once

#include "PassiveBlock.h"

// Passive voice block whose one input (port 0) keeps a single connection:
// a later connect replaces the one it holds.
class VoiceBlockM9 : public PassiveBlock<1>
{
public:
    int32_t connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
    {
        if (port != 0)
            return 0;
        inputs[0].slots[0] = ModSlot { sourceId, source, 0.0f, 0.0f, kind, add };
        const bool wasFull = inputs[0].count >= 1;
        inputs[0].count = 1;
        return wasFull ? 1 : 0;
    }
};
