/*
 * Builds the shared bank on first use and totals its sample storage; asking for the size also
 * triggers the build.
 */
#include "WaveTableBank.h"

#include <initializer_list>

const WaveTableBank& WaveTableBank::get()
{
    static const WaveTableBank bank;
    return bank;
}

size_t WaveTableBank::getMemorySize()
{
    const auto& b = get();
    size_t bytes = 0;
    for (const auto* set : { &b.sawtooth, &b.triangle, &b.sine })
        for (int32_t i = 0; i < set->count; ++i)
            bytes += (size_t) (set->tables[i].length + 1) * sizeof (float);
    return bytes;
}
