// A fixed workload on the full patch, rendered the way the processor renders
// (engine at the oversampled rate, plate reverb, the oversampling filters):
// a real signal comes out, and the voice filters' packed batch path and
// their scalar path give the same samples, bit for bit (compared by
// checksum). What the renders may differ from the straightforward engine is
// held to a bound by the reference renders' test beside this one.
#include "RenderWorkload.h"
#include "engine/voice/FilterLanes.h"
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
        int silenceFrom = -1, returnAt = -1;
    };

    // The noise plays at -14 dB; noiseless copies follow below.
    const WorkloadCase workloads[] = {
        { "poly at 1x", 1, {}, 48000 },
        { "poly at 4x", 4, {}, 24000 },
        { "unison at 2x", 2, { true, false }, 24000 },
        { "silence and back at 1x", 1, {}, 120000, 200, 800 },
        { "LFO1 into LFO2's depth at 1x", 1, { false, true }, 24000 },
        { "serial filters, VCF2 following, LFO2 mono at 2x", 2, { false, false, true }, 24000 },
        { "poly without noise at 4x", 4, { false, false, false, false }, 24000 },
        { "serial filters without noise at 2x", 2, { false, false, true, false }, 24000 },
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

TEST (RenderChecksum, FullPatchRendersARealSignal)
{
    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto r = renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt);

        // Finite, audible, both channels moving.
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
    }
}

TEST (RenderChecksum, EveryFilterPathRendersTheSameSamples)
{
    // The voice filters' lanes, wide (where the processor has them) and
    // narrow, and the filter objects' own path give the same samples.
    using Path = FilterLanes::Path;
    std::vector<Path> others { Path::narrow, Path::objects };
    if (FilterLanes::hasWideLanes())
        others.push_back (Path::wide);

    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto automatic = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
        for (const auto path : others)
        {
            FilterLanes::setPath (path);
            const auto other = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
            FilterLanes::setPath (Path::automatic);
            EXPECT_EQ (other, automatic) << std::hex << "path " << (int) path << " 0x" << other << ", automatic 0x" << automatic;
        }
    }
}
