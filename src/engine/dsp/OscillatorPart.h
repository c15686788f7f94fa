#pragma once

#include "FastMath.h"
#include "Random15.h"
#include "WTableOsc.h"

#include <algorithm>
#include <cmath>

// Four phase-locked wave-table oscillators (sawtooth, rectangle, triangle,
// sine) rendered one sample at a time; the sine oscillator carries the master
// phase, which wanders by a tiny smoothed jitter.
class OscillatorPart
{
public:
    static constexpr float minFrequency = 0.1f;
    static constexpr float maxFrequency = 16000.0f;

    OscillatorPart();

    // Sets the rate and restarts the four oscillators at phase 0. Allocates
    // nothing: the tables are the process-wide bank.
    void prepare (int32_t rate);

    // One sample of each waveform; a null pointer skips that waveform's
    // reads. Before the first prepare it writes the last outputs (zeros).
    void render (float frequency, double* saw, double* rect, double* triangle, double* sine) noexcept;

    // Samples [start, end) of a block, the same as render per sample with the
    // rectangle width widths[i] and, where restart (if not null) holds 1, the
    // phase set to 0 first. wraps (if not null) gets 1 where the master phase
    // wrapped and 0 elsewhere; the cycle flag is left clear.
    void renderBlock (int32_t start, int32_t end, const float* frequency, const float* widths,
                      const int32_t* restart, double* saw, double* rect, double* triangle, double* sine,
                      int32_t* wraps) noexcept;

    void resetPhase() noexcept;
    void setPhase (float p) noexcept;

    // The drift generators are off, so these have no audible effect.
    void drawNoteDetune() noexcept {}
    void refreshRate() noexcept {}

    bool takeCycleFlag() noexcept
    {
        const bool f = cycleFlag;
        cycleFlag = false;
        return f;
    }

    bool isPrepared() const noexcept { return prepared; }
    double getMasterPhase() const noexcept { return sineOsc.getPhase(); }
    const WTableOsc& getSawOscillator() const noexcept { return sawOsc; }

    float width = 0.1f;      // rectangle width
    bool cycleFlag = false;  // the master phase wrapped
    int32_t mode = 0;        // selects the sine's output scale
    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;

private:
    struct Span
    {
        int32_t start, end;
        const float* frequency;
        const float* width;
        const int32_t* restart;
        double* saw;
        double* rect;
        double* triangle;
        double* sine;
        int32_t* wraps;
    };

    template <bool readSaw, bool readRect, bool readTriangle, bool readSine>
    void renderSpan (const Span& span) noexcept;

    static double fraction (double x) noexcept
    {
        if (x >= 0.0 && x < 1.0)
            return x;
        const double f = x - std::floor (x);
        return f >= 0.0 && f < 1.0 ? f : 0.0;
    }

    stk::DSPContext context;
    WTableOsc sawOsc { &context };
    WTableOsc rectOsc { &context };
    WTableOsc triangleOsc { &context };
    WTableOsc sineOsc { &context };
    float lastOutputs[4] {};
    stk::Random15 random { 0x5EED0001u };
    bool prepared = false;
};

// Inline: the voice oscillators call it for every sample.
inline void OscillatorPart::render (float frequency, double* saw, double* rect, double* triangle, double* sine) noexcept
{
    if (! prepared)
    {
        double* outputs[4] = { saw, rect, triangle, sine };
        for (int i = 0; i < 4; ++i)
            if (outputs[i] != nullptr)
                *outputs[i] = lastOutputs[i];
        return;
    }

    // NaN-safe: anything not above the minimum plays at the minimum.
    const float f = frequency > minFrequency ? std::min (frequency, maxFrequency) : minFrequency;
    float inc = inverseRate * f;
    inc = inc > 0.0f ? std::min (inc, 1.0f) : 0.0f;

    // The sine oscillator carries the master phase; only the waveforms asked
    // for are read.
    const double p = sineOsc.getPhase();

    if (saw != nullptr)
    {
        sawOsc.setIncrement (inc);
        sawOsc.setPhase (p);
        lastOutputs[0] = sawOsc.read (p);
        *saw = lastOutputs[0];
    }

    if (triangle != nullptr)
    {
        triangleOsc.setIncrement (inc);
        triangleOsc.setPhase (p);
        lastOutputs[2] = triangleOsc.read (p);
        *triangle = lastOutputs[2];
    }

    if (sine != nullptr)
    {
        sineOsc.setIncrement (inc);
        const float scale = mode == 1 ? 1.0f : (mode == 2 ? 1.005f : 1.001f);
        lastOutputs[3] = -fastTanh (1.2f * sineOsc.read (p)) * scale;
        *sine = lastOutputs[3];
    }

    if (rect != nullptr)
    {
        rectOsc.setIncrement (inc);
        rectOsc.setPhase (p);
        const double w = (double) width;
        rectOsc.setOffset (w >= -1.0 ? std::min (w, 1.0) : -1.0);
        const double shifted = std::min (1.0, std::max (0.0, fraction (p + rectOsc.getOffset())));
        lastOutputs[1] = -(rectOsc.read (p) - rectOsc.read (shifted));
        *rect = lastOutputs[1];
    }

    // Master phase with a tiny random walk smoothed at about 0.1 Hz.
    const double q = p + (double) inc;
    const double jitter = ((double) random.next() / 32767.0 * 0.5 - 0.25) * (double) inc;
    const double drift = sineOsc.jitterSmoother.process (jitter);
    const double next = fraction (q + drift);
    sineOsc.setPhase (next);

    if (next < p)
        cycleFlag = true;
}
