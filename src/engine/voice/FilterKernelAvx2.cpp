// The kernel's dependencies are included first, for the baseline target; the
// kernel and the lane type are then compiled for AVX2, so only the code
// instantiated here carries AVX2 instructions and nothing this file shares
// with others (inline functions of common headers) does.
#include "FilterLaneBank.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/SVFilter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target ("avx2")

#include "FilterKernel.h"
#include "LanesAvx2.h"

void FilterLanes::runWide (Bank& bank) noexcept
{
    FilterKernel<LanesAvx2>::run (bank);
}

#pragma GCC pop_options
#endif
