#pragma once

#include "WaveTableSet.h"

#include <cstddef>

// The process-wide tables the oscillators read: built on first use (the
// construction is thread-safe) and shared by every oscillator of every instance.
struct WaveTableBank
{
    WaveTableSet sawtooth { WaveTableSet::Shape::sawtooth, 2048, 0.9f };
    WaveTableSet triangle { WaveTableSet::Shape::triangle, 2048, 0.9f };
    WaveTableSet sine { WaveTableSet::Shape::sine, 256, 0.5f };

    static const WaveTableBank& get();

    // Bytes of sample storage held by the bank.
    static size_t getMemorySize();
};
