#pragma once

#include <cstdint>

// How block outputs reach block inputs: every output is a PortRecord over a
// buffer of one internal block; every input is a ModInput, a fixed list of
// slots that each point at a source record with an amount. Nothing here
// allocates, so connecting and disconnecting may run on the audio thread.

struct PortRecord
{
    // Record types (the first word a reader tests).
    static constexpr int32_t signalType = 3;
    static constexpr int32_t syncType = 4;   // buffer of int32 restart marks, see syncBuffer

    // How a reader takes the buffer.
    static constexpr int32_t perSample = 1;  // every sample
    static constexpr int32_t perBlock = 2;   // only the first value

    // Polarity.
    static constexpr int32_t noPolarity = 0;
    static constexpr int32_t unipolar = 1;
    static constexpr int32_t bipolar = 2;

    int32_t type = signalType;
    int32_t kind = perSample;
    int32_t polarity = noPolarity;
    float* buffer = nullptr;          // one internal block of values
    int32_t* syncBuffer = nullptr;    // sync records only: 1 where the cycle wrapped
    float phaseIncrement = 0.0f;      // sync records only: the source's phase step
    int32_t useCount = 0;

    // The first value, or 0 when the record has no buffer.
    float firstValue() const noexcept { return buffer != nullptr ? buffer[0] : 0.0f; }
};

struct ModSlot
{
    uint32_t sourceId = 0xffffffffu;   // output id the slot listens to (-1 when empty)
    const PortRecord* source = nullptr;
    float amount = 0.0f;
    float smoothedAmount = 0.0f;       // for inputs that glide towards amount
    uint32_t sourceKind = 0;           // 0, 1 or 2: how the reading block shapes the value
    uint32_t addFlag = 0;
};

// The largest number of routes the engine connects to one input is 18 (the
// VCO1 pitch list: keyboard, pitch bend, exponential FM, seven matrix tune
// routes and eight master tune routes). Raise this if a new route can land on
// a list that is already full.
inline constexpr int32_t maxModConnections = 18;

// One slot more than the live connections: a connect into a full list lands
// in the spare slot, which no reader looks at, and the next connect replaces it.
inline constexpr int32_t modSlotCount = maxModConnections + 1;

struct ModInput
{
    int32_t count = 0;
    ModSlot slots[modSlotCount];

    // Empties the list; every slot then reads the given silent record.
    void clear (const PortRecord* silent) noexcept
    {
        count = 0;
        for (auto& slot : slots)
            slot = ModSlot { 0xffffffffu, silent, 0.0f, 0.0f, 0, 0 };
    }

    // Appends a connection with amount 0. Returns 1 when the list was full
    // (the connection is then not heard), else 0. A null source is ignored:
    // readers never test the record pointer.
    int32_t connect (uint32_t sourceId, const PortRecord* source, uint32_t sourceKind, uint32_t addFlag) noexcept
    {
        if (source == nullptr)
            return 0;
        if (count < 0 || count > maxModConnections)
            count = maxModConnections;

        slots[count] = ModSlot { sourceId, source, 0.0f, 0.0f, sourceKind, addFlag };

        if (++count > maxModConnections)
        {
            count = maxModConnections;
            return 1;
        }
        return 0;
    }

    // Sets the amount of every slot listening to sourceId, live or not, so a
    // list keeps the amount even for a connection it could not hold.
    void setAmount (uint32_t sourceId, float amount) noexcept
    {
        for (auto& slot : slots)
            if (slot.sourceId == sourceId)
                slot.amount = amount;
    }

    // Removes every live slot listening to sourceId, closing the gap.
    // Returns the number removed.
    int32_t disconnect (uint32_t sourceId) noexcept
    {
        int32_t kept = 0;
        const int32_t live = count;

        for (int32_t i = 0; i < live; ++i)
        {
            if (slots[i].sourceId == sourceId)
                continue;
            if (kept != i)
                slots[kept] = slots[i];
            ++kept;
        }

        count = kept;
        return live - kept;
    }

    bool isEmpty() const noexcept { return count <= 0; }
};
