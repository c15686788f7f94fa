#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// First-order sections at a rate whose magnitude follows that of OnePoleLP
// and OnePoleHP at a whole multiple of it (a plate's tank run below the rate
// it was voiced at). The lowpass takes a zero besides its pole, fitted to
// the power at DC, a sixth of the rate and 0.3125 of it of the one-pole and
// of the lines after it that read between samples along a straight line at
// the multiple: within 0.1 dB from DC to a third of the rate (16 kHz at
// 48 kHz) for cutoffs from 500 Hz up. The highpass keeps its pole and takes
// a gain. A few dozen flops and one exp per cutoff; no allocation.
class OnePoleMatch
{
public:
    // y = (1 - pole - zero) x + zero x[-1] + pole y[-1].
    struct Lowpass
    {
        float pole, zero;
    };

    // The power that straight-line reads take off at the match points.
    struct Loss
    {
        double power[2] { 1.0, 1.0 };
    };

    // The spread f (1 - f) of a delay's fraction f (in samples at the
    // multiple); a line swept over every fraction spreads 1/6 on average.
    static double spreadOf (double delay) noexcept
    {
        const double f = delay - std::floor (delay);
        return f * (1.0 - f);
    }
    static constexpr double sweptSpread = 1.0 / 6.0;

    // Through lines of these spreads in a row.
    template <typename Spreads>
    Loss lossThrough (const Spreads& spreads) const noexcept
    {
        Loss loss;
        for (double q : spreads)
            for (int i = 0; i < 2; ++i)
                loss.power[i] *= 1.0 - 2.0 * q * (1.0 - cosAtEngine[i]);
        return loss;
    }

    void prepare (double newRate, int32_t multiple) noexcept
    {
        rate = newRate;
        engineRate = newRate * (double) multiple;
        for (int i = 0; i < 2; ++i)
        {
            const double w = twoPi * matchPoints[i];
            cosAtRate[i] = std::cos (w);
            cosAtEngine[i] = std::cos (w / (double) multiple);
        }
    }

    // The one-pole at hz followed by lines with this loss.
    Lowpass lowpass (double hz, const Loss& after) const noexcept
    {
        const double a = std::exp (-twoPi * hz / engineRate);
        const double c1 = cosAtRate[0], c2 = cosAtRate[1];
        const double t1 = lowpassPower (a, cosAtEngine[0]) * after.power[0];
        const double t2 = lowpassPower (a, cosAtEngine[1]) * after.power[1];

        // The fitted power (A + B c) / (1 + D c) of c = cos w, unity at DC.
        const double det = (t1 * c1 - 1.0) * (c2 - 1.0) - (t2 * c2 - 1.0) * (c1 - 1.0);
        const double b = ((t1 * c1 - 1.0) * (t2 - 1.0) - (t1 - 1.0) * (t2 * c2 - 1.0)) / det;
        const double d = ((c1 - 1.0) * (t2 - 1.0) - (c2 - 1.0) * (t1 - 1.0)) / det;
        const double sum = 1.0 - b + d;
        if (! (std::abs (d) < 1.0))
            return { (float) std::exp (-twoPi * hz / rate), 0.0f };

        // D = -2 p / (1 + p^2); the zero from the power at Nyquist (at most a
        // zero there).
        const double pole = -d / (1.0 + std::sqrt (1.0 - d * d));
        const double difference = std::sqrt (std::max (0.0, (sum - b) * (1.0 + pole * pole)));
        return { (float) pole, (float) (0.5 * (1.0 - pole - difference)) };
    }

    // The gain after a OnePoleHP whose coefficient is poleAtRate.
    double highpassGain (double hz, float poleAtRate) const noexcept
    {
        const double a = std::exp (-twoPi * hz / engineRate);
        return std::sqrt (highpassPower (a, cosAtEngine[0]) / highpassPower ((double) poleAtRate, cosAtRate[0]));
    }

private:
    static constexpr double twoPi = 6.283185307179586;
    static constexpr double matchPoints[2] = { 1.0 / 6.0, 0.3125 };   // of the rate

    static double lowpassPower (double a, double c) noexcept { return (1.0 - a) * (1.0 - a) / (1.0 + a * a - 2.0 * a * c); }
    static double highpassPower (double a, double c) noexcept { return a * a * (2.0 - 2.0 * c) / (1.0 + a * a - 2.0 * a * c); }

    double rate = 48000.0, engineRate = 48000.0;
    double cosAtRate[2] { 0.5, 0.5 }, cosAtEngine[2] { 0.5, 0.5 };
};
