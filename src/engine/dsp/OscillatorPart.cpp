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

// The samples of a span, specialised on the waveforms read, with the master
// phase, the jitter generator and its smoother held in locals.
template <bool readSaw, bool readRect, bool readTriangle, bool readSine>
void OscillatorPart::renderSpan (const Span& span) noexcept
{
    double p = sineOsc.getPhase();
    double lastRead = p;
    bool restarted = false;
    stk::Random15 rng = random;
    const float jitterCoefficient = sineOsc.jitterSmoother.coefficient;
    float jitterState = sineOsc.jitterSmoother.state;
    const float scale = mode == 1 ? 1.0f : (mode == 2 ? 1.005f : 1.001f);
    float last[4] = { lastOutputs[0], lastOutputs[1], lastOutputs[2], lastOutputs[3] };

    // The jitter's random draws of a chunk first (their conversion runs
    // two at a time), then its samples.
    constexpr int32_t chunk = 64;
    int32_t draws[chunk];
    double jitterDraws[chunk];
    for (int32_t chunkStart = span.start; chunkStart < span.end; chunkStart += chunk)
    {
    const int32_t chunkEnd = std::min (span.end, chunkStart + chunk);
    const int32_t count = chunkEnd - chunkStart;
    for (int32_t k = 0; k < count; ++k)
        draws[k] = rng.next();
    for (int32_t k = 0; k < count; ++k)
        jitterDraws[k] = (double) draws[k] / 32767.0 * 0.5 - 0.25;

    for (int32_t i = chunkStart; i < chunkEnd; ++i)
    {
        if (span.restart != nullptr && span.restart[i] == 1)
        {
            p = 0.0;
            restarted = true;
        }

        const float frequency = span.frequency[i];
        const float f = frequency > minFrequency ? std::min (frequency, maxFrequency) : minFrequency;
        float inc = inverseRate * f;
        inc = inc > 0.0f ? std::min (inc, 1.0f) : 0.0f;

        if constexpr (readSaw)
        {
            sawOsc.setIncrementInRange (inc);
            last[0] = sawOsc.read (p);
            span.saw[i] = last[0];
        }

        if constexpr (readTriangle)
        {
            triangleOsc.setIncrementInRange (inc);
            last[2] = triangleOsc.read (p);
            span.triangle[i] = last[2];
        }

        // The sine's shaper runs after the loop: its exp call would make the
        // loop spill its state every sample.
        if constexpr (readSine)
        {
            sineOsc.setIncrementInRange (inc);
            span.sine[i] = 1.2f * sineOsc.read (p);
        }

        if constexpr (readRect)
        {
            rectOsc.setIncrementInRange (inc);
            const double w = (double) span.width[i];
            const double offset = w >= -1.0 ? std::min (w, 1.0) : -1.0;
            const double shifted = std::min (1.0, std::max (0.0, fraction (p + offset)));
            last[1] = -(rectOsc.read (p) - rectOsc.read (shifted));
            span.rect[i] = last[1];
        }

        const double q = p + (double) inc;
        const double jitter = jitterDraws[i - chunkStart] * (double) inc;
        jitterState = (float) ((1.0 - (double) jitterCoefficient) * jitter
                               + (double) jitterCoefficient * (double) jitterState);
        const double next = fraction (q + (double) jitterState);
        if (span.wraps != nullptr)
            span.wraps[i] = next < p ? 1 : 0;
        lastRead = p;
        p = next;
    }
    }

    if constexpr (readSine)
    {
        for (int32_t i = span.start; i < span.end; ++i)
        {
            last[3] = -fastTanh ((float) span.sine[i]) * scale;
            span.sine[i] = last[3];
        }
    }

    // The state render leaves: the phases the waveforms were read at (or the
    // restart's 0 for those not read), the rectangle's offset, the outputs.
    random = rng;
    sineOsc.jitterSmoother.state = jitterState;
    sineOsc.setPhase (p);
    const double readPhase = span.end > span.start ? lastRead : 0.0;
    auto settle = [&] (WTableOsc& osc, bool read)
    {
        if (read && span.end > span.start)
            osc.setPhase (readPhase);
        else if (restarted)
            osc.setPhase (0.0);
    };
    settle (sawOsc, readSaw);
    settle (triangleOsc, readTriangle);
    settle (rectOsc, readRect);
    if (readRect && span.end > span.start)
    {
        const double w = (double) span.width[span.end - 1];
        rectOsc.setOffset (w >= -1.0 ? std::min (w, 1.0) : -1.0);
    }
    if (span.end > span.start)
        width = span.width[span.end - 1];
    for (int k = 0; k < 4; ++k)
        lastOutputs[k] = last[k];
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

    int32_t wrapped = 0;
    const float w = width;
    renderBlock (0, 1, &frequency, &w, nullptr, saw, rect, triangle, sine, &wrapped);
    if (wrapped != 0)
        cycleFlag = true;
}

void OscillatorPart::renderBlock (int32_t start, int32_t end, const float* frequency, const float* widths,
                                  const int32_t* restart, double* saw, double* rect, double* triangle,
                                  double* sine, int32_t* wraps) noexcept
{
    if (! prepared)
    {
        for (int32_t i = start; i < end; ++i)
        {
            if (restart != nullptr && restart[i] == 1)
                setPhase (0.0f);
            width = widths[i];
            render (frequency[i], saw != nullptr ? saw + i : nullptr, rect != nullptr ? rect + i : nullptr,
                    triangle != nullptr ? triangle + i : nullptr, sine != nullptr ? sine + i : nullptr);
            const bool wrapped = takeCycleFlag();
            if (wraps != nullptr)
                wraps[i] = wrapped ? 1 : 0;
        }
        return;
    }

    using Renderer = void (OscillatorPart::*) (const Span&) noexcept;
    static constexpr Renderer renderers[16] = {
        &OscillatorPart::renderSpan<false, false, false, false>, &OscillatorPart::renderSpan<true, false, false, false>,
        &OscillatorPart::renderSpan<false, true, false, false>,  &OscillatorPart::renderSpan<true, true, false, false>,
        &OscillatorPart::renderSpan<false, false, true, false>,  &OscillatorPart::renderSpan<true, false, true, false>,
        &OscillatorPart::renderSpan<false, true, true, false>,   &OscillatorPart::renderSpan<true, true, true, false>,
        &OscillatorPart::renderSpan<false, false, false, true>,  &OscillatorPart::renderSpan<true, false, false, true>,
        &OscillatorPart::renderSpan<false, true, false, true>,   &OscillatorPart::renderSpan<true, true, false, true>,
        &OscillatorPart::renderSpan<false, false, true, true>,   &OscillatorPart::renderSpan<true, false, true, true>,
        &OscillatorPart::renderSpan<false, true, true, true>,    &OscillatorPart::renderSpan<true, true, true, true>
    };
    const int index = (saw != nullptr ? 1 : 0) | (rect != nullptr ? 2 : 0) | (triangle != nullptr ? 4 : 0)
                    | (sine != nullptr ? 8 : 0);
    (this->*renderers[index]) ({ start, end, frequency, widths, restart, saw, rect, triangle, sine, wraps });
}
