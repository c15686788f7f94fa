// The kernel's dependencies are included first, for the baseline target; the
// kernel and the lane type are then compiled for AVX2 and FMA, so only the code
// instantiated here carries AVX2 instructions and nothing this file shares
// with others (inline functions of common headers) does.
#include "FilterLaneBank.h"
#include "engine/dsp/CpuFeatures.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/SVFilter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

VIMBO_AVX2_BEGIN

#include "FilterKernel.h"
#include "LanesAvx2.h"

void FilterLanes::runWide (Bank& bank) noexcept
{
    FilterKernel<LanesAvx2>::run (bank);
}

VIMBO_AVX2_END
#endif
