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

    explicit Random15 (uint32_t seed = 1) noexcept : state (seed) {}

    void seed (uint32_t s) noexcept { state = s; }

    int32_t next() noexcept
    {
        state = state * 1103515245u + 12345u;
        return (int32_t) ((state >> 16) & 0x7FFFu);
    }

private:
    uint32_t state;
};
} // namespace stk
