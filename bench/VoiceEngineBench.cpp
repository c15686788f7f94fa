// Drives the voice engine at 48 kHz with a fixed MIDI workload and prints the
// real-time factor (CPU time / audio time) of each case: 16 held notes, one
// held note, silence, and 16 held notes on the full voice (three oscillators
// into a resonant VCF1 swept by EG2, EG1 on the amplitude, noise, panned
// mix) with its cost per voice per sample. Run by hand:
// build/bench/vimbo_voice_engine_bench
#include "BenchSupport.h"
#include "engine/voice/VoiceEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdio>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr double seconds = 10.0;

    void send (VoiceEngine& engine, uint8_t status, int data1, int data2)
    {
        const uint8_t bytes[3] = { status, (uint8_t) data1, (uint8_t) data2 };
        engine.handleMidiMessage (bytes, 0);
    }

    // Every stage of the voice at work, as a played patch would set it.
    void setFullVoice (VoiceEngine& engine)
    {
        auto& synth = engine.getSynth();
        synth.setPlayMode (3, 1);
        synth.setEnvelope (0, -1, 10.0, 200.0, 1.0, 300.0, 0);
        synth.setEnvelope (1, -1, 5.0, 400.0, 0.3, 300.0, 0);
        synth.setFilterControl (0, 0, 1200.0, 0.5, 0.5, 0.4, 0.0);
        for (int signal = 0; signal < 3; ++signal)
            synth.setFilterControlValue (signal, signal == 2 ? 0.3 : -0.2);
        synth.setOscillatorLevel (0, -3.0);
        synth.setOscillatorLevel (1, -6.0);
        synth.setOscillatorLevel (2, -6.0);

        const float waves[3] = { 0.0f, 0.6666f, 1.0f };   // sawtooth, rectangle, triangle
        const float detune[3] = { 1.0f, 1.003f, 0.5f };
        for (int v = 0; v < VoiceEngine::voiceCount; ++v)
        {
            for (int osc = 0; osc < 3; ++osc)
            {
                engine.getOscillator (osc, v).setWave (waves[osc]);
                engine.getOscillator (osc, v).baseFrequency = 261.62f * detune[osc];
            }
            engine.getFilter (0, v).setParams (1200.0f, 0.5f, VoiceFilter::lowpass, 1.0f);
        }
    }

    struct Result
    {
        double realTimeFactor;
        double nsPerVoiceSample;
    };

    Result measure (int notes, int blockSize, bool fullVoice)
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
        if (fullVoice)
            setFullVoice (engine);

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

        const double start = bench::threadCpuSeconds();
        const double audio = renderFor (seconds);
        const double cpu = bench::threadCpuSeconds() - start;
        const double voiceSamples = audio * rate * (notes > 0 ? notes : 1);
        return { cpu / audio, 1.0e9 * cpu / voiceSamples };
    }

    double realTimeFactor (int notes, int blockSize) { return measure (notes, blockSize, false).realTimeFactor; }
}

int main()
{
    std::printf ("case           block  real-time factor (CPU time / audio time, lower is better)\n");
    for (int block : { 64, 512 })
    {
        std::printf ("16 held notes  %5d  %.5f\n", block, realTimeFactor (16, block));
        std::printf ("1 held note    %5d  %.5f\n", block, realTimeFactor (1, block));
        std::printf ("silence        %5d  %.5f\n", block, realTimeFactor (0, block));
        const auto full = measure (16, block, true);
        std::printf ("16 full voices %5d  %.5f  (%.1f ns per voice per sample)\n", block, full.realTimeFactor,
                     full.nsPerVoiceSample);
    }
    return 0;
}
