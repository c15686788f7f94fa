// Renders ten seconds at 48 kHz through the whole processor at factors 1, 2 and
// 4, in double and float blocks, and prints the real-time factor (CPU time /
// audio time) of each case. Run by hand: build/bench/vimbo_bench_oversampling
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"

#include <chrono>
#include <cstdio>

namespace
{
    // Sample selects both the buffer type and the processor's precision, which have to agree. Each
    // call builds its own processor, so no notes ring over from one case into the next.
    template <typename Sample>
    double realTimeFactor (int factor, int blockSize)
    {
        forceOsMode.store (factor == 1 ? 2 : 1);
        osFactor.store ((float) juce::jmax (2, factor));

        PluginProcessor processor;
        // JUCE expects the precision to be set before prepareToPlay, which prepares for it.
        processor.setProcessingPrecision (std::is_same_v<Sample, double> ? juce::AudioProcessor::doublePrecision
                                                                         : juce::AudioProcessor::singlePrecision);
        constexpr double rate = 48000.0;
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<Sample> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // Rounds down: 7500 blocks of 64 samples, but 937 of 512, so the result is divided by the
        // audio really rendered.
        const int blocks = (int) (10.0 * rate / blockSize);

        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            midi.clear();
            // A note starts every 50 blocks and is released 25 blocks later. Keys climb from 48 to
            // 71 and then start over.
            if (b % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (b / 50) % 24, (juce::uint8) 100), 0);
            if (b % 50 == 25)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            // The buffer is input and output at once, so without this the last block's sound would
            // go back in as input.
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / (blocks * blockSize / rate);
    }
}

int main()
{
    const bench::ScopedTemporaryHome home;

    // Declared after home, so JUCE shuts down before the temporary folder is deleted.
    juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("factor  block  double   float   (real-time factor, lower is better)\n");
    for (int factor : { 1, 2, 4 })
        for (int block : { 64, 512 })
            std::printf ("%6d  %5d  %.5f  %.5f\n", factor, block,
                         realTimeFactor<double> (factor, block), realTimeFactor<float> (factor, block));

    return 0;
}
