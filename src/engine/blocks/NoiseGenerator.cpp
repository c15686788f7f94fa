#include "NoiseGenerator.h"
#include "EngineRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;
    constexpr double semitoneRatio = 1.059463094;
    constexpr float minCutoff = 20.0f, maxCutoff = 20000.0f;
    constexpr float minQ = 0.1f, maxQ = 11.0f;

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

    int32_t loopLengthFor (float sr, int32_t b) noexcept
    {
        return std::max (1, (int32_t) (sr / (float) b)) * b;
    }
}

NoiseGenerator::NoiseGenerator() noexcept
{
    const int32_t c = EngineRandom::nextNoiseInstance();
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

    loopCapacity = 0;
    reserveSampleRate (std::max (rate, defaultReservedRate));

    sampleRate = 0.0f;   // forces the rate set-up below
    setSampleRate (rate);
}

void NoiseGenerator::reserveSampleRate (float maxRate)
{
    const int32_t capacity = loopLengthFor (maxRate, blockSize);
    if (capacity <= loopCapacity)
        return;

    loopCapacity = capacity;
    gradientSource.assign ((size_t) (capacity + blockSize), 0.0);
    for (auto& loop : loopBuffers)
        loop.assign ((size_t) (capacity + 17 * blockSize), 0.0);
    fadeBuffer.assign ((size_t) blockSize, 0.0);

    if (sampleRate > 0.0f)
        sizeLoop (sampleRate);
}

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

void NoiseGenerator::resetLoopPositions() noexcept
{
    for (int32_t v = 0; v < voiceCount; ++v)
        loopPos[v] = v * blockSize;
}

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
    if (! (rate > 0.0f) || rate == sampleRate)
        return;

    sizeLoop (rate);
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    samplesPerMs = rate * 0.001f;
    rateFactor = rateFactorFor (rate);

    halfPeriod = (double) ((1.0f / rate) / 2.0f);
    halfPeriodSq = halfPeriod * halfPeriod;

    computeShelf();
    for (int32_t v = 0; v < voiceCount; ++v)
        computeVoiceFilters (v);

    const double c = (double) std::pow (10.0f, -32.0f / rate);
    dcCoef = c;
    dcInputCoef = 1.0 - c;
}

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

void NoiseGenerator::computeVoiceFilters (int32_t v) noexcept
{
    const double sr = sampleRate > 0.0f ? sampleRate : 44100.0;
    const double k = halfPeriod;
    const double k2 = halfPeriodSq;

    auto design = [&] (Biquad& f, float hz, float q, bool isHighPass)
    {
        // A frequency or Q of 0 would divide by zero: hold them to the
        // ranges the parameters allow.
        const double fc = std::clamp ((double) hz, (double) minCutoff, std::min ((double) maxCutoff, 0.45 * sr));
        const double qc = std::clamp ((double) q, (double) minQ, (double) maxQ);
        const double wa = 2.0 * pi * sr * std::tan (fc / sr);
        const double m = 1.0 / (wa * wa);
        const double n = k / (wa * qc);
        const double a0 = k2 + n + m;
        f.a1 = 2.0 * (k2 - m) / a0;
        f.a2 = (k2 - n + m) / a0;
        if (isHighPass)
        {
            f.b0 = m / a0;
            f.b1 = -2.0 * m / a0;
            f.b2 = m / a0;
        }
        else
        {
            f.b0 = k2 / a0;
            f.b1 = 2.0 * k2 / a0;
            f.b2 = k2 / a0;
        }
    };

    design (lowPass[v], lpCutoff[v], lpQ[v], false);
    design (highPass[v], hpCutoff[v], hpQ[v], true);
}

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
    if (voice < 0 || voice >= voiceCount || code < white || code > fbm)
        return;

    voiceType[voice] = code;
    recomputeUsedFlags();

    // A loop of another kind starts from a fresh turn.
    const int32_t kind = perlinUsed != 0 ? perlin : fbmUsed != 0 ? fbm : 0;
    if (kind != loopKind)
    {
        loopKind = kind;
        resetLoopPositions();
        job = {};
    }
}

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
    chaosState = 4.0 * chaosRate * chaosState * (1.0 - chaosState);
    return chaosState;
}

void NoiseGenerator::limitChaos() noexcept
{
    chaosState = std::clamp (chaosState, 1e-16, 0.9999999999999999);
}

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

double NoiseGenerator::gradient (double x) const noexcept
{
    const int32_t size = loopLength + blockSize;
    const auto i0 = (int64_t) x;
    const double f = x - (double) i0;
    const double t = ((6.0 * f - 15.0) * f + 10.0) * f * f * f;
    const double g0 = gradientSource[(size_t) (i0 % size)] > 0.5 ? 1.0 : -1.0;
    const double g1 = gradientSource[(size_t) ((i0 + 1) % size)] > 0.5 ? 1.0 : -1.0;
    return g1 * t * (f - 1.0) + (1.0 - t) * g0 * f;
}

void NoiseGenerator::startLoopJob (bool fractal) noexcept
{
    const int32_t L = loopLength;
    const int32_t B = blockSize;
    const auto& current = loopBuffers[currentLoop];
    auto& next = loopBuffers[1 - currentLoop];

    // The next turn starts with the end of this one and fades in from it.
    std::copy (current.begin() + (L - 1), current.begin() + (L + 17 * B - 1), next.begin());
    std::copy (current.begin() + (L + 16 * B - 1), current.begin() + (L + 17 * B - 1), fadeBuffer.begin());

    job = {};
    job.stage = LoopJob::fillSource;
    job.fractal = fractal;
}

void NoiseGenerator::advanceLoopJob (int32_t budget) noexcept
{
    const int32_t L = loopLength;
    const int32_t B = blockSize;
    const int32_t count = L + B;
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
                const double w = (double) i / B;
                out[i] = w * out[i] + (1.0 - w) * fadeBuffer[(size_t) i];
            }
            job.stage = LoopJob::done;
        }
        else
        {
            ++job.stage;
        }
    }
}

void NoiseGenerator::turnLoopIfDue (bool fractal) noexcept
{
    if (loopPos[0] != 0)
        return;

    // Normally the next turn is ready; after a reset or a type change it is
    // built here at once.
    if (job.stage == LoopJob::notStarted || job.fractal != fractal)
        startLoopJob (fractal);
    advanceLoopJob (4 * (loopLength + blockSize));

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

    const int32_t B = blockSize;

    // Modulation sums.
    if (chaosInput.isEmpty())
    {
        chaosRate = chaosRateBase;
    }
    else
    {
        const double s = modulationSum (chaosInput);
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

    // White: the shared map through the shelf and a DC blocker.
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        if (voiceEnabled[v] == 0)
            continue;
        double x1 = shelfX1[v], x2 = shelfX2[v], y1 = shelfY1[v], y2 = shelfY2[v];
        double dc = dcState[v];
        for (int32_t i = 0; i < B; ++i)
        {
            const double w = 2.0 * nextChaos() - 1.0;
            const double y = shelfB0 * w + shelfB1 * x1 + shelfB2 * x2 - shelfA1 * y1 - shelfA2 * y2;
            x2 = x1; x1 = w;
            y2 = y1; y1 = y;
            dc = dcCoef * dc + dcInputCoef * y;
            whiteBuffer[v][i] = y - dc;
        }
        shelfX1[v] = x1; shelfX2[v] = x2; shelfY1[v] = y1; shelfY2[v] = y2;
        dcState[v] = flushTiny (dc, 1e-38);
    }
    limitChaos();

    if (pinkUsed != 0)
    {
        const float p = pinkDivisor >= 2 ? 0.25f / (float) pinkDivisor : 0.25f;
        for (int32_t v = 0; v < voiceCount; ++v)
        {
            if (voiceEnabled[v] == 0)
                continue;
            auto& b = pinkState[v];
            for (int32_t i = 0; i < B; ++i)
            {
                const float w = (float) whiteBuffer[v][i];
                b[0] = 0.99886f * b[0] + 0.0555179f * w;
                b[1] = 0.99332f * b[1] + 0.0750759f * w;
                b[2] = 0.969f * b[2] + 0.153852f * w;
                b[3] = 0.8665f * b[3] + 0.3104856f * w;
                b[4] = 0.55f * b[4] + 0.5329522f * w;
                b[5] = -0.7616f * b[5] - 0.016898f * w;
                pinkBuffer[v][i] = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * w) * p;
                b[6] = 0.115926f * w;
            }
        }
    }

    if (loopLength > 0 && ! loopBuffers[0].empty() && (perlinUsed != 0 || fbmUsed != 0))
    {
        // One loop serves both passes; it holds FBM only when no voice wants Perlin.
        const bool fractal = perlinUsed == 0;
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
        advanceLoopJob (4 * blockSize);
    }

    for (int32_t v = 0; v < voiceCount; ++v)
    {
        if (voiceEnabled[v] == 0)
            continue;

        bool changed = false;
        if (lpCutoffMod[v] != 0.0f)
        {
            const float f = std::clamp ((float) (lpCutoffBase * std::pow (semitoneRatio, (double) lpCutoffMod[v])), minCutoff, maxCutoff);
            changed |= f != lpCutoff[v];
            lpCutoff[v] = f;
        }
        if (hpCutoffMod[v] != 0.0f)
        {
            const float f = std::clamp ((float) (hpCutoffBase * std::pow (semitoneRatio, (double) hpCutoffMod[v])), minCutoff, maxCutoff);
            changed |= f != hpCutoff[v];
            hpCutoff[v] = f;
        }
        if (lpQMod[v] != 0.0f)
        {
            const float q = std::clamp (lpQBase + 10.0f * lpQMod[v], minQ, maxQ);
            changed |= q != lpQ[v];
            lpQ[v] = q;
        }
        if (hpQMod[v] != 0.0f)
        {
            const float q = std::clamp (hpQBase + 10.0f * hpQMod[v], minQ, maxQ);
            changed |= q != hpQ[v];
            hpQ[v] = q;
        }
        if (changed)
            computeVoiceFilters (v);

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
        g *= rateFactor;

        const float level = 1.0f + levelMod[v];
        auto* out = outputs[v].buffer;
        auto& lp = lowPass[v];
        auto& hp = highPass[v];
        for (int32_t i = 0; i < B; ++i)
        {
            const double y = hp.process (lp.process (source[i]));
            out[i] = (float) ((float) y * g) * level;
        }
        lp.y1 = flushTiny (lp.y1, 1e-30); lp.y2 = flushTiny (lp.y2, 1e-30);
        hp.y1 = flushTiny (hp.y1, 1e-30); hp.y2 = flushTiny (hp.y2, 1e-30);
    }
}

void NoiseGenerator::endRender (int32_t code) noexcept
{
    if (code == -1)
        pinkDivisor = 0;
    else if (code == 1)
        ++pinkDivisor;
}
