#pragma once

// The arithmetic behind the shape displays, kept apart from drawing so each
// mapping can be checked on its own: the oscillator scope's morphing shape,
// the envelope outline, the noise spectrum's per-point level and the filter
// response scope's Q and vertical mapping.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vimbo::scopes
{
    //==========================================================================
    // Oscillator and LFO scope.

    constexpr int historySize = 500;    // random-mode history, oldest first
    constexpr int minRandomSteps = 20;
    constexpr float twoPi = 6.2831855f;

    // Blend points of the morph: saw, square, triangle, sine.
    constexpr float morphSquare = 0.33f;
    constexpr float morphTriangle = 0.66f;

    // Cycles across the width; even a standing shape shows a quarter cycle.
    inline float oscopeCycles (float speed) noexcept
    {
        return std::max (2.0f * speed, 0.25f);
    }

    // Value in -1..1 of the shape at phase 0..1.
    inline float oscopeShape (float phase, float morph, float width) noexcept
    {
        const float p = phase;
        const float square = p < width ? 1.0f : -1.0f;
        const float saw = 2.0f * p - 1.0f;
        const float triangle = p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;

        if (morph <= 0.0f)
            return saw;
        if (morph < morphSquare)
            return saw + (square - saw) * (morph / 0.33f);
        if (morph < morphTriangle)
            return square + (triangle - square) * ((morph - 0.33f) / 0.33f);

        const float sine = std::sin (twoPi * p);
        if (morph < 1.0f)
            return triangle + (sine - triangle) * ((morph - 0.66f) / 0.33999997f);
        return sine;
    }

    // Steps shown in random mode: one per cycle, within 20..500.
    inline int randomStepCount (float speed) noexcept
    {
        const float cycles = std::ceil (oscopeCycles (std::isfinite (speed) ? speed : 0.0f));
        return (int) std::clamp (cycles, (float) minRandomSteps, (float) historySize);
    }

    //==========================================================================
    // Envelope scope: parameter values (milliseconds, sustain 0..1) to display
    // units 0..1, and the outline's corners.

    inline float envelopeDisplayTime (float value, float minimum, float span) noexcept
    {
        return std::pow (std::clamp ((value - minimum) / span, 0.0f, 1.0f), 0.4f);
    }

    struct EnvelopeDisplay
    {
        float attack = 0.1f, decay = 0.2f, sustain = 0.7f, release = 0.2f;
    };

    inline EnvelopeDisplay envelopeDisplay (float attackMs, float decayMs, float sustain, float releaseMs) noexcept
    {
        return { envelopeDisplayTime (attackMs, 0.05f, 9999.95f),
                 envelopeDisplayTime (decayMs, 1.0f, 19999.0f),
                 std::clamp (sustain, 0.0f, 1.0f),
                 envelopeDisplayTime (releaseMs, 1.0f, 19999.0f) };
    }

    constexpr float minSegment = 0.05f;     // share weight of the shortest time segment
    constexpr float sustainSegment = 0.25f; // fixed share weight of the sustain plateau

    struct EnvelopeOutline
    {
        float x1, x2, x3;        // ends of attack, decay and sustain
        float top, bottom, sustainY;
    };

    inline EnvelopeOutline envelopeOutline (const EnvelopeDisplay& e, float w, float h) noexcept
    {
        const float a = std::max (e.attack, minSegment);
        const float d = std::max (e.decay, minSegment);
        const float r = std::max (e.release, minSegment);
        const float total = a + d + sustainSegment + r;

        EnvelopeOutline o {};
        o.x1 = a / total * w;
        o.x2 = o.x1 + d / total * w;
        o.x3 = o.x2 + sustainSegment / total * w;
        o.top = 0.05f * h;
        o.bottom = 0.95f * h;
        o.sustainY = (1.0f - e.sustain) * (o.bottom - o.top) + o.top;
        return o;
    }

    //==========================================================================
    // Noise scope.

    constexpr int noisePoints = 180;
    constexpr int numNoiseTypes = 4;
    constexpr float noiseFloorDb = -60.0f;
    constexpr float noiseCeilingDb = 12.0f;
    constexpr float spikeChance = 0.06f;    // type 3: chance per point and tick
    constexpr float spikeShare = 0.6f;      // of the type's jitter

    struct NoiseType
    {
        const char* name;
        std::uint32_t argb;
        float jitterDb;     // full width of the random jitter
        float smoothing;    // share of the way to the target per tick
    };

    constexpr NoiseType noiseTypes[numNoiseTypes] {
        { "WHITE", 0xffffffff, 8.0f, 0.45f },
        { "PINK", 0xffffc0cb, 5.0f, 0.35f },
        { "ETHER", 0xff90ee90, 2.5f, 0.15f },
        { "FRAY", 0xffff0000, 12.0f, 0.55f },
    };

    inline int clampNoiseType (int type) noexcept { return std::clamp (type, 0, numNoiseTypes - 1); }

    // Point 0 is 20 Hz, point 179 is 20 kHz, denser towards the bottom.
    inline float noisePointFrequency (int point) noexcept
    {
        return 20.0f * std::pow (10.0f, 3.0f * std::sqrt ((float) point / (float) (noisePoints - 1)));
    }

    inline float noiseTilt (int type, float frequency) noexcept
    {
        switch (type)
        {
            case 1: return std::sqrt (20.0f / frequency);
            case 2: return 20.0f / frequency;
            case 3:
            {
                const float lg = std::log10 (frequency);
                const float low = lg - std::log10 (400.0f), high = lg - std::log10 (5000.0f);
                return std::clamp (0.65f + 0.35f * std::exp (-4.5f * low * low) + 0.25f * std::exp (-3.5f * high * high),
                                   0.0f, 1.0f);
            }
            default: return 1.0f;
        }
    }

    // Second-order magnitude at ratio r = f / corner; the high-pass adds r^2.
    inline float lowPassMagnitude (float frequency, float corner, float q) noexcept
    {
        const float r = frequency / corner;
        const float d = std::sqrt ((1.0f - r * r) * (1.0f - r * r) + (r / q) * (r / q));
        return d > 1.0e-6f ? 1.0f / d : 0.0f;
    }

    inline float highPassMagnitude (float frequency, float corner, float q) noexcept
    {
        const float r = frequency / corner;
        return r * r * lowPassMagnitude (frequency, corner, q);
    }

    struct NoiseSettings
    {
        int type = 0;
        float lowPassHz = 20000.0f;
        float highPassHz = 20.0f;
        float lowPassQ = 0.707f;
        float highPassQ = 0.707f;
        float level = 0.8f;
    };

    // The level in dB the settings give at a frequency, before jitter.
    inline float noiseLevelDb (const NoiseSettings& s, float f) noexcept
    {
        const float m = lowPassMagnitude (f, s.lowPassHz, s.lowPassQ) * noiseTilt (s.type, f)
                        * highPassMagnitude (f, s.highPassHz, s.highPassQ) * s.level;
        return m > 0.00001f ? 20.0f * std::log10 (m) : noiseFloorDb;
    }

    inline float noisePointDb (const NoiseSettings& s, int point) noexcept
    {
        return noiseLevelDb (s, noisePointFrequency (point));
    }

    // -60 dB on the baseline at 0.95 h, +12 dB 70 % of the way up to 0.05 h.
    inline float noiseCurveY (float db, float h) noexcept
    {
        const float bottom = 0.95f * h;
        const float v = std::clamp (db, noiseFloorDb, noiseCeilingDb);
        return bottom - ((v + 60.0f) / 72.0f) * (bottom - 0.05f * h) * 0.7f;
    }

    //==========================================================================
    // Filter response scope.

    constexpr double responseSampleRate = 96000.0;
    constexpr double responseLowHz = 5.0;
    constexpr double responseHighHz = 48000.0;
    constexpr double responseFloorDb = -100.0;
    constexpr double responseRangeDb = 24.0;   // the band spans -24..+24 dB

    // 0.1..6.0; for the notch (type 3) more resonance means a lower Q.
    inline float responseQ (int type, float resonance) noexcept
    {
        const float r = std::clamp (resonance, 0.0f, 1.0f);
        return (type == 3 ? 1.0f - r : r) * 5.9f + 0.1f;
    }

    inline double responseFrequency (int column, int width) noexcept
    {
        const double lo = std::log10 (responseLowHz), hi = std::log10 (responseHighHz);
        return std::pow (10.0, lo + (double) column / (double) width * (hi - lo));
    }

    inline double magnitudeToDb (double magnitude) noexcept
    {
        if (! (magnitude > 0.0))
            return responseFloorDb;
        return std::max (20.0 * std::log10 (magnitude), responseFloorDb);
    }

    // The margin is taken from the width and applied at top and bottom.
    struct ResponseBand
    {
        int margin;
        float top, bottom;
    };

    inline ResponseBand responseBand (int w, int h) noexcept
    {
        const int m = (int) (0.05f * (float) w);
        return { m, (float) m, (float) (m + std::max (h - 2 * m, 0)) };
    }

    inline float responseY (double db, const ResponseBand& band) noexcept
    {
        return (float) (band.bottom + (db + responseRangeDb) / (2.0 * responseRangeDb) * (band.top - band.bottom));
    }
}
