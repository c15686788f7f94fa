#include "FilterLanes.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/FilterBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
 #define VIMBO_PACKED_FILTERS 1
#endif

namespace
{
    std::atomic<bool> packedPathEnabled { true };

#if VIMBO_PACKED_FILTERS
    bool cpuHasAvx() noexcept
    {
        static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx") != 0; }();
        return has;
    }
#endif
}

void FilterLanes::setEnabled (bool on) noexcept
{
    packedPathEnabled.store (on, std::memory_order_relaxed);
}

bool FilterLanes::isAvailable() noexcept
{
#if VIMBO_PACKED_FILTERS
    return cpuHasAvx();
#else
    return false;
#endif
}

#if VIMBO_PACKED_FILTERS
// The lanes' state is copied out of the filters at the start of the batch
// and back at its end (and around a lane's restart). Each step names the
// scalar function whose operations it performs per lane.
struct FilterLanes::Packed
{
    static constexpr int32_t maxLanes = VoiceFilter::maxBatch;
    static constexpr int32_t width = 4;
    static_assert (maxLanes % width == 0);

    alignas (32) double s1[maxLanes], s2[maxLanes], a1[maxLanes], a2[maxLanes], a3[maxLanes], k[maxLanes];
    alignas (32) double lastCutoff[maxLanes], lastResonance[maxLanes];
    alignas (32) double rate[maxLanes], limitedCutoff[maxLanes], warp[maxLanes];
    alignas (32) double argumentCutoff[maxLanes], argumentResonance[maxLanes];
    alignas (32) double lastInput[maxLanes], band[maxLanes], low[maxLanes];
    alignas (32) double cutoff[maxLanes], resonance[maxLanes];   // the sample's smoothed values
    alignas (32) int64_t silentLanes[maxLanes], updatingLanes[maxLanes];
    alignas (32) int64_t bandMode[maxLanes], highMode[maxLanes], notchMode[maxLanes], cached[maxLanes], live[maxLanes];
    alignas (16) float cutoffState[maxLanes], cutoffCoefficient[maxLanes];
    alignas (16) float resonanceState[maxLanes], resonanceCoefficient[maxLanes];
    alignas (16) float dcState[maxLanes], dcCoefficient[maxLanes], inputGain[maxLanes];
    alignas (16) float gain[maxLanes], gainTarget[maxLanes], gainSmooth[maxLanes];
    // The block's per-sample inputs, control targets and outputs, sample-major.
    static constexpr int32_t maxLength = VoiceFilter::maxBlockSize;
    alignas (32) double input[maxLength][maxLanes], cutoffTarget[maxLength][maxLanes], resonanceTarget[maxLength][maxLanes];
    alignas (16) float output[maxLength][maxLanes];
    // The block's constant coefficients, widened, and one minus each.
    alignas (32) double cutoffWeight[maxLanes], cutoffRest[maxLanes], resonanceWeight[maxLanes], resonanceRest[maxLanes];
    alignas (32) double dcWeight[maxLanes], dcRest[maxLanes], gainIn[maxLanes];
    int32_t length = 0;
    VoiceFilter* lane[maxLanes];
    int32_t updates[maxLanes];
    int32_t count = 0, groups = 0;

    void begin (VoiceFilter* const* filters, int32_t n, int32_t samples) noexcept
    {
        count = n;
        length = samples;
        groups = (n + width - 1) / width;
        for (int32_t l = 0; l < groups * width; ++l)
        {
            if (l < n)
            {
                lane[l] = filters[l];
                live[l] = -1;
                load (l);
                continue;
            }
            // Padding: a silent lane whose results are never read.
            lane[l] = nullptr;
            s1[l] = s2[l] = a1[l] = a2[l] = a3[l] = k[l] = 0.0;
            lastCutoff[l] = lastResonance[l] = lastInput[l] = band[l] = low[l] = 0.0;
            rate[l] = limitedCutoff[l] = warp[l] = argumentCutoff[l] = argumentResonance[l] = 0.0;
            bandMode[l] = highMode[l] = notchMode[l] = live[l] = 0;
            updates[l] = 0;
            cached[l] = -1;
            cutoffState[l] = cutoffCoefficient[l] = resonanceState[l] = resonanceCoefficient[l] = 0.0f;
            dcState[l] = dcCoefficient[l] = 0.0f;
            inputGain[l] = gain[l] = gainTarget[l] = 1.0f;
            gainSmooth[l] = 0.0f;
        }
        for (int32_t l = 0; l < groups * width; ++l)
            widenConstants (l);
    }

    void widenConstants (int32_t l) noexcept
    {
        cutoffWeight[l] = (double) cutoffCoefficient[l];
        cutoffRest[l] = 1.0 - cutoffWeight[l];
        resonanceWeight[l] = (double) resonanceCoefficient[l];
        resonanceRest[l] = 1.0 - resonanceWeight[l];
        dcWeight[l] = (double) dcCoefficient[l];
        dcRest[l] = 1.0 - dcWeight[l];
        gainIn[l] = (double) inputGain[l];
    }

    void end() noexcept
    {
        for (int32_t l = 0; l < count; ++l)
            store (l);
    }

    // The state the scalar path keeps in VoiceFilter, FilterBlock and SVFilter,
    // into lane l; store writes it back.
    void load (int32_t l) noexcept
    {
        auto& f = *lane[l];
        auto& b = *f.filterBlock;
        auto& m = b.stateVariableModel;
        s1[l] = m.s1;
        s2[l] = m.s2;
        a1[l] = m.a1;
        a2[l] = m.a2;
        a3[l] = m.a3;
        k[l] = m.k;
        rate[l] = m.rate();
        limitedCutoff[l] = m.cutoff;
        warp[l] = m.g;
        argumentCutoff[l] = m.lastCutoffArgument;
        argumentResonance[l] = m.lastResonanceArgument;
        updates[l] = 0;
        // A NaN argument never compares equal: uncached coefficients (or
        // ones made at another rate) are computed again.
        const bool valid = m.cacheCoefficients && m.lastRate == rate[l];
        lastCutoff[l] = valid ? m.lastCutoffArgument : std::numeric_limits<double>::quiet_NaN();
        lastResonance[l] = m.lastResonanceArgument;
        lastInput[l] = m.lastInput;
        band[l] = m.band;
        low[l] = m.low;
        bandMode[l] = b.mode == R_618B::FilterBlock::bandpass ? -1 : 0;
        highMode[l] = b.mode == R_618B::FilterBlock::highpass ? -1 : 0;
        notchMode[l] = b.mode == R_618B::FilterBlock::notch ? -1 : 0;
        cached[l] = m.cacheCoefficients ? -1 : 0;
        cutoffState[l] = b.cutoffSmoother.state;
        cutoffCoefficient[l] = b.cutoffSmoother.coefficient;
        resonanceState[l] = b.resonanceSmoother.state;
        resonanceCoefficient[l] = b.resonanceSmoother.coefficient;
        dcState[l] = b.dcBlocker.state;
        dcCoefficient[l] = b.dcBlocker.coefficient;
        inputGain[l] = b.inputGain;
        gain[l] = f.smoothedGain;
        gainTarget[l] = f.gainTarget;
        gainSmooth[l] = f.gainSmooth;
    }

    void store (int32_t l) noexcept
    {
        auto& f = *lane[l];
        auto& b = *f.filterBlock;
        auto& m = b.stateVariableModel;
        m.s1 = s1[l];
        m.s2 = s2[l];
        m.lastInput = lastInput[l];
        m.band = band[l];
        m.low = low[l];
        b.cutoffSmoother.state = cutoffState[l];
        b.resonanceSmoother.state = resonanceState[l];
        b.dcBlocker.state = dcState[l];
        f.smoothedGain = gain[l];
        if (updates[l] != 0)
        {
            m.cutoff = limitedCutoff[l];
            m.g = warp[l];
            m.k = k[l];
            m.a1 = a1[l];
            m.a2 = a2[l];
            m.a3 = a3[l];
            m.lastCutoffArgument = argumentCutoff[l];
            m.lastResonanceArgument = argumentResonance[l];
            m.lastRate = rate[l];
            m.coefficientUpdates += updates[l];
            updates[l] = 0;
        }
    }

    // The controls of every sample (VoiceFilter::prepareControls on each
    // lane's own filter) and the inputs, lane by lane: they depend on nothing
    // the filter computes. Padding lanes take zeros.
    void gatherControls() noexcept
    {
        for (int32_t l = 0; l < groups * width; ++l)
        {
            if (l >= count)
            {
                for (int32_t i = 0; i < length; ++i)
                    input[i][l] = cutoffTarget[i][l] = resonanceTarget[i][l] = 0.0;
                continue;
            }
            auto& f = *lane[l];
            float cutoffs[maxLength], resonances[maxLength];
            f.prepareControls (cutoffs, resonances);
            for (int32_t i = 0; i < length; ++i)
            {
                input[i][l] = f.outBuffer[(size_t) i];
                cutoffTarget[i][l] = cutoffs[i];
                resonanceTarget[i][l] = resonances[i];
            }
        }
    }

    void scatterOutputs() noexcept
    {
        for (int32_t l = 0; l < count; ++l)
            for (int32_t i = 0; i < length; ++i)
                lane[l]->outBuffer[(size_t) i] = output[i][l];
    }

    // The block's samples: VoiceFilter::processSample on every lane. Each
    // step of a sample runs on every group before the next step, so the
    // groups' recurrences are in flight together.
    __attribute__ ((target ("avx"))) void runSamples() noexcept
    {
        const int32_t lanes = groups * width;
        for (int32_t i = 0; i < length; ++i)
        {
            int updating[maxLanes / width];
            for (int32_t o = 0; o < lanes; o += width)
                updating[o / width] = beginGroup (o, i);
            for (int32_t o = 0; o < lanes; o += width)
                if (updating[o / width] != 0)
                    prewarp (o, updating[o / width]);
            for (int32_t o = 0; o < lanes; o += width)
                if (updating[o / width] != 0)
                    coefficientsGroup (o);
            for (int32_t o = 0; o < lanes; o += width)
                coreGroup (o);
            for (int32_t o = 0; o < lanes; o += width)
                outputGroup (o, i);
        }
    }

    // SVFilter::updateCoefficients' start on the updating lanes: the clamped
    // cutoff and its tan (prewarpTan's operations, per lane).
    __attribute__ ((target ("avx"))) void prewarp (int32_t o, int updating) noexcept
    {
        const __m256d r = _mm256_load_pd (rate + o);
        // clampCutoff (c, 20, 0.49 r): max (c, lo) is c > lo ? c : lo (NaN
        // gives lo), min (c, hi) is c < hi ? c : hi.
        const __m256d hi = _mm256_mul_pd (_mm256_set1_pd (0.49), r);
        const __m256d c = _mm256_min_pd (_mm256_max_pd (_mm256_load_pd (cutoff + o), _mm256_set1_pd (20.0)), hi);
        const __m256d x = _mm256_div_pd (_mm256_mul_pd (c, _mm256_set1_pd (3.141592653589793)), r);
        const __m256d y = _mm256_mul_pd (x, x);
        const __m256d n = horner (34459425.0, y, horner (-4729725.0, y, horner (135135.0, y,
                                  _mm256_add_pd (_mm256_set1_pd (-990.0), y))));
        const __m256d d = horner (34459425.0, y, horner (-16216200.0, y, horner (945945.0, y,
                                  _mm256_add_pd (_mm256_set1_pd (-13860.0), _mm256_mul_pd (y, _mm256_set1_pd (45.0))))));
        const __m256d g = _mm256_div_pd (_mm256_mul_pd (x, n), d);
        const __m256d m = mask (updatingLanes + o);
        blend (limitedCutoff + o, c, m);
        blend (warp + o, g, m);
        for (int j = 0; j < width; ++j)
            updates[o + j] += (updating >> j) & 1;
    }

    // c + y v.
    static __attribute__ ((target ("avx"))) inline __m256d horner (double c, __m256d y, __m256d v) noexcept
    {
        return _mm256_add_pd (_mm256_set1_pd (c), _mm256_mul_pd (y, v));
    }

    static __attribute__ ((target ("avx"))) inline __m256d widen (const float* p) noexcept
    {
        return _mm256_cvtps_pd (_mm_load_ps (p));
    }

    static __attribute__ ((target ("avx"))) inline __m256d mask (const int64_t* p) noexcept
    {
        return _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (p)));
    }

    // m ? a : b per lane, for masks of all ones or zeros. Bitwise: GCC turns
    // a blendv on a mask it did not make from a compare into a branch per
    // lane (AVX has no 256-bit 64-bit integer compare).
    static __attribute__ ((target ("avx"))) inline __m256d select (__m256d m, __m256d a, __m256d b) noexcept
    {
        return _mm256_or_pd (_mm256_and_pd (m, a), _mm256_andnot_pd (m, b));
    }

    // Stores v into the lanes of p that m selects.
    static __attribute__ ((target ("avx"))) inline void blend (double* p, __m256d v, __m256d m) noexcept
    {
        _mm256_store_pd (p, select (m, v, _mm256_load_pd (p)));
    }

    // OnePoleLP/OnePoleHP::process: (1 - c) x + c state, in double (rest
    // is 1 - c).
    static __attribute__ ((target ("avx"))) inline __m256d onePole (__m256d c, __m256d rest, __m256d state, __m256d x) noexcept
    {
        return _mm256_add_pd (_mm256_mul_pd (rest, x), _mm256_mul_pd (c, state));
    }

    // SVFilter::sat: 8 fastTanh ((float) u / 8); lanes outside the series
    // take fastTanh itself.
    static __attribute__ ((target ("avx"))) inline __m256d sat (__m256d u) noexcept
    {
        const __m128 x = _mm_mul_ps (_mm256_cvtpd_ps (u), _mm_set1_ps (0.125f));
        const __m128 a = _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
        const __m128 series = _mm_cmplt_ps (a, _mm_set1_ps (0.25f));

        const __m128 x2 = _mm_mul_ps (x, x);
        __m128 p = _mm_mul_ps (x2, _mm_set1_ps (-1382.0f / 155925.0f));
        p = _mm_mul_ps (x2, _mm_add_ps (_mm_set1_ps (62.0f / 2835.0f), p));
        p = _mm_mul_ps (x2, _mm_add_ps (_mm_set1_ps (-17.0f / 315.0f), p));
        p = _mm_mul_ps (x2, _mm_add_ps (_mm_set1_ps (2.0f / 15.0f), p));
        p = _mm_mul_ps (x2, _mm_add_ps (_mm_set1_ps (-1.0f / 3.0f), p));
        __m128 t = _mm_mul_ps (x, _mm_add_ps (_mm_set1_ps (1.0f), p));

        if (_mm_movemask_ps (series) != 0xf)
        {
            alignas (16) float xs[width], ts[width];
            _mm_store_ps (xs, x);
            _mm_store_ps (ts, t);
            const int inSeries = _mm_movemask_ps (series);
            for (int j = 0; j < width; ++j)
                if ((inSeries & (1 << j)) == 0)
                    ts[j] = fastTanh (xs[j]);
            t = _mm_load_ps (ts);
        }
        return _mm256_mul_pd (_mm256_set1_pd (8.0), _mm256_cvtps_pd (t));
    }

    // std::clamp (v, lo, hi): v < lo gives lo, hi < v gives hi, else v (NaN
    // too). min (a, b) is a < b ? a : b and max (a, b) is a > b ? a : b, so
    // they give exactly that (a blend on a compare can compile to a branch
    // per lane).
    static __attribute__ ((target ("avx"))) inline __m256d clamp (__m256d v, __m256d lo, __m256d hi) noexcept
    {
        return _mm256_max_pd (lo, _mm256_min_pd (hi, v));
    }

    // SVFilter::flushState then the clamp to the state bound.
    static __attribute__ ((target ("avx"))) inline __m256d boundState (__m256d s) noexcept
    {
        const __m256d tiny = _mm256_cmp_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), s), _mm256_set1_pd (1e-15), _CMP_LE_OQ);
        s = _mm256_andnot_pd (tiny, s);
        return clamp (s, _mm256_set1_pd (-SVFilter::stateBound), _mm256_set1_pd (SVFilter::stateBound));
    }

    // SVFilter::updateCoefficients on the updating lanes after their tan
    // (in step).
    __attribute__ ((target ("avx"))) void updateCoefficients (int32_t o, __m256d updating, __m256d c, __m256d r) noexcept
    {
        const __m256d g = _mm256_load_pd (warp + o);
        const __m256d two = _mm256_set1_pd (2.0), one = _mm256_set1_pd (1.0), least = _mm256_set1_pd (1e-3);
        const __m256d finiteR = _mm256_cmp_pd (_mm256_andnot_pd (_mm256_set1_pd (-0.0), r),
                                               _mm256_set1_pd (std::numeric_limits<double>::infinity()), _CMP_LT_OQ);
        const __m256d damping = _mm256_sub_pd (two, _mm256_mul_pd (two, _mm256_and_pd (r, finiteR)));
        __m256d d = _mm256_add_pd (_mm256_mul_pd (_mm256_add_pd (damping, g), g), one);
        d = _mm256_max_pd (least, d);   // d < least ? least : d
        const __m256d c1 = _mm256_div_pd (one, d);
        const __m256d c2 = _mm256_mul_pd (c1, g);
        const __m256d c3 = _mm256_mul_pd (c2, g);

        blend (k + o, damping, updating);
        blend (a1 + o, c1, updating);
        blend (a2 + o, c2, updating);
        blend (a3 + o, c3, updating);
        blend (argumentCutoff + o, c, updating);
        blend (argumentResonance + o, r, updating);
        blend (lastResonance + o, r, updating);
        blend (lastCutoff + o, c, _mm256_and_pd (updating, mask (cached + o)));
    }

    // The sample's start on a group, up to the coefficient check
    // (FilterBlock::processSample, FilterBlock::run, FilterBlock::runModel,
    // SVFilter::isSilentFor and SVFilter::setParams); returns the lanes that
    // update their coefficients.
    __attribute__ ((target ("avx"))) int beginGroup (int32_t o, int32_t i) noexcept
    {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d infinity = _mm256_set1_pd (std::numeric_limits<double>::infinity());
        const __m256d absolute = _mm256_set1_pd (-0.0);

        // FilterBlock::processSample: a non-finite input gives 0.
        __m256d x = _mm256_load_pd (input[i] + o);
        x = _mm256_and_pd (x, _mm256_cmp_pd (_mm256_andnot_pd (absolute, x), infinity, _CMP_LT_OQ));

        // FilterBlock::run: the smoothers (float state, double steps).
        const __m128 cs = _mm256_cvtpd_ps (onePole (_mm256_load_pd (cutoffWeight + o), _mm256_load_pd (cutoffRest + o),
                                                            widen (cutoffState + o), _mm256_load_pd (cutoffTarget[i] + o)));
        const __m128 rs = _mm256_cvtpd_ps (onePole (_mm256_load_pd (resonanceWeight + o), _mm256_load_pd (resonanceRest + o),
                                                            widen (resonanceState + o), _mm256_load_pd (resonanceTarget[i] + o)));
        _mm_store_ps (cutoffState + o, cs);
        _mm_store_ps (resonanceState + o, rs);
        const __m256d c = _mm256_cvtps_pd (cs), r = _mm256_cvtps_pd (rs);

        // FilterBlock::runModel: input gain and DC blocker.
        const __m256d xf = _mm256_cvtps_pd (_mm256_cvtpd_ps (_mm256_mul_pd (_mm256_load_pd (gainIn + o), x)));
        const __m128 dc = _mm256_cvtpd_ps (onePole (_mm256_load_pd (dcWeight + o), _mm256_load_pd (dcRest + o), widen (dcState + o), xf));
        _mm_store_ps (dcState + o, dc);
        const __m256d v = _mm256_cvtps_pd (_mm256_cvtpd_ps (_mm256_sub_pd (xf, _mm256_cvtps_pd (dc))));

        // SVFilter::isSilentFor, and setParams for the other lanes.
        const __m256d state1 = _mm256_load_pd (s1 + o), state2 = _mm256_load_pd (s2 + o);
        const __m256d silent = _mm256_and_pd (_mm256_and_pd (_mm256_cmp_pd (v, zero, _CMP_EQ_OQ), mask (cached + o)),
                                              _mm256_and_pd (_mm256_cmp_pd (state1, zero, _CMP_EQ_OQ), _mm256_cmp_pd (state2, zero, _CMP_EQ_OQ)));
        const __m256d changed = _mm256_or_pd (_mm256_cmp_pd (c, _mm256_load_pd (lastCutoff + o), _CMP_NEQ_UQ),
                                              _mm256_cmp_pd (r, _mm256_load_pd (lastResonance + o), _CMP_NEQ_UQ));
        const __m256d updating = _mm256_and_pd (_mm256_andnot_pd (silent, changed), mask (live + o));
        _mm256_store_pd (cutoff + o, c);
        _mm256_store_pd (resonance + o, r);
        _mm256_store_pd (lastInput + o, v);
        _mm256_store_si256 (reinterpret_cast<__m256i*> (silentLanes + o), _mm256_castpd_si256 (silent));
        _mm256_store_si256 (reinterpret_cast<__m256i*> (updatingLanes + o), _mm256_castpd_si256 (updating));
        return _mm256_movemask_pd (updating);
    }

    // The rest of the sample on a group, its coefficients' tan done
    // (SVFilter::updateCoefficients, SVFilter::process or processSilence,
    // FilterBlock::runModel's output and restartAfterNonFinite,
    // FilterBlock::processSample and VoiceFilter::processSample's end).
    __attribute__ ((target ("avx"))) void coefficientsGroup (int32_t o) noexcept
    {
        updateCoefficients (o, mask (updatingLanes + o), _mm256_load_pd (cutoff + o), _mm256_load_pd (resonance + o));
    }

    // SVFilter::process (processSilence on silent lanes).
    __attribute__ ((target ("avx"))) void coreGroup (int32_t o) noexcept
    {
        const __m256d v = _mm256_load_pd (lastInput + o);
        const __m256d silent = mask (silentLanes + o);
        __m256d state1 = _mm256_load_pd (s1 + o), state2 = _mm256_load_pd (s2 + o);
        const __m256d d = _mm256_sub_pd (v, state2);
        const __m256d c1 = _mm256_load_pd (a1 + o), c2 = _mm256_load_pd (a2 + o), c3 = _mm256_load_pd (a3 + o);
        __m256d bandOut = sat (_mm256_add_pd (_mm256_mul_pd (c1, state1), _mm256_mul_pd (c2, d)));
        __m256d lowOut = sat (_mm256_add_pd (_mm256_add_pd (_mm256_mul_pd (c2, state1), state2), _mm256_mul_pd (c3, d)));
        const __m256d two = _mm256_set1_pd (2.0);
        const __m256d next1 = boundState (_mm256_sub_pd (_mm256_mul_pd (two, bandOut), state1));
        const __m256d next2 = boundState (_mm256_sub_pd (_mm256_mul_pd (two, lowOut), state2));
        bandOut = _mm256_andnot_pd (silent, bandOut);
        lowOut = _mm256_andnot_pd (silent, lowOut);
        state1 = select (silent, state1, next1);
        state2 = select (silent, state2, next2);
        _mm256_store_pd (s1 + o, state1);
        _mm256_store_pd (s2 + o, state2);
        _mm256_store_pd (band + o, bandOut);
        _mm256_store_pd (low + o, lowOut);
    }

    // The mode's output, a restart after a non-finite one, the gain and limit.
    __attribute__ ((target ("avx"))) void outputGroup (int32_t o, int32_t i) noexcept
    {
        const int validLanes = (1 << std::min (width, count - o)) - 1;
        const __m256d v = _mm256_load_pd (lastInput + o);
        const __m256d bandOut = _mm256_load_pd (band + o), lowOut = _mm256_load_pd (low + o);
        const __m256d notchOut = _mm256_sub_pd (v, _mm256_mul_pd (_mm256_load_pd (k + o), bandOut));
        const __m256d highOut = _mm256_sub_pd (notchOut, lowOut);
        __m256d y = lowOut;
        y = select (mask (bandMode + o), bandOut, y);
        y = select (mask (highMode + o), highOut, y);
        y = select (mask (notchMode + o), notchOut, y);
        __m128 yf = _mm256_cvtpd_ps (y);

        const __m128 absoluteF = _mm_set1_ps (-0.0f), infinityF = _mm_set1_ps (std::numeric_limits<float>::infinity());
        if (int bad = ~_mm_movemask_ps (_mm_cmplt_ps (_mm_andnot_ps (absoluteF, yf), infinityF)) & validLanes; bad != 0)
        {
            alignas (16) float ys[width];
            _mm_store_ps (ys, yf);
            for (int j = 0; j < width; ++j)
                if ((bad & (1 << j)) != 0)
                {
                    // The restart may read the sample's targets.
                    auto& b = *lane[o + j]->filterBlock;
                    const float endCutoff = b.cutoff, endResonance = b.resonance;
                    b.cutoff = (float) cutoffTarget[i][o + j];
                    b.resonance = (float) resonanceTarget[i][o + j];
                    store (o + j);
                    ys[j] = b.restartAfterNonFinite();
                    load (o + j);
                    widenConstants (o + j);
                    b.cutoff = endCutoff;
                    b.resonance = endResonance;
                }
            yf = _mm_load_ps (ys);
        }

        // FilterBlock::processSample's output, then the voice filter's gain
        // and limit.
        const __m256d sample = _mm256_div_pd (_mm256_cvtps_pd (yf), _mm256_load_pd (gainIn + o));
        __m128 g = _mm_load_ps (gain + o);
        g = _mm_add_ps (g, _mm_mul_ps (_mm_sub_ps (_mm_load_ps (gainTarget + o), g), _mm_load_ps (gainSmooth + o)));
        _mm_store_ps (gain + o, g);
        __m128 out = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (g), sample));
        const __m128 finite = _mm_cmplt_ps (_mm_andnot_ps (absoluteF, out), infinityF);
        const __m128 lo = _mm_set1_ps (-VoiceFilter::outputLimit), hi = _mm_set1_ps (VoiceFilter::outputLimit);
        out = _mm_max_ps (lo, _mm_min_ps (hi, out));   // as clamp
        _mm_store_ps (output[i] + o, _mm_and_ps (out, finite));
    }
};
#endif

bool FilterLanes::run (VoiceFilter* const* filters, int32_t count, int32_t length) noexcept
{
#if VIMBO_PACKED_FILTERS
    if (! packedPathEnabled.load (std::memory_order_relaxed) || ! cpuHasAvx() || count > Packed::maxLanes
        || length > Packed::maxLength)
        return false;
    for (int32_t f = 0; f < count; ++f)
        if (filters[f]->filterBlock->current != &filters[f]->filterBlock->stateVariableModel)
            return false;

    Packed lanes;
    lanes.begin (filters, count, length);
    lanes.gatherControls();
    lanes.runSamples();
    lanes.scatterOutputs();
    lanes.end();
    return true;
#else
    (void) filters; (void) count; (void) length;
    return false;
#endif
}
