#include "OscillatorPart.h"

#include <cmath>

namespace
{
    double fraction (double x) noexcept
    {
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
        *saw = lastOutputs[0];
        *rect = lastOutputs[1];
        *triangle = lastOutputs[2];
        *sine = lastOutputs[3];
        return;
    }

    // NaN-safe: anything not above the minimum plays at the minimum.
    const float f = frequency > minFrequency ? std::min (frequency, maxFrequency) : minFrequency;
    float inc = inverseRate * f;
    inc = inc > 0.0f ? std::min (inc, 1.0f) : 0.0f;

    sawOsc.setIncrement (inc);
    rectOsc.setIncrement (inc);
    triangleOsc.setIncrement (inc);
    sineOsc.setIncrement (inc);

    const double p = sineOsc.getPhase();
    sawOsc.setPhase (p);
    triangleOsc.setPhase (p);
    rectOsc.setPhase (p);

    const float sawValue = sawOsc.read (p);
    const float triangleValue = triangleOsc.read (p);

    const float scale = mode == 1 ? 1.0f : (mode == 2 ? 1.005f : 1.001f);
    const float sineValue = -std::tanh (1.2f * sineOsc.read (p)) * scale;

    const double w = (double) width;
    rectOsc.setOffset (w >= -1.0 ? std::min (w, 1.0) : -1.0);
    const double shifted = std::min (1.0, std::max (0.0, fraction (p + rectOsc.getOffset())));
    const float rectValue = -(rectOsc.read (p) - rectOsc.read (shifted));

    // Master phase with a tiny random walk smoothed at about 0.1 Hz.
    const double q = p + (double) inc;
    const double jitter = ((double) random.next() / 32767.0 * 0.5 - 0.25) * (double) inc;
    const double drift = sineOsc.jitterSmoother.process (jitter);
    const double next = fraction (q + drift);
    sineOsc.setPhase (next);

    if (next < p)
        cycleFlag = true;

    lastOutputs[0] = sawValue;
    lastOutputs[1] = rectValue;
    lastOutputs[2] = triangleValue;
    lastOutputs[3] = sineValue;
    *saw = sawValue;
    *rect = rectValue;
    *triangle = triangleValue;
    *sine = sineValue;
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
