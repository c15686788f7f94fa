/*
 * Renders groups of oscillator parts and does the per-part work around the shared sample loop. For
 * a prepared part, even a single sample ends up in renderGroup, which gathers matching parts,
 * loads a bank, runs the wide or narrow kernel and unloads it. Unloading calls back here:
 * shapeSine turns the stored sine reads into output, then finishSpan saves what the next span
 * starts from. Unprepared parts bypass the kernel and repeat their last outputs.
 */
#include "OscillatorPart.h"
#include "CpuFeatures.h"
#include "OscillatorLaneBank.h"

#include "FastMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <emmintrin.h>

OscillatorPart::OscillatorPart()
{
    const auto& bank = WaveTableBank::get();
    sawOsc.setTableSet (&bank.sawtooth);
    // The rectangle has no table of its own: the kernel subtracts two sawtooth reads that lie the
    // width apart.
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
    // A negative or NaN p fails the comparison and gives 0; 1.5 gives 1.0, which the kernel's
    // fraction reduces to 0 when reading.
    const double v = p > 0.0f ? std::min ((double) p, 1.0) : 0.0;
    for (auto* osc : { &sawOsc, &rectOsc, &triangleOsc, &sineOsc })
        osc->setPhase (v);
}

// tanh x for |x| <= 2 within 1.2e-8 relative error (below float's rounding),
// four at a time: the [7/6] Pade form, one division.
static inline __m128 padeTanh (__m128 x) noexcept
{
    const __m128 y = _mm_mul_ps (x, x);
    auto horner = [&y] (float c, __m128 v) { return _mm_add_ps (_mm_set1_ps (c), _mm_mul_ps (y, v)); };
    // Evaluated from the innermost term outwards. At x = 1, n is 152839 and d is 200683, a
    // quotient of about 0.761594, which is tanh 1.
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
        // The not-less-or-equal compare is also true for NaN. Only the marked elements are
        // recomputed; the others keep the Pade result.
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
        // Element 3 is the latest of the four samples, so last is right even when no tail samples
        // follow.
        last = _mm_cvtss_f32 (_mm_shuffle_ps (y, y, 3));
    }
    for (; i < span.end; ++i)
    {
        const float x = (float) span.sine[i];
        // The tail uses the same formula and limit as the groups of four, so the two paths shape a
        // sample alike.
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
    // The sine takes the phase of the next sample to render, while a waveform that was read takes
    // the phase of its last sample.
    sineOsc.setPhase (p);
    // The read case is tested first because lastRead already accounts for restarts. A waveform
    // that was not read moves to 0 after a restart and otherwise stays where it was.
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
        // An empty span has no last width, hence the guard. The offset is limited to -1 to 1, with
        // NaN giving -1, while width keeps the unclamped value.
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
    // The flag is raised but not cleared here, so a wrap stays visible until takeCycleFlag
    // collects it.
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

    OscillatorPart* self = this;
    renderGroup (&self, &block, 1);
}

namespace
{
    std::atomic<bool> wideAllowed { true };
}

void OscillatorPart::allowWideLanes (bool allowed) noexcept
{
    // Relaxed order is enough because the flag guards no other data; renderGroup reads it once, so
    // one call does not change width midway.
    wideAllowed.store (allowed, std::memory_order_relaxed);
}

bool OscillatorPart::hasWideLanes() noexcept
{
    return CpuFeatures::hasAvx2();
}

void OscillatorPart::renderGroup (OscillatorPart* const* parts, const Block* blocks, int32_t count) noexcept
{
    // Unprepared parts render sample by sample; the others in groups of the
    // same waveforms and samples, as wide as the lanes go (one or two parts
    // fill the narrow lanes).
    const bool wide = CpuFeatures::hasAvx2() && wideAllowed.load (std::memory_order_relaxed);
    constexpr int32_t maxParts = 64;
    bool done[maxParts] {};
    for (int32_t first = 0; first < count; ++first)
    {
        if (first < maxParts && done[first])
            continue;
        // Parts from index 64 on have no done entry. If prepared, their renderBlock calls
        // renderGroup with a count of 1, where the index is 0, so the recursion stops.
        if (first >= maxParts || ! parts[first]->prepared)
        {
            parts[first]->renderBlock (blocks[first]);
            continue;
        }

        OscillatorPart* groupParts[LaneBank::maxLanes];
        Block groupBlocks[LaneBank::maxLanes];
        int32_t n = 0;
        const int index = waveformIndex (blocks[first]);
        for (int32_t j = first; j < std::min (count, maxParts) && n < (wide ? 4 : 2); ++j)
        {
            const auto& bj = blocks[j];
            // The bank takes its span and waveforms from the first block, so a block that differs
            // in one of them waits for another group.
            if (done[j] || ! parts[j]->prepared || waveformIndex (bj) != index || bj.start != blocks[first].start
                || bj.end != blocks[first].end)
                continue;
            done[j] = true;
            groupParts[n] = parts[j];
            groupBlocks[n++] = bj;
        }

        LaneBank bank;
        // With wide lanes, five matching parts form a group of four and then one part in the
        // narrow lanes; three parts run wide with one padding lane.
        const bool runWideLanes = wide && n > 2;
        bank.begin (groupParts, groupBlocks, n, runWideLanes ? 4 : 2);
        if (runWideLanes)
            runWide (bank);
        else
            runNarrow (bank);
        // Until this call, the new phases, generators and last outputs exist only in the bank.
        bank.end();
    }
}
