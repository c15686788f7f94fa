#pragma once

#include "Generator.h"
#include "Random15.h"

#include <cstdint>

namespace stk
{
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
