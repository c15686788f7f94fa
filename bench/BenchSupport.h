#pragma once

// Pieces the benchmark programs share.
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace bench
{
    // A fresh HOME under the temporary folder for as long as it lives, so the
    // user's own presets and settings stay out of the measurement.
    class ScopedTemporaryHome
    {
    public:
        ScopedTemporaryHome()
        {
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedTemporaryHome() { folder.deleteRecursively(); }

        ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
        ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

    private:
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vimbo-bench", "") };
    };

    // CPU time of the calling thread, in seconds.
    inline double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // Wall-clock microseconds per call of fn, over the given number of calls.
    template <typename Fn>
    double microsecondsPerCall (int calls, Fn&& fn)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            fn();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / calls;
    }
}
