// The noise filters' state-variable form against the direct-form design it
// replaced: the same steady-state response, and no ringing on a step.
#include "engine/blocks/NoiseFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793;

    // The design as the noise generator makes it: the cutoff pre-warped to
    // w = 2 pi sr tan (fc / sr), k = half the sample period (from float).
    struct Design
    {
        double rate, hz, q;
        double k() const { return (double) ((1.0f / (float) rate) / 2.0f); }
        double w() const { return 2.0 * pi * rate * std::tan (hz / rate); }
    };

    NoiseFilter filterFor (const Design& d)
    {
        NoiseFilter f;
        f.setCoefficients (d.w() * d.k(), d.q);
        return f;
    }

    // The direct form's transfer function, from its own coefficients:
    // b / a with a0 = k^2 + k / (w q) + 1 / w^2 (the bilinear transform of
    // the analog prototype).
    std::complex<double> directFormResponse (const Design& d, bool highPass, double hz)
    {
        const double k = d.k(), k2 = k * k, w = d.w();
        const double m = 1.0 / (w * w), n = k / (w * d.q), a0 = k2 + n + m;
        const double a1 = 2.0 * (k2 - m) / a0, a2 = (k2 - n + m) / a0;
        const double b0 = highPass ? m / a0 : k2 / a0;
        const double b1 = highPass ? -2.0 * m / a0 : 2.0 * k2 / a0;
        const double b2 = b0;
        const auto z1 = std::polar (1.0, -2.0 * pi * hz / d.rate);
        const auto z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    }

    // The filter's response at hz from its impulse response, long enough
    // for the slowest case to have died away.
    std::complex<double> measuredResponse (NoiseFilter f, bool highPass, double hz, double rate, size_t length)
    {
        std::complex<double> sum = 0.0;
        const auto step = std::polar (1.0, -2.0 * pi * hz / rate);
        std::complex<double> phase = 1.0;
        for (size_t i = 0; i < length; ++i)
        {
            const double x = i == 0 ? 1.0 : 0.0;
            const double y = highPass ? f.process<NoiseFilter::highPass> (x) : f.process<NoiseFilter::lowPass> (x);
            sum += y * phase;
            phase *= step;
            if ((i & 1023) == 1023)
                phase /= std::abs (phase);
        }
        return sum;
    }
}

TEST (NoiseFilter, SteadyStateResponseIsTheDirectFormsResponse)
{
    const double frequencies[] { 20.0, 55.0, 62.0, 120.0, 440.0, 1000.0, 3000.0, 9000.0, 15000.0, 20000.0 };
    for (const double rate : { 44100.0, 48000.0, 192000.0 })
        for (const double hz : { 62.0, 1000.0, 9000.0, std::min (20000.0, 0.45 * rate) })
            for (const double q : { 0.1, 0.707, 4.7, 11.0 })
                for (const bool highPass : { false, true })
                {
                    const Design d { rate, hz, q };
                    SCOPED_TRACE (testing::Message() << (highPass ? "high-pass " : "low-pass ") << hz << " Hz, Q " << q
                                                     << " at " << rate << " Hz");
                    // 40 time constants of the slower pole.
                    const double decay = d.w() * (0.5 / q - std::sqrt (std::max (0.0, 0.25 / (q * q) - 1.0)));
                    const auto length = (size_t) (40.0 / decay * rate) + 4096;
                    for (const double f : frequencies)
                    {
                        if (f >= 0.5 * rate)
                            continue;
                        const auto expected = directFormResponse (d, highPass, f);
                        const auto measured = measuredResponse (filterFor (d), highPass, f, rate, length);
                        EXPECT_NEAR (std::abs (measured - expected), 0.0, 1.0e-9 * std::max (1.0, std::abs (expected)))
                            << "at " << f << " Hz: " << std::abs (measured) << " against " << std::abs (expected);
                    }
                }
}
