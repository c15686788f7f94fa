// Cost of the block engine alone (global part, envelopes, LFOs, gain and mix
// stages, noise) at 48 kHz, without the voice engine's oscillators and
// filters. Prints the real-time factor (CPU time / audio time) per case.
// Run by hand: ./build/bench/vimbo_block_engine_bench
#include "engine/blocks/BlockEngineHelpers.h"
#include "engine/blocks/SynthEngine.h"
#include "engine/blocks/SynthEngineImpl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace
{
    using Clock = std::chrono::steady_clock;
    // The cases share this rate; one internal block of 44 samples at 48000 Hz stands for about
    // 0.917 ms of audio, the yardstick for the worst block time.
    constexpr double rate = 48000.0;
    constexpr double audioSeconds = 20.0;

    using vimbo::test::runBlock;

    // One row of the table: what measure() patches into a new engine before it plays the keys. The
    // flags are independent, so a case can combine noise, LFOs and the arpeggiator.
    struct Case
    {
        const char* name;
        int notes;
        int noiseType;   // -1: no noise user
        bool lfos;
        bool arp;
    };

    // realTime is a plain ratio, not a percentage: 0.02 means that one second of audio took 20 ms.
    // main() scales it for printing.
    struct Result
    {
        double realTime = 0.0;
        double worstBlockMs = 0.0;
    };

    // Every case gets its own engine, so no voices, routes or noise settings carry over from the
    // case before. The patch is set up first, then the keys go down, then untimed blocks run, and
    // then the clock starts.
    Result measure (const Case& c)
    {
        auto synth = std::make_unique<SynthEngine>();
        synth->prepare (rate, 1, 1);
        synth->setSampleRate (rate);
        synth->setTempo (120.0);
        synth->setPlayMode (3, 1);

        // The voice engine's taps: both mix outputs of every voice.
        for (int v = 0; v < 16; ++v)
        {
            synth->getOutput (0, v);
            synth->getOutput (1, v);
        }
        // Type 0 is a real noise type, so the test has to be >= 0; -1 instead releases source 169
        // for each of the 16 voices.
        if (c.noiseType >= 0)
            synth->setNoiseParams (c.noiseType, 12000.0, 0.8, 60.0, 0.707, -6.0, 0.1);
        else
            for (int v = 0; v < 16; ++v)
                synth->getImpl().releaseSource (169, v);

        if (c.lfos)
        {
            synth->setVoiceParams (0, 1, 2.0 * 5.0, 50.0, 0, 1.0, 1, 0);
            synth->setVoiceParams (1, 0, 2.0 * 0.7, 0.0, 1, 2.0, 1, 0);
            synth->setLfoValue (0, 1.0);
            synth->setLfoValue (1, 0.8);
            // LFO1 on the noise cut-off and pan, LFO2 on LFO1's rate and the VCA.
            for (int v = 0; v < 16; ++v)
            {
                // Connections are made per voice, from that voice's own LFO output. Each amount is
                // set with the same three numbers and voice as its connection. That makes four
                // routes per voice, 64 in all.
                synth->connectModulation (45, 25, 1197, synth->getOutput (25, v), v, 2);
                synth->setModulationAmount (45, 25, 1197, 24.0f, v);
                synth->connectModulation (41, 25, 1197, synth->getOutput (25, v), v, 2);
                synth->setModulationAmount (41, 25, 1197, 0.5f, v);
                synth->connectModulation (51, 26, 1197, synth->getOutput (26, v), v, 2);
                synth->setModulationAmount (51, 26, 1197, 12.0f, v);
                synth->connectModulation (42, 26, 1197, synth->getOutput (26, v), v, 2);
                synth->setModulationAmount (42, 26, 1197, 0.3f, v);
            }
        }

        if (c.arp)
        {
            synth->setArpeggiator (1, 2, 0, 2, 12.0, 0, 1.0f, 1.0, 0.5);
            synth->setArpSteps (4, 2, 1, 0, 1, 2);
        }

        // Keys lie three semitones apart, so 16 notes run from 40 to 85 without a duplicate.
        for (int n = 0; n < c.notes; ++n)
            synth->handleNoteEvent ({ 40 + 3 * n, 1, 100, -1 });

        // The cast drops the fraction: 20 s gives 21818 blocks. The 200 blocks run first are about
        // 183 ms of audio and stay out of the timing.
        const int blocks = (int) (audioSeconds * rate / 44.0);
        for (int b = 0; b < 200; ++b)
            runBlock (*synth);

        Result result;
        const auto start = Clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            // These inner clock reads lie within the outer span, so their small cost is part of
            // the real-time factor too.
            const auto blockStart = Clock::now();
            runBlock (*synth);
            const double ms = std::chrono::duration<double, std::milli> (Clock::now() - blockStart).count();
            result.worstBlockMs = std::max (result.worstBlockMs, ms);
        }
        const double cpu = std::chrono::duration<double> (Clock::now() - start).count();
        // Dividing by the audio really rendered, not by audioSeconds, keeps the dropped fraction
        // of a block out of the ratio.
        result.realTime = cpu / (blocks * 44.0 / rate);
        return result;
    }
}

int main()
{
    // Flushes denormal numbers to zero on this thread while main() runs; decaying signals could
    // otherwise slow the arithmetic and distort the quiet cases.
    juce::ScopedNoDenormals noDenormals;

    const Case cases[] = {
        { "silence, no noise user", 0, -1, false, false },
        { "silence, white noise patched", 0, 0, false, false },
        { "1 note, white noise", 1, 0, false, false },
        { "16 notes, white noise", 16, 0, false, false },
        { "16 notes, pink noise", 16, 1, false, false },
        { "16 notes, Perlin noise", 16, 2, false, false },
        { "16 notes, FBM noise", 16, 3, false, false },
        { "16 notes, white noise + 2 LFOs x 4 routes", 16, 0, true, false },
        { "16 notes, FBM noise + 2 LFOs x 4 routes", 16, 3, true, false },
        { "arpeggio of 16 keys, white noise + LFOs", 16, 0, true, true },
    };

    std::printf ("block engine at %.0f Hz, %.0f s of audio per case\n", rate, audioSeconds);
    std::printf ("(one internal block of 44 samples lasts %.3f ms)\n", 44.0 / rate * 1000.0);
    std::printf ("%-46s %12s %17s %16s\n", "case", "real-time", "ns/voice/sample", "worst block ms");
    for (const auto& c : cases)
    {
        const auto r = measure (c);
        // Divides by all 16 voices whatever the number of notes, so the rows share one scale. A
        // factor of 0.01 gives 0.01 / 768000 s, about 13 ns.
        const double perVoiceSample = r.realTime / (rate * 16.0) * 1e9;
        std::printf ("%-46s %11.3f%% %17.2f %16.3f\n", c.name, r.realTime * 100.0, perVoiceSample, r.worstBlockMs);
    }
    return 0;
}
