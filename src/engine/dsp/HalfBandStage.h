#pragma once

#include <array>
#include <cmath>

// A Kaiser-windowed half-band lowpass for one factor of two, two channels at
// once, used in one direction: decimate takes two frames and gives one,
// interpolate takes one and gives two. Its taps at even offsets are zero, so
// a step folds halfLength coefficient pairs over the last 2 * halfLength
// frames of one phase. The delay is 2 * halfLength - 1 samples at the higher
// rate either way.
template <int halfLength>
class HalfBandStage
{
    static_assert (halfLength > 1);

public:
    explicit HalfBandStage (double beta) noexcept
    {
        auto besselI0 = [] (double x)
        {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 64 && term > 1.0e-20 * sum; ++k)
            {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        const double span = 2.0 * halfLength;
        for (int k = 0; k < halfLength; ++k)
        {
            const double n = 2.0 * k + 1.0;
            const double taper = besselI0 (beta * std::sqrt (1.0 - (n / span) * (n / span))) / besselI0 (beta);
            const double x = 0.5 * pi * n;
            coefficients[(size_t) k] = 0.5 * std::sin (x) / x * taper;
        }
        reset();
    }

    void reset() noexcept
    {
        window.fill (0.0);
        centre.fill (0.0);
        position = 0;
        centrePosition = 0;
    }

    // True while every frame it holds is zero.
    bool isClear() const noexcept
    {
        for (double v : window)
            if (v != 0.0)
                return false;
        for (double v : centre)
            if (v != 0.0)
                return false;
        return true;
    }

    // earlier then later frame in, one frame out at half the rate.
    void decimate (const double* earlier, const double* later, double* out) noexcept
    {
        // The earlier phase reaches the output through the centre tap only,
        // halfLength - 1 frames late.
        double* c = &centre[(size_t) (2 * centrePosition)];
        const double centreL = c[0], centreR = c[1];
        c[0] = earlier[0];
        c[1] = earlier[1];
        if (++centrePosition == centreLength)
            centrePosition = 0;
        push (later);
        fold (out);
        out[0] += 0.5 * centreL;
        out[1] += 0.5 * centreR;
    }

    // One frame in, two frames out at twice the rate.
    void interpolate (const double* in, double* first, double* second) noexcept
    {
        push (in);
        fold (first);
        first[0] *= 2.0;
        first[1] *= 2.0;
        const double* w = &window[(size_t) (2 * (position + halfLength))];
        second[0] = w[0];
        second[1] = w[1];
    }

private:
    static constexpr double pi = 3.141592653589793;
    static constexpr int length = 2 * halfLength;
    static constexpr int centreLength = halfLength - 1;

    // Written twice, so the last `length` frames always lie in one run.
    void push (const double* frame) noexcept
    {
        double* a = &window[(size_t) (2 * position)];
        double* b = &window[(size_t) (2 * (position + length))];
        a[0] = b[0] = frame[0];
        a[1] = b[1] = frame[1];
        if (++position == length)
            position = 0;
    }

    // Oldest to newest frame of the run: w[0] .. w[length - 1].
    void fold (double* out) const noexcept
    {
        const double* w = &window[(size_t) (2 * position)];
        double l = 0.0, r = 0.0;
        for (int k = 0; k < halfLength; ++k)
        {
            const double c = coefficients[(size_t) k];
            l += c * (w[2 * (halfLength + k)] + w[2 * (halfLength - 1 - k)]);
            r += c * (w[2 * (halfLength + k) + 1] + w[2 * (halfLength - 1 - k) + 1]);
        }
        out[0] = l;
        out[1] = r;
    }

    std::array<double, (size_t) halfLength> coefficients {};
    std::array<double, (size_t) (4 * length)> window {};
    std::array<double, (size_t) (2 * centreLength)> centre {};
    int position = 0, centrePosition = 0;
};
