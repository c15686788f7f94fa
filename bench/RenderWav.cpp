// Renders a few scenes through the whole processor into WAV files, to listen to
// and look at: vimbo_render <output folder>
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <iostream>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    // One test case. setUp runs once before the first block; midi runs again for each block and is
    // given that block's first sample, so it describes the whole performance and lets addAt pick
    // out what is due.
    struct Scene
    {
        const char* name;
        double seconds;
        std::function<void (PluginProcessor&)> setUp;
        std::function<void (juce::MidiBuffer&, int64_t blockStart)> midi;
    };

    // Takes the value in the parameter's own units and converts it, since setValueNotifyingHost
    // expects 0 to 1. An id the processor doesn't know is skipped silently.
    void set (PluginProcessor& p, const juce::String& id, float value)
    {
        if (auto* param = p.getValueTreeState().getParameter (id))
            param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // Adds the event only if it falls in this block, at an offset from the block's start. At 0.1 s
    // the position is sample 4800, so the block starting at 4608 takes it at offset 192 and the
    // other blocks ignore it.
    void addAt (juce::MidiBuffer& midi, int64_t blockStart, double seconds, const juce::MidiMessage& m)
    {
        const auto at = (int64_t) (seconds * sampleRate);
        if (at >= blockStart && at < blockStart + blockSize)
            midi.addEvent (m, (int) (at - blockStart));
    }

    void chord (juce::MidiBuffer& midi, int64_t start, std::initializer_list<int> notes, double on, double off)
    {
        for (int n : notes)
        {
            // The cast picks the overload with a 0 to 127 velocity; the other one takes a float
            // from 0 to 1.
            addAt (midi, start, on, juce::MidiMessage::noteOn (1, n, (juce::uint8) 100));
            addAt (midi, start, off, juce::MidiMessage::noteOff (1, n));
        }
    }

    // Oscillators one and two into the first filter, the noise down.
    void basicPatch (PluginProcessor& p)
    {
        set (p, tk_vmb_vco1tof1_b, 1.0f);
        set (p, tk_vmb_vco2tof1_b, 1.0f);
        set (p, tk_vmb_vco2tune_s, 0.07f);
        set (p, tk_vmb_noilevel_s, -90.0f);
        set (p, tk_vmb_vcf1freq_s, 3000.0f);
        set (p, tk_vmb_vco1range_s, 2.0f);   // 8'
        set (p, tk_vmb_vco2range_s, 2.0f);
        set (p, tk_vmb_vco1gain_s, -6.0f);
        set (p, tk_vmb_vco2gain_s, -6.0f);
        set (p, tk_vmb_eg1atck_s, 5.0f);
        set (p, tk_vmb_eg1dcy_s, 300.0f);
        set (p, tk_vmb_eg1stn_s, 0.7f);
        set (p, tk_vmb_eg1rls_s, 300.0f);
    }

    void render (const Scene& scene, const juce::File& folder)
    {
        // A new processor for each scene, so no parameter, voice or reverb tail carries over from
        // the one before.
        PluginProcessor p;
        p.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        // This one scene is heard with the processor's own defaults. The test is on the name, so
        // renaming the scene would give it the basic patch.
        if (juce::String (scene.name) != "default-chord")
            basicPatch (p);
        // After basicPatch, so that a scene can override it: saw-filter-env lowers vcf1freq from
        // 3000 to 400.
        scene.setUp (p);

        const auto total = (int64_t) (scene.seconds * sampleRate);
        juce::AudioBuffer<float> out (2, (int) total);
        juce::AudioBuffer<float> block (2, blockSize);
        double peak = 0.0, sumSquares = 0.0;
        bool finite = true;

        for (int64_t start = 0; start < total; start += blockSize)
        {
            // The last block may be short: 5 s is 240000 samples, which makes 937 full blocks and
            // one of 128.
            const int n = (int) std::min<int64_t> (blockSize, total - start);
            juce::MidiBuffer midi;
            scene.midi (midi, start);
            // The last argument keeps the existing allocation when the size shrinks for a short
            // last block.
            block.setSize (2, n, false, false, true);
            // The block still holds the previous output, because processBlock works in place.
            block.clear();
            p.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
            {
                out.copyFrom (ch, (int) start, block, ch, 0, n);
                for (int i = 0; i < n; ++i)
                {
                    const double s = block.getSample (ch, i);
                    // Tracked separately because the peak can't show a NaN: std::max keeps the old
                    // value when compared with one.
                    finite = finite && std::isfinite (s);
                    peak = std::max (peak, std::abs (s));
                    sumSquares += s * s;
                }
            }
        }

        const auto file = folder.getChildFile (juce::String (scene.name) + ".wav");
        // An output stream on an existing file appends to it, so an earlier render has to go
        // first.
        file.deleteFile();
        juce::WavAudioFormat wav;
        // The writer takes ownership of the stream, hence release(). It is destroyed at the end of
        // the statement, which completes the WAV header and closes the file.
        if (auto stream = file.createOutputStream())
            if (auto writer = std::unique_ptr<juce::AudioFormatWriter> (wav.createWriterFor (stream.release(), sampleRate, 2, 24, {}, 0)))
                writer->writeFromAudioSampleBuffer (out, 0, out.getNumSamples());

        // The mean is over both channels, hence 2 x total. gainToDecibels stops at -100 dB, so a
        // silent scene prints -100 rather than minus infinity.
        std::cout << scene.name << ": peak " << juce::Decibels::gainToDecibels (peak) << " dBFS, rms "
                  << juce::Decibels::gainToDecibels (std::sqrt (sumSquares / (2.0 * (double) total)))
                  << " dBFS, finite " << (finite ? "yes" : "NO") << " -> " << file.getFullPathName() << "\n";
    }
}

int main (int argc, char** argv)
{
    // Declared first so that it outlives the processors made in render.
    juce::ScopedJuceInitialiser_GUI juce;
    // getChildFile resolves a relative argument against the working directory and takes an
    // absolute path as it is.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory());
    folder.createDirectory();

    const Scene scenes[] {
        { "default-chord", 5.0, [] (PluginProcessor&) {},
          [] (juce::MidiBuffer& m, int64_t s) { chord (m, s, { 48, 60, 64, 67 }, 0.1, 3.0); } },
        { "saw-filter-env", 5.0,
          [] (PluginProcessor& p) {
              set (p, tk_vmb_vcf1freq_s, 400.0f); set (p, tk_vmb_vcf1res_s, 0.6f); set (p, tk_vmb_vcf1env_s, 0.7f);
              set (p, tk_vmb_eg2dcy_s, 400.0f); set (p, tk_vmb_eg2stn_s, 0.2f); set (p, tk_vmb_plate_s, 40.0f);
          },
          [] (juce::MidiBuffer& m, int64_t s) {
              // Plays 36, 43, 50, 57 twice. A note starts every 0.4 s and lasts 0.3 s, so each is
              // released 0.1 s before the next; the last ends at 3.2 s.
              for (int i = 0; i < 8; ++i) chord (m, s, { 36 + (i % 4) * 7 }, 0.1 + i * 0.4, 0.4 + i * 0.4);
          } },
        { "poly-chord", 5.0, [] (PluginProcessor& p) { set (p, tk_vmb_playingmode_s, 1.0f); },
          [] (juce::MidiBuffer& m, int64_t s) { chord (m, s, { 48, 60, 64, 67 }, 0.1, 3.0); } },
        { "arpeggio", 6.0,
          [] (PluginProcessor& p) { set (p, tk_vmb_arpon_b, 1.0f); set (p, tk_vmb_arprate_s, 8.0f); set (p, tk_vmb_arpmodrange_s, 2.0f); },
          [] (juce::MidiBuffer& m, int64_t s) { chord (m, s, { 60, 63, 67 }, 0.1, 4.5); } },
        { "unison-glide-4x", 5.0,
          [] (PluginProcessor& p) {
              // The notes of this scene overlap by 0.1 s (57 starts at 1.0, 45 ends at 1.1), so a
              // key is still held when the next one arrives.
              set (p, tk_vmb_os_b, 1.0f); set (p, tk_vmb_unison_b, 1.0f); set (p, tk_vmb_playingmode_s, 1.0f);
              set (p, tk_vmb_glide_s, 1.0f); set (p, tk_vmb_glide_time_s, 0.4f); set (p, tk_vmb_plate_s, 60.0f);
          },
          [] (juce::MidiBuffer& m, int64_t s) { chord (m, s, { 45 }, 0.1, 1.1); chord (m, s, { 57 }, 1.0, 2.1); chord (m, s, { 52 }, 2.0, 3.2); } },
    };

    for (const auto& scene : scenes)
        render (scene, folder);
    return 0;
}
