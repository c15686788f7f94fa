#pragma once

#include "engine/blocks/PortModel.h"
#include "engine/blocks/EngineConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vimbo::test
{
    // A block output the test writes itself: one internal block of values.
    struct TestSource
    {
        float buffer[engineBlockSize] {};
        PortRecord record;

        explicit TestSource (int32_t kind = PortRecord::perSample) noexcept
        {
            record.buffer = buffer;
            record.kind = kind;
        }

        TestSource (const TestSource&) = delete;
        TestSource& operator= (const TestSource&) = delete;

        void set (float v) noexcept { std::fill (std::begin (buffer), std::end (buffer), v); }
        const PortRecord* get() const noexcept { return &record; }
    };

    // Samples of a one-pole curve y += (aim - y) c from start, counted until
    // done (y) is true; at most limit samples.
    template <typename Done>
    int onePoleSamples (double start, double aim, double c, Done&& done, int limit = 10'000'000)
    {
        double y = start;
        for (int n = 1; n <= limit; ++n)
        {
            y += (aim - y) * c;
            if (done (y))
                return n;
        }
        return -1;
    }

    inline double coefficientFor (double ms, double sampleRate, double steps = 1.0)
    {
        return 1.0 - std::exp (-steps / (ms * sampleRate * 0.001));
    }

    // Index of the first sample that satisfies pred, or -1.
    template <typename Pred>
    int firstIndex (const std::vector<float>& x, int from, Pred&& pred)
    {
        for (int i = std::max (0, from); i < (int) x.size(); ++i)
            if (pred (x[(size_t) i]))
                return i;
        return -1;
    }
}
