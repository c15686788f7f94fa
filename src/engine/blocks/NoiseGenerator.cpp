/*
 * Renders a block of noise per voice from one logistic map that the voices share. White comes
 * straight from the map, pink from that white, Perlin and FBM from a long loop whose next turn is
 * built in slices while the current one plays. render() gathers modulation, fills these source
 * buffers, then filters the chosen source into the voice's output. The white pass and the loop
 * builder both draw from chaosState, so their order decides the numbers they get. prepare()
 * allocates and comes first; setSampleRate() stays within the reserved buffers. getOutput() and
 * releaseOutput() count users, and rendering runs only while there are some.
 */
#include "NoiseGenerator.h"
#include "EngineRandom.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <emmintrin.h>

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double semitoneRatio = 1.059463094;
    constexpr float minCutoff = 20.0f, maxCutoff = 20000.0f;
    constexpr float minQ = 0.1f, maxQ = 11.0f;

    // Gain factor per sample rate, multiplied into a voice's gain by selectVoiceSource. The
    // comparison is exact, so a rate outside the list, such as 48000, gets 1.
    float rateFactorFor (float sr) noexcept
    {
        if (sr == 88200.0f) return 1.3f;
        if (sr == 96000.0f) return 1.4f;
        if (sr == 176400.0f) return 1.75f;
        if (sr == 192000.0f) return 1.8f;
        if (sr == 352800.0f) return 1.8f;
        if (sr == 384000.0f) return 1.9f;
        return 1.0f;
    }

    // One turn of the loop: about a second, rounded down to whole blocks, at least one. For sr =
    // 44100 and b = 64, 689 blocks give 44096 samples. The turn logic needs a multiple of b,
    // because loopPos moves in blocks and has to land exactly on 0 again.
    int32_t loopLengthFor (float sr, int32_t b) noexcept
    {
        return std::max (1, (int32_t) (sr / (float) b)) * b;
    }
}

NoiseGenerator::NoiseGenerator() noexcept
{
    const int32_t c = EngineRandom::nextNoiseInstance();
    // Instance number 250 seeds the map with 0.25; numbers above 1000 share the seed 0.1.
    float seed = (float) c / 1000.0f;
    if (seed > 1.0f)
        seed = 0.1f;
    chaosState = seed;

    chaosInput.clear (&silent.record);
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        for (auto* in : { &levelInputs[v], &lpCutoffInputs[v], &hpCutoffInputs[v], &lpQInputs[v], &hpQInputs[v] })
            in->clear (&silent.record);
        outputs[v].record.kind = PortRecord::perSample;
        outputs[v].record.polarity = PortRecord::bipolar;
        voiceType[v] = white;
    }
}

void NoiseGenerator::prepare (float rate, int32_t size)
{
    blockSize = std::clamp (size, 1, engineBlockSize);
    lpCutoffBase = 18000.0f;
    // This is the stored value; design() holds the frequency it works with at minCutoff, so the
    // filter itself is built for 20 Hz.
    hpCutoffBase = 10.0f;
    lpQBase = hpQBase = 0.707f;
    noiseGain = 1.0f;
    rateFactor = 1.0f;
    pinkDivisor = 0;
    active = needsClear = useCount = voiceOutputUses = 0;

    for (int32_t v = 0; v < voiceCount; ++v)
    {
        voiceType[v] = white;
        voiceEnabled[v] = 0;
        dcState[v] = 0.0;
        for (auto& p : pinkState[v])
            p = 0.0f;
        shelfX1[v] = shelfX2[v] = shelfY1[v] = shelfY2[v] = 0.0;
        lowPass[v].clearState();
        highPass[v].clearState();
        lpCutoff[v] = lpCutoffBase;
        hpCutoff[v] = hpCutoffBase;
        lpQ[v] = lpQBase;
        hpQ[v] = hpQBase;
        levelMod[v] = lpCutoffMod[v] = hpCutoffMod[v] = lpQMod[v] = hpQMod[v] = 0.0f;
        outputs[v].clear();
        for (auto* in : { &levelInputs[v], &lpCutoffInputs[v], &hpCutoffInputs[v], &lpQInputs[v], &hpQInputs[v] })
            in->clear (&silent.record);
    }
    chaosInput.clear (&silent.record);
    recomputeUsedFlags();

    fadeLength = blockSize;
    tailLength = 17 * blockSize;
    chaosRateBase = chaosRate = 0.999999999999999;

    const double c = (double) std::pow (10.0f, -32.0f / rate);
    dcCoef = c;
    dcInputCoef = 1.0 - c;

    // With a capacity of zero reserveSampleRate allocates even if the old buffers are long enough,
    // because their layout depends on blockSize, which may have changed. Reserving at least
    // defaultReservedRate lets a later setSampleRate up to that rate have its full loop without
    // allocating.
    loopCapacity = 0;
    reserveSampleRate (std::max (rate, defaultReservedRate));

    sampleRate = 0.0f;   // forces the rate set-up below
    setSampleRate (rate);
}

// Can allocate and throw, unlike setSampleRate. Capacity only grows: a lower rate returns at once
// and leaves the playing loop alone, while real growth wipes the loop and sizes it again for the
// current rate.
void NoiseGenerator::reserveSampleRate (float maxRate)
{
    const int32_t capacity = loopLengthFor (maxRate, blockSize);
    if (capacity <= loopCapacity)
        return;

    loopCapacity = capacity;
    gradientSource.assign ((size_t) (capacity + blockSize), 0.0);
    // The 17 extra blocks hold the tail behind the loop point. Voice v starts v blocks in and so
    // reads up to v blocks beyond loopLength, and advanceLoopJob writes L + B values from block 16
    // on, which ends exactly at L + 17 B.
    for (auto& loop : loopBuffers)
        loop.assign ((size_t) (capacity + 17 * blockSize), 0.0);
    fadeBuffer.assign ((size_t) blockSize, 0.0);

    if (sampleRate > 0.0f)
        sizeLoop (sampleRate);
}

// Setting the lengths to zero makes render() skip the loop passes, and makes the next
// reserveSampleRate allocate again.
void NoiseGenerator::releaseBuffers()
{
    gradientSource.clear();
    gradientSource.shrink_to_fit();
    for (auto& loop : loopBuffers)
    {
        loop.clear();
        loop.shrink_to_fit();
    }
    fadeBuffer.clear();
    fadeBuffer.shrink_to_fit();
    loopCapacity = loopLength = loopBufferLength = 0;
}

// Voice v plays v blocks ahead of voice 0, so voices on the same loop read different parts of it
// at any moment.
void NoiseGenerator::resetLoopPositions() noexcept
{
    for (int32_t v = 0; v < voiceCount; ++v)
        loopPos[v] = v * blockSize;
}

// With both loops zeroed and the job back to its defaults, the next turn fades in from silence
// instead of from old material.
void NoiseGenerator::resetLoop() noexcept
{
    std::fill (gradientSource.begin(), gradientSource.end(), 0.0);
    for (auto& loop : loopBuffers)
        std::fill (loop.begin(), loop.end(), 0.0);
    std::fill (fadeBuffer.begin(), fadeBuffer.end(), 0.0);
    job = {};
    resetLoopPositions();
}

void NoiseGenerator::sizeLoop (float rate) noexcept
{
    // A rate above the reserved one plays a shorter loop instead of
    // allocating here.
    loopLength = std::min (loopLengthFor (rate, blockSize), loopCapacity);
    loopBufferLength = loopLength + 17 * blockSize;
    resetLoop();
}

void NoiseGenerator::setSampleRate (float rate) noexcept
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    // An unchanged rate returns early, which keeps the playing loop from being wiped.
    if (! (rate > 0.0f) || rate == sampleRate)
        return;

    sizeLoop (rate);
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    samplesPerMs = rate * 0.001f;
    rateFactor = rateFactorFor (rate);

    // The shelf and the voice filters are computed from halfPeriod and sampleRate, so both have to
    // be set before the designs below.
    halfPeriod = (double) ((1.0f / rate) / 2.0f);

    computeShelf();
    for (int32_t v = 0; v < voiceCount; ++v)
        computeVoiceFilters (v);

    // Pole of the one-pole average that the DC blocker subtracts. It decays by 10^-32 per second
    // at any rate, which puts the corner near 32 ln(10) / (2 pi) = 11.7 Hz; at 48000 c is about
    // 0.99847. The input weight 1 - c gives the average unity gain at 0 Hz, so a constant offset
    // is removed completely.
    const double c = (double) std::pow (10.0f, -32.0f / rate);
    dcCoef = c;
    dcInputCoef = 1.0 - c;
}

// Bilinear high shelf around 8 kHz with a very wide transition (q = 0.1). At 0 Hz numerator and
// denominator both sum to 4W, a gain of 1; at half the sample rate they are 4g and 4, a gain of g
// = 10^-0.1 = 0.794, or -2 dB. The coefficients are divided by a0, so the recurrence needs no a0
// term.
void NoiseGenerator::computeShelf() noexcept
{
    const double w0 = 2.0 * pi * 8000.0;
    const double q = 0.1;
    const double g = std::pow (10.0, -0.1);
    const double sg = std::sqrt (g);
    const double k = halfPeriod;
    const double W = k * k * w0 * w0;
    const double V = k * w0 / q;

    const double a0 = 1.0 + V + W;
    shelfA1 = 2.0 * (W - 1.0) / a0;
    shelfA2 = (1.0 - V + W) / a0;
    shelfB0 = (g + sg * V + W) / a0;
    shelfB1 = 2.0 * (W - g) / a0;
    shelfB2 = (g - sg * V + W) / a0;
}

// Turns a frequency and Q into the g and damping of NoiseFilter. As halfPeriod is 1 / (2 sr), g
// comes out as pi * tan(fc / sr): 1000 Hz at 48000 gives about 0.0655. The 0.45 sr limit matters
// at low rates: at 44100 it caps the cutoff at 19845 Hz, below maxCutoff.
void NoiseGenerator::design (NoiseFilter& f, float hz, float q) const noexcept
{
    const double sr = sampleRate > 0.0f ? sampleRate : 44100.0;

    // A frequency or Q of 0 would divide by zero: hold them to the
    // ranges the parameters allow.
    const double fc = std::clamp ((double) hz, (double) minCutoff, std::min ((double) maxCutoff, 0.45 * sr));
    const double qc = std::clamp ((double) q, (double) minQ, (double) maxQ);
    const double wa = 2.0 * pi * sr * std::tan (fc / sr);
    f.setCoefficients (wa * halfPeriod, qc);
}

void NoiseGenerator::computeVoiceFilters (int32_t v) noexcept
{
    designLowPass (v);
    designHighPass (v);
}

// The flags look at the types of all voices, enabled or not, so a disabled Perlin voice still
// keeps the loop turning.
void NoiseGenerator::recomputeUsedFlags() noexcept
{
    pinkUsed = perlinUsed = type10Used = fbmUsed = 0;
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        pinkUsed |= voiceType[v] == pink ? 1 : 0;
        perlinUsed |= voiceType[v] == perlin ? 1 : 0;
        type10Used |= voiceType[v] == silentType ? 1 : 0;
        fbmUsed |= voiceType[v] == fbm ? 1 : 0;
    }
}

void NoiseGenerator::setType (int32_t code, int32_t voice) noexcept
{
    // A bad voice or type code changes nothing. The range test relies on white being the lowest
    // code and fbm the highest.
    if (voice < 0 || voice >= voiceCount || code < white || code > fbm)
        return;

    voiceType[voice] = code;
    recomputeUsedFlags();

    // A loop of another kind starts from a fresh turn.
    const int32_t kind = perlinUsed != 0 ? perlin : fbmUsed != 0 ? fbm : 0;
    // Perlin wins when both loop types are in use. Positions go back to the start so that
    // loopPos[0] is 0 and the next render turns the loop at once; otherwise voices would play the
    // old kind until the turn ended. A change that leaves the kind as it was doesn't disturb the
    // playing loop.
    if (kind != loopKind)
    {
        loopKind = kind;
        resetLoopPositions();
        job = {};
    }
}

// Sets the bases that modulation starts from and also the current values of each voice, so the new
// setting holds for voices without modulation. Modulated voices move away from the new base in the
// next render.
void NoiseGenerator::setFilters (float lpHz, float lpQValue, float hpHz, float hpQValue) noexcept
{
    lpCutoffBase = lpHz;
    hpCutoffBase = hpHz;
    lpQBase = lpQValue;
    hpQBase = hpQValue;
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        lpCutoff[v] = lpHz;
        hpCutoff[v] = hpHz;
        lpQ[v] = lpQValue;
        hpQ[v] = hpQValue;
        computeVoiceFilters (v);
    }
}

void NoiseGenerator::setVoiceEnabled (int32_t voice, int32_t on) noexcept
{
    if (voice < 0 || voice >= voiceCount)
        return;
    // Only the step from off to on clears the histories, so calling this again for a sounding
    // voice causes no click. The DC average and the loop position carry on.
    if (on != 0 && voiceEnabled[voice] == 0)
    {
        shelfX1[voice] = shelfX2[voice] = shelfY1[voice] = shelfY2[voice] = 0.0;
        lowPass[voice].clearState();
        highPass[voice].clearState();
        for (auto& p : pinkState[voice])
            p = 0.0f;
    }
    voiceEnabled[voice] = on;
}

//==============================================================================
PortRecord* NoiseGenerator::getOutput (int32_t kind, int32_t voice) noexcept
{
    if (kind != 0 || voice < 0 || voice >= voiceCount)
        return nullptr;
    ++voiceOutputUses;
    ++useCount;
    active = needsClear = 1;
    return &outputs[voice].record;
}

void NoiseGenerator::releaseOutput (int32_t kind) noexcept
{
    if (kind != 0)
        return;
    voiceOutputUses = std::max (0, voiceOutputUses - 1);
    // needsClear stays set, so the first render after the last release zeroes the outputs and
    // later ones return immediately.
    if (--useCount < 1)
    {
        useCount = 0;
        active = 0;
    }
}

const PortRecord* NoiseGenerator::peekOutput (int32_t voice) const noexcept
{
    return (voice >= 0 && voice < voiceCount) ? &outputs[voice].record : nullptr;
}

ModInput* NoiseGenerator::input (int32_t in, int32_t voice) noexcept
{
    // The chaos input is shared by all voices, so it is resolved before the voice index is checked
    // and accepts any index.
    if (in == chaosIn)
        return &chaosInput;
    if (voice < 0 || voice >= voiceCount)
        return nullptr;
    switch (in)
    {
        case levelIn:    return &levelInputs[voice];
        case lpCutoffIn: return &lpCutoffInputs[voice];
        case hpCutoffIn: return &hpCutoffInputs[voice];
        case lpQIn:      return &lpQInputs[voice];
        case hpQIn:      return &hpQInputs[voice];
        default:         return nullptr;
    }
}

const ModInput* NoiseGenerator::findInput (int32_t in, int32_t voice) const noexcept
{
    // The const_cast only lets both lookups share one switch; input() changes nothing itself.
    return const_cast<NoiseGenerator*> (this)->input (in, voice);
}

int32_t NoiseGenerator::connect (int32_t in, const PortRecord* source, uint32_t sourceId, int32_t voice, uint32_t kind, uint32_t add) noexcept
{
    auto* list = input (in, voice);
    return list != nullptr ? list->connect (sourceId, source, kind, add) : 0;
}

void NoiseGenerator::disconnect (int32_t in, uint32_t sourceId, int32_t voice) noexcept
{
    if (auto* list = input (in, voice))
        list->disconnect (sourceId);
}

void NoiseGenerator::setAmount (int32_t in, uint32_t sourceId, int32_t voice, float amount) noexcept
{
    if (auto* list = input (in, voice))
        list->setAmount (sourceId, amount);
}

//==============================================================================
double NoiseGenerator::nextChaos() noexcept
{
    // The logistic map 4 r c (1 - c): with r close to 1, c = 0.3 gives 0.84. Its largest value is
    // r, reached at c = 0.5, so a rate below 1 keeps the state below 1.
    chaosState = 4.0 * chaosRate * chaosState * (1.0 - chaosState);
    return chaosState;
}

void NoiseGenerator::limitChaos() noexcept
{
    // Zero maps to zero and one maps to zero, so a state that reached either would give a constant
    // from then on. The bounds sit just inside (0, 1). This runs after a batch of steps, not after
    // each one.
    chaosState = std::clamp (chaosState, 1e-16, 0.9999999999999999);
}

// Reads only the first value of a source, so modulation is constant over a block. A unipolar value
// is first spread to -1..1: 0.75 with amount 0.4 adds 0.5 * 0.4 = 0.2. An empty list gives 0,
// which callers treat as no modulation.
float NoiseGenerator::modulationSum (const ModInput& in) const noexcept
{
    float sum = 0.0f;
    for (int32_t i = 0; i < in.count; ++i)
    {
        const auto& slot = in.slots[i];
        const float v = slot.source->firstValue();
        sum += slot.source->polarity == PortRecord::bipolar ? v * slot.amount : (2.0f * v - 1.0f) * slot.amount;
    }
    return sum;
}

// One-dimensional gradient noise: the result is 0 at whole x, and between two lattice points their
// slopes are blended by the quintic t. Halfway, f and t are both 0.5, so slopes +1 and -1 give
// 0.25 + 0.25 = 0.5, while equal slopes cancel to 0. x must not be negative, as the cast truncates
// and the index would go below zero.
double NoiseGenerator::gradient (double x) const noexcept
{
    const int32_t size = loopLength + blockSize;
    const auto i0 = (int64_t) x;
    const double f = x - (double) i0;
    const double t = ((6.0 * f - 15.0) * f + 10.0) * f * f * f;
    // A slope is +1 only for a stored value above 0.5, that is a map state above 0.75, and -1
    // otherwise.
    const double g0 = gradientSource[(size_t) (i0 % size)] > 0.5 ? 1.0 : -1.0;
    const double g1 = gradientSource[(size_t) ((i0 + 1) % size)] > 0.5 ? 1.0 : -1.0;
    return g1 * t * (f - 1.0) + (1.0 - t) * g0 * f;
}

void NoiseGenerator::startLoopJob (bool fractal) noexcept
{
    // loopLength must be at least 1, because the copy below starts at L - 1. It makes next[v B]
    // equal to current[v B + L - 1], the last sample voice v read, so the voices cross into the
    // new turn without a jump.
    const int32_t L = loopLength;
    const int32_t B = blockSize;
    const auto& current = loopBuffers[currentLoop];
    auto& next = loopBuffers[1 - currentLoop];

    // The next turn starts with the end of this one and fades in from it.
    std::copy (current.begin() + (L - 1), current.begin() + (L + 17 * B - 1), next.begin());
    // The same samples as the last block of the copy above. They need a second home because the
    // build overwrites that block of the next loop before the crossfade reads them.
    std::copy (current.begin() + (L + 16 * B - 1), current.begin() + (L + 17 * B - 1), fadeBuffer.begin());

    job = {};
    job.stage = LoopJob::fillSource;
    job.fractal = fractal;
}

// Builds the loop that isn't playing, spending at most budget samples. The three stages each pass
// over L + B samples, and job.index remembers where to go on, so a slice may end in the middle of
// a stage or run on into the next.
void NoiseGenerator::advanceLoopJob (int32_t budget) noexcept
{
    const int32_t L = loopLength;
    const int32_t B = blockSize;
    const int32_t count = L + B;
    // New material starts at block 16; the 16 blocks before it keep the copied tail of the current
    // turn.
    double* out = loopBuffers[1 - currentLoop].data() + 16 * B;

    while (budget > 0 && job.stage != LoopJob::done && job.stage != LoopJob::notStarted)
    {
        const int32_t end = std::min (count, job.index + budget);
        budget -= end - job.index;

        switch (job.stage)
        {
            case LoopJob::fillSource:
                for (int32_t i = job.index; i < end; ++i)
                    gradientSource[(size_t) i] = 2.0 * nextChaos() - 1.0;
                limitChaos();
                break;

            case LoopJob::values:
                if (job.fractal)
                {
                    // Lattice spacing of the lowest octave: 240 samples at 48000, and 15 samples
                    // for the fifth, whose freq is 16.
                    const double scale = sampleRate / 200.0;
                    for (int32_t i = job.index; i < end; ++i)
                    {
                        double sum = 0.0, weight = 1.0, freq = 1.0;
                        for (int32_t j = 0; j < 5; ++j)
                        {
                            sum += weight * gradient ((double) i * freq / scale);
                            weight *= 0.5;
                            freq *= 2.0;
                        }
                        // 1.9375 is the sum of the five weights, 1 + 0.5 + 0.25 + 0.125 + 0.0625.
                        out[i] = sum / 1.9375;
                        job.peak = std::max (job.peak, std::abs (out[i]));
                    }
                }
                else
                {
                    const double scale = sampleRate / 400.0;
                    for (int32_t i = job.index; i < end; ++i)
                    {
                        out[i] = gradient ((double) i / scale);
                        job.peak = std::max (job.peak, std::abs (out[i]));
                    }
                }
                break;

            case LoopJob::normalise:
                // The peak is known only once the whole values stage is done, which is why scaling
                // is a stage of its own. A peak of 0 means the material is all zero, and the
                // division is skipped.
                if (job.peak > 0.0)
                    for (int32_t i = job.index; i < end; ++i)
                        out[i] /= job.peak;
                break;

            default:
                break;
        }

        job.index = end;
        if (job.index < count)
            continue;

        job.index = 0;
        if (job.stage == LoopJob::normalise)
        {
            for (int32_t i = 0; i < B; ++i)
            {
                // Linear crossfade over one block, after scaling: i = 0 is purely the old tail,
                // the middle half of each. It runs once, when the last normalise slice is
                // complete.
                const double w = (double) i / B;
                out[i] = w * out[i] + (1.0 - w) * fadeBuffer[(size_t) i];
            }
            job.stage = LoopJob::done;
        }
        else
        {
            // Stepping by increment needs fillSource, values and normalise to keep consecutive
            // numbers in this order.
            ++job.stage;
        }
    }
}

void NoiseGenerator::turnLoopIfDue (bool fractal) noexcept
{
    // All positions move by a block at a time and L is a whole number of blocks, so when voice 0
    // is back at 0 voice v is back at v B. That makes this the one moment when the buffers can be
    // swapped for all voices together.
    if (loopPos[0] != 0)
        return;

    // Normally the next turn is ready; after a reset or a type change it is
    // built here at once.
    if (job.stage == LoopJob::notStarted || job.fractal != fractal)
        startLoopJob (fractal);
    // The budget exceeds the 3 (L + B) samples of a full build, so the next turn is complete
    // before the swap; if it was already done, this returns at once.
    advanceLoopJob (4 * (loopLength + blockSize));

    // After the swap the job starts over on the buffer just retired, taking its opening from the
    // loop that is now current.
    currentLoop = 1 - currentLoop;
    startLoopJob (fractal);
}

void NoiseGenerator::readLoop (double (*target)[engineBlockSize]) noexcept
{
    const int32_t L = loopLength;
    const int32_t B = blockSize;

    for (int32_t v = 0; v < voiceCount; ++v)
    {
        // Every read stays inside the buffer, whatever happened to the rate.
        if (loopPos[v] < 0 || loopPos[v] + B > loopBufferLength)
            loopPos[v] = std::min (v * B, std::max (0, loopBufferLength - B));

        if (voiceEnabled[v] != 0)
            for (int32_t i = 0; i < B; ++i)
                target[v][i] = loopBuffers[currentLoop][(size_t) (loopPos[v] + i)] * 1.5;

        // Disabled voices move too, which keeps the spacing between voices and the common wrap.
        // With B = 64 and L = 44096, voice 2 starts at 128, reaches 44224 = 2 * 64 + L, and goes
        // back to 128.
        loopPos[v] += B;
        if (loopPos[v] >= v * B + L)
            loopPos[v] -= L;
    }
}

void NoiseGenerator::render() noexcept
{
    if (active == 0)
    {
        if (needsClear != 0)
        {
            for (auto& out : outputs)
                out.clear();
            needsClear = 0;
        }
        return;
    }

    // Has to come first: the white pass and the loop builder use chaosRate, and the filter and
    // level steps below use the modulation sums.
    gatherModulations();

    int32_t enabled[voiceCount];
    int32_t enabledCount = 0;
    for (int32_t v = 0; v < voiceCount; ++v)
        if (voiceEnabled[v] != 0)
            enabled[enabledCount++] = v;

    renderWhite (enabled, enabledCount);
    if (pinkUsed != 0)
        renderPink();
    // Released buffers have zero length, and turning or reading them would index empty vectors.
    if (loopLength > 0 && ! loopBuffers[0].empty() && (perlinUsed != 0 || fbmUsed != 0))
        renderLoops();

    // Comes after the source passes and before the filter pass, which reads the coefficients,
    // sources, gains and levels set here.
    for (int32_t k = 0; k < enabledCount; ++k)
    {
        updateVoiceFilters (enabled[k]);
        selectVoiceSource (enabled[k]);
    }

    forVoiceGroups (enabled, enabledCount, [this] (auto group, const int32_t* voices) { filterVoices<decltype (group)::value> (voices); });
}

// The chaos rate and every voice's modulation sums of the block.
void NoiseGenerator::gatherModulations() noexcept
{
    if (chaosInput.isEmpty())
    {
        chaosRate = chaosRateBase;
    }
    else
    {
        const double s = modulationSum (chaosInput);
        // Modulation can only lower the rate: a sum of -0.5 halves it, and a positive sum is
        // clamped back to the base. The base must not be below 0.1, or the bounds passed to
        // std::clamp would be reversed.
        chaosRate = std::clamp ((s == 0.0 ? 1.0 : 1.0 + s) * chaosRateBase, 0.1, chaosRateBase);
    }
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        levelMod[v] = modulationSum (levelInputs[v]);
        lpCutoffMod[v] = modulationSum (lpCutoffInputs[v]);
        hpCutoffMod[v] = modulationSum (hpCutoffInputs[v]);
        lpQMod[v] = modulationSum (lpQInputs[v]);
        hpQMod[v] = modulationSum (hpQInputs[v]);
    }
}

// White: the shared map, voice after voice (one serial chain, held in a
// register), then each voice through the shelf and a DC blocker, a few
// voices side by side.
void NoiseGenerator::renderWhite (const int32_t* voices, int32_t count) noexcept
{
    const int32_t B = blockSize;
    double c = chaosState;
    const double r = chaosRate;
    for (int32_t k = 0; k < count; ++k)
    {
        double* w = whiteBuffer[voices[k]];
        for (int32_t i = 0; i < B; ++i)
        {
            // Each voice goes on where the one before it stopped, so voices get different
            // stretches of one sequence. With r close to 1, c = 0.3 becomes 0.84 and is written as
            // 0.68.
            c = 4.0 * r * c * (1.0 - c);
            w[i] = 2.0 * c - 1.0;
        }
    }
    // Stored before limitChaos, which works on the member and not on the local copy.
    chaosState = c;
    limitChaos();
    forVoiceGroups (voices, count, [this] (auto group, const int32_t* vs) { shelveWhite<decltype (group)::value> (vs); });
}

// Pink: the white of each enabled voice through seven one-pole stages.
void NoiseGenerator::renderPink() noexcept
{
    const int32_t B = blockSize;
    // endRender counts pinkDivisor up: at 0 or 1 the scale is 0.25, at 3 it is about 0.083.
    const float p = pinkDivisor >= 2 ? 0.25f / (float) pinkDivisor : 0.25f;
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        if (voiceEnabled[v] == 0)
            continue;
        auto& b = pinkState[v];
        for (int32_t i = 0; i < B; ++i)
        {
            // whiteBuffer has already been through the shelf and DC blocker here, so pink depends
            // on renderWhite having run in this block.
            const float w = (float) whiteBuffer[v][i];
            b[0] = 0.99886f * b[0] + 0.0555179f * w;
            b[1] = 0.99332f * b[1] + 0.0750759f * w;
            b[2] = 0.969f * b[2] + 0.153852f * w;
            b[3] = 0.8665f * b[3] + 0.3104856f * w;
            b[4] = 0.55f * b[4] + 0.5329522f * w;
            b[5] = -0.7616f * b[5] - 0.016898f * w;
            // b[6] is read before it is updated below, so it adds the previous input sample,
            // scaled. Swapping the two lines would remove that delay.
            pinkBuffer[v][i] = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w) * p;
            b[6] = 0.115926f * w;
        }
    }
}

// Perlin and FBM read the loop, which turns when it is due and builds its
// next turn a little in every block.
void NoiseGenerator::renderLoops() noexcept
{
    // One loop serves both passes; it holds FBM only when no voice wants Perlin.
    const bool fractal = perlinUsed == 0;
    // With both types in use each pass moves the positions, two blocks per render; the turn is
    // therefore checked before each read so that position 0 isn't missed.
    if (perlinUsed != 0)
    {
        turnLoopIfDue (fractal);
        readLoop (perlinBuffer);
    }
    if (fbmUsed != 0)
    {
        turnLoopIfDue (fractal);
        readLoop (fbmBuffer);
    }
    // A build takes 3 (L + B) samples and a turn lasts L / B reads, so with one pass per render 4
    // B per block finishes in time once L is at least 3 B. Whatever remains is finished in
    // turnLoopIfDue.
    advanceLoopJob (4 * blockSize);
}

// A voice's modulated cutoffs and Qs; each filter is designed again only when
// its own frequency or Q moved.
void NoiseGenerator::updateVoiceFilters (int32_t v) noexcept
{
    bool lpChanged = false, hpChanged = false;
    if (lpCutoffMod[v] != 0.0f)
    {
        // Modulation is in semitones from the base, not from the last value, so it doesn't
        // accumulate: a base of 1000 Hz and a sum of 12 give about 2000 Hz.
        const float f = std::clamp ((float) (lpCutoffBase * std::pow (semitoneRatio, (double) lpCutoffMod[v])), minCutoff, maxCutoff);
        lpChanged |= f != lpCutoff[v];
        lpCutoff[v] = f;
    }
    if (hpCutoffMod[v] != 0.0f)
    {
        const float f = std::clamp ((float) (hpCutoffBase * std::pow (semitoneRatio, (double) hpCutoffMod[v])), minCutoff, maxCutoff);
        hpChanged |= f != hpCutoff[v];
        hpCutoff[v] = f;
    }
    if (lpQMod[v] != 0.0f)
    {
        // A modulation sum of 0.2 raises Q by 2, so a base of 0.707 becomes 2.707.
        const float q = std::clamp (lpQBase + 10.0f * lpQMod[v], minQ, maxQ);
        lpChanged |= q != lpQ[v];
        lpQ[v] = q;
    }
    if (hpQMod[v] != 0.0f)
    {
        const float q = std::clamp (hpQBase + 10.0f * hpQMod[v], minQ, maxQ);
        hpChanged |= q != hpQ[v];
        hpQ[v] = q;
    }
    // The comparisons use the clamped values, so a steady modulation, or one that stays beyond a
    // limit, costs no new design.
    if (lpChanged)
        designLowPass (v);
    if (hpChanged)
        designHighPass (v);
}

// The buffer a voice's type plays, its gain and its level.
void NoiseGenerator::selectVoiceSource (int32_t v) noexcept
{
    const double* source = whiteBuffer[v];
    float g = noiseGain;
    switch (voiceType[v])
    {
        case pink:       source = pinkBuffer[v]; g = noiseGain / 1.1f; break;
        case perlin:     source = perlinBuffer[v]; g = noiseGain / 1.2f; break;
        case fbm:        source = fbmBuffer[v]; g = noiseGain / 1.15f; break;
        case silentType: source = type10Buffer[v]; break;
        default:         break;
    }
    sources[v] = source;
    // Gain and level stay separate factors, because both filter paths multiply by them one after
    // the other in float.
    gains[v] = g * rateFactor;
    // No modulation gives 1, and a sum of -1 silences the voice.
    levels[v] = 1.0f + levelMod[v];
}

// Groups of four voices (two pairs), then a pair, then one: the same steps
// per voice, a pair's independent recurrences side by side and two pairs'
// in flight together.
template <typename Body>
void NoiseGenerator::forVoiceGroups (const int32_t* voices, int32_t count, Body&& body) noexcept
{
    // Seven voices run as 4, 2 and 1. After the fours at most three are left, so one pair and one
    // single are enough. The group size travels as a type, which lets the body use it as a
    // template argument.
    int32_t k = 0;
    for (; k + 4 <= count; k += 4)
        body (std::integral_constant<std::size_t, 4>(), voices + k);
    if (k + 2 <= count)
    {
        body (std::integral_constant<std::size_t, 2>(), voices + k);
        k += 2;
    }
    if (k < count)
        body (std::integral_constant<std::size_t, 1>(), voices + k);
}

namespace
{
    // Two voices' values, one per lane (voice a low, voice b high).
    inline __m128d lanes (double a, double b) noexcept { return _mm_set_pd (b, a); }
    inline double lowLane (__m128d x) noexcept { return _mm_cvtsd_f64 (x); }
    inline double highLane (__m128d x) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (x, x)); }

    // b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, in that order, in each lane.
    inline __m128d biquadStep (__m128d b0, __m128d b1, __m128d b2, __m128d a1, __m128d a2,
                               __m128d x, __m128d x1, __m128d x2, __m128d y1, __m128d y2) noexcept
    {
        // The additions and subtractions follow the scalar expression in shelveWhite, so rounding
        // agrees and a voice's result doesn't depend on the group it falls in.
        const __m128d s = _mm_add_pd (_mm_add_pd (_mm_mul_pd (b0, x), _mm_mul_pd (b1, x1)), _mm_mul_pd (b2, x2));
        return _mm_sub_pd (_mm_sub_pd (s, _mm_mul_pd (a1, y1)), _mm_mul_pd (a2, y2));
    }

    // Two voices' noise filters, one per lane, with the one-voice steps of
    // NoiseFilter in each lane.
    struct PackedFilter
    {
        __m128d a1, a2, a3, damping, s1, s2;

        void load (const NoiseFilter& f, const NoiseFilter& g) noexcept
        {
            a1 = lanes (f.a1, g.a1); a2 = lanes (f.a2, g.a2); a3 = lanes (f.a3, g.a3);
            damping = lanes (f.damping, g.damping);
            s1 = lanes (f.s1, g.s1); s2 = lanes (f.s2, g.s2);
        }

        // Only the integrator states go back; the coefficients don't change during a block.
        void store (NoiseFilter& f, NoiseFilter& g) const noexcept
        {
            f.s1 = lowLane (s1); f.s2 = lowLane (s2);
            g.s1 = highLane (s1); g.s2 = highLane (s2);
        }

        template <NoiseFilter::Mode mode>
        __m128d process (__m128d x) noexcept
        {
            const __m128d two = _mm_set1_pd (2.0);
            const __m128d v3 = _mm_sub_pd (x, s2);
            const __m128d v1 = _mm_add_pd (_mm_mul_pd (a1, s1), _mm_mul_pd (a2, v3));
            const __m128d v2 = _mm_add_pd (_mm_add_pd (s2, _mm_mul_pd (a2, s1)), _mm_mul_pd (a3, v3));
            // Both integrators are updated from v1 and v2, so these lines must follow both
            // computations; the output then uses v1 and v2, not the new states.
            s1 = _mm_sub_pd (_mm_mul_pd (two, v1), s1);
            s2 = _mm_sub_pd (_mm_mul_pd (two, v2), s2);
            if constexpr (mode == NoiseFilter::highPass)
                return _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (damping, v1)), v2);
            else
                return v2;
        }
    };
}

// One voice, or pairs of voices two to an SSE2 register with the one-voice
// steps in each lane (the file is built without multiply-add contraction).
template <std::size_t N>
void NoiseGenerator::shelveWhite (const int32_t* voices) noexcept
{
    const int32_t B = blockSize;
    if constexpr (N == 1)
    {
        const int32_t v = voices[0];
        const double b0 = shelfB0, b1 = shelfB1, b2 = shelfB2, a1 = shelfA1, a2 = shelfA2;
        const double dcC = dcCoef, dcIn = dcInputCoef;
        double* buf = whiteBuffer[v];
        double x1 = shelfX1[v], x2 = shelfX2[v], y1 = shelfY1[v], y2 = shelfY2[v], dc = dcState[v];
        for (int32_t i = 0; i < B; ++i)
        {
            const double w = buf[i];
            const double y = b0 * w + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            // The older sample has to move first, or x2 would receive the new input.
            x2 = x1; x1 = w;
            y2 = y1; y1 = y;
            // The average takes in the current output before it is subtracted, in the packed path
            // as well.
            dc = dcC * dc + dcIn * y;
            buf[i] = y - dc;
        }
        shelfX1[v] = x1; shelfX2[v] = x2; shelfY1[v] = y1; shelfY2[v] = y2;
        dcState[v] = flushTiny (dc, 1e-38);
    }
    else
    {
        // P pairs of voices, each pair in one register: 1 for N = 2 and 2 for N = 4. The voices in
        // a group must differ, since their states are loaded together and written back separately.
        constexpr std::size_t P = N / 2;
        const __m128d b0 = _mm_set1_pd (shelfB0), b1 = _mm_set1_pd (shelfB1), b2 = _mm_set1_pd (shelfB2);
        const __m128d a1 = _mm_set1_pd (shelfA1), a2 = _mm_set1_pd (shelfA2);
        const __m128d dcC = _mm_set1_pd (dcCoef), dcIn = _mm_set1_pd (dcInputCoef);
        double* lo[P];
        double* hi[P];
        __m128d x1[P], x2[P], y1[P], y2[P], dc[P];
        for (std::size_t p = 0; p < P; ++p)
        {
            const int32_t a = voices[2 * p], b = voices[2 * p + 1];
            lo[p] = whiteBuffer[a];
            hi[p] = whiteBuffer[b];
            x1[p] = lanes (shelfX1[a], shelfX1[b]); x2[p] = lanes (shelfX2[a], shelfX2[b]);
            y1[p] = lanes (shelfY1[a], shelfY1[b]); y2[p] = lanes (shelfY2[a], shelfY2[b]);
            dc[p] = lanes (dcState[a], dcState[b]);
        }
        for (int32_t i = 0; i < B; ++i)
            for (std::size_t p = 0; p < P; ++p)
            {
                const __m128d w = lanes (lo[p][i], hi[p][i]);
                const __m128d y = biquadStep (b0, b1, b2, a1, a2, w, x1[p], x2[p], y1[p], y2[p]);
                x2[p] = x1[p]; x1[p] = w;
                y2[p] = y1[p]; y1[p] = y;
                dc[p] = _mm_add_pd (_mm_mul_pd (dcC, dc[p]), _mm_mul_pd (dcIn, y));
                const __m128d out = _mm_sub_pd (y, dc[p]);
                // The buffer is overwritten in place; both inputs of this sample were read above,
                // and the histories hold the unshelved values in x1 and x2.
                _mm_storel_pd (lo[p] + i, out);
                _mm_storeh_pd (hi[p] + i, out);
            }
        for (std::size_t p = 0; p < P; ++p)
        {
            const int32_t a = voices[2 * p], b = voices[2 * p + 1];
            shelfX1[a] = lowLane (x1[p]); shelfX2[a] = lowLane (x2[p]); shelfY1[a] = lowLane (y1[p]); shelfY2[a] = lowLane (y2[p]);
            shelfX1[b] = highLane (x1[p]); shelfX2[b] = highLane (x2[p]); shelfY1[b] = highLane (y1[p]); shelfY2[b] = highLane (y2[p]);
            dcState[a] = flushTiny (lowLane (dc[p]), 1e-38);
            dcState[b] = flushTiny (highLane (dc[p]), 1e-38);
        }
    }
}

template <std::size_t N>
void NoiseGenerator::filterVoices (const int32_t* voices) noexcept
{
    const int32_t B = blockSize;
    if constexpr (N == 1)
    {
        const int32_t v = voices[0];
        // The filters run on local copies, so they must be written back after the loop or the next
        // block would start from stale states.
        NoiseFilter lp = lowPass[v], hp = highPass[v];
        const double* src = sources[v];
        float* out = outputs[v].buffer;
        const float g = gains[v], level = levels[v];
        for (int32_t i = 0; i < B; ++i)
        {
            const double y = hp.process<NoiseFilter::highPass> (lp.process<NoiseFilter::lowPass> (src[i]));
            // The filtered value is rounded to float before the gain, as _mm_cvtpd_ps does in the
            // packed path, so both give the same samples.
            out[i] = (float) ((float) y * g) * level;
        }
        lowPass[v] = lp;
        highPass[v] = hp;
    }
    else
    {
        constexpr std::size_t P = N / 2;
        PackedFilter lp[P], hp[P];
        const double* srcLo[P];
        const double* srcHi[P];
        float* outLo[P];
        float* outHi[P];
        __m128 g[P], level[P];
        for (std::size_t p = 0; p < P; ++p)
        {
            const int32_t a = voices[2 * p], b = voices[2 * p + 1];
            lp[p].load (lowPass[a], lowPass[b]);
            hp[p].load (highPass[a], highPass[b]);
            srcLo[p] = sources[a]; srcHi[p] = sources[b];
            outLo[p] = outputs[a].buffer; outHi[p] = outputs[b].buffer;
            // _mm_set_ps takes the highest lane first, so voice a ends up in lane 0 and voice b in
            // lane 1. The upper lanes are unused.
            g[p] = _mm_set_ps (0.0f, 0.0f, gains[b], gains[a]);
            level[p] = _mm_set_ps (0.0f, 0.0f, levels[b], levels[a]);
        }
        for (int32_t i = 0; i < B; ++i)
            for (std::size_t p = 0; p < P; ++p)
            {
                const __m128d y = hp[p].template process<NoiseFilter::highPass> (
                    lp[p].template process<NoiseFilter::lowPass> (lanes (srcLo[p][i], srcHi[p][i])));
                const __m128 o = _mm_mul_ps (_mm_mul_ps (_mm_cvtpd_ps (y), g[p]), level[p]);
                _mm_store_ss (outLo[p] + i, o);
                // _mm_store_ss writes lane 0 only, so voice b's sample is copied there from lane 1
                // first.
                _mm_store_ss (outHi[p] + i, _mm_shuffle_ps (o, o, _MM_SHUFFLE (1, 1, 1, 1)));
            }
        for (std::size_t p = 0; p < P; ++p)
        {
            const int32_t a = voices[2 * p], b = voices[2 * p + 1];
            lp[p].store (lowPass[a], lowPass[b]);
            hp[p].store (highPass[a], highPass[b]);
        }
    }
    // Shared by the scalar and packed paths, so it has to follow the write-back of the states.
    for (std::size_t k = 0; k < N; ++k)
    {
        auto& l = lowPass[voices[k]];
        auto& h = highPass[voices[k]];
        l.s1 = flushTiny (l.s1, 1e-30); l.s2 = flushTiny (l.s2, 1e-30);
        h.s1 = flushTiny (h.s1, 1e-30); h.s2 = flushTiny (h.s2, 1e-30);
    }
}

// Sets the pink scale for later blocks: -1 resets the count, 1 raises it, other codes leave it.
// Two calls with 1 after a reset bring the scale from 0.25 to 0.125.
void NoiseGenerator::endRender (int32_t code) noexcept
{
    if (code == -1)
        pinkDivisor = 0;
    else if (code == 1)
        ++pinkDivisor;
}
