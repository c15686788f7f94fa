#pragma once

// One of the noise generator's filters: a second-order low-pass or high-pass
// in the trapezoidal state-variable form. In steady state it is the bilinear
// transform (s = (z - 1) / (k (z + 1))) of 1 / (s^2 / w^2 + s / (w q) + 1),
// or of the high-pass s^2 / w^2 over the same, for g = w k. Its states are
// its two integrators', so a cutoff or Q that jumps between two blocks
// changes the sound without the ringing far above full scale that a direct
// form's history gives under new coefficients.
class NoiseFilter
{
public:
    enum Mode { lowPass, highPass };

    void setCoefficients (double g, double q) noexcept
    {
        damping = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + damping));
        a2 = g * a1;
        a3 = g * a2;
    }

    template <Mode mode>
    double process (double x) noexcept
    {
        const double v3 = x - s2;
        const double v1 = a1 * s1 + a2 * v3;
        const double v2 = s2 + a2 * s1 + a3 * v3;
        s1 = 2.0 * v1 - s1;
        s2 = 2.0 * v2 - s2;
        return mode == highPass ? x - damping * v1 - v2 : v2;
    }

    void clearState() noexcept { s1 = s2 = 0.0; }

    // The coefficients and the integrator states (the packed steps of two
    // voices side by side read and write them).
    double a1 = 1.0, a2 = 0.0, a3 = 0.0, damping = 1.0;
    double s1 = 0.0, s2 = 0.0;
};
