#include "OscillatorPart.h"

#include "FastMath.h"

#include <cmath>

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
