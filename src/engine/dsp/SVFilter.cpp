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
    double n, e;   // g = tan (pi cutoff / r) = n / e
    prewarpTanParts (cutoff * (pi / r), n, e);
    k = 2.0 - 2.0 * finiteOr (resonance, 0.0);

    // a1 = 1 / d, a2 = g / d, a3 = g^2 / d for d = (k + g) g + 1, over one
    // division: d e^2 = n (k e + n) + e^2. At the lowest damping (resonance
    // 2) and a quarter of the rate d reaches 0: it is kept at least 1e-3.
    const double ee = e * e;
    const double p = std::max (n * (k * e + n) + ee, 1e-3 * ee);
    const double inverse = 1.0 / p;
    a1 = ee * inverse;
    a2 = e * n * inverse;
    a3 = n * n * inverse;
}
