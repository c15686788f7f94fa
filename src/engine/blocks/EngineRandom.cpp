/*
 * Steps two logistic maps through one shared retry loop and numbers noise instances from a
 * counter, with all three states held in atomics.
 */
#include "EngineRandom.h"

#include <atomic>

namespace
{
    std::atomic<double> voiceState { 0.2 };
    std::atomic<double> lfoState { 0.2 };
    std::atomic<int32_t> noiseInstances { 0 };

    template <typename Step>
    double advance (std::atomic<double>& state, Step step) noexcept
    {
        double current = state.load (std::memory_order_relaxed);
        double next = step (current);
        // A failed exchange reloads current, so next is recomputed from it; step may run several
        // times and must have no side effects.
        while (! state.compare_exchange_weak (current, next, std::memory_order_relaxed))
            next = step (current);
        return next;
    }
}

double EngineRandom::nextVoiceValue() noexcept
{
    return advance (voiceState, [] (double x)
    {
        x = 3.99996 * x * (1.0 - x);
        // 0 is a fixed point and 1 maps to 0, so either would stall the sequence.
        if (x < 1e-13) x = 1e-13;
        if (x > 0.9999999999999) x = 0.9999999999999;
        return x;
    });
}

double EngineRandom::nextLfoStart() noexcept
{
    return advance (lfoState, [] (double x)
    {
        x = (double) 3.996f * x * (1.0 - x);
        if (x == 0.0) x = 1e-6;
        else if (x == 1.0) x = 0.999999;
        return x;
    });
}

int32_t EngineRandom::nextNoiseInstance() noexcept
{
    // fetch_add returns the old count, hence the + 1.
    return noiseInstances.fetch_add (1, std::memory_order_relaxed) + 1;
}

void EngineRandom::resetForTesting() noexcept
{
    voiceState.store (0.2);
    lfoState.store (0.2);
    noiseInstances.store (0);
}
