// Costs of the state and routing paths: saving and restoring the state
// block, publishing the connection set on the message thread and pushing it
// on the audio thread. Run by hand: ./build/bench/vimbo_state_bench
#include "processor/PluginProcessor.h"

#include <chrono>
#include <cstdio>

namespace
{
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

int main()
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vimbo-bench", "");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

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
                     microsecondsPerCall (200, [&] { juce::MemoryBlock b; p.getStateInformation (b); }));
        std::printf ("setStateInformation: %8.1f us\n",
                     microsecondsPerCall (200, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); }));
        std::printf ("publishModRoutes:    %8.1f us\n", microsecondsPerCall (2000, [&] { p.publishModRoutes(); }));

        float sink = 0.0f;
        std::printf ("pushModRoutes:       %8.3f us (209 routes, audio thread)\n",
                     microsecondsPerCall (20000, [&] { p.pushModRoutes ([&] (int, int, float a, bool) { sink += a; }); }));
        std::printf ("(%g)\n", (double) sink);
    }

    home.deleteRecursively();
    return 0;
}
