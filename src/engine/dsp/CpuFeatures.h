#pragma once

// What the processor running the engine offers, asked once.
namespace CpuFeatures
{
    inline bool hasAvx2() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx2") != 0; }();
        return has;
#else
        return false;
#endif
    }
}
