/*
 * Keeps the resampler's state consistent around the per-frame push, deliver and pop calls: a
 * changed factor clears everything, since pending and queued frames are laid out per factor.
 */
#include "TankResampler.h"

void TankResampler::setFactor (int32_t f) noexcept
{
    const int32_t valid = validFactor (f);
    if (valid != factor)
    {
        factor = valid;
        reset();
    }
}

void TankResampler::reset() noexcept
{
    innerDown.reset();
    innerUp.reset();
    outerDown.reset();
    outerUp.reset();
    phase = 0;
    // With phase 0, pops before the first deliver read zeros and wrap to slot 0 as it arrives.
    next = 1;
    for (auto* frame : { pending[0], pending[1], queue[0], queue[1], queue[2], queue[3] })
        frame[0] = frame[1] = 0.0;
}

double TankResampler::latencyFor (int32_t f) noexcept
{
    // Each stage delays by 2 * halfLength - 1 samples of its higher rate,
    // once down and once up.
    const double inner = (2.0 * innerHalfLength - 1.0) / 2.0;
    const double outer = (2.0 * outerHalfLength - 1.0) / 4.0;
    // Factor 2 gives 2 * 15.5 = 31 tank frames, factor 4 gives 2 * (15.5 + 2.25) = 35.5.
    return 2.0 * (f == 4 ? inner + outer : inner);
}

bool TankResampler::isClear() const noexcept
{
    for (const auto* frame : { pending[0], pending[1], queue[0], queue[1], queue[2], queue[3] })
        if (frame[0] != 0.0 || frame[1] != 0.0)
            return false;
    return innerDown.isClear() && innerUp.isClear() && (factor != 4 || (outerDown.isClear() && outerUp.isClear()));
}
