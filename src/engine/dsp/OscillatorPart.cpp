#include "OscillatorPart.h"

#include "FastMath.h"

#include <cmath>

namespace
{
    double fraction (double x) noexcept
    {
        if (x >= 0.0 && x < 1.0)
            return x;
        const double f = x - std::floor (x);
        return f >= 0.0 && f < 1.0 ? f : 0.0;
    }
}

OscillatorPart::OscillatorPart()
{
    const auto& bank = WaveTableBank::get();
    sawOsc.setTableSet (&bank.sawtooth);
    rectOsc.setTableSet (&bank.sawtooth);
    triangleOsc.setTableSet (&bank.triangle);
    sineOsc.setTableSet (&bank.sine);
}

void OscillatorPart::prepare (int32_t rate)
{
    context.setSampleRate ((double) rate);

    for (auto* osc : { &sawOsc, &rectOsc, &triangleOsc, &sineOsc })
        osc->restart();

    sampleRate = (float) rate;
    inverseRate = 1.0f / sampleRate;
    prepared = true;
}

void OscillatorPart::render (float frequency, double* saw, double* rect, double* triangle, double* sine) noexcept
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
    sineOsc.setIncrement (inc);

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

void OscillatorPart::resetPhase() noexcept
{
    for (auto* osc : { &sawOsc, &rectOsc, &triangleOsc, &sineOsc })
    {
        osc->setPhase (0.0);
        osc->setOffset (0.0);
    }
}

void OscillatorPart::setPhase (float p) noexcept
{
    const double v = p > 0.0f ? std::min ((double) p, 1.0) : 0.0;
    for (auto* osc : { &sawOsc, &rectOsc, &triangleOsc, &sineOsc })
        osc->setPhase (v);
}
