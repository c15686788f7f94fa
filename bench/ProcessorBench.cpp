// The whole plug-in at 48 kHz in 64-sample host blocks, one instance on one
// core, on the full patch (three oscillators into both filters, X-MOD FM,
// LFO1, LFO2 and EG3 through matrix routes, noise, plate 50):
//   (a) 16 held notes at 1x, 2x and 4x oversampling,
//   (b) the same with unison (two voices per note),
//   (c) one held note,
//   (d) idle after every note has ended, 60 s in six 10 s parts.
// For each: the real-time factor (CPU time / audio time), the cost per voice
// per engine sample, and the worst block's CPU time as a share of the
// 64-sample deadline (1.33 ms). Run by hand:
//   build/bench/vimbo_processor_bench [seconds per case, default 10] [case: a b c d]
#include "helpers/FullPatch.h"
#include "processor/PluginProcessor.h"
#include "processor/parameters/ParameterIDs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 64;
    constexpr double deadline = hostBlock / rate;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    struct Rig
    {
        std::unique_ptr<PluginProcessor> processor;
        juce::AudioBuffer<float> buffer { 2, hostBlock };
        juce::MidiBuffer midi;
        int factor = 1;

        Rig (int oversampling, bool unison)
            : factor (oversampling)
        {
            forceOsMode.store (oversampling == 1 ? 2 : 1);
            osFactor.store ((float) (oversampling == 1 ? 2 : oversampling));

            processor = std::make_unique<PluginProcessor>();
            if (auto* plate = processor->parameters.getParameter (tk_vmb_plate_s))
                plate->setValueNotifyingHost (plate->convertTo0to1 (50.0f));
            processor->setPlayConfigDetails (0, 2, rate, hostBlock);
            processor->prepareToPlay (rate, hostBlock);
            vimbo::test::applyFullPatch (processor->voiceEngine, { unison });
        }

        ~Rig() { processor->releaseResources(); }

        void noteOn (int note) { midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0); }
        void allNotesOff() { midi.addEvent (juce::MidiMessage::allNotesOff (1), 0); }

        int soundingVoices() const
        {
            int n = 0;
            for (int v = 0; v < VoiceEngine::voiceCount; ++v)
                n += processor->voiceEngine.getSynth().isVoiceActive (v) != 0 ? 1 : 0;
            return n;
        }

        void renderUntimed (double seconds)
        {
            const int blocks = (int) (seconds * rate / hostBlock);
            for (int b = 0; b < blocks; ++b)
                block();
        }

        void block()
        {
            buffer.clear();
            processor->processBlock (buffer, midi);
            midi.clear();
        }
    };

    struct Figures
    {
        double realTimeFactor = 0.0;
        double nsPerVoiceSample = 0.0;
        double worstBlockShare = 0.0;
        int voices = 0;
    };

    Figures measure (Rig& rig, double seconds)
    {
        const int blocks = (int) (seconds * rate / hostBlock);
        const int voices = rig.soundingVoices();
        double worst = 0.0;

        const double start = threadCpuSeconds();
        double last = start;
        for (int b = 0; b < blocks; ++b)
        {
            rig.block();
            const double now = threadCpuSeconds();
            worst = std::max (worst, now - last);
            last = now;
        }
        const double cpu = last - start;
        const double audio = blocks * hostBlock / rate;
        const double engineSamples = audio * rate * rig.factor * std::max (voices, 1);
        return { cpu / audio, 1.0e9 * cpu / engineSamples, worst / deadline, voices };
    }

    void print (const char* name, int factor, const Figures& f)
    {
        std::printf ("%-24s %dx  %2d voices  RTF %.4f  %6.1f ns/voice/sample  worst block %.3f of deadline\n", name, factor,
                     f.voices, f.realTimeFactor, f.nsPerVoiceSample, f.worstBlockShare);
        std::fflush (stdout);
    }

    void heldNotes (const char* name, int factor, bool unison, int notes, double seconds)
    {
        Rig rig (factor, unison);
        for (int n = 0; n < notes; ++n)
            rig.noteOn (36 + 3 * n);
        rig.renderUntimed (1.0);   // past the attacks and decays
        print (name, factor, measure (rig, seconds));
    }

    void idleAfterNotes (int factor, double seconds)
    {
        Rig rig (factor, false);
        for (int n = 0; n < 16; ++n)
            rig.noteOn (36 + 3 * n);
        rig.renderUntimed (1.0);
        rig.allNotesOff();
        rig.renderUntimed (2.0);   // past the releases
        for (int part = 0; part < 6; ++part)
        {
            char name[48];
            std::snprintf (name, sizeof (name), "(d) idle, %2d..%2d s", 10 * part, 10 * (part + 1));
            print (name, factor, measure (rig, seconds));
        }
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max (0.5, std::atof (argv[1])) : 10.0;
    const juce::String only = argc > 2 ? juce::String (argv[2]) : juce::String ("abcd");

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vimbo-bench", "");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        if (only.containsChar ('a'))
            for (int factor : { 1, 2, 4 })
                heldNotes ("(a) 16 notes", factor, false, 16, seconds);
        if (only.containsChar ('b'))
            for (int factor : { 1, 2, 4 })
                heldNotes ("(b) 16 notes, unison", factor, true, 16, seconds);
        if (only.containsChar ('c'))
            for (int factor : { 1, 4 })
                heldNotes ("(c) one note", factor, false, 1, seconds);
        if (only.containsChar ('d'))
            idleAfterNotes (1, seconds);
    }

    home.deleteRecursively();
    return 0;
}
