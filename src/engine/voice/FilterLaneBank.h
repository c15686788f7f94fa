#pragma once

#include "FilterLanes.h"

#include <cstdint>

// The lanes' state is copied out of the filters at the start of the batch and
// back at its end (and around a lane's restart). Lanes past the filters are
// silent padding up to a whole group of the kernel's width.
struct FilterLanes::Bank
{
    static constexpr int32_t maxLanes = VoiceFilter::maxBatch;
    static constexpr int32_t maxLength = VoiceFilter::maxBlockSize;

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
    alignas (32) double input[maxLength][maxLanes], cutoffTarget[maxLength][maxLanes], resonanceTarget[maxLength][maxLanes];
    alignas (16) float output[maxLength][maxLanes];
    // The block's constant coefficients, widened, and one minus each.
    alignas (32) double cutoffWeight[maxLanes], cutoffRest[maxLanes], resonanceWeight[maxLanes], resonanceRest[maxLanes];
    alignas (32) double dcWeight[maxLanes], dcRest[maxLanes], gainIn[maxLanes];
    int32_t length = 0;
    VoiceFilter* lane[maxLanes];
    int32_t updates[maxLanes];
    int32_t count = 0, lanes = 0;

    // n filters in groups of width lanes; their controls and inputs gathered.
    void begin (VoiceFilter* const* filters, int32_t n, int32_t samples, int32_t width) noexcept;
    // The outputs and state back into the filters.
    void end() noexcept;

    // The state the filter objects keep (VoiceFilter, FilterBlock, SVFilter)
    // into lane l; store writes it back.
    void load (int32_t l) noexcept;
    void store (int32_t l) noexcept;
    void widenConstants (int32_t l) noexcept;

    // Lane l's sample i after a non-finite output, by the filter object's own
    // restart; the lane is loaded again from the object.
    float restart (int32_t l, int32_t i) noexcept;

private:
    void pad (int32_t l) noexcept;
};
