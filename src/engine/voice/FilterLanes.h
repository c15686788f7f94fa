#pragma once

#include "VoiceFilter.h"

#include <cstdint>

// A batch of voice filters on the state-variable model stepped four at a time
// in packed double and float arithmetic. Every lane performs the same IEEE
// operations in the same order as the scalar path (VoiceFilter::processSample,
// FilterBlock::processSample, SVFilter::process; this file is compiled without
// FMA contraction), so the results are identical bit for bit. The block's
// controls come from each filter first (VoiceFilter::prepareControls); the
// sample loop then touches no filter object but for what is rare: fastTanh's
// exp branch and the restart after a non-finite output.
struct FilterLanes
{
    // Fewer filters run faster on the scalar path (measured).
    static constexpr int32_t minCount = 3;

    // length samples of every filter (all on the state-variable model, at
    // most VoiceFilter::maxBatch, each past its beginProcess); false, with
    // nothing done, when the packed path cannot take them.
    static bool run (VoiceFilter* const* filters, int32_t count, int32_t length) noexcept;

    // The packed path runs unless switched off (the tests and benchmarks
    // compare both), and only on a processor with AVX.
    static void setEnabled (bool on) noexcept;
    static bool isAvailable() noexcept;

private:
    struct Packed;
};
