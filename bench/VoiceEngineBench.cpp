// Drives the voice engine at 48 kHz with a fixed MIDI workload and prints the
// real-time factor (CPU time / audio time) of each case: 16 held notes, one
// held note, silence. Run by hand: build/bench/vimbo_voice_engine_bench
#include "engine/voice/VoiceEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr double seconds = 10.0;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    void send (VoiceEngine& engine, uint8_t status, int data1, int data2)
    {
        const uint8_t bytes[3] = { status, (uint8_t) data1, (uint8_t) data2 };
        engine.handleMidiMessage (bytes, 0);
    }

    double realTimeFactor (int notes, int blockSize)
    {
        juce::ScopedNoDenormals noDenormals;

        VoiceEngine engine;
        engine.prepare (44100.0);
        engine.setSampleRate (rate);

        // What the parameters would send: a sawtooth on every oscillator at
        // the base pitch, the noise 12 dB down.
        for (int v = 0; v < VoiceEngine::voiceCount; ++v)
            for (int osc = 0; osc < 3; ++osc)
            {
                engine.getOscillator (osc, v).setWave (0.0f);
                engine.getOscillator (osc, v).baseFrequency = 261.62f;
            }
        engine.getSynth().setNoiseParams (0, 18000.0, 0.707, 10.0, 0.707, -12.0, 0.0);

        std::vector<double> left ((size_t) blockSize), right ((size_t) blockSize);
        auto renderFor = [&] (double duration)
        {
            const int blocks = (int) (duration * rate / blockSize);
            for (int b = 0; b < blocks; ++b)
                engine.renderBlock (left.data(), right.data(), true, blockSize);
            return blocks * blockSize / rate;
        };

        for (int n = 0; n < notes; ++n)
            send (engine, 0x90, 36 + 3 * n, 100);
        renderFor (0.5);   // past the attacks

        const double start = threadCpuSeconds();
        const double audio = renderFor (seconds);
        return (threadCpuSeconds() - start) / audio;
    }
}

int main()
{
    std::printf ("case           block  real-time factor (CPU time / audio time, lower is better)\n");
    for (int block : { 64, 512 })
    {
        std::printf ("16 held notes  %5d  %.5f\n", block, realTimeFactor (16, block));
        std::printf ("1 held note    %5d  %.5f\n", block, realTimeFactor (1, block));
        std::printf ("silence        %5d  %.5f\n", block, realTimeFactor (0, block));
    }
    return 0;
}
