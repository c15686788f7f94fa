/*
 * Keeps the states, coefficients and last node values of a filter stepped one sample at a time.
 */
#pragma once

#include "VCFilter.h"

// Two-pole Sallen-Key lowpass in single precision with soft-limited states.
class SallenKeyFilter : public VCFilter
{
public:
    explicit SallenKeyFilter (stk::DSPContext* c) noexcept;
    void reset() override;
    void setParams (double cutoff, double resonance) override;
    float process (float input) override;

    float getCutoff() const noexcept { return cutoff; }

private:
    float cutoff;
    float s1 = 0.0f, s2 = 0.0f;
    float g = 0.0f, k = 0.0f;
    // All 0 until setParams runs, so process returns 0 for finite input before then.
    float a = 0.0f, ak = 0.0f, ap = 0.0f, apg = 0.0f, ag = 0.0f, agg = 0.0f;
    float lastInput = 0.0f, band = 0.0f, low = 0.0f;
};
