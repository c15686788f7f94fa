#pragma once

#include "Generator.h"

#include <cstdint>

namespace stk
{
// A sine read by linear interpolation from one process-wide table of 2048
// points plus a guard point. Registers with its context so that its pitch in
// Hz survives a rate change (unless the context ignores rate changes).
class SineWave : public Generator
{
public:
    static constexpr uint32_t tableLength = 2048;

    explicit SineWave (DSPContext* c);
    ~SineWave() override;

    void setFrequency (double hz) noexcept;
    double getRate() const noexcept { return rate; }

    void reset() noexcept { time = 0.0; }

    double process() noexcept
    {
        if (! (time >= 0.0 && time < (double) tableLength))
            wrapTime();

        index = (uint32_t) time;
        fraction = time - (double) index;
        const double a = table[index];
        const double output = a + fraction * (table[index + 1] - a);
        lastOutput[0] = output;
        time += rate;
        return output;
    }

    FrameBuffer& process (FrameBuffer& frames, uint32_t channel) override;
    void onSampleRateChanged (double newRate, double oldRate) override;

    // The shared table, built on first use (thread-safe).
    static const FrameBuffer& getTable();

private:
    void wrapTime() noexcept;

    const double* table;
    double time = 0.0;
    double rate = 1.0;
    uint32_t index = 0;
    double fraction = 0.0;
};
} // namespace stk
