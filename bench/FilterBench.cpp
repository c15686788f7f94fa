// Costs of the voice filters: 16 voices with VCF1 active run as one batch (as
// the engine runs them), on the packed and the scalar path, and how much of it
// is the per-sample coefficient update of the state-variable model.
// Run by hand: ./build/bench/vimbo_filter_bench
#include "engine/dsp/FilterPart.h"
#include "engine/voice/FilterLaneBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;
    constexpr int B = VoiceFilter::maxBlockSize;

    // The record points into this object's own values, so a Source must stay where it was built
    // while filters are connected to it; a copy's record would still point to the original's
    // samples.
    struct Source
    {
        std::array<float, B> values {};
        PortRecord record;
        explicit Source (int32_t kind) { record.kind = kind; record.buffer = values.data(); }
    };

    // The first two loads differ only in whether coefficients are cached; the other two add a
    // cutoff input, fed once per block or once per sample.
    enum class Load { fixed, fixedUncached, blockModulated, sampleModulated };
    const char* nameOf (Load l)
    {
        switch (l)
        {
            case Load::fixed:           return "fixed cutoff, cached coefficients   ";
            case Load::fixedUncached:   return "fixed cutoff, coefficients per sample";
            case Load::blockModulated:  return "cutoff moved once per block (env)    ";
            case Load::sampleModulated: return "cutoff moved per sample (LFO route)  ";
        }
        return "";
    }

    // share is the time for all voices together as a fraction of real time, while updatesPerSample
    // is an average per filter.
    struct Result { double share; double updatesPerSample; };

    // Builds the filters, runs them untimed until they settle, then times the rest. voices must
    // not exceed VoiceFilter::maxBatch, the size of the batch array, and seconds must cover at
    // least one block, because the clock starts at block 0.
    Result run (double rate, Load load, double seconds, int voices = 16)
    {
        juce::ScopedNoDenormals noDenormals;
        // Voice v in lane v of one bank, as the engine homes them.
        auto bank = std::make_unique<FilterLaneBank>();
        std::vector<std::unique_ptr<VoiceFilter>> filters;
        Source audio (PortRecord::perSample), env (PortRecord::perBlock), lfo (PortRecord::perSample);
        for (int v = 0; v < voices; ++v)
        {
            auto f = std::make_unique<VoiceFilter>();
            f->init (rate, B);
            // Cutoffs climb from 800 Hz in voice 0 to 2300 Hz in voice 15, so no two filters of
            // the batch have the same setting.
            f->setParams (800.0f + 100.0f * (float) v, 0.6f, VoiceFilter::lowpass, 1.0f);
            f->takeOutput();
            // The number after the record identifies the connection, and setAmount has to name the
            // same one: 1 for audio, 2 for the envelope, 3 for the LFO.
            f->addInput (VoiceFilter::audioInputKind, &audio.record, 1, 0);
            f->audioIn.setAmount (1, 1.0f);
            if (load == Load::blockModulated)
            {
                f->addInput (VoiceFilter::cutoffInputKind, &env.record, 2, 0);
                f->cutoffIn.setAmount (2, 24.0f);
            }
            if (load == Load::sampleModulated)
            {
                f->addInput (VoiceFilter::cutoffInputKind, &lfo.record, 3, 0);
                f->cutoffIn.setAmount (3, 12.0f);
            }
            f->getUnit().getFilterPart()->block.getStateVariable().cacheCoefficients = load != Load::fixedUncached;
            f->setActive (1);
            f->setLane (bank.get(), v);
            filters.push_back (std::move (f));
        }

        // Entry v holds the filter homed in lane v. Entries from voices onwards stay null, and
        // processBatch is given the count.
        std::array<VoiceFilter*, VoiceFilter::maxBatch> batch {};
        for (int v = 0; v < voices; ++v)
            batch[(size_t) v] = filters[(size_t) v].get();

        // Let the smoothers of the fixed case settle before timing.
        const auto settle = (int64_t) (0.5 * rate / B);
        const auto blocks = (int64_t) (seconds * rate / B);
        double phase = 0.0, sink = 0.0;
        long long updatesBefore = 0;
        Clock::time_point start;
        // Negative block numbers are the settling run, so the same loop body serves both phases.
        for (int64_t b = -settle; b < blocks; ++b)
        {
            // The update counters have been running since the filters were built. Their sum is
            // taken here, just before the clock starts, and subtracted at the end so that settling
            // is not counted.
            if (b == 0)
            {
                for (auto& f : filters)
                    updatesBefore += f->getUnit().getFilterPart()->block.getStateVariable().coefficientUpdates;
                start = Clock::now();
            }
            // phase counts cycles of a 110 Hz tone and is never wrapped. Its fraction makes the
            // saw: 0.75 becomes 0.5. Divided by 110 it is time in seconds, which gives a 2 Hz sine
            // for the LFO. This work is timed as well, equally for every load.
            for (int i = 0; i < B; ++i)
            {
                audio.values[(size_t) i] = (float) (2.0 * (phase - std::floor (phase)) - 1.0);
                lfo.values[(size_t) i] = (float) std::sin (2.0 * 3.141592653589793 * phase / 110.0 * 2.0);
                phase += 110.0 / rate;
            }
            // Adding settle keeps the remainder from going negative. The value falls from 1 to
            // about 0.007 over 400 blocks and then starts again.
            env.values.fill ((float) std::exp (-(double) ((b + settle) % 400) / 80.0));
            VoiceFilter::processBatch (batch.data(), voices);
            // Summing one sample per filter, and testing the sum after the loop, gives the output
            // a visible use, so the optimiser can't discard the rendering.
            for (auto& f : filters)
                sink += f->getOutputBuffer()[7];
        }
        const double elapsed = std::chrono::duration<double> (Clock::now() - start).count();
        long long updates = -updatesBefore;
        for (auto& f : filters)
            updates += f->getUnit().getFilterPart()->block.getStateVariable().coefficientUpdates;
        if (sink == 12345.0)
            std::printf (" ");
        const double samples = (double) blocks * B;
        // One coefficient update per sample in every filter gives 1.00 here, whatever the number
        // of voices.
        return { elapsed / (samples / rate), (double) updates / (samples * voices) };
    }
}

int main()
{
    using Path = FilterLanes::Path;
    struct Named { Path path; const char* name; };
    std::vector<Named> paths { { Path::narrow, "narrow lanes (SSE2)" }, { Path::objects, "filter objects" } };
    // Wide lanes are listed only where they are available, and go first. Later loops take their
    // rows and columns from this list, so the order holds throughout.
    if (FilterLanes::hasWideLanes())
        paths.insert (paths.begin(), { Path::wide, "wide lanes (AVX2)" });

    std::printf ("VoiceFilter: %zu bytes each, %.1f KB for 32\n\n", sizeof (VoiceFilter), 32.0 * sizeof (VoiceFilter) / 1024.0);
    std::printf ("16 voices with VCF1 active (state-variable model) run as one batch, share of real time on one core:\n");
    for (const auto& p : paths)
    {
        // The path is set on the class, not on one filter, so it has to be chosen before run() and
        // stays until the next setPath.
        FilterLanes::setPath (p.path);
        std::printf ("%s\n", p.name);
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (const Load load : { Load::fixed, Load::fixedUncached, Load::blockModulated, Load::sampleModulated })
            {
                const auto r = run (rate, load, 4.0);
                // The 16 matches the default voice count of run(). A share of 0.048 at 48000 Hz
                // gives 0.048 / 48000 / 16 s, or 62.5 ns.
                std::printf ("  %6.0f Hz  %s  %6.2f %%  (%.1f ns per filter sample, %.2f coefficient updates per sample)\n",
                             rate, nameOf (load), r.share * 100.0, r.share / rate / 16.0 * 1e9, r.updatesPerSample);
            }
    }

    std::printf ("\nns per filter sample by batch size, 48 kHz, cutoff moved per sample (");
    // Has to loop by reference: the last entry is recognised by its address, which a copy would
    // not have.
    for (const auto& p : paths)
        std::printf ("%s%s", p.name, &p == &paths.back() ? "):\n" : " / ");
    for (const int voices : { 1, 2, 3, 4, 5, 6, 8, 12, 16 })
    {
        std::printf ("  %2d filters", voices);
        for (const auto& p : paths)
        {
            FilterLanes::setPath (p.path);
            std::printf ("  %6.1f", run (48000.0, Load::sampleModulated, 2.0, voices).share / 48000.0 / voices * 1e9);
        }
        std::printf ("\n");
    }
    // Hands the choice of path back after the forced ones above.
    FilterLanes::setPath (Path::automatic);
    return 0;
}
