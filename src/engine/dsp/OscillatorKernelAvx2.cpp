// The kernel's dependencies are included first, for the baseline target; the
// kernel and the lane type are then compiled for AVX2 and FMA, so only the code
// instantiated here carries AVX2 instructions.
#include "OscillatorLaneBank.h"
#include "CpuFeatures.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

VIMBO_AVX2_BEGIN

#include "OscillatorKernel.h"
#include "engine/voice/LanesAvx2.h"

void OscillatorPart::runWide (LaneBank& bank) noexcept
{
    OscillatorKernel<LanesAvx2>::run (bank);
}

VIMBO_AVX2_END
#endif
