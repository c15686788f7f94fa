#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstddef>
#include <vector>

// Measurements on rendered signals for the tests.
namespace vimbo::test
{
double rms (const double* x, size_t n);
inline double rms (const std::vector<double>& x) { return rms (x.data(), x.size()); }
double peakAbs (const double* x, size_t n);
inline double peakAbs (const std::vector<double>& x) { return peakAbs (x.data(), x.size()); }
inline double toDb (double amplitude) { return 20.0 * std::log10 (std::max (amplitude, 1e-300)); }
inline double powerToDb (double power) { return 10.0 * std::log10 (std::max (power, 1e-300)); }
bool allFinite (const std::vector<double>& x);

// Index of the sample with the largest magnitude (the first of equals).
size_t peakIndex (const double* x, size_t n);

// Delay in samples of a sine of the given frequency (cycles per sample)
// against sin (2 pi f (start + i)), measured over a stretch of whole periods.
double phaseDelay (const double* x, size_t n, int64_t start, double cyclesPerSample);

std::vector<double> sine (double frequency, double sampleRate, size_t n, double amplitude = 1.0);

// Power spectrum of the first power-of-two frames of x, Blackman-Harris
// windowed (sidelobes below -92 dB), bins 0 .. size / 2.
struct Spectrum
{
    std::vector<double> power;
    double binHz = 0.0;
    size_t size = 0;

    size_t binOf (double hz) const { return (size_t) std::lround (hz / binHz); }
    double powerAround (double hz, size_t halfWidth) const;
    double totalPower() const;
};
Spectrum powerSpectrum (const std::vector<double>& x, double sampleRate, size_t fftSize);

// Power in dB of each octave band 125 Hz .. 16 kHz (from centre / sqrt 2 to
// centre * sqrt 2) of x[start .. start + n), from power spectra of fftSize
// frames averaged over half-overlapping stretches.
constexpr double octaveCentres[] = { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0 };
std::vector<double> octaveBandLevels (const std::vector<double>& x, size_t start, size_t n, double sampleRate,
                                      size_t fftSize);

// Amplitude of the component at hz in x[start..], by correlation with a sine
// and a cosine over a whole number of cycles (harmonics and noise drop out).
double amplitudeAt (const std::vector<double>& x, size_t start, double hz, double sampleRate);

// Writes a mono 32-bit float WAV, for listening to what a test renders.
void writeWav (const juce::File& file, const std::vector<double>& x, double sampleRate);
} // namespace vimbo::test
