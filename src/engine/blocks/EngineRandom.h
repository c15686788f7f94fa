#pragma once

#include <cstdint>

// Process-wide random sequences shared by every engine of the process. Each
// draw advances one logistic map by one step; the draws are atomic, so two
// instances built on two threads at once still see one well-defined sequence.
namespace EngineRandom
{
    // The voices' map (x = 3.99996 x (1 - x), clamped to [1e-13, 0.9999999999999]),
    // 0.2 when the program is loaded.
    double nextVoiceValue() noexcept;

    // The LFO blocks' start phases (x = 3.996f x (1 - x); 0 becomes 1e-6 and
    // exactly 1 becomes 0.999999), 0.2 when the program is loaded.
    double nextLfoStart() noexcept;

    // The noise generators' instance counter: returns the new count.
    int32_t nextNoiseInstance() noexcept;

    // Tests only: put the sequences back to their load-time state.
    void resetForTesting() noexcept;
}
