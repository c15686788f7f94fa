#pragma once

// A fixed workload on the full patch, rendered the way the processor renders
// (engine at the oversampled rate, plate reverb, the oversampling filters),
// at the host rate of 48 kHz in host blocks of 100 samples.
#include "helpers/FullPatch.h"

#include <vector>

namespace vimbo::test
{
    struct Rendered
    {
        std::vector<double> left, right;
    };

    struct WorkloadSettings
    {
        FullPatchOptions options;
        int hostSamples = 24000;
        // With silenceFrom and returnAt (host blocks), every note is cut at
        // silenceFrom and the first chord plays again at returnAt: the voices
        // fall idle and silent in between and come back.
        int silenceFrom = -1, returnAt = -1;
        // Both filters near self-oscillation, LFO2 fast and deep into VCF1's cutoff.
        bool resonantSweep = false;
        // The plate's tank at the engine's rate, as the references were
        // recorded, instead of at the host rate.
        bool tankAtEngineRate = false;
    };

    Rendered renderWorkload (int factor, const WorkloadSettings& settings);
}
