// Costs of the parameter dispatch: a change handed over from another thread,
// the block-start work with nothing and with everything pending, and the
// full send of prepareToPlay. Run by hand: ./build/bench/vimbo_dispatch_bench
#include "BenchSupport.h"
#include "helpers/ProcessorProbe.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

int main()
{
    // Must come before the processor, so that HOME already points to the temporary folder when the
    // processor is built. The inner scope ends first, so the processor and JUCE are gone before
    // the folder is deleted.
    const bench::ScopedTemporaryHome home;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        PluginProcessor p;
        p.prepareToPlay (48000.0, 256);

        auto* cutoff = p.getValueTreeState().getParameter (tk_vmb_vcf1freq_s);
        float v = 0.0f;
        const double handOver = bench::microsecondsPerCall (100000, [&]
        {
            // Moves by 0.001 and falls back to 0.1 once past 0.9, so no call repeats the value of
            // the call before it.
            v = v > 0.9f ? 0.1f : v + 0.001f;
            cutoff->setValueNotifyingHost (v);   // listener, cache, pending mark
        });

        // If the loop above left a change pending, the first call takes it up; spread over 100000
        // calls it hardly shows.
        const double idle = bench::microsecondsPerCall (100000, [&] { ProcessorProbe::applyPendingChanges (p); });

        // Modulation amounts are numbered straight after the fixed parameters, so amount r has
        // index slot + r.
        const int slot = numFixedParameters;
        const double everything = bench::microsecondsPerCall (2000, [&]
        {
            for (int i = 0; i < numFixedParameters; ++i)
                ProcessorProbe::changeParameter (p, i == FixedParam::tk_vmb_os_b ? 0 : i, p.getCachedValue (i));
            for (int r = 0; r < numModAmountParameters; ++r)
                ProcessorProbe::changeParameter (p, slot + r, 0.0f);
            // Runs within the timed call, so the figure holds both the marking of the changes and
            // their application.
            ProcessorProbe::applyPendingChanges (p);
        });

        const double fullSend = bench::microsecondsPerCall (2000, [&] { ProcessorProbe::sendAllToEngine (p); });

        std::printf ("parameter change from another thread (tree listener to pending mark): %.3f us\n", handOver);
        std::printf ("block start with nothing pending: %.4f us\n", idle);
        std::printf ("block start with all 39 groups and 209 amounts pending: %.1f us\n", everything);
        std::printf ("full send (constructor, prepareToPlay): %.1f us\n", fullSend);
        p.releaseResources();
    }

    return 0;
}
