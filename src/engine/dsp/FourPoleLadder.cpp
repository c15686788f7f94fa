/*
 * Clears the ladder's state and turns a cutoff into g: at a rate of 48000 and share 0.49, 30000 Hz
 * is held to 23520 Hz.
 */
#include "FourPoleLadder.h"

FourPoleLadder::FourPoleLadder (stk::DSPContext* c) noexcept : VCFilter (c), cutoff (0.49 * rate()) {}

void FourPoleLadder::reset()
{
    previousInput = s0 = s1 = s2 = s3 = feedback = g = 0.0;
    cutoff = 0.49 * rate();
}

void FourPoleLadder::setCutoff (double hz, double lower, double share) noexcept
{
    const double r = rate();
    cutoff = clampCutoff (hz, lower, share * r);
    g = std::tan (pi * cutoff / r);
}
