/*
 * Runs a voice's filter one block at a time, alone or batched with others. processBatch calls
 * beginProcess on each filter, which glides the controls, gathers modulation and mixes the audio
 * connections into outBuffer; runSamples then filters that mix in place, through FilterLanes if it
 * takes the batch, otherwise through prepareControls and processSample. The running state sits
 * either in the unit or in a bank's lane, and releaseLane fetches it back before the object's own
 * path uses it. Until init has run, beginProcess declines to do anything.
 */
#include "VoiceFilter.h"

#include "FilterLaneBank.h"
#include "engine/dsp/FilterPart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace
{
    constexpr float semitone = 1.0594631f;
    constexpr float log2Semitone = 0.0833333358f;   // log2 (semitone), rounded to float

    // semitone^m within 3e-7 relative error, four at a time: 2^t with t's
    // integer part put into the exponent and a degree-6 polynomial on the
    // fraction. |t| is held below 100 (NaN gives -100): the cutoff's clamp
    // takes anything beyond.
    inline __m128 semitonePower (__m128 m) noexcept
    {
        __m128 t = _mm_mul_ps (m, _mm_set1_ps (log2Semitone));
        t = _mm_min_ps (_mm_max_ps (t, _mm_set1_ps (-100.0f)), _mm_set1_ps (100.0f));   // max (NaN, lo) is lo
        // The offset of 128 makes the sum positive, so truncation acts as floor. For m = -18, t is
        // about -1.5: 126.5 truncates to 126, whole is -2 and f is 0.5, giving 1.414 x 0.25 =
        // 0.354.
        const __m128i whole = _mm_sub_epi32 (_mm_cvttps_epi32 (_mm_add_ps (t, _mm_set1_ps (128.0f))), _mm_set1_epi32 (128));
        const __m128 f = _mm_sub_ps (t, _mm_cvtepi32_ps (whole));
        auto horner = [&f] (float c, __m128 v) { return _mm_add_ps (_mm_set1_ps (c), _mm_mul_ps (f, v)); };
        const __m128 p = horner (1.0f, horner (0.693146944f, horner (0.240230456f, horner (0.0554806292f,
                         horner (0.00968418643f, horner (0.00123913318f, _mm_set1_ps (0.000218657849f)))))));
        // With t held to +-100 the biased exponent stays within 27..227, so the shift always
        // builds a normal float.
        const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
        return _mm_mul_ps (p, scale);
    }

    // Goes through the packed version, so leftover samples get the same polynomial as the groups
    // of four.
    float semitonePower (float m) noexcept { return _mm_cvtss_f32 (semitonePower (_mm_set1_ps (m))); }

    // clampSafe four at a time: max (x, lo) is x > lo ? x : lo.
    inline __m128 clampSafe (__m128 x, float lo, float hi) noexcept
    {
        return _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (lo)), _mm_set1_ps (hi));
    }

    // The threshold lies just above the smallest normal float, so a decaying recurrence reaches
    // zero before it enters the slow subnormal range. NaN passes through unchanged.
    float flushTiny (float x) noexcept { return std::abs (x) < 1e-37f ? 0.0f : x; }

    // Clamps to [lo, hi]; NaN gives lo.
    float clampSafe (float x, float lo, float hi) noexcept { return x > lo ? std::min (x, hi) : lo; }
    double clampSafe (double x, double lo, double hi) noexcept { return x > lo ? std::min (x, hi) : lo; }

    // The share of the remaining distance a one-pole glide with time constant ms covers in the
    // given number of samples. 44 samples at 44.1 per ms with 10 ms give 1 - exp(-44 / 441), about
    // 0.095.
    float coefficient (double samples, double ms, double samplesPerMs)
    {
        return (float) (1.0 - std::exp (-samples / (ms * samplesPerMs)));
    }
}

// unit is declared before filterBlock, so it already exists when the pointer into it is taken. The
// pointer is not refreshed later.
VoiceFilter::VoiceFilter()
    : filterBlock (&unit.getFilterPart()->block)
{
    // A silent per-sample port over a zeroed block; addInput puts it in place of a null source.
    nullOut.type = PortRecord::signalType;
    nullOut.kind = PortRecord::perSample;
    nullOut.buffer = nullBuffer.data();

    out.type = PortRecord::signalType;
    out.kind = PortRecord::perSample;
    out.polarity = PortRecord::bipolar;
    // Readers of the port get a pointer into this object, so it is valid only while the filter
    // lives.
    out.buffer = outBuffer.data();

    for (auto* input : { &audioIn, &cutoffIn, &resonanceIn })
        input->clear (&nullOut);
    std::fill (cutoffBuffer.begin(), cutoffBuffer.end(), defaultCutoffBufferValue);
}

VoiceFilter::~VoiceFilter()
{
    // The lane forgets the filter; its state goes with it.
    if (home != nullptr && home->lane[homeLane] == this)
    {
        home->resident[homeLane] = false;
        home->lane[homeLane] = nullptr;
    }
}

int32_t VoiceFilter::init (double rate, int32_t size)
{
    releaseLane();
    // Every block array holds maxBlockSize entries, and prepareControls indexes n - 1, so the size
    // must stay within 1..44. It is set before setSampleRate, whose per-block coefficients depend
    // on it.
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
    releaseLane();
    sampleRate = (float) rate;
    samplesPerMs = sampleRate * 0.001f;

    const double m = samplesPerMs, b = blockSize;
    // The table is built from the coefficient already rounded to float, but multiplied up in
    // double, so the powers do not gather float rounding.
    modSmoothSample = coefficient (1.0, 2.0, m);
    double decay = 1.0;
    for (auto& d : modDecay)
    {
        decay *= 1.0 - (double) modSmoothSample;
        d = (float) decay;
    }
    // The gain moves once per sample, the amounts and controls once per block; passing b for those
    // keeps their glide times the same at any block size.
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

// Ends all glides at their targets. The filter's running state is not cleared here; setActive does
// that when it turns the filter on.
void VoiceFilter::reset()
{
    primeAmounts();
    outBuffer.fill (0.0f);
    smoothedResonance = resonanceTarget;
    smoothedGain = gainTarget;
    smoothedCutoff = cutoff;
}

// Ends the amount glides. Of these, beginProcess reads only the audio list's smoothed amounts;
// gather uses the plain amount.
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
        // Must come before the reset below, so that no older state is left in the lane to replace
        // the cleared one.
        releaseLane();
        primeAmounts();
        smoothedCutoff = cutoff;
        smoothedResonance = resonanceTarget;
        smoothedGain = gainTarget;
        unit.setFilterCutoff (smoothedCutoff);
        unit.setFilterResonance (smoothedResonance);
        unit.resetFilter();
        // Block-constant modulation therefore glides in from zero after turning on.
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
    // Only targets are stored: beginProcess glides cutoff and resonance toward them per block,
    // processSample the gain per sample.
    cutoff = newCutoff;
    type = newType;
    gainTarget = gain;
    // Resonance 0.4 gives r = 0.7, and 0.8 for the notch, where the range runs backwards.
    const double r = 0.5 + 0.5 * (double) resonance;
    resonanceTarget = (float) (newType == notch ? 1.5 - r : r);
    // Read before and after the call, so that repeating the same type leaves the filter in its
    // lane.
    const int32_t mode = filterBlock->getMode();
    unit.setFilterMode (newType);
    if (filterBlock->getMode() != mode)
        releaseLane();   // the lane keeps its mode
}

void VoiceFilter::setLane (FilterLaneBank* bank, int32_t lane) noexcept
{
    // Has to run while home and homeLane still name the old lane.
    releaseLane();
    home = bank;
    homeLane = std::clamp (lane, 0, FilterLaneBank::maxLanes - 1);
}

void VoiceFilter::releaseLane() noexcept
{
    // Does nothing without a bank, when the lane holds no state, or when another filter has the
    // lane, so callers need not check first.
    if (home != nullptr && home->resident[homeLane] && home->lane[homeLane] == this)
        home->release (homeLane);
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
    // An unknown kind connects nothing and returns 0.
    auto* input = getInput (kind);
    if (input == nullptr)
        return 0;
    return input->connect (sourceId, source != nullptr ? source : &nullOut, sourceKind, 0);
}

const PortRecord* VoiceFilter::takeOutput() noexcept
{
    ++useCount;
    // Makes the next block without audio clear the buffer once.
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
    // While following, the buffer holds values written from outside, not this filter's own cutoff,
    // so the default is reported.
    if (externalCutoff != 0)
        return defaultCutoffBufferValue;
    return i >= 0 && i < maxBlockSize ? cutoffBuffer[(size_t) i] : defaultCutoffBufferValue;
}

void VoiceFilter::setCutoffAt (int32_t i, double hz) noexcept
{
    if (externalCutoff != 0 && i >= 0 && i < maxBlockSize)
        cutoffBuffer[(size_t) i] = hz;
}

// The result tells only of per-sample sources. With constants alone it is false, and prepareSample
// then evaluates the cutoff just once per block, at sample 0, unless a followed cutoff moves.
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
            // The first per-sample source overwrites the buffer and later ones add to it, so the
            // previous block's values need no clearing.
            for (size_t i = 0; i < n; ++i)
                buffer[i] = anyPerSample ? buffer[i] + slot.amount * source->buffer[i] : slot.amount * source->buffer[i];
            anyPerSample = true;
        }
    }

    if (! anyPerSample)
        std::fill (buffer.begin(), buffer.begin() + (ptrdiff_t) n, 0.0f);

    if (anyConstant)
    {
        // The constants' smoothing, c += (sum - c) x modSmoothSample per
        // sample, in closed form: no serial recurrence, within rounding of it.
        const float distance = flushTiny (constant) - sum;
        // From constant = 0 to sum = 2 at 44.1 kHz, a 44-sample block ends near 2 - 2 x 0.607 =
        // 0.786, which is kept as the next block's start.
        float last = sum;
        for (size_t i = 0; i < n; ++i)
        {
            const float c = sum + distance * modDecay[i];
            buffer[i] = anyPerSample ? buffer[i] + c : c;
            last = c;
        }
        constant = flushTiny (last);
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
        // The followed Hz in the buffer are input here and must not be overwritten; the own path
        // below stores its result there, before clamping.
        c = (float) ((double) k * cutoffBuffer[n]);
    }
    else
    {
        c = k * smoothedCutoff;
        cutoffBuffer[n] = c;
    }

    currentCutoff = clampSafe (c, 1.0f, 20000.0f);
    // Modulation counts double: 0.25 on a base of 0.707 gives 1.207. NaN ends at 0.5.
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
    // A non-finite value would otherwise feed itself in the glide and never leave it.
    if (! std::isfinite (smoothedCutoff))
        smoothedCutoff = std::isfinite (cutoff) ? cutoff : 1000.0f;

    cutoffModPerSample = gather (cutoffIn, cutoffMod, cutoffConst) ? 1 : 0;
    // The result is dropped: resonance is re-evaluated only at the samples where the cutoff is.
    gather (resonanceIn, resonanceMod, resonanceConst);

    if (audioIn.isEmpty())
    {
        // Even with no audio connected the cutoff curve is written, so a filter that follows this
        // one still has values to read.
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
        // Within 0.0001 the amount snaps to its target, which ends the glide.
        if (std::abs (slot.smoothedAmount - slot.amount) > 0.0001f)
            slot.smoothedAmount = flushTiny (slot.smoothedAmount + (slot.amount - slot.smoothedAmount) * amountSmooth);
        else
            slot.smoothedAmount = slot.amount;

        const float a = slot.smoothedAmount;
        const float* source = slot.source != nullptr ? slot.source->buffer : nullptr;
        for (size_t i = 0; i < n; ++i)
        {
            // A slot without a buffer still writes zeros; if it comes first, skipping it would
            // leave the last block's output in the mix.
            const float v = source != nullptr ? a * source[i] : 0.0f;
            outBuffer[i] = first ? v : outBuffer[i] + v;
        }
        first = false;
    }
    return true;
}

void VoiceFilter::prepareControls (float* cutoffs, float* resonances) noexcept
{
    const auto n = (size_t) blockSize;
    // Held or followed cutoffs go through prepareSample in ascending order, since it compares each
    // entry with the one before. Samples it does not recompute repeat the filter block's current
    // values.
    if (externalCutoff != 0 || cutoffModPerSample == 0)
    {
        for (size_t i = 0; i < n; ++i)
        {
            prepareSample ((int32_t) i);
            cutoffs[i] = filterBlock->getCutoff();
            resonances[i] = filterBlock->getResonance();
        }
        return;
    }

    // A cutoff source read per sample: every sample's controls, packed.
    const __m128 base = _mm_set1_ps (smoothedCutoff), resonanceBase = _mm_set1_ps (smoothedResonance);
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 c = _mm_mul_ps (semitonePower (_mm_loadu_ps (cutoffMod.data() + i)), base);
        // The buffer holds doubles, so the four floats are widened in two pairs, low half first,
        // and stored before clamping.
        _mm_storeu_pd (cutoffBuffer.data() + i, _mm_cvtps_pd (c));
        _mm_storeu_pd (cutoffBuffer.data() + i + 2, _mm_cvtps_pd (_mm_movehl_ps (c, c)));
        _mm_storeu_ps (cutoffs + i, clampSafe (c, 1.0f, 20000.0f));
        const __m128 r = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (2.0f), _mm_loadu_ps (resonanceMod.data() + i)), resonanceBase);
        _mm_storeu_ps (resonances + i, clampSafe (r, 0.5f, 2.0f));
    }
    // Takes what is left over: a block of 30 has 28 samples packed and 2 here, one of 44 has none.
    for (; i < n; ++i)
    {
        const float c = semitonePower (cutoffMod[i]) * smoothedCutoff;
        cutoffBuffer[i] = c;
        cutoffs[i] = clampSafe (c, 1.0f, 20000.0f);
        resonances[i] = clampSafe (2.0f * resonanceMod[i] + smoothedResonance, 0.5f, 2.0f);
    }
    // Leaves the cached factor, the current values and the filter block as they stand after the
    // last sample.
    cutoffFactorArgument = cutoffMod[n - 1];
    cutoffFactor = semitonePower (cutoffFactorArgument);
    currentCutoff = cutoffs[n - 1];
    currentResonance = resonances[n - 1];
    filterBlock->setCutoff (currentCutoff);
    filterBlock->setResonance (currentResonance);
}

inline void VoiceFilter::processSample (int32_t i, float sampleCutoff, float sampleResonance) noexcept
{
    const auto k = (size_t) i;
    // Set again for each sample, because prepareControls has already run through the block and
    // left the last sample's values in place.
    filterBlock->setCutoff (sampleCutoff);
    filterBlock->setResonance (sampleResonance);

    smoothedGain += (gainTarget - smoothedGain) * gainSmooth;
    double x = outBuffer[k];
    filterBlock->processSample (x);
    const float y = (float) ((double) smoothedGain * x);
    // NaN and infinity become silence; anything else is held within +-1.5.
    outBuffer[k] = std::isfinite (y) ? std::clamp (y, -outputLimit, outputLimit) : 0.0f;
}

void VoiceFilter::process()
{
    VoiceFilter* self = this;
    processBatch (&self, 1);
}

// Every beginProcess runs before the shared sample loop, and it leaves the unfiltered mix in
// outBuffer. A filter that reads another's output or follows its cutoff therefore belongs in a
// later call.
void VoiceFilter::processBatch (VoiceFilter* const* filters, int32_t count) noexcept
{
    VoiceFilter* running[maxBatch];
    int32_t n = 0;
    for (int32_t f = 0; f < count; ++f)
        if (filters[f]->beginProcess())
        {
            // A filter beyond the sixteenth, or with another block size than the first running
            // one, is run at once by itself, as runSamples uses one length for all.
            if (n == maxBatch || (n > 0 && filters[f]->blockSize != running[0]->blockSize))
            {
                VoiceFilter* const lone[] = { filters[f] };
                runSamples (lone, 1);
                continue;
            }
            running[n++] = filters[f];
        }

    if (n > 0)
        runSamples (running, n);
}

void VoiceFilter::runSamples (VoiceFilter* const* filters, int32_t n) noexcept
{
    const int32_t length = filters[0]->blockSize;
    // A true result means the lanes have done the whole block. Otherwise the state must return to
    // the objects before their own path continues from it.
    if (FilterLanes::run (filters, n, length))
        return;

    for (int32_t f = 0; f < n; ++f)
        filters[f]->releaseLane();

    // The other models (or the objects' own path, for comparisons): each
    // filter's samples depend on each other, the filters do not; taking one
    // sample of every filter in turn keeps several recurrences in flight.
    float cutoffs[maxBatch][maxBlockSize], resonances[maxBatch][maxBlockSize];
    for (int32_t f = 0; f < n; ++f)
        filters[f]->prepareControls (cutoffs[f], resonances[f]);
    for (int32_t i = 0; i < length; ++i)
        for (int32_t f = 0; f < n; ++f)
            filters[f]->processSample (i, cutoffs[f][i], resonances[f][i]);
}
