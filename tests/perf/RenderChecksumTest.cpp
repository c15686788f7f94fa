// A fixed workload on the full patch, rendered the way the processor renders
// (engine at the oversampled rate, plate reverb, the oversampling filters),
// compared bit for bit against checksums stored before the render paths were
// optimised. Any change of any output sample, down to one ulp, fails.
//
// A change that is meant to alter the sound must say so and record the new
// checksums printed by the failing test. The sums belong to this platform's
// IEEE double and float arithmetic as compiled here (x86-64, SSE2, no FMA
// contraction, no -ffast-math).
#include "RenderWorkload.h"
#include "engine/voice/VoiceFilter.h"
#include "helpers/Checksum.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    using vimbo::test::Checksum;
    using vimbo::test::Rendered;

    Rendered renderWorkload (int factor, vimbo::test::FullPatchOptions options, int hostSamples,
                             int silenceFrom = -1, int returnAt = -1)
    {
        return vimbo::test::renderWorkload (factor, { options, hostSamples, silenceFrom, returnAt });
    }

    uint64_t checksumOf (const Rendered& r)
    {
        Checksum sum;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            sum.add (r.left[i]);
            sum.add (r.right[i]);
        }
        return sum.value;
    }

    struct WorkloadCase
    {
        const char* name;
        int factor;
        vimbo::test::FullPatchOptions options;
        int hostSamples;
        uint64_t expected;
        int silenceFrom = -1, returnAt = -1;
    };

    // Recorded again when the noise filters took the state-variable form
    // (the noise plays at -14 dB here); the same workloads without the noise
    // kept the sums they had before, see below. The unison sums were recorded
    // again when voice 0 began to stop while idle like every other voice (a
    // unison pair starts it later, from its reset state).
    const WorkloadCase workloads[] = {
        { "poly at 1x", 1, {}, 48000, 0xbf8ab791bd8ce390ull },
        { "poly at 4x", 4, {}, 24000, 0x234dcf6154ad0959ull },
        { "unison at 2x", 2, { true, false }, 24000, 0x18f8d9b6fba60b9eull },
        { "silence and back at 1x", 1, {}, 120000, 0x385d0bb5b1568ee0ull, 200, 800 },
        { "LFO1 into LFO2's depth at 1x", 1, { false, true }, 24000, 0xcd13da6a282c213aull },
        { "serial filters, VCF2 following, LFO2 mono at 2x", 2, { false, false, true }, 24000, 0xd95bd686476245d1ull },
    };

    // The same workloads with the noise's level at exactly zero: everything
    // but the noise path, against sums recorded before the noise filters
    // changed their form. A change of the noise path alone leaves them.
    const WorkloadCase withoutNoise[] = {
        { "poly at 1x", 1, { false, false, false, false }, 48000, 0x877db684567b23dcull },
        { "poly at 4x", 4, { false, false, false, false }, 24000, 0x9d01426bf5455d75ull },
        { "unison at 2x", 2, { true, false, false, false }, 24000, 0xb40142cd92fdfaa7ull },
        { "silence and back at 1x", 1, { false, false, false, false }, 120000, 0xd71aac29918949b8ull, 200, 800 },
        { "LFO1 into LFO2's depth at 1x", 1, { false, true, false, false }, 24000, 0x157f2e6c668ab448ull },
        { "serial filters, VCF2 following, LFO2 mono at 2x", 2, { false, false, true, false }, 24000, 0x91fc5aa0b625abecull },
    };
}

TEST (RenderChecksum, ChecksumSeesOneUlp)
{
    Rendered r;
    r.left = { 0.25, -0.5 };
    r.right = { 0.125, 0.0 };
    const auto before = checksumOf (r);
    r.left[1] = std::nextafter (r.left[1], 0.0);
    EXPECT_NE (checksumOf (r), before);
}

TEST (RenderChecksum, FullPatchRendersBitExact)
{
    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto r = renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt);

        // A real signal: finite, audible, both channels moving.
        double peak = 0.0, energyLeft = 0.0, energyRight = 0.0;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (r.left[i]) && std::isfinite (r.right[i])) << "sample " << i;
            peak = std::max ({ peak, std::abs (r.left[i]), std::abs (r.right[i]) });
            energyLeft += r.left[i] * r.left[i];
            energyRight += r.right[i] * r.right[i];
        }
        EXPECT_GT (peak, 0.05);
        EXPECT_LT (peak, 8.0);
        EXPECT_GT (energyLeft, 0.0);
        EXPECT_GT (energyRight, 0.0);
        EXPECT_NE (r.left, r.right);

        const auto sum = checksumOf (r);
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum << " (peak " << std::dec << peak << ")";
    }
}

TEST (RenderChecksum, ScalarFilterPathRendersTheSameSums)
{
    // The voice filters' packed batch path (taken above where the processor
    // has it) and the scalar path give the same samples.
    if (! VoiceFilter::isPackedPathAvailable())
        GTEST_SKIP() << "no packed path: the test above ran the scalar path";

    VoiceFilter::setPackedPathEnabled (false);
    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto sum = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum;
    }
    VoiceFilter::setPackedPathEnabled (true);
}

TEST (RenderChecksum, FullPatchWithoutTheNoiseRendersBitExact)
{
    for (const auto& w : withoutNoise)
    {
        SCOPED_TRACE (w.name);
        const auto sum = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum;
    }
}
