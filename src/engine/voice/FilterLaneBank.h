#pragma once

#include "FilterLanes.h"

#include <cstdint>

// The lanes' state, structure of arrays. A bank a filter is homed in
// (VoiceFilter::setLane: the engine's, one per filter slot, lane = voice)
// keeps the filter's state from block to block: it is copied from the filter
// object once, when the lane takes it, and back only when something outside
// the kernel needs the object's own (release: a reset, a mode or model
// change, the unit handed out) or around a restart. A bank on the stack for
// filters with no home takes their state for one batch, in lanes packed from
// 0. Lanes of a running group that no running filter holds are silent
// padding, or keep the state of the idle filter they hold.
struct FilterLaneBank
{
    static constexpr int32_t maxLanes = VoiceFilter::maxBatch;
    static constexpr int32_t maxLength = VoiceFilter::maxBlockSize;

    alignas (32) double s1[maxLanes], s2[maxLanes], a1[maxLanes], a2[maxLanes], a3[maxLanes], k[maxLanes];
    alignas (32) double lastCutoff[maxLanes], lastResonance[maxLanes];
    alignas (32) double rate[maxLanes], piOverRate[maxLanes], limitedCutoff[maxLanes];
    alignas (32) double argumentCutoff[maxLanes], argumentResonance[maxLanes];
    alignas (32) double lastInput[maxLanes], band[maxLanes], low[maxLanes];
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
    alignas (32) double dcWeight[maxLanes], dcRest[maxLanes], gainIn[maxLanes], gainOut[maxLanes];
    int32_t length = 0;
    VoiceFilter* lane[maxLanes] {};
    bool resident[maxLanes] {};   // lane l holds lane[l]'s state, the object's copy is stale
    int32_t updates[maxLanes];
    int32_t count = 0, lanes = 0;
    int32_t groups[maxLanes];     // the first lane of each group the kernel runs
    int32_t groupCount = 0;

    // The idle lanes of running groups keep their state through the kernel.
    struct Kept { double s1, s2, lastInput, band, low; float cutoffState, resonanceState, dcState, gain; };
    Kept kept[maxLanes];
    int32_t keptLane[maxLanes];
    int32_t keptCount = 0;

    // n filters in groups of width lanes; their controls and inputs gathered.
    void begin (VoiceFilter* const* filters, int32_t n, int32_t samples, int32_t width) noexcept;
    // The outputs and state back into the filters.
    void end() noexcept;

    // n filters homed in this bank (each in its own lane), in groups of
    // width lanes; state already in a lane stays there.
    void beginResident (VoiceFilter* const* filters, int32_t n, int32_t samples, int32_t width) noexcept;
    // The outputs into the filters; the state stays.
    void endResident() noexcept;
    // Lane l's state back into its filter, which owns it again.
    void release (int32_t l) noexcept;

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
    void gatherInputs (int32_t l) noexcept;
    void scatterOutputs (int32_t l) noexcept;
};
