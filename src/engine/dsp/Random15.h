#pragma once

#include <cstdint>

namespace stk
{
// A private 15-bit generator (0..32767, uniform) for the parts that need
// random values per sample: no shared state, no lock, reproducible from its
// seed.
class Random15
{
public:
    static constexpr int32_t maxValue = 32767;
    static constexpr uint32_t multiplier = 1103515245u, increment = 12345u;

    explicit Random15 (uint32_t seed = 1) noexcept : state (seed) {}

    void seed (uint32_t s) noexcept { state = s; }
    uint32_t getState() const noexcept { return state; }

    int32_t next() noexcept
    {
        state = state * multiplier + increment;
        return (int32_t) ((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state;
};
} // namespace stk
