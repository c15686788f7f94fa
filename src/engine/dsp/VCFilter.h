#pragma once

#include "DSPClient.h"

#include <cmath>

// A filter model of the four-block filter: a lowpass main output, and for
// the models that have them the highpass, bandpass and notch values left by
// the last process call (0 otherwise). Models read the rate from the context
// on every setParams and do not register with it.
class VCFilter : public stk::DSPClient
{
public:
    explicit VCFilter (stk::DSPContext* c) noexcept : stk::DSPClient (c) {}
    ~VCFilter() override = default;

    virtual void reset() = 0;
    virtual void setParams (double cutoff, double resonance) = 0;
    virtual float process (float input) = 0;
    virtual float highpassOut() const { return 0.0f; }
    virtual float bandpassOut() const { return 0.0f; }
    virtual float notchOut() const { return 0.0f; }

protected:
    static constexpr double pi = 3.141592653589793;

    double rate() const noexcept { return (double) (float) context->getSampleRate(); }

    // Above hi gives hi, otherwise below lo (or NaN) gives lo.
    static double clampCutoff (double c, double lo, double hi) noexcept
    {
        if (c > hi)
            return hi;
        return c >= lo ? c : lo;
    }

    static double finiteOr (double v, double fallback) noexcept { return std::isfinite (v) ? v : fallback; }
};
