#pragma once

#include "OscillatorPart.h"

#include <cstdint>

// The state of up to maxLanes parts rendered side by side, one part per lane:
// copied from the parts when their spans begin and back when they end. The
// span's per-sample inputs and outputs pass through sample-major arrays a
// chunk at a time. Lanes past the parts are padding that repeats lane 0.
struct OscillatorPart::LaneBank
{
    static constexpr int32_t maxLanes = 4;
    static constexpr int32_t chunk = 64;
    enum Waveform { sawWave, rectWave, triangleWave, sineWave, numWaves };

    alignas (32) double phase[maxLanes], lastRead[maxLanes], increment[maxLanes];
    alignas (32) int64_t restarted[maxLanes];
    alignas (32) double jitterCoefficient[maxLanes], jitterRest[maxLanes];
    alignas (16) float jitterState[maxLanes], inverseRate[maxLanes];
    alignas (16) float last[numWaves][maxLanes];

    // Each waveform's table per lane: the samples (a table of zeros where the
    // oscillator reads none), the length and the increments that keep it.
    alignas (32) const float* samples[numWaves][maxLanes];
    alignas (32) double length[numWaves][maxLanes], low[numWaves][maxLanes], high[numWaves][maxLanes];

    // The chunk's inputs and outputs, sample-major.
    alignas (16) float frequency[chunk][maxLanes], width[chunk][maxLanes];
    alignas (32) double jitter[chunk][maxLanes];
    alignas (32) int64_t restart[chunk][maxLanes];
    alignas (32) double output[numWaves][chunk][maxLanes];
    int32_t wrapBits[chunk];
    bool anyRestart = false;

    OscillatorPart* part[maxLanes];
    Block block[maxLanes];
    stk::Random15 random[maxLanes];
    int32_t count = 0, lanes = 0, waveforms = 0;
    int32_t chunkStart = 0, chunkLength = 0;

    // n parts' blocks (all prepared, the same waveforms and samples) in
    // laneCount lanes.
    void begin (OscillatorPart* const* parts, const Block* blocks, int32_t n, int32_t laneCount) noexcept;
    // The state back into the parts.
    void end() noexcept;

    // The next chunk's inputs in (false after the last); the outputs of the
    // one rendered out.
    bool loadChunk() noexcept;
    void storeChunk() noexcept;

    // The tables of waveform w again for the lanes whose increment left its
    // range.
    void reselect (int32_t w, const double* increments) noexcept;

private:
    template <int32_t n>
    void fillChunk() noexcept;
    WTableOsc& oscillator (int32_t w, int32_t lane) noexcept;
    void takeTable (int32_t w, int32_t lane) noexcept;
    double* outputOf (int32_t w, int32_t lane) const noexcept;
};
