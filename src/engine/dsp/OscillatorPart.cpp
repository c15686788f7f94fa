#include "OscillatorPart.h"

#include "FastMath.h"

#include <cmath>
#include <emmintrin.h>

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
        shapeSine (span, last[3]);
    finishSpan (span, p, lastRead, restarted, rng, jitterState, last, readSaw, readTriangle, readRect);
}

// tanh x for |x| <= 2 within 1.2e-8 relative error (below float's rounding),
// four at a time: the [7/6] Pade form, one division.
static inline __m128 padeTanh (__m128 x) noexcept
{
    const __m128 y = _mm_mul_ps (x, x);
    auto horner = [&y] (float c, __m128 v) { return _mm_add_ps (_mm_set1_ps (c), _mm_mul_ps (y, v)); };
    const __m128 n = horner (135135.0f, horner (17325.0f, _mm_add_ps (_mm_set1_ps (378.0f), y)));
    const __m128 d = horner (135135.0f, horner (62370.0f, horner (3150.0f, _mm_set1_ps (28.0f))));
    return _mm_div_ps (_mm_mul_ps (x, n), d);
}

void OscillatorPart::shapeSine (const Span& span, float& last) noexcept
{
    // The reads are 1.2 x a sine table: within the Pade form's range but
    // for a table's overshoot (or a NaN), where fastTanh takes the sample.
    const float scale = sineScale();
    const __m128 limit = _mm_set1_ps (2.0f), sign = _mm_set1_ps (-0.0f), scaleV = _mm_set1_ps (scale);
    int32_t i = span.start;
    for (; i + 4 <= span.end; i += 4)
    {
        const __m128 x = _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (span.sine + i)), _mm_cvtpd_ps (_mm_loadu_pd (span.sine + i + 2)));
        __m128 t = padeTanh (x);
        if (const int outside = _mm_movemask_ps (_mm_cmpnle_ps (_mm_andnot_ps (sign, x), limit)); outside != 0)
        {
            alignas (16) float xs[4], ts[4];
            _mm_store_ps (xs, x);
            _mm_store_ps (ts, t);
            for (int j = 0; j < 4; ++j)
                if ((outside & (1 << j)) != 0)
                    ts[j] = fastTanh (xs[j]);
            t = _mm_load_ps (ts);
        }
        const __m128 y = _mm_mul_ps (_mm_xor_ps (t, sign), scaleV);
        _mm_storeu_pd (span.sine + i, _mm_cvtps_pd (y));
        _mm_storeu_pd (span.sine + i + 2, _mm_cvtps_pd (_mm_movehl_ps (y, y)));
        last = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, 3));
    }
    for (; i < span.end; ++i)
    {
        const float x = (float) span.sine[i];
        const float t = std::abs (x) <= 2.0f ? _mm_cvtss_f32 (padeTanh (_mm_set_ss (x))) : fastTanh (x);
        last = -t * scale;
        span.sine[i] = last;
    }
}

void OscillatorPart::finishSpan (const Span& span, double p, double lastRead, bool restarted, stk::Random15 rng,
                                 float jitterState, const float* last, bool readSaw, bool readTriangle,
                                 bool readRect) noexcept
{
    const bool any = span.end > span.start;
    random = rng;
    sineOsc.jitterSmoother.state = jitterState;
    sineOsc.setPhase (p);
    auto settle = [&] (WTableOsc& osc, bool read)
    {
        if (read && any)
            osc.setPhase (lastRead);
        else if (restarted)
            osc.setPhase (0.0);
    };
    settle (sawOsc, readSaw);
    settle (triangleOsc, readTriangle);
    settle (rectOsc, readRect);
    if (any)
    {
        const double w = (double) span.width[span.end - 1];
        if (readRect)
            rectOsc.setOffset (w >= -1.0 ? std::min (w, 1.0) : -1.0);
        width = span.width[span.end - 1];
    }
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
    renderBlock ({ start, end, frequency, widths, restart, saw, rect, triangle, sine, wraps });
}

void OscillatorPart::renderBlock (const Block& block) noexcept
{
    if (! prepared)
    {
        for (int32_t i = block.start; i < block.end; ++i)
        {
            if (block.restart != nullptr && block.restart[i] == 1)
                setPhase (0.0f);
            width = block.width[i];
            auto at = [i] (double* out) { return out != nullptr ? out + i : nullptr; };
            render (block.frequency[i], at (block.saw), at (block.rect), at (block.triangle), at (block.sine));
            const bool wrapped = takeCycleFlag();
            if (block.wraps != nullptr)
                block.wraps[i] = wrapped ? 1 : 0;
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
    (this->*renderers[waveformIndex (block)]) (block);
}

// Two lanes (part a low, part b high) of the scalar steps above, with the
// same IEEE operations in the same order per lane (SSE2, nothing contracted).
namespace
{
    double lowOf (__m128d v) noexcept { return _mm_cvtsd_f64 (v); }
    double highOf (__m128d v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    // fraction per lane: x where x is in [0, 1), else x - floor (x) if that
    // is in [0, 1), else 0.
    inline __attribute__ ((always_inline)) __m128d fractionPair (__m128d x) noexcept
    {
        const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd (1.0);
        const __m128d inRange = _mm_and_pd (_mm_cmpge_pd (x, zero), _mm_cmplt_pd (x, one));
        const int inside = _mm_movemask_pd (inRange);
        if (inside == 3)
            return x;

        // floor by truncation, exact while |x| < 2^31 (checked, else per lane)
        const __m128d limit = _mm_set1_pd (1073741824.0);
        const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x);
        if (_mm_movemask_pd (_mm_cmplt_pd (magnitude, limit)) != 3)
        {
            auto one1 = [] (double v)
            {
                if (v >= 0.0 && v < 1.0)
                    return v;
                const double f = v - std::floor (v);
                return f >= 0.0 && f < 1.0 ? f : 0.0;
            };
            return _mm_set_pd (one1 (highOf (x)), one1 (lowOf (x)));
        }
        __m128d t = _mm_cvtepi32_pd (_mm_cvttpd_epi32 (x));
        t = _mm_sub_pd (t, _mm_and_pd (_mm_cmplt_pd (x, t), one));
        __m128d f = _mm_sub_pd (x, t);
        f = _mm_and_pd (f, _mm_and_pd (_mm_cmpge_pd (f, zero), _mm_cmplt_pd (f, one)));
        return _mm_or_pd (_mm_and_pd (inRange, x), _mm_andnot_pd (inRange, f));
    }

    // WTableOsc::read per lane; the results in the two low floats.
    inline __attribute__ ((always_inline)) __m128 readPair (const WTableOsc& a, const WTableOsc& b, __m128d x) noexcept
    {
        const float* sa = a.getSamples();
        const float* sb = b.getSamples();
        if (sa == nullptr || sb == nullptr)
            return _mm_setr_ps (a.read (lowOf (x)), b.read (highOf (x)), 0.0f, 0.0f);

        const __m128d f = fractionPair (x);
        const __m128d position = _mm_mul_pd (f, _mm_set_pd (b.getTableLength(), a.getTableLength()));
        const __m128i index = _mm_cvttpd_epi32 (position);
        const __m128d whole = _mm_cvtepi32_pd (index);
        const int ia = _mm_cvtsi128_si32 (index);
        const int ib = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
        const __m128 s0 = _mm_unpacklo_ps (_mm_load_ss (sa + ia), _mm_load_ss (sb + ib));
        const __m128 s1 = _mm_unpacklo_ps (_mm_load_ss (sa + ia + 1), _mm_load_ss (sb + ib + 1));
        const __m128d r = _mm_add_pd (_mm_cvtps_pd (s0), _mm_mul_pd (_mm_cvtps_pd (_mm_sub_ps (s1, s0)),
                                                                    _mm_sub_pd (position, whole)));
        return _mm_cvtpd_ps (r);
    }

    void storePair (double* a, double* b, int32_t i, __m128 v) noexcept
    {
        const __m128d d = _mm_cvtps_pd (v);
        _mm_storel_pd (a + i, d);
        _mm_storeh_pd (b + i, d);
    }

    float lowOf (__m128 v) noexcept { return _mm_cvtss_f32 (v); }
    float highOf (__m128 v) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, 1)); }
}

template <bool readSaw, bool readRect, bool readTriangle, bool readSine>
void OscillatorPart::renderSpanPair (OscillatorPart& a, const Span& spanA, OscillatorPart& b, const Span& spanB) noexcept
{
    __m128d p = _mm_set_pd (b.sineOsc.getPhase(), a.sineOsc.getPhase());
    __m128d lastRead = p;
    bool restartedA = false, restartedB = false;
    stk::Random15 rngA = a.random, rngB = b.random;
    const __m128d jitterCoefficient = _mm_cvtps_pd (_mm_setr_ps (a.sineOsc.jitterSmoother.coefficient,
                                                                 b.sineOsc.jitterSmoother.coefficient, 0.0f, 0.0f));
    const __m128d oneMinusCoefficient = _mm_sub_pd (_mm_set1_pd (1.0), jitterCoefficient);
    __m128 jitterState = _mm_setr_ps (a.sineOsc.jitterSmoother.state, b.sineOsc.jitterSmoother.state, 0.0f, 0.0f);
    const __m128 inverseRate = _mm_setr_ps (a.inverseRate, b.inverseRate, 0.0f, 0.0f);
    __m128 lastSaw = _mm_setr_ps (a.lastOutputs[0], b.lastOutputs[0], 0.0f, 0.0f);
    __m128 lastRect = _mm_setr_ps (a.lastOutputs[1], b.lastOutputs[1], 0.0f, 0.0f);
    __m128 lastTriangle = _mm_setr_ps (a.lastOutputs[2], b.lastOutputs[2], 0.0f, 0.0f);

    const __m128 minF = _mm_set1_ps (minFrequency), maxF = _mm_set1_ps (maxFrequency);
    const __m128 oneF = _mm_set1_ps (1.0f), zeroF = _mm_setzero_ps();
    const __m128d oneD = _mm_set1_pd (1.0), zeroD = _mm_setzero_pd(), minusOneD = _mm_set1_pd (-1.0);

    constexpr int32_t chunk = 64;
    alignas (16) double jitterDraws[2 * chunk];
    for (int32_t chunkStart = spanA.start; chunkStart < spanA.end; chunkStart += chunk)
    {
        const int32_t chunkEnd = std::min (spanA.end, chunkStart + chunk);
        const int32_t count = chunkEnd - chunkStart;
        for (int32_t k = 0; k < count; ++k)
        {
            jitterDraws[2 * k] = (double) rngA.next() / 32767.0 * 0.5 - 0.25;
            jitterDraws[2 * k + 1] = (double) rngB.next() / 32767.0 * 0.5 - 0.25;
        }

        for (int32_t i = chunkStart; i < chunkEnd; ++i)
        {
            const bool restartA = spanA.restart != nullptr && spanA.restart[i] == 1;
            const bool restartB = spanB.restart != nullptr && spanB.restart[i] == 1;
            if (restartA || restartB)
            {
                p = _mm_set_pd (restartB ? 0.0 : highOf (p), restartA ? 0.0 : lowOf (p));
                restartedA = restartedA || restartA;
                restartedB = restartedB || restartB;
            }

            // f > min ? std::min (f, max) : min, and the same for the increment
            const __m128 frequency = _mm_unpacklo_ps (_mm_load_ss (spanA.frequency + i), _mm_load_ss (spanB.frequency + i));
            const __m128 f = _mm_max_ps (_mm_min_ps (maxF, frequency), minF);
            const __m128 incF = _mm_max_ps (_mm_min_ps (oneF, _mm_mul_ps (inverseRate, f)), zeroF);
            const __m128d inc = _mm_cvtps_pd (incF);
            const double incA = lowOf (inc), incB = highOf (inc);

            if constexpr (readSaw)
            {
                a.sawOsc.setIncrementInRange (incA);
                b.sawOsc.setIncrementInRange (incB);
                lastSaw = readPair (a.sawOsc, b.sawOsc, p);
                storePair (spanA.saw, spanB.saw, i, lastSaw);
            }

            if constexpr (readTriangle)
            {
                a.triangleOsc.setIncrementInRange (incA);
                b.triangleOsc.setIncrementInRange (incB);
                lastTriangle = readPair (a.triangleOsc, b.triangleOsc, p);
                storePair (spanA.triangle, spanB.triangle, i, lastTriangle);
            }

            if constexpr (readSine)
            {
                a.sineOsc.setIncrementInRange (incA);
                b.sineOsc.setIncrementInRange (incB);
                storePair (spanA.sine, spanB.sine, i, _mm_mul_ps (_mm_set1_ps (1.2f), readPair (a.sineOsc, b.sineOsc, p)));
            }

            if constexpr (readRect)
            {
                a.rectOsc.setIncrementInRange (incA);
                b.rectOsc.setIncrementInRange (incB);
                const __m128d w = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (spanA.width + i), _mm_load_ss (spanB.width + i)));
                const __m128d offset = _mm_max_pd (_mm_min_pd (oneD, w), minusOneD);
                const __m128d shifted = _mm_min_pd (_mm_max_pd (fractionPair (_mm_add_pd (p, offset)), zeroD), oneD);
                const __m128 difference = _mm_sub_ps (readPair (a.rectOsc, b.rectOsc, p), readPair (a.rectOsc, b.rectOsc, shifted));
                lastRect = _mm_xor_ps (difference, _mm_set1_ps (-0.0f));
                storePair (spanA.rect, spanB.rect, i, lastRect);
            }

            const __m128d q = _mm_add_pd (p, inc);
            const __m128d jitter = _mm_mul_pd (_mm_load_pd (jitterDraws + 2 * (i - chunkStart)), inc);
            jitterState = _mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (oneMinusCoefficient, jitter),
                                                    _mm_mul_pd (jitterCoefficient, _mm_cvtps_pd (jitterState))));
            const __m128d next = fractionPair (_mm_add_pd (q, _mm_cvtps_pd (jitterState)));
            const int wrapped = _mm_movemask_pd (_mm_cmplt_pd (next, p));
            if (spanA.wraps != nullptr)
                spanA.wraps[i] = wrapped & 1;
            if (spanB.wraps != nullptr)
                spanB.wraps[i] = (wrapped >> 1) & 1;
            lastRead = p;
            p = next;
        }
    }

    float lastA[4] = { lowOf (lastSaw), lowOf (lastRect), lowOf (lastTriangle), a.lastOutputs[3] };
    float lastB[4] = { highOf (lastSaw), highOf (lastRect), highOf (lastTriangle), b.lastOutputs[3] };
    if constexpr (readSine)
    {
        a.shapeSine (spanA, lastA[3]);
        b.shapeSine (spanB, lastB[3]);
    }
    a.finishSpan (spanA, lowOf (p), lowOf (lastRead), restartedA, rngA, lowOf (jitterState), lastA,
                  readSaw, readTriangle, readRect);
    b.finishSpan (spanB, highOf (p), highOf (lastRead), restartedB, rngB, highOf (jitterState), lastB,
                  readSaw, readTriangle, readRect);
}

void OscillatorPart::renderPair (OscillatorPart& a, const Block& blockA, OscillatorPart& b, const Block& blockB) noexcept
{
    const int index = waveformIndex (blockA);
    if (! a.prepared || ! b.prepared || index != waveformIndex (blockB) || blockA.start != blockB.start
        || blockA.end != blockB.end)
    {
        a.renderBlock (blockA);
        b.renderBlock (blockB);
        return;
    }

    using Renderer = void (*) (OscillatorPart&, const Span&, OscillatorPart&, const Span&) noexcept;
    static constexpr Renderer renderers[16] = {
        &renderSpanPair<false, false, false, false>, &renderSpanPair<true, false, false, false>,
        &renderSpanPair<false, true, false, false>,  &renderSpanPair<true, true, false, false>,
        &renderSpanPair<false, false, true, false>,  &renderSpanPair<true, false, true, false>,
        &renderSpanPair<false, true, true, false>,   &renderSpanPair<true, true, true, false>,
        &renderSpanPair<false, false, false, true>,  &renderSpanPair<true, false, false, true>,
        &renderSpanPair<false, true, false, true>,   &renderSpanPair<true, true, false, true>,
        &renderSpanPair<false, false, true, true>,   &renderSpanPair<true, false, true, true>,
        &renderSpanPair<false, true, true, true>,    &renderSpanPair<true, true, true, true>
    };
    renderers[index] (a, blockA, b, blockB);
}
