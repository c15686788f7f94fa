// Costs of the oscillators: the shared wave tables, a processor's
// construction and heap, and 16 voices x 3 VoiceOscillators rendering.
// Run by hand: ./build/bench/vimbo_oscillator_bench
#include "engine/dsp/WaveTableBank.h"
#include "engine/voice/VoiceOscillator.h"
#include "BenchSupport.h"
#include "processor/PluginProcessor.h"

#include <malloc.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    // Bytes in allocated blocks as glibc's malloc counts them. Freed blocks drop out, so the
    // difference between two readings is net growth, and whatever is to be measured must still be
    // alive at the second reading.
    size_t heapInUse()
    {
        return mallinfo2().uordblks;
    }

    // A per-sample source for the modulation cases.
    struct Source
    {
        // The record keeps a pointer to this array, so the object must not be copied or moved
        // while oscillators read from it.
        std::array<float, VoiceOscillator::blockSize> values {};
        PortRecord record;
        Source() { record.buffer = values.data(); }
    };

    enum class Load { plain, morph, pwm, fm };
    const char* nameOf (Load l)
    {
        switch (l)
        {
            case Load::plain: return "saw, no modulation      ";
            case Load::morph: return "sine/rectangle morph     ";
            case Load::pwm:   return "rectangle + per-sample PWM";
            case Load::fm:    return "saw + audio-rate pitch FM ";
        }
        return "";
    }

    // Renders seconds of audio with 48 oscillators; returns the share of real time.
    double renderShare (double rate, Load load, double seconds)
    {
        // These two counts make the 48 oscillators that main() divides by; change them together
        // with the 48.0 there.
        constexpr int voices = 16, perVoice = 3;
        std::vector<std::unique_ptr<VoiceOscillator>> oscs;
        // One pair of sources feeds all the oscillators, so the cost of filling them does not grow
        // with the number of oscillators.
        Source lfo, audio;
        for (int v = 0; v < voices; ++v)
            for (int o = 0; o < perVoice; ++o)
            {
                auto osc = std::make_unique<VoiceOscillator>();
                // Voices count from 0, oscillators within a voice from 1.
                osc->init (rate, v, o + 1);
                osc->takeMainOutput();
                // Voice v plays harmonic v + 1 of 110 Hz, with its oscillators 0.3 % apart. The
                // range runs from 110 Hz to 110 * 16 * 1.006, about 1771 Hz.
                osc->baseFrequency = 110.0f * (float) (v + 1) * (1.0f + 0.003f * (float) o);
                osc->setWave (load == Load::plain ? 0.0f : (load == Load::morph ? 0.5f : 0.6666f));
                if (load == Load::pwm)
                {
                    // The 1 names the connection, and setAmount on the next line refers to it; the
                    // pitch input below uses 2 in the same way.
                    osc->addInput (VoiceOscillator::pwmInputKind, &lfo.record, 1, 0);
                    osc->pwmInput.setAmount (1, 0.3f);
                }
                if (load == Load::fm)
                {
                    osc->addInput (VoiceOscillator::pitchInputKind, &audio.record, 2, 0);
                    osc->pitchInput.setAmount (2, 1.0f);
                }
                osc->setActive (1);
                oscs.push_back (std::move (osc));
            }

        const auto blocks = (int64_t) (seconds * rate / VoiceOscillator::blockSize);
        double phaseSlow = 0.0, phaseFast = 0.0, sink = 0.0;
        const auto start = Clock::now();
        for (int64_t b = 0; b < blocks; ++b)
        {
            // Both buffers have to be filled before the oscillators run, since these read them
            // through the records. The phases carry on from block to block, so the 3 Hz and 220 Hz
            // sines have no jumps at block edges.
            for (size_t i = 0; i < lfo.values.size(); ++i)
            {
                lfo.values[i] = (float) std::sin (phaseSlow);
                audio.values[i] = (float) (6.0 * std::sin (phaseFast));
                phaseSlow += 2.0 * 3.141592653589793 * 3.0 / rate;
                phaseFast += 2.0 * 3.141592653589793 * 220.0 / rate;
            }
            for (auto& osc : oscs)
            {
                osc->process();
                // Keeps the rendered output in use, together with the test of sink after the loop,
                // so that the optimiser can't drop the work.
                sink += osc->getMainBuffer()[3];
            }
        }
        const double elapsed = secondsSince (start);
        if (sink == 12345.0)
            std::printf (" ");
        // Uses the whole blocks rendered, not the seconds asked for. 0.2 s spent on 4 s of audio
        // returns 0.05.
        return elapsed / ((double) blocks * VoiceOscillator::blockSize / rate);
    }
}

int main()
{
    // Set up before any processor exists, and destroyed after the inner scope has ended, so the
    // folder outlasts every processor that may use it.
    const bench::ScopedTemporaryHome home;

    {
        juce::ScopedJuceInitialiser_GUI juce;

        // The process-wide tables, built by the first oscillator.
        auto start = Clock::now();
        const size_t heapBefore = heapInUse();
        // Has to stay ahead of the first oscillator or processor: once the tables exist, this call
        // would have nothing left to build, and both figures would be close to zero.
        WaveTableBank::get();
        std::printf ("wave tables: built once in %.1f ms, %.2f MB shared by every instance\n",
                     secondsSince (start) * 1e3, (double) WaveTableBank::getMemorySize() / 1048576.0);
        std::printf ("             (heap grew by %.2f MB)\n", (double) (heapInUse() - heapBefore) / 1048576.0);

        // Processors after the first one.
        {
            // Built before the readings and kept alive through the loop, so work done once per
            // process stays out of the mean.
            auto first = std::make_unique<PluginProcessor>();
            constexpr int count = 8;
            std::vector<std::unique_ptr<PluginProcessor>> more;
            const size_t before = heapInUse();
            start = Clock::now();
            for (int i = 0; i < count; ++i)
                more.push_back (std::make_unique<PluginProcessor>());
            // Taken before printing. The heap is read while the eight processors are still alive,
            // because their destruction would undo the growth.
            const double seconds = secondsSince (start);
            std::printf ("processor: construction %.2f ms, heap %.2f MB per instance (mean of %d)\n",
                         seconds * 1e3 / count, (double) (heapInUse() - before) / count / 1048576.0, count);
        }

        // One oscillator object on its own.
        {
            const size_t before = heapInUse();
            std::vector<std::unique_ptr<VoiceOscillator>> oscs;
            for (int i = 0; i < 48; ++i)
                oscs.push_back (std::make_unique<VoiceOscillator>());
            // sizeof covers the object alone. The heap figure also holds what the constructors
            // allocate, the vector's pointers and malloc's own overhead, so it can exceed 48 times
            // the size.
            std::printf ("VoiceOscillator: %zu bytes each, %.1f KB for 48\n", sizeof (VoiceOscillator),
                         (double) (heapInUse() - before) / 1024.0);
        }

        std::printf ("\n16 voices x 3 oscillators, share of real time on one core:\n");
        for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
            for (const Load load : { Load::plain, Load::morph, Load::pwm, Load::fm })
            {
                const double share = renderShare (rate, load, 4.0);
                // Divides by the 48 oscillators of renderShare(): a share of 0.0576 at 48000 Hz is
                // 25 ns per oscillator sample.
                std::printf ("  %6.0f Hz  %s  %6.2f %%  (%.1f ns per oscillator sample)\n", rate, nameOf (load),
                             share * 100.0, share / rate / 48.0 * 1e9);
            }
    }

    return 0;
}
