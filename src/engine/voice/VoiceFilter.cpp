#include "VoiceFilter.h"

#include "engine/dsp/FilterBlock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
 #define VIMBO_PACKED_FILTERS 1
#endif

namespace
{
    constexpr float semitone = 1.0594631f;

    float flushTiny (float x) noexcept { return std::abs (x) < 1e-37f ? 0.0f : x; }

    // Clamps to [lo, hi]; NaN gives lo.
    float clampSafe (float x, float lo, float hi) noexcept { return x > lo ? std::min (x, hi) : lo; }
    double clampSafe (double x, double lo, double hi) noexcept { return x > lo ? std::min (x, hi) : lo; }

    float coefficient (double samples, double ms, double samplesPerMs)
    {
        return (float) (1.0 - std::exp (-samples / (ms * samplesPerMs)));
    }
}

VoiceFilter::VoiceFilter()
    : filterBlock (&unit.getFilterPart()->block)
{
    nullOut.type = PortRecord::signalType;
    nullOut.kind = PortRecord::perSample;
    nullOut.buffer = nullBuffer.data();

    out.type = PortRecord::signalType;
    out.kind = PortRecord::perSample;
    out.polarity = PortRecord::bipolar;
    out.buffer = outBuffer.data();

    for (auto* input : { &audioIn, &cutoffIn, &resonanceIn })
        input->clear (&nullOut);
    std::fill (cutoffBuffer.begin(), cutoffBuffer.end(), defaultCutoffBufferValue);
}

int32_t VoiceFilter::init (double rate, int32_t size)
{
    blockSize = std::clamp (size, 1, maxBlockSize);
    sampleRate = (float) rate;

    resonanceTarget = smoothedResonance = 0.707f;
    cutoff = smoothedCutoff = 1000.0f;
    gainTarget = smoothedGain = 1.0f;
    currentResonance = 0.7f;
    currentCutoff = 1000.0f;

    setSampleRate (rate);

    externalCutoff = 0;
    std::fill (cutoffBuffer.begin(), cutoffBuffer.end(), defaultCutoffBufferValue);
    outBuffer.fill (0.0f);
    nullBuffer.fill (0.0f);

    for (auto* input : { &audioIn, &cutoffIn, &resonanceIn })
        input->clear (&nullOut);

    active = outputDirty = useCount = 0;
    cutoffMod.fill (0.0f);
    resonanceMod.fill (0.0f);
    cutoffConst = resonanceConst = 0.0f;
    cutoffModPerSample = 0;

    unit.prepare ({ (double) sampleRate, (juce::uint32) blockSize, 1 });
    unit.setFilterModel (3);
    initialised = 1;
    return 0;
}

void VoiceFilter::setSampleRate (double rate)
{
    sampleRate = (float) rate;
    samplesPerMs = sampleRate * 0.001f;

    const double m = samplesPerMs, b = blockSize;
    modSmoothSample = coefficient (1.0, 2.0, m);
    gainSmooth = coefficient (1.0, 10.0, m);
    amountSmooth = coefficient (b, 10.0, m);
    controlSmooth = coefficient (b, 30.0, m);

    unit.prepare ({ (double) sampleRate, (juce::uint32) blockSize, 1 });
    unit.setFilterModel (3);
}

void VoiceFilter::free()
{
    outBuffer.fill (0.0f);
    initialised = 0;
}

void VoiceFilter::reset()
{
    primeAmounts();
    outBuffer.fill (0.0f);
    smoothedResonance = resonanceTarget;
    smoothedGain = gainTarget;
    smoothedCutoff = cutoff;
}

void VoiceFilter::primeAmounts() noexcept
{
    for (auto* input : { &audioIn, &cutoffIn, &resonanceIn })
        for (auto& slot : input->slots)
            slot.smoothedAmount = slot.amount;
}

void VoiceFilter::setActive (int32_t on)
{
    if (active == 0 && on == 1)
    {
        primeAmounts();
        smoothedCutoff = cutoff;
        smoothedResonance = resonanceTarget;
        smoothedGain = gainTarget;
        unit.setFilterCutoff (smoothedCutoff);
        unit.setFilterResonance (smoothedResonance);
        unit.resetFilter();
        cutoffConst = resonanceConst = 0.0f;
        active = 1;
    }
    else if (active != 0 && on == 0)
    {
        outBuffer.fill (0.0f);
        active = 0;
    }
    else
    {
        active = on;
    }
}

void VoiceFilter::setParams (float newCutoff, float resonance, int32_t newType, float gain)
{
    cutoff = newCutoff;
    type = newType;
    gainTarget = gain;
    const double r = 0.5 + 0.5 * (double) resonance;
    resonanceTarget = (float) (newType == notch ? 1.5 - r : r);
    unit.setFilterMode (newType);
}

ModInput* VoiceFilter::getInput (int32_t kind) noexcept
{
    switch (kind)
    {
        case audioInputKind:     return &audioIn;
        case cutoffInputKind:    return &cutoffIn;
        case resonanceInputKind: return &resonanceIn;
        default:                 return nullptr;
    }
}

int32_t VoiceFilter::addInput (int32_t kind, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind)
{
    auto* input = getInput (kind);
    if (input == nullptr)
        return 0;
    return input->connect (sourceId, source != nullptr ? source : &nullOut, sourceKind, 0);
}

const PortRecord* VoiceFilter::takeOutput() noexcept
{
    ++useCount;
    outputDirty = 1;
    return &out;
}

void VoiceFilter::giveBackOutput() noexcept
{
    if (--useCount < 1)
        useCount = 0;
}

double VoiceFilter::getCutoffAt (int32_t i) const noexcept
{
    if (externalCutoff != 0)
        return defaultCutoffBufferValue;
    return i >= 0 && i < maxBlockSize ? cutoffBuffer[(size_t) i] : defaultCutoffBufferValue;
}

void VoiceFilter::setCutoffAt (int32_t i, double hz) noexcept
{
    if (externalCutoff != 0 && i >= 0 && i < maxBlockSize)
        cutoffBuffer[(size_t) i] = hz;
}

bool VoiceFilter::gather (const ModInput& input, Block& buffer, float& constant) noexcept
{
    const auto n = (size_t) blockSize;
    if (input.isEmpty())
    {
        std::fill (buffer.begin(), buffer.begin() + (ptrdiff_t) n, 0.0f);
        constant = 0.0f;
        return false;
    }

    float sum = 0.0f;
    bool anyConstant = false, anyPerSample = false;
    for (int32_t s = 0; s < input.count; ++s)
    {
        const auto& slot = input.slots[s];
        const PortRecord* source = slot.source;
        if (source == nullptr || source->buffer == nullptr)
            continue;

        if (source->kind == PortRecord::perBlock)
        {
            sum += slot.amount * source->buffer[0];
            anyConstant = true;
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                buffer[i] = anyPerSample ? buffer[i] + slot.amount * source->buffer[i] : slot.amount * source->buffer[i];
            anyPerSample = true;
        }
    }

    if (! anyPerSample)
        std::fill (buffer.begin(), buffer.begin() + (ptrdiff_t) n, 0.0f);

    if (anyConstant)
    {
        float c = flushTiny (constant);
        for (size_t i = 0; i < n; ++i)
        {
            c += (sum - c) * modSmoothSample;
            buffer[i] = anyPerSample ? buffer[i] + c : c;
        }
        constant = flushTiny (c);
    }
    else
    {
        constant = 0.0f;
    }
    return anyPerSample;
}

void VoiceFilter::applyControls (int32_t i) noexcept
{
    const auto n = (size_t) i;
    // A held modulation value gives the same factor: computed once.
    if (! (cutoffMod[n] == cutoffFactorArgument))
    {
        cutoffFactorArgument = cutoffMod[n];
        cutoffFactor = std::pow (semitone, cutoffFactorArgument);
    }
    const float k = cutoffFactor;
    float c;
    if (externalCutoff != 0)
    {
        c = (float) ((double) k * cutoffBuffer[n]);
    }
    else
    {
        c = k * smoothedCutoff;
        cutoffBuffer[n] = c;
    }

    currentCutoff = clampSafe (c, 1.0f, 20000.0f);
    currentResonance = clampSafe (2.0f * resonanceMod[n] + smoothedResonance, 0.5f, 2.0f);
    filterBlock->setCutoff (currentCutoff);
    filterBlock->setResonance (currentResonance);
}

bool VoiceFilter::beginProcess() noexcept
{
    const auto n = (size_t) blockSize;
    if (initialised == 0)
        return false;

    if (active == 0)
    {
        if (outputDirty != 0)
        {
            outBuffer.fill (0.0f);
            outputDirty = 0;
        }
        return false;
    }

    smoothedResonance = flushTiny (smoothedResonance + (resonanceTarget - smoothedResonance) * controlSmooth);
    smoothedCutoff += (cutoff - smoothedCutoff) * controlSmooth;
    if (! std::isfinite (smoothedCutoff))
        smoothedCutoff = std::isfinite (cutoff) ? cutoff : 1000.0f;

    cutoffModPerSample = gather (cutoffIn, cutoffMod, cutoffConst) ? 1 : 0;
    gather (resonanceIn, resonanceMod, resonanceConst);

    if (audioIn.isEmpty())
    {
        if (externalCutoff == 0)
            for (size_t i = 0; i < n; ++i)
                cutoffBuffer[i] = clampSafe ((double) (std::pow (semitone, cutoffMod[i]) * smoothedCutoff), 5.0, 20000.0);

        if (outputDirty != 0)
        {
            outBuffer.fill (0.0f);
            outputDirty = 0;
        }
        return false;
    }

    // Audio mix; every connection glides toward its amount once per block.
    outputDirty = 1;
    bool first = true;
    for (int32_t s = 0; s < audioIn.count; ++s)
    {
        auto& slot = audioIn.slots[s];
        if (std::abs (slot.smoothedAmount - slot.amount) > 0.0001f)
            slot.smoothedAmount = flushTiny (slot.smoothedAmount + (slot.amount - slot.smoothedAmount) * amountSmooth);
        else
            slot.smoothedAmount = slot.amount;

        const float a = slot.smoothedAmount;
        const float* source = slot.source != nullptr ? slot.source->buffer : nullptr;
        for (size_t i = 0; i < n; ++i)
        {
            const float v = source != nullptr ? a * source[i] : 0.0f;
            outBuffer[i] = first ? v : outBuffer[i] + v;
        }
        first = false;
    }
    return true;
}

inline void VoiceFilter::prepareSample (int32_t i) noexcept
{
    const auto k = (size_t) i;

    // The cutoff is recomputed per sample while a cutoff source is read
    // per sample, or while a followed cutoff moves.
    if (i == 0 || cutoffModPerSample != 0 || (externalCutoff != 0 && cutoffBuffer[k] != cutoffBuffer[k - 1]))
        applyControls (i);
    else if (externalCutoff == 0)
        cutoffBuffer[k] = cutoffBuffer[0];
}

inline void VoiceFilter::processSample (int32_t i) noexcept
{
    const auto k = (size_t) i;
    prepareSample (i);

    smoothedGain += (gainTarget - smoothedGain) * gainSmooth;
    double x = outBuffer[k];
    filterBlock->processSample (x);
    const float y = (float) ((double) smoothedGain * x);
    outBuffer[k] = std::isfinite (y) ? std::clamp (y, -outputLimit, outputLimit) : 0.0f;
}

void VoiceFilter::process()
{
    if (beginProcess())
        for (int32_t i = 0; i < blockSize; ++i)
            processSample (i);
}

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

void VoiceFilter::setPackedPathEnabled (bool on) noexcept { packedPathEnabled.store (on, std::memory_order_relaxed); }

bool VoiceFilter::isPackedPathAvailable() noexcept
{
#if VIMBO_PACKED_FILTERS
    return cpuHasAvx();
#else
    return false;
#endif
}

// A batch of voice filters on the state-variable model stepped four at a time
// in packed double and float arithmetic. Every lane performs the same IEEE
// operations in the same order as the scalar path (VoiceFilter::processSample,
// FilterBlock::processSample, SVFilter::process; this file is compiled without
// FMA contraction), so the results are identical bit for bit. Whatever needs
// a library call or is rare runs on the lane's own objects: the per-sample
// controls, the tan of the coefficient update, fastTanh's exp branch and the
// restart after a non-finite output.
//
// The lanes' state is copied out of the objects at the start of the batch and
// back at its end (and around a lane's restart).
struct FilterLanes
{
    static constexpr int32_t maxLanes = VoiceFilter::maxBatch;
    static constexpr int32_t width = 4;
    // Fewer filters run faster on the scalar path (measured).
    static constexpr int32_t minCount = 3;
    static_assert (maxLanes % width == 0);

    static bool run (VoiceFilter* const* filters, int32_t count, int32_t length) noexcept
    {
#if VIMBO_PACKED_FILTERS
        if (! packedPathEnabled.load (std::memory_order_relaxed) || ! cpuHasAvx() || count > maxLanes)
            return false;
        for (int32_t f = 0; f < count; ++f)
            if (filters[f]->filterBlock->current != &filters[f]->filterBlock->stateVariableModel)
                return false;

        FilterLanes lanes;
        lanes.begin (filters, count);
        for (int32_t i = 0; i < length; ++i)
            lanes.step (i);
        lanes.end();
        return true;
#else
        (void) filters; (void) count; (void) length;
        return false;
#endif
    }

#if VIMBO_PACKED_FILTERS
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
    alignas (16) float cutoffTarget[maxLanes], resonanceTarget[maxLanes], input[maxLanes], output[maxLanes];
    VoiceFilter* lane[maxLanes];
    int32_t updates[maxLanes];
    int32_t count = 0, groups = 0;

    void begin (VoiceFilter* const* filters, int32_t n) noexcept
    {
        count = n;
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
            gainSmooth[l] = cutoffTarget[l] = resonanceTarget[l] = input[l] = 0.0f;
        }
    }

    void end() noexcept
    {
        for (int32_t l = 0; l < count; ++l)
            store (l);
    }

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

    void step (int32_t i) noexcept
    {
        const auto n = (size_t) i;
        for (int32_t l = 0; l < count; ++l)
        {
            auto& f = *lane[l];
            f.prepareSample (i);
            input[l] = f.outBuffer[n];
            cutoffTarget[l] = f.filterBlock->cutoff;
            resonanceTarget[l] = f.filterBlock->resonance;
        }
        // The groups' controls, every lane's tan, then the groups' steps: the
        // library calls run in one loop, not between packed steps.
        uint32_t updating = 0;
        for (int32_t g = 0; g < groups; ++g)
            updating |= (uint32_t) beginGroup (g * width) << (g * width);
        constexpr double pi = 3.141592653589793;
        for (int32_t l = 0; updating >> l != 0; ++l)
            if ((updating & (1u << l)) != 0)
            {
                limitedCutoff[l] = SVFilter::clampCutoff (cutoff[l], 20.0, 0.49 * rate[l]);
                warp[l] = std::tan (limitedCutoff[l] * pi / rate[l]);
                ++updates[l];
            }
        for (int32_t g = 0; g < groups; ++g)
            stepGroup (g * width, (int) (updating >> (g * width)) & 0xf);
        for (int32_t l = 0; l < count; ++l)
            lane[l]->outBuffer[n] = output[l];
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

    // OnePoleLP/OnePoleHP::process: (1 - c) x + c state, in double.
    static __attribute__ ((target ("avx"))) inline __m256d onePole (__m256d c, __m256d state, __m256d x) noexcept
    {
        return _mm256_add_pd (_mm256_mul_pd (_mm256_sub_pd (_mm256_set1_pd (1.0), c), x), _mm256_mul_pd (c, state));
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

    // The sample's start on a group, up to the coefficient check; returns the
    // lanes that update their coefficients.
    __attribute__ ((target ("avx"))) int beginGroup (int32_t o) noexcept
    {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d infinity = _mm256_set1_pd (std::numeric_limits<double>::infinity());
        const __m256d absolute = _mm256_set1_pd (-0.0);

        // FilterBlock::processSample: a non-finite input gives 0.
        __m256d x = widen (input + o);
        x = _mm256_and_pd (x, _mm256_cmp_pd (_mm256_andnot_pd (absolute, x), infinity, _CMP_LT_OQ));

        // FilterBlock::run: the smoothers (float state, double steps).
        const __m128 cs = _mm256_cvtpd_ps (onePole (widen (cutoffCoefficient + o), widen (cutoffState + o), widen (cutoffTarget + o)));
        const __m128 rs = _mm256_cvtpd_ps (onePole (widen (resonanceCoefficient + o), widen (resonanceState + o), widen (resonanceTarget + o)));
        _mm_store_ps (cutoffState + o, cs);
        _mm_store_ps (resonanceState + o, rs);
        const __m256d c = _mm256_cvtps_pd (cs), r = _mm256_cvtps_pd (rs);

        // FilterBlock::runModel: input gain and DC blocker.
        const __m256d xf = _mm256_cvtps_pd (_mm256_cvtpd_ps (_mm256_mul_pd (widen (inputGain + o), x)));
        const __m128 dc = _mm256_cvtpd_ps (onePole (widen (dcCoefficient + o), widen (dcState + o), xf));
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

    // The rest of the sample on a group, its coefficients' tan done.
    __attribute__ ((target ("avx"))) void stepGroup (int32_t o, int update) noexcept
    {
        const int validLanes = (1 << std::min (width, count - o)) - 1;
        const __m256d v = _mm256_load_pd (lastInput + o);
        const __m256d silent = mask (silentLanes + o);
        if (update != 0)
            updateCoefficients (o, mask (updatingLanes + o), _mm256_load_pd (cutoff + o), _mm256_load_pd (resonance + o));

        // SVFilter::process (processSilence on silent lanes).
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

        // The mode's output.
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
                    store (o + j);
                    ys[j] = lane[o + j]->filterBlock->restartAfterNonFinite();
                    load (o + j);
                }
            yf = _mm_load_ps (ys);
        }

        // FilterBlock::processSample's output, then the voice filter's gain
        // and limit.
        const __m256d sample = _mm256_div_pd (_mm256_cvtps_pd (yf), widen (inputGain + o));
        __m128 g = _mm_load_ps (gain + o);
        g = _mm_add_ps (g, _mm_mul_ps (_mm_sub_ps (_mm_load_ps (gainTarget + o), g), _mm_load_ps (gainSmooth + o)));
        _mm_store_ps (gain + o, g);
        __m128 out = _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_cvtps_pd (g), sample));
        const __m128 finite = _mm_cmplt_ps (_mm_andnot_ps (absoluteF, out), infinityF);
        const __m128 lo = _mm_set1_ps (-VoiceFilter::outputLimit), hi = _mm_set1_ps (VoiceFilter::outputLimit);
        out = _mm_max_ps (lo, _mm_min_ps (hi, out));   // as clamp
        _mm_store_ps (output + o, _mm_and_ps (out, finite));
    }
#endif
};

void VoiceFilter::processBatch (VoiceFilter* const* filters, int32_t count) noexcept
{
    // Each filter's samples depend on each other; the filters do not. Taking
    // one sample of every filter in turn keeps several recurrences in flight.
    VoiceFilter* running[maxBatch];
    int32_t n = 0;
    for (int32_t f = 0; f < count; ++f)
        if (filters[f]->beginProcess())
        {
            if (n == maxBatch || (n > 0 && filters[f]->blockSize != running[0]->blockSize))
            {
                for (int32_t i = 0; i < filters[f]->blockSize; ++i)
                    filters[f]->processSample (i);
                continue;
            }
            running[n++] = filters[f];
        }

    if (n == 0)
        return;

    const int32_t length = running[0]->blockSize;
    if (n >= FilterLanes::minCount && FilterLanes::run (running, n, length))
        return;

    for (int32_t i = 0; i < length; ++i)
        for (int32_t f = 0; f < n; ++f)
            running[f]->processSample (i);
}
