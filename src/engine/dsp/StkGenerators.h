#pragma once

#include "Random15.h"
#include "StkContext.h"

namespace stk
{
// Base of the generators: a mono last output.
class Generator : public DSPClient
{
public:
    explicit Generator (DSPContext* c);
    ~Generator() override = default;

    virtual FrameBuffer& process (FrameBuffer& frames, uint32_t channel) = 0;

    double getLastOutput() const noexcept { return lastOutput[0]; }

protected:
    FrameBuffer lastOutput { 1, 1 };
};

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

// White noise in [-1, 1) from a private 15-bit generator. Seed 0 takes the
// calendar time.
class Noise : public Generator
{
public:
    Noise (DSPContext* c, uint32_t seed);
    ~Noise() override = default;

    double process() noexcept
    {
        const int32_t r = random.next();
        const double output = (double) (r + r) * 3.0517578125e-05 - 1.0;
        lastOutput[0] = output;
        return output;
    }

    FrameBuffer& process (FrameBuffer& frames, uint32_t channel) override;

    void seed (uint32_t s) noexcept { random.seed (s); }

private:
    Random15 random;
};
} // namespace stk
