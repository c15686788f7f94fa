#include "SVFilter.h"
SVFilter::SVFilter (stk::DSPContext* c) noexcept : VCFilter (c), cutoff (0.49 * rate()) {}

void SVFilter::reset()
{
    s1 = s2 = 0.0;
    cutoff = 0.49 * rate();
    lastCutoffArgument = -1.0;
}

void SVFilter::updateCoefficients (double cutoffHz, double resonance, double r) noexcept
{
    lastCutoffArgument = cutoffHz;
    lastResonanceArgument = resonance;
    lastRate = r;
    ++coefficientUpdates;

    cutoff = clampCutoff (cutoffHz, 20.0, 0.49 * r);
    g = prewarpTan (cutoff * pi / r);
    k = 2.0 - 2.0 * finiteOr (resonance, 0.0);

    // At the lowest damping (resonance 2) and a quarter of the rate the
    // denominator reaches 0: keep it positive.
    const double d = std::max ((k + g) * g + 1.0, 1e-3);
    a1 = 1.0 / d;
    a2 = a1 * g;
    a3 = a2 * g;
}
