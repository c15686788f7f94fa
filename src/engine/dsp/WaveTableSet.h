#pragma once

#include <cstdint>
#include <memory>

// Band-limited single-cycle tables, one per harmonic budget, in order of
// falling budget and rising topFreq. Built once per process and only read.
struct WaveTableSet
{
    static constexpr int32_t maxTables = 64;
    static constexpr int32_t maxLength = 32768;

    struct Table
    {
        double topFreq = 0.0;          // play this table for increments below this (cycles per sample)
        int32_t harmonics = 0;         // highest harmonic it holds
        const float* samples = nullptr; // length samples plus a guard equal to the first
        int32_t length = 0;
    };

    enum class Shape { sawtooth, square, triangle, sine };

    // Builds the set by inverse Fourier synthesis: the first table holds
    // every harmonic below baseLength / 2, each next one int(H x factor).
    // Rich tables are longer than baseLength, so that reading them by linear
    // interpolation folds almost nothing.
    WaveTableSet (Shape shape, int32_t baseLength, float factor);

    // The table for an increment: the first whose topFreq exceeds it, or the
    // last. The search walks from a hint (the table chosen before), so a
    // gliding increment costs a step or two.
    int32_t findTable (double increment, int32_t hint = 0) const noexcept
    {
        int32_t i = hint > 0 && hint < count ? hint : 0;
        while (i > 0 && increment < tables[i - 1].topFreq)
            --i;
        while (i < count - 1 && increment >= tables[i].topFreq)
            ++i;
        return i;
    }

    Table tables[maxTables];
    int32_t count = 0;

private:
    std::unique_ptr<float[]> storage;
};
