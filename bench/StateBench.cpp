// Costs of the state and routing paths: saving and restoring the state
// block, publishing the connection set on the message thread and pushing it
// on the audio thread. Run by hand: ./build/bench/vimbo_state_bench
#include "BenchSupport.h"
#include "helpers/ProcessorProbe.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

int main()
{
    const bench::ScopedTemporaryHome home;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        PluginProcessor p;

        int n = 0;
        for (const auto& source : p.modTargets.routes())
            for (const auto& entry : source.entries)
                p.setModConnected (source.source, entry.name, (n++ % 2) == 0);

        juce::MemoryBlock block;
        p.getStateInformation (block);

        std::printf ("state block: %zu bytes\n", block.getSize());
        std::printf ("getStateInformation: %8.1f us\n",
                     bench::microsecondsPerCall (200, [&] { juce::MemoryBlock b; p.getStateInformation (b); }));
        std::printf ("setStateInformation: %8.1f us\n",
                     bench::microsecondsPerCall (200, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); }));
        std::printf ("publishModRoutes:    %8.1f us\n", bench::microsecondsPerCall (2000, [&] { ProcessorProbe::routing (p).publishModRoutes(); }));

        float sink = 0.0f;
        std::printf ("pushModRoutes:       %8.3f us (209 routes, audio thread)\n",
                     bench::microsecondsPerCall (20000, [&] { ProcessorProbe::routing (p).pushModRoutes ([&] (int, int, float a, bool) { sink += a; }); }));
        std::printf ("(%g)\n", (double) sink);
    }

    return 0;
}
