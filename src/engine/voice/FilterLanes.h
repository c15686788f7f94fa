#pragma once

#include "VoiceFilter.h"

#include <cstdint>

// Voice filters on the state-variable model stepped side by side, one filter
// per lane of one kernel: four lanes a step with AVX2, two with SSE2 (the
// kernel's one source compiled for each; the processor's support picks one at
// run time), a lone filter as one lane. Every lane performs the operations of
// the filter objects' own sample path (FilterBlock::processSample,
// SVFilter::process) in the same order; the narrow lanes round each one as
// the objects do, the wide lanes fuse the multiply-adds the kernel names. The
// block's controls come from each filter first (VoiceFilter::prepareControls);
// the sample loop then touches no filter object but for what is rare:
// fastTanh's exp branch and the restart after a non-finite output.
struct FilterLanes
{
    enum class Path : int32_t
    {
        automatic,   // the widest the processor has
        wide,        // AVX2, four lanes (where the processor has it)
        narrow,      // SSE2, two lanes
        objects      // each filter object's own sample path (for comparisons)
    };

    // length samples of every filter (all on the state-variable model, at
    // most VoiceFilter::maxBatch, each past its beginProcess); false, with
    // nothing done, when the lanes cannot take them.
    static bool run (VoiceFilter* const* filters, int32_t count, int32_t length) noexcept;

    static void setPath (Path path) noexcept;
    static bool hasWideLanes() noexcept;

    // The lanes' state, structure of arrays, and the steps around the kernel.
    using Bank = FilterLaneBank;

private:
    // The kernel at each width, in its own file.
    static void runWide (Bank& bank) noexcept;
    static void runNarrow (Bank& bank) noexcept;
};
