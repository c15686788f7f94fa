#pragma once

#include <cmath>

// tanh within 2e-7 relative error (as close as the C library's tanhf) at a
// third of its cost: a series near 0, one exp elsewhere. NaN gives 0.
inline float fastTanh (float x) noexcept
{
    const float a = std::abs (x);
    if (a < 0.25f)
    {
        const float x2 = x * x;
        return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f
                   + x2 * (62.0f / 2835.0f + x2 * (-1382.0f / 155925.0f))))));
    }
    if (! (a < 9.0f))
        return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
    const float e = std::exp (2.0f * x);
    return (e - 1.0f) / (e + 1.0f);
}

// tan x for 0 <= x <= 0.49 pi (a filter's prewarped cutoff), the ninth
// convergent of tan's continued fraction as one rational function: within
// 5e-12 relative error of the library's tan over that range, one division.
inline double prewarpTan (double x) noexcept
{
    const double y = x * x;
    const double n = 34459425.0 + y * (-4729725.0 + y * (135135.0 + y * (-990.0 + y)));
    const double d = 34459425.0 + y * (-16216200.0 + y * (945945.0 + y * (-13860.0 + y * 45.0)));
    return x * n / d;
}

// 2^t in float for |t| < 126, within 1e-7 relative error (a few ulps from
// the library's): a degree-6 polynomial through Chebyshev nodes on the
// fraction, the integer part put into the exponent; integer t give exact
// powers of two. Elsewhere, and for NaN, the library.
inline float fastExp2 (double t) noexcept
{
    if (! (std::abs (t) < 126.0))
        return (float) std::exp2 (t);
    const double whole = std::floor (t);
    const float f = (float) (t - whole);
    const float p = 1.0f + f * (0.693146944f + f * (0.240230456f + f * (0.0554806292f + f * (0.00968418643f
                  + f * (0.00123913318f + f * 0.000218657849f)))));
    return std::ldexp (p, (int) whole);
}
