#include "WaveTableSet.h"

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

    struct Entry
    {
        int32_t harmonics;
        int32_t length;
        double topFreq;
    };

    // Budgets fall by the factor; topFreq x budget stays 0.5.
    std::vector<Entry> plan (int32_t baseLength, float factor, bool oversample)
    {
        std::vector<Entry> entries;
        int32_t h = baseLength / 2;
        double topFreq = 1.0 / (2.0 * h);
        while (h > 0 && (int32_t) entries.size() < WaveTableSet::maxTables)
        {
            entries.push_back ({ h, oversample ? lengthFor (h, baseLength) : baseLength, topFreq });
            const int32_t next = (int32_t) ((float) h * factor);
            if (next <= 0)
                break;
            topFreq *= (float) ((double) h / (double) next);
            h = next;
        }
        return entries;
    }
}

WaveTableSet::WaveTableSet (Shape shape, int32_t baseLength, float factor)
{
    // A pure sine has nothing for the interpolation to fold.
    const auto entries = plan (baseLength, factor, shape != Shape::sine);
    size_t total = 0;
    for (const auto& e : entries)
        total += (size_t) e.length + 1;
    storage.reset (new float[total]);

    const int32_t highestHarmonic = baseLength / 2 - 1;
    float scale = 0.0f;
    float* samples = storage.get();
    std::vector<Complex> work;
    std::unique_ptr<RadixFft> fft;

    // Harmonics 1 .. H at k and their negatives at length - k: the transform
    // is i x (-2 sum c_k sin (2 pi k n / length)). Two tables of one length
    // share a transform, the second one entered times i: it comes out as
    // minus the real part.
    for (size_t t = 0; t < entries.size();)
    {
        const int32_t length = entries[t].length;
        const bool paired = t + 1 < entries.size() && entries[t + 1].length == length;
        if (fft == nullptr || fft->getSize() != (size_t) length)
            fft = std::make_unique<RadixFft> ((size_t) length);

        work.assign ((size_t) length, Complex());
        for (size_t p = 0; p < (paired ? 2u : 1u); ++p)
        {
            const Complex unit = p == 0 ? Complex (1.0, 0.0) : Complex (0.0, 1.0);
            for (int32_t k = 1; k <= std::min (entries[t + p].harmonics, highestHarmonic); ++k)
            {
                const double c = coefficientFor (shape, k);
                work[(size_t) k] += c * unit;
                work[(size_t) (length - k)] -= c * unit;
            }
        }
        fft->forward (work);

        for (size_t p = 0; p < (paired ? 2u : 1u); ++p)
        {
            auto value = [&] (size_t i) { return p == 0 ? work[i].imag() : -work[i].real(); };

            // Every table shares the fullest table's scale.
            if (scale == 0.0f)
            {
                double peak = 0.0;
                for (size_t i = 0; i < (size_t) length; ++i)
                    peak = std::max (peak, std::abs (value (i)));
                scale = (float) (0.999 / peak);
            }

            for (int32_t i = 0; i < length; ++i)
                samples[i] = (float) (value ((size_t) i) * scale);
            samples[length] = samples[0];

            tables[count] = { entries[t + p].topFreq, entries[t + p].harmonics, samples, length };
            ++count;
            samples += length + 1;
        }
        t += paired ? 2 : 1;
    }
}
