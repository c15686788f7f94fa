/*
 * Steps a two-pole low-pass whose feedback loop is solved in closed form, with no added sample of
 * delay. setParams works out the products that process then applies to each sample.
 */
#include "SallenKeyFilter.h"
#include "FastMath.h"

#include <algorithm>

namespace
{
    // 8 tanh (u / 8): a soft limit at +-8.
    float sat (float u) noexcept { return 8.0f * fastTanh (u * 0.125f); }
}

SallenKeyFilter::SallenKeyFilter (stk::DSPContext* c) noexcept : VCFilter (c), cutoff ((float) (0.49 * rate())) {}

void SallenKeyFilter::reset()
{
    s1 = s2 = 0.0f;
    cutoff = (float) (0.49 * rate());
}

void SallenKeyFilter::setParams (double cutoffHz, double resonance)
{
    const double r = rate();
    // Staying below half the rate keeps the tangent finite and positive.
    cutoff = (float) clampCutoff (cutoffHz, 20.0, 0.49 * r);
    g = (float) std::tan (pi * (double) cutoff / r);
    k = (float) (2.0 * finiteOr (resonance, 0.0));

    // (1 + g)^2 - k g reaches 0 at k = 4 and g = 1: keep it positive.
    a = 1.0f / std::max ((1.0f + g) * (1.0f + g) - k * g, 1e-3f);
    ak = a * k;
    ap = a * (1.0f + g);
    apg = a * (1.0f + g) * g;
    ag = a * g;
    agg = a * g * g;
}

float SallenKeyFilter::process (float x)
{
    lastInput = x;
    // Together band and low satisfy (1 + g) band = s1 + g x + k low and (1 + g) low = s2 + g band.
    band = s2 * ak + s1 * ap + x * apg;
    low = s1 * ag + s2 * ap + x * agg;
    s1 = sat (2.0f * (band - low * k) - s1);
    s2 = sat (2.0f * low - s2);
    return low;
}
