#pragma once

// What the processor running the engine offers, asked once.
namespace CpuFeatures
{
    // AVX2 together with FMA, which the wide kernels use as one target.
    inline bool hasAvx2() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0 && __builtin_cpu_supports ("fma") != 0;
        }();
        return has;
#else
        return false;
#endif
    }
}

// Code between VIMBO_AVX2_BEGIN and VIMBO_AVX2_END is compiled for AVX2 and FMA; it may
// only run where CpuFeatures::hasAvx2() says so. Include what the code needs
// before the pair, so inline functions of shared headers keep the baseline.
#if defined(__x86_64__) || defined(__i386__)
 #if defined(__clang__)
  #define VIMBO_AVX2_BEGIN _Pragma ("clang attribute push (__attribute__ ((target (\"avx2,fma\"))), apply_to = function)")
  #define VIMBO_AVX2_END   _Pragma ("clang attribute pop")
 #else
  #define VIMBO_AVX2_BEGIN _Pragma ("GCC push_options") _Pragma ("GCC target (\"avx2,fma\")")
  #define VIMBO_AVX2_END   _Pragma ("GCC pop_options")
 #endif
#endif
