// The hand-over between the threads that change parameters and the audio
// thread. Meant to run under ThreadSanitizer too (scripts/test.sh does):
// there the test fails on any data race.
#include "processor/PluginProcessor.h"
#include "helpers/ProcessorProbe.h"
#include "engine/blocks/EngineRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// One thread sweeps every parameter with random values, toggles knob flags
// and matrix connections and presses panic, while the audio thread renders
// dense MIDI that also moves a mapped parameter. Nothing may crash, hang or
// turn non-finite.
TEST (DispatchThreading, ParameterSweepsAndPanicWhileTheAudioThreadRenders)
{
    EngineRandom::resetForTesting();
    PluginProcessor p;
    p.prepareToPlay (48000.0, 256);
    p.midiMap.ccToParameter[74].store (p.midiMap.indexOfParameter (tk_vmb_vcf1freq_s));

    std::atomic<bool> done { false };
    std::atomic<int> sweeps { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread editor ([&]
    {
        juce::Random random (1234);
        const auto& params = p.getParameters();
        const juce::String sources[] { "LFO1", "EG3", "VELO" };
        const juce::String targets[] { "VCO1 Tune", "FM Amt", "VCF1 Freq" };

        while (! done.load())
        {
            for (int i = 0; i < params.size() && ! done.load(); ++i)
            {
                params[i]->setValueNotifyingHost (random.nextFloat());
                if (i % 41 == 0)
                    p.resetVoices();
                if (i % 29 == 0)
                    p.setKnobEnabled (tk_vmb_vco1gain_s, random.nextBool());
                if (i % 67 == 0)
                    p.setModConnected (sources[random.nextInt (3)], targets[random.nextInt (3)], random.nextBool());
            }
            ++sweeps;
        }
    });

    std::thread audio ([&]
    {
        juce::Random random (99);
        juce::AudioBuffer<float> buffer (2, 256);
        const auto start = std::chrono::steady_clock::now();

        while ((blocks.load() < 300 || sweeps.load() < 3) && std::chrono::steady_clock::now() - start < std::chrono::seconds (120))
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 12; ++e)
            {
                const int offset = random.nextInt (256);
                const int note = 36 + random.nextInt (48);
                switch (random.nextInt (7))
                {
                    case 0: case 1: midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127))), offset); break;
                    case 2: case 3: midi.addEvent (juce::MidiMessage::noteOff (1, note), offset); break;
                    case 4: midi.addEvent (juce::MidiMessage::controllerEvent (1, random.nextBool() ? 74 : 1, random.nextInt (128)), offset); break;
                    case 5: midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), offset); break;
                    default: midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, random.nextBool() ? 127 : 0), offset); break;
                }
            }

            buffer.clear();
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite.store (false);
            ++blocks;
        }
        done.store (true);
    });

    audio.join();
    editor.join();

    EXPECT_TRUE (finite.load());
    EXPECT_GE (blocks.load(), 300);
    EXPECT_GE (sweeps.load(), 3);

    // Whatever was left pending is applied by the next block.
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_FALSE (ProcessorProbe::handOver (p).hasPending());
}
