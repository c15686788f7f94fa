// The whole plug-in at 48 kHz in 64-sample host blocks, one instance on one
// core, on the full patch set through the parameters (three oscillators into
// both filters, X-MOD FM, LFO1, LFO2 and EG3 through matrix routes, noise,
// plate 50):
//   (a) 16 held notes at 1x, 2x and 4x oversampling,
//   (b) the same with unison (two voices per note),
//   (c) one held note,
//   (d) idle after every note has ended, in six parts of the case length
//       (60 s at the default; the plate sleeps within the first part once
//       its tail is below -150 dBFS).
// For each: the real-time factor (CPU time / audio time), the cost per voice
// per engine sample, and the worst and the 99.9th percentile block's CPU
// time as a share of the 64-sample deadline (1.33 ms). Run by hand:
//   build/bench/vimbo_processor_bench [seconds per case, default 10] [cases: a b c d] [factors: 1 2 4]
#include "BenchSupport.h"
#include "helpers/ProcessorProbe.h"
#include "processor/PluginProcessor.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/ModTargetTable.h"
#include "processor/state/SettingsFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 64;
    constexpr double deadline = hostBlock / rate;

    void set (PluginProcessor& p, const juce::String& id, float value)
    {
        if (auto* parameter = p.getValueTreeState().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The full patch through the parameters, as a user would set it.
    void setFullPatch (PluginProcessor& p, bool unison)
    {
        for (const auto* id : { &tk_vmb_vco1tof1_b, &tk_vmb_vco1tof2_b, &tk_vmb_vco2tof1_b, &tk_vmb_vco2tof2_b,
                                &tk_vmb_vco3tof1_b, &tk_vmb_vco3tof2_b })
            set (p, *id, 1.0f);
        set (p, tk_vmb_vco1wave_s, 0.0f);        // sawtooth
        set (p, tk_vmb_vco2wave_s, 0.66f);       // rectangle
        set (p, tk_vmb_vco3wshape_s, 1.0f);
        set (p, tk_vmb_vco1gain_s, -3.0f);
        set (p, tk_vmb_vco2gain_s, -6.0f);
        set (p, tk_vmb_vco3gain_s, -8.0f);
        set (p, tk_vmb_vco2tune_s, 0.07f);
        set (p, tk_vmb_vco1fm_s, 1.0f);          // X-MOD
        set (p, tk_vmb_vco1amtfm_s, 0.35f);
        set (p, tk_vmb_vcf1freq_s, 1500.0f);
        set (p, tk_vmb_vcf1res_s, 0.45f);
        set (p, tk_vmb_vcf1env_s, 0.4f);
        set (p, tk_vmb_vcf1keyb_s, 0.5f);
        set (p, tk_vmb_vcf1pan_s, -0.3f);
        set (p, tk_vmb_vcf2type_s, 1.0f);        // band-pass
        set (p, tk_vmb_vcf2freq_s, 2400.0f);
        set (p, tk_vmb_vcf2res_s, 0.3f);
        set (p, tk_vmb_vcf2env_s, 0.2f);
        set (p, tk_vmb_vcf2pan_s, 0.3f);
        const float envelopes[3][4] = { { 8.0f, 300.0f, 0.8f, 250.0f }, { 5.0f, 600.0f, 0.3f, 300.0f },
                                        { 40.0f, 900.0f, 0.5f, 400.0f } };
        const juce::String* envelopeIds[3][4] = {
            { &tk_vmb_eg1atck_s, &tk_vmb_eg1dcy_s, &tk_vmb_eg1stn_s, &tk_vmb_eg1rls_s },
            { &tk_vmb_eg2atck_s, &tk_vmb_eg2dcy_s, &tk_vmb_eg2stn_s, &tk_vmb_eg2rls_s },
            { &tk_vmb_eg3atck_s, &tk_vmb_eg3dcy_s, &tk_vmb_eg3stn_s, &tk_vmb_eg3rls_s } };
        for (int eg = 0; eg < 3; ++eg)
            for (int k = 0; k < 4; ++k)
                set (p, *envelopeIds[eg][k], envelopes[eg][k]);
        set (p, tk_vmb_lfo1rate_s, 5.3f);
        set (p, tk_vmb_lfo1depth_s, 1.0f);
        set (p, tk_vmb_lfo2wave_s, 1.0f);
        set (p, tk_vmb_lfo2rate_s, 0.7f);
        set (p, tk_vmb_lfo2depth_s, 1.0f);
        set (p, tk_vmb_noilevel_s, -14.0f);
        set (p, tk_vmb_noilpf_s, 9000.0f);
        set (p, tk_vmb_noihpf_s, 150.0f);
        set (p, tk_vmb_plate_s, 50.0f);
        set (p, tk_vmb_playingmode_s, 1.0f);    // poly
        set (p, tk_vmb_unison_b, unison ? 1.0f : 0.0f);

        // Matrix: LFO1 -> VCO1 tune and VCO2 PWM, LFO2 -> VCF1 cutoff, EG3 ->
        // VCF2 cutoff and the noise low-pass.
        const struct { const char* source; const char* target; float amount; } routes[] = {
            { "LFO1", "VCO1 Tune", 4.0f }, { "LFO1", "VCO2 PWM", 300.0f }, { "LFO2", "VCF1 Freq", 120.0f },
            { "EG3", "VCF2 Freq", 250.0f }, { "EG3", "Noise LPF", 200.0f } };
        for (const auto& r : routes)
        {
            p.setModConnected (r.source, r.target, true);
            set (p, makeModAmountID (r.source, r.target), r.amount);
        }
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
            // The first processor of the process reads the settings file,
            // which would overwrite a factor set before it.
            processor = std::make_unique<PluginProcessor>();
            forceOsMode.store (oversampling == 1 ? 2 : 1);
            osFactor.store ((float) (oversampling == 1 ? 2 : oversampling));
            processor->setPlayConfigDetails (0, 2, rate, hostBlock);
            processor->prepareToPlay (rate, hostBlock);
            set (*processor, tk_vmb_os_b, oversampling == 1 ? 0.0f : 1.0f);
            setFullPatch (*processor, unison);
            block();   // the changes reach the engine at the block start
            if (ProcessorProbe::engine (*processor).getSampleRate() != rate * oversampling)
            {
                std::fprintf (stderr, "the engine runs at %.0f Hz, not at %dx\n",
                              ProcessorProbe::engine (*processor).getSampleRate(), oversampling);
                std::exit (1);
            }
        }

        ~Rig() { processor->releaseResources(); }

        void noteOn (int note) { midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0); }
        void allNotesOff() { midi.addEvent (juce::MidiMessage::allNotesOff (1), 0); }

        int soundingVoices() const
        {
            int n = 0;
            for (int v = 0; v < VoiceEngine::voiceCount; ++v)
                n += ProcessorProbe::engine (*processor).getSynth().isVoiceActive (v) != 0 ? 1 : 0;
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
        double p999BlockShare = 0.0;   // the 99.9th percentile block
        int voices = 0;
    };

    Figures measure (Rig& rig, double seconds)
    {
        const int blocks = (int) (seconds * rate / hostBlock);
        const int voices = rig.soundingVoices();
        double worst = 0.0;
        std::vector<double> times ((size_t) std::max (blocks, 1));

        const double start = bench::threadCpuSeconds();
        double last = start;
        for (int b = 0; b < blocks; ++b)
        {
            rig.block();
            const double now = bench::threadCpuSeconds();
            worst = std::max (worst, now - last);
            times[(size_t) b] = now - last;
            last = now;
        }
        const double cpu = last - start;
        const double audio = blocks * hostBlock / rate;
        const double engineSamples = audio * rate * rig.factor * std::max (voices, 1);
        const auto at = times.begin() + (std::ptrdiff_t) ((double) (times.size() - 1) * 0.999);
        std::nth_element (times.begin(), at, times.end());
        return { cpu / audio, 1.0e9 * cpu / engineSamples, worst / deadline, *at / deadline, voices };
    }

    void print (const char* name, int factor, const Figures& f)
    {
        char perVoice[32] = "     -";
        if (f.voices > 0)
            std::snprintf (perVoice, sizeof (perVoice), "%6.1f", f.nsPerVoiceSample);
        std::printf ("%-24s %dx  %2d voices  RTF %.4f  %s ns/voice/sample  worst block %.3f, 99.9th %.3f of deadline\n",
                     name, factor, f.voices, f.realTimeFactor, perVoice, f.worstBlockShare, f.p999BlockShare);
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
            std::snprintf (name, sizeof (name), "(d) idle, %3.0f..%3.0f s", seconds * part, seconds * (part + 1));
            print (name, factor, measure (rig, seconds));
        }
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max (0.5, std::atof (argv[1])) : 10.0;
    const juce::String only = argc > 2 ? juce::String (argv[2]) : juce::String ("abcd");
    const juce::String factors = argc > 3 ? juce::String (argv[3]) : juce::String ("124");
    auto wanted = [&] (int factor) { return factors.containsChar ((juce::juce_wchar) ('0' + factor)); };

    const bench::ScopedTemporaryHome home;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        if (only.containsChar ('a'))
            for (int factor : { 1, 2, 4 })
                if (wanted (factor))
                    heldNotes ("(a) 16 notes", factor, false, 16, seconds);
        if (only.containsChar ('b'))
            for (int factor : { 1, 2, 4 })
                if (wanted (factor))
                    heldNotes ("(b) 16 notes, unison", factor, true, 16, seconds);
        if (only.containsChar ('c'))
            for (int factor : { 1, 4 })
                if (wanted (factor))
                    heldNotes ("(c) one note", factor, false, 1, seconds);
        if (only.containsChar ('d'))
            idleAfterNotes (1, seconds);
    }

    return 0;
}
