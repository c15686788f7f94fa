#pragma once

#include "VCFilter.h"

// Nonlinear four-pole ladders solved without a unit delay in the feedback
// path (the nonlinear gains are taken at the previous state).
class FourPoleLadder : public VCFilter
{
public:
    void reset() override;

    double getCutoff() const noexcept { return cutoff; }
    double getFeedback() const noexcept { return feedback; }

protected:
    explicit FourPoleLadder (stk::DSPContext* c) noexcept;

    // The cutoff clamped to [lower, share x rate] and its tan-warped gain.
    void setCutoff (double hz, double lower, double share) noexcept;

    // A rational approximation of tanh (u) / u: the stages' nonlinear gains.
    static double tanhRatio (double u) noexcept
    {
        const double u2 = u * u;
        return ((u2 + 105.0) * u2 + 945.0) / ((15.0 * u2 + 420.0) * u2 + 945.0);
    }

    double previousInput = 0.0, s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double feedback = 0.0, g = 0.0, cutoff;
};
