// The kernel's dependencies are included first, for the baseline target; the
// kernel and the lane type are then compiled for AVX2, so only the code
// instantiated here carries AVX2 instructions.
#include "OscillatorLaneBank.h"

#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined (__clang__)
 #pragma clang attribute push (__attribute__ ((target ("avx2"))), apply_to = function)
#else
 #pragma GCC push_options
 #pragma GCC target ("avx2")
#endif

#include "OscillatorKernel.h"
#include "engine/voice/LanesAvx2.h"

void OscillatorPart::runWide (LaneBank& bank) noexcept
{
    OscillatorKernel<LanesAvx2>::run (bank);
}

#if defined (__clang__)
 #pragma clang attribute pop
#else
 #pragma GCC pop_options
#endif
#endif
