/*
 * Measures rendered signals in the time and frequency domains, makes test sines and saves signals
 * for listening. The octave levels are built on the power spectrum, which windows one frame and
 * transforms it. Phase delay and single-frequency amplitude skip the transform and correlate with
 * a sine and a cosine instead, which suits one known frequency. The functions share no state.
 */
#include "Signal.h"

#include "engine/dsp/RadixFft.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>

namespace vimbo::test
{
double rms (const double* x, size_t n)
{
    // An empty signal counts as silence; the division below would give NaN.
    if (n == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += x[i] * x[i];
    return std::sqrt (sum / (double) n);
}

double peakAbs (const double* x, size_t n)
{
    // A comparison with NaN is false, so std::max keeps p and NaN samples don't show in the peak;
    // use allFinite to find them.
    double p = 0.0;
    for (size_t i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

size_t peakIndex (const double* x, size_t n)
{
    // An empty signal also gives 0, which is then no valid index.
    size_t peak = 0;
    for (size_t i = 1; i < n; ++i)
        if (std::abs (x[i]) > std::abs (x[peak]))
            peak = i;
    return peak;
}

double phaseDelay (const double* x, size_t n, int64_t start, double cyclesPerSample)
{
    // y = a sin (w t - phi): sum y sin (w t) ~ a cos phi, sum y cos (w t) ~ -a sin phi
    const double w = juce::MathConstants<double>::twoPi * cyclesPerSample;
    double s = 0.0, c = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        // Counts from start, so the phase refers to the whole signal's time and not to the stretch
        // measured.
        const double t = (double) (start + (int64_t) i);
        s += x[i] * std::sin (w * t);
        c += x[i] * std::cos (w * t);
    }
    // The angle lies within half a turn, so the delay is only known to within half a period either
    // way: at 0.01 cycles per sample a delay of 60 samples reads as -40. The frequency must not be
    // zero.
    return std::atan2 (-c, s) / w;
}

bool allFinite (const std::vector<double>& x)
{
    return std::all_of (x.begin(), x.end(), [] (double v) { return std::isfinite (v); });
}

std::vector<double> sine (double frequency, double sampleRate, size_t n, double amplitude)
{
    std::vector<double> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = amplitude * std::sin (2.0 * 3.141592653589793 * frequency * (double) i / sampleRate);
    return x;
}

double Spectrum::powerAround (double hz, size_t halfWidth) const
{
    const size_t centre = binOf (hz);
    double sum = 0.0;
    // Stops at bin 0, because the unsigned subtraction would wrap: centre 2 with half width 4 sums
    // bins 0 to 6.
    for (size_t b = centre > halfWidth ? centre - halfWidth : 0; b <= centre + halfWidth && b < power.size(); ++b)
        sum += power[b];
    return sum;
}

double Spectrum::totalPower() const
{
    double sum = 0.0;
    for (double p : power)
        sum += p;
    return sum;
}

Spectrum powerSpectrum (const std::vector<double>& x, double sampleRate, size_t fftSize)
{
    Spectrum s;
    s.size = fftSize;
    s.binHz = sampleRate / (double) fftSize;

    const RadixFft fft (fftSize);
    std::vector<std::complex<double>> work (fftSize);
    const double twoPi = 2.0 * 3.141592653589793;
    for (size_t i = 0; i < fftSize; ++i)
    {
        const double t = (double) i / (double) fftSize;
        // The weights add up to 1 in the middle of the frame and to 0.00006 at its start. Dividing
        // by fftSize, not fftSize - 1, makes the window periodic.
        const double w = 0.35875 - 0.48829 * std::cos (twoPi * t) + 0.14128 * std::cos (2 * twoPi * t)
                         - 0.01168 * std::cos (3 * twoPi * t);
        // A short signal is padded with zeros, and samples past fftSize are ignored.
        work[i] = i < x.size() ? x[i] * w : 0.0;
    }
    fft.forward (work);

    // The input is real, so the upper half would mirror the lower: a size of 1024 leaves 513 bins.
    s.power.resize (fftSize / 2 + 1);
    for (size_t b = 0; b < s.power.size(); ++b)
        s.power[b] = std::norm (work[b]);
    return s;
}

std::vector<double> octaveBandLevels (const std::vector<double>& x, size_t start, size_t n, double sampleRate,
                                      size_t fftSize)
{
    std::vector<double> power (std::size (octaveCentres), 0.0);
    const size_t end = std::min (x.size(), start + n);
    // Only full frames are used, so a shorter tail is dropped. If none fits, the powers stay 0 and
    // powerToDb gives -3000 dB.
    for (size_t from = start; from + fftSize <= end; from += fftSize / 2)
    {
        const auto s = powerSpectrum (std::vector<double> (x.begin() + (std::ptrdiff_t) from,
                                                           x.begin() + (std::ptrdiff_t) (from + fftSize)),
                                      sampleRate, fftSize);
        for (size_t band = 0; band < power.size(); ++band)
        {
            const double low = octaveCentres[band] / std::sqrt (2.0), high = octaveCentres[band] * std::sqrt (2.0);
            // The lower edge is included and the upper is not, as neighbouring bands share an
            // edge. With 46.875 Hz bins the 1 kHz band (707 to 1414 Hz) takes bins 16 to 30. A
            // band beyond the spectrum gets nothing.
            for (size_t b = (size_t) std::ceil (low / s.binHz); b < s.power.size() && (double) b * s.binHz < high; ++b)
                power[band] += s.power[b];
        }
    }
    for (auto& p : power)
        p = powerToDb (p);
    return power;
}

double amplitudeAt (const std::vector<double>& x, size_t start, double hz, double sampleRate)
{
    // Whole cycles only: 1000 samples of 440 Hz at 48 kHz hold 9.17 cycles, so 9 are used, or 982
    // samples. The std::min keeps a start past the end from wrapping the unsigned subtraction.
    const double cycles = std::floor ((double) (x.size() - std::min (start, x.size())) * hz / sampleRate);
    const auto n = (size_t) std::llround (cycles * sampleRate / hz);
    // Less than one full cycle is too short to measure.
    if (n == 0)
        return 0.0;

    double s = 0.0, c = 0.0;
    const double w = 2.0 * 3.141592653589793 * hz / sampleRate;
    for (size_t i = 0; i < n; ++i)
    {
        const double v = x[start + i];
        s += v * std::sin (w * (double) i);
        c += v * std::cos (w * (double) i);
    }
    // A sine of amplitude A correlates to A * n / 2, hence the factor 2 / n. Joining both sums
    // makes the phase irrelevant.
    return 2.0 * std::sqrt (s * s + c * c) / (double) n;
}

void writeWav (const juce::File& file, const std::vector<double>& x, double sampleRate)
{
    // The output stream would otherwise append to an existing file.
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
    if (stream == nullptr)
        return;

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, 1, 32, {}, 0));
    if (writer == nullptr)
        return;
    // The writer owns the stream once it exists. Releasing it earlier would leak it when no writer
    // is made; not releasing it would delete it twice.
    stream.release();

    juce::AudioBuffer<float> buffer (1, (int) x.size());
    for (size_t i = 0; i < x.size(); ++i)
        buffer.setSample (0, (int) i, (float) x[i]);
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}
} // namespace vimbo::test
