#include "WaveTables.h"

#include "RadixFft.h"

#include <cmath>
#include <vector>

namespace
{
    using Complex = std::complex<double>;

    double coefficientFor (WaveTableSet::Shape shape, int32_t k)
    {
        switch (shape)
        {
            case WaveTableSet::Shape::sawtooth: return 1.0 / k;
            case WaveTableSet::Shape::square:   return (k & 1) != 0 ? 1.0 / k : 0.0;
            case WaveTableSet::Shape::triangle:
                // -1 for k = 1, then alternating: +1 for 3, -1 for 5, ...
                if ((k & 1) == 0)
                    return 0.0;
                return (((k - 1) / 2) & 1) != 0 ? 1.0 / ((double) k * k) : -1.0 / ((double) k * k);
            case WaveTableSet::Shape::sine:     return k == 1 ? 1.0 : 0.0;
        }
        return 0.0;
    }

    // Tables are read by linear interpolation, whose images of harmonic k of
    // a table of length L fall as (k / L)^2. A rich table therefore gets more
    // points than its harmonics need: at least 150 x H^0.75 keeps the images
    // about 90 dB below the signal (2048 points suffice below 33 harmonics).
    int32_t lengthFor (int32_t harmonics, int32_t baseLength)
    {
        const double wanted = 150.0 * std::pow ((double) harmonics, 0.75);
        int32_t length = baseLength;
        while (length < WaveTableSet::maxLength && (double) length < wanted)
            length *= 2;
        return length;
    }

    struct Plan
    {
        int32_t count = 0;
        size_t samples = 0;
    };

    Plan plan (int32_t baseLength, float factor, bool oversample)
    {
        Plan p;
        for (int32_t h = baseLength / 2; h > 0 && p.count < WaveTableSet::maxTables; ++p.count)
        {
            p.samples += (size_t) (oversample ? lengthFor (h, baseLength) : baseLength) + 1;
            h = (int32_t) ((float) h * factor);
        }
        return p;
    }
}

WaveTableSet::WaveTableSet (Shape shape, int32_t baseLength, float factor)
{
    // A pure sine has nothing for the interpolation to fold.
    const bool oversample = shape != Shape::sine;
    storage.reset (new float[plan (baseLength, factor, oversample).samples]);

    const int32_t highestHarmonic = baseLength / 2 - 1;
    int32_t h = baseLength / 2;
    double topFreq = 1.0 / (2.0 * h);
    float scale = 0.0f;
    float* samples = storage.get();
    std::vector<Complex> work;

    while (h > 0 && count < maxTables)
    {
        const int32_t length = oversample ? lengthFor (h, baseLength) : baseLength;
        const RadixFft fft ((size_t) length);

        // Harmonics 1 .. H at k and their negatives at length - k: the
        // imaginary part of the transform is -2 sum c_k sin (2 pi k n / length).
        work.assign ((size_t) length, Complex());
        for (int32_t k = 1; k <= std::min (h, highestHarmonic); ++k)
        {
            const double c = coefficientFor (shape, k);
            work[(size_t) k] = c;
            work[(size_t) (length - k)] = -c;
        }
        fft.forward (work);

        if (scale == 0.0f)
        {
            double peak = 0.0;
            for (const auto& v : work)
                peak = std::max (peak, std::abs (v.imag()));
            scale = (float) (0.999 / peak);
        }

        for (int32_t i = 0; i < length; ++i)
            samples[i] = (float) (work[(size_t) i].imag() * scale);
        samples[length] = samples[0];

        tables[count] = { topFreq, h, samples, length };
        ++count;
        samples += length + 1;

        const int32_t next = (int32_t) ((float) h * factor);
        if (next <= 0)
            break;
        topFreq *= (float) ((double) h / (double) next);
        h = next;
    }
}

const WaveTableBank& WaveTableBank::get()
{
    static const WaveTableBank bank;
    return bank;
}

size_t WaveTableBank::getMemorySize()
{
    const auto& b = get();
    size_t bytes = 0;
    for (const auto* set : { &b.sawtooth, &b.triangle, &b.sine })
        for (int32_t i = 0; i < set->count; ++i)
            bytes += (size_t) (set->tables[i].length + 1) * sizeof (float);
    return bytes;
}
