/*
 * Moves oscillator state and audio between separate parts and the side-by-side arrays the sample
 * loop works on. After begin fills a bank, the kernel alternates loadChunk and storeChunk until
 * the span is used up, calling reselect when an increment leaves a table's range; end then writes
 * the state back. Lane 0's block decides the span and which waveforms exist, so grouped blocks
 * have to agree on both. Padding lanes are computed like real ones, but their results reach no
 * part or output.
 */
#include "OscillatorLaneBank.h"
#include "Random15Lanes.h"

#include <algorithm>
#include <emmintrin.h>

namespace
{
    // What a lane reads where its oscillator has no table: zeros at every
    // position (its length is 0).
    alignas (16) const float zeroTable[4] {};
}

WTableOsc& OscillatorPart::LaneBank::oscillator (int32_t w, int32_t lane) noexcept
{
    auto& p = *part[lane];
    switch (w)
    {
        case sawWave:  return p.sawOsc;
        case rectWave: return p.rectOsc;
        case triangleWave: return p.triangleOsc;
        default:       return p.sineOsc;
    }
}

double* OscillatorPart::LaneBank::outputOf (int32_t w, int32_t lane) const noexcept
{
    const auto& b = block[lane];
    switch (w)
    {
        case sawWave:  return b.saw;
        case rectWave: return b.rect;
        case triangleWave: return b.triangle;
        default:       return b.sine;
    }
}

// Copies the oscillator's current table into the lane, so it has to run again after a call that
// may change that table. With a length of 0, the kernel's fraction (x) * length is 0 and reads
// stay at the start of zeroTable.
void OscillatorPart::LaneBank::takeTable (int32_t w, int32_t lane) noexcept
{
    const auto& osc = oscillator (w, lane);
    const float* s = osc.getSamples();
    samples[w][lane] = s != nullptr ? s : zeroTable;
    length[w][lane] = s != nullptr ? osc.getTableLength() : 0.0;
    low[w][lane] = osc.getTableLow();
    high[w][lane] = osc.getTableHigh();
}

void OscillatorPart::LaneBank::begin (OscillatorPart* const* parts, const Block* blocks, int32_t n, int32_t laneCount) noexcept
{
    count = n;
    lanes = laneCount;
    waveforms = waveformIndex (blocks[0]);
    for (int32_t k = 0; k < lanes; ++k)
    {
        // With n = 3 and four lanes, lane 3 repeats parts[0], so the padding lane also has valid
        // pointers to read.
        const int32_t source = k < n ? k : 0;
        part[k] = parts[source];
        block[k] = blocks[source];
        const auto& p = *part[k];
        phase[k] = lastRead[k] = p.sineOsc.getPhase();
        increment[k] = 0.0;
        restarted[k] = 0;
        jitterCoefficient[k] = (double) p.sineOsc.jitterSmoother.coefficient;
        jitterRest[k] = 1.0 - jitterCoefficient[k];
        jitterState[k] = p.sineOsc.jitterSmoother.state;
        inverseRate[k] = p.inverseRate;
        for (int32_t w = 0; w < numWaves; ++w)
            last[w][k] = p.lastOutputs[w];
        random[k] = p.random;
        for (int32_t w = 0; w < numWaves; ++w)
            takeTable (w, k);
    }
    chunkStart = blocks[0].start;
    chunkLength = 0;
}

bool OscillatorPart::LaneBank::loadChunk() noexcept
{
    // Steps past the chunk just rendered; begin's length of 0 makes the first step empty. A span
    // from 0 to 150 gives chunks of 64, 64 and 22 samples, then false.
    chunkStart += chunkLength;
    const int32_t end = block[0].end;
    if (chunkStart >= end)
    {
        chunkLength = 0;
        return false;
    }
    chunkLength = std::min (chunk, end - chunkStart);
    if (lanes == maxLanes)
        fillChunk<maxLanes>();
    else
        fillChunk<maxLanes / 2>();
    return true;
}

// The chunk's inputs for n lanes. The kernel reads the widths only for a
// rectangle and the restarts only where a lane has one.
template <int32_t n>
void OscillatorPart::LaneBank::fillChunk() noexcept
{
    const int32_t samplesNow = chunkLength, first = chunkStart;
    for (int32_t k = 0; k < n; ++k)
    {
        const float* f = block[k].frequency + first;
        for (int32_t i = 0; i < samplesNow; ++i)
            frequency[i][k] = f[i];
    }

    // A draw of 0 becomes -0.25 and one of 32767 becomes 0.25. The kernel multiplies this by the
    // increment, so the jitter grows with the frequency.
    constexpr double jitterScale = 0.5 / 32767.0, jitterOffset = -0.25;
    if constexpr (n == stk::Random15Lanes::lanes)
    {
        stk::Random15Lanes::fill (random, jitter, samplesNow, jitterScale, jitterOffset);
    }
    else
    {
        for (int32_t k = 0; k < n; ++k)
            for (int32_t i = 0; i < samplesNow; ++i)
                jitter[i][k] = (double) random[k].next() * jitterScale + jitterOffset;
    }

    if (block[0].rect != nullptr)
        for (int32_t k = 0; k < n; ++k)
        {
            const float* w = block[k].width + first;
            for (int32_t i = 0; i < samplesNow; ++i)
                width[i][k] = w[i];
        }

    // The kernel ignores the restart array while anyRestart is false, so masks left from an
    // earlier chunk do no harm and need no clearing.
    anyRestart = false;
    for (int32_t k = 0; k < n; ++k)
        if (const int32_t* r = block[k].restart; r != nullptr)
            for (int32_t i = 0; i < samplesNow; ++i)
                anyRestart = anyRestart || r[first + i] == 1;
    if (anyRestart)
        for (int32_t k = 0; k < n; ++k)
        {
            const int32_t* r = block[k].restart;
            // -1 sets all 64 bits, the mask the kernel needs to clear a lane's phase with and-not.
            // Only the exact value 1 counts as a restart.
            for (int32_t i = 0; i < samplesNow; ++i)
                restart[i][k] = r != nullptr && r[first + i] == 1 ? -1 : 0;
        }
}

void OscillatorPart::LaneBank::storeChunk() noexcept
{
    const int32_t samplesNow = chunkLength, first = chunkStart;
    for (int32_t w = 0; w < numWaves; ++w)
    {
        if (outputOf (w, 0) == nullptr)
            continue;
        int32_t k = 0;
        // Two lanes at a time, two samples of each: a 2 x 2 transpose.
        for (; k + 2 <= count; k += 2)
        {
            double* a = outputOf (w, k) + first;
            double* b = outputOf (w, k + 1) + first;
            int32_t i = 0;
            for (; i + 2 <= samplesNow; i += 2)
            {
                // Each row of output is 32-byte aligned and k is even, which satisfies these
                // aligned loads; the blocks' own buffers promise no alignment, hence the unaligned
                // stores.
                const __m128d now = _mm_load_pd (&output[w][i][k]), next = _mm_load_pd (&output[w][i + 1][k]);
                _mm_storeu_pd (a + i, _mm_unpacklo_pd (now, next));
                _mm_storeu_pd (b + i, _mm_unpackhi_pd (now, next));
            }
            for (; i < samplesNow; ++i)
            {
                a[i] = output[w][i][k];
                b[i] = output[w][i][k + 1];
            }
        }
        for (; k < count; ++k)
        {
            double* a = outputOf (w, k) + first;
            for (int32_t i = 0; i < samplesNow; ++i)
                a[i] = output[w][i][k];
        }
    }
    for (int32_t k = 0; k < count; ++k)
        if (int32_t* wraps = block[k].wraps; wraps != nullptr)
            for (int32_t i = 0; i < samplesNow; ++i)
                wraps[first + i] = (wrapBits[i] >> k) & 1;
}

void OscillatorPart::LaneBank::reselect (int32_t w, const double* increments) noexcept
{
    for (int32_t k = 0; k < count; ++k)
    {
        const double inc = increments[k];
        // Negating the whole test also sends a NaN increment to reselection.
        if (! (inc >= low[w][k] && inc < high[w][k]))
        {
            oscillator (w, k).setIncrementInRange (inc);
            takeTable (w, k);
        }
    }
    // Padding lanes run at lane 0's increment, so they need its table too; left on the old one,
    // they could fail the kernel's range check at every sample.
    for (int32_t k = count; k < lanes; ++k)
    {
        samples[w][k] = samples[w][0];
        length[w][k] = length[w][0];
        low[w][k] = low[w][0];
        high[w][k] = high[w][0];
    }
}

void OscillatorPart::LaneBank::end() noexcept
{
    const bool any = block[0].end > block[0].start;
    const bool readSaw = block[0].saw != nullptr, readRect = block[0].rect != nullptr;
    const bool readTriangle = block[0].triangle != nullptr, readSine = block[0].sine != nullptr;
    for (int32_t k = 0; k < count; ++k)
    {
        auto& p = *part[k];
        // The loop touches an oscillator only when its table changes, so the final increment is
        // handed over here. After an empty span, increment still holds the 0 from begin, which
        // must not reach the oscillators.
        if (any)
            for (int32_t w = 0; w < numWaves; ++w)
                if (outputOf (w, k) != nullptr)
                    oscillator (w, k).setIncrementInRange (increment[k]);

        // The kernel keeps no last value for the sine, because its shaper runs after the loop; the
        // part's previous value stands until shapeSine replaces it.
        float lastOut[numWaves] = { last[sawWave][k], last[rectWave][k], last[triangleWave][k], p.lastOutputs[sineWave] };
        if (readSine)
            p.shapeSine (block[k], lastOut[sineWave]);
        p.finishSpan (block[k], phase[k], lastRead[k], restarted[k] != 0, random[k], jitterState[k], lastOut,
                      readSaw, readTriangle, readRect);
    }
}
