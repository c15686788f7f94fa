/*
 * Plays a fixed MIDI score through a voice engine and the plate reverb and collects the result as
 * doubles at the host rate. Setup goes from the engine to the patch, the optional sweep laid over
 * that patch, the reverb and the oversampler. Then each host block sends its events, renders the
 * engine, runs the reverb in place on the same samples and filters them down.
 */
#include "RenderWorkload.h"

#include "engine/blocks/EngineRandom.h"
#include "engine/dsp/DspUnit.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>

namespace vimbo::test
{
    namespace
    {
        constexpr double hostRate = 48000.0;
        constexpr int hostBlock = 100;   // not a multiple of the engine's internal block

        // Must run after applyFullPatch, because it overrides settings on top of the patch.
        // Filters and route are set voice by voice for all voices, so it doesn't matter which ones
        // the notes land on.
        void applyResonantSweep (VoiceEngine& engine)
        {
            engine.getSynth().setVoiceParams (1, 1, 6.0, 0.0, 0, 1.0, 0, 0);   // LFO2 at 6 Hz
            for (int32_t v = 0; v < VoiceEngine::voiceCount; ++v)
            {
                engine.getFilter (0, v).setParams (1500.0f, 0.95f, VoiceFilter::lowpass, 1.0f);
                engine.getFilter (1, v).setParams (2400.0f, 0.9f, VoiceFilter::bandpass, 1.0f);
                engine.setRouteAmount (1, 26, fullpatch::matrixExtra, 0.5f * 96.0f, v);   // LFO2 -> VCF1 cutoff
            }
        }
    }

    Rendered renderWorkload (int factor, const WorkloadSettings& settings)
    {
        juce::ScopedNoDenormals noDenormals;
        // Static state that outlives a single render. Callers compare renders sample by sample, so
        // each one has to start from the same point.
        EngineRandom::resetForTesting();

        const double rate = hostRate * factor;
        auto engine = std::make_unique<VoiceEngine>();
        engine->prepare (hostRate);
        engine->setSampleRate (4.0 * hostRate);
        engine->setSampleRate (rate);
        applyFullPatch (*engine, settings.options);
        if (settings.resonantSweep)
            applyResonantSweep (*engine);

        DspUnit reverb { DspUnit::reverbKind };
        reverb.prepare ({ 4.0 * hostRate, (juce::uint32) (4 * hostBlock), 2 }, settings.tankAtEngineRate ? 1 : 4);
        // The last argument is the ratio of this rate to the tank's: at 4x, 192 kHz / 4 puts the
        // tank at 48 kHz, while 1 leaves it at 192 kHz. At 1x both settings give the same tank.
        reverb.prepare ({ rate, (juce::uint32) (factor * hostBlock), 2 }, settings.tankAtEngineRate ? 1 : factor);
        reverb.setParameter (50.0f);

        std::unique_ptr<juce::dsp::Oversampling<double>> oversampler;
        if (factor > 1)
        {
            // The second argument counts doublings, so 1 means 2x and 2 means 4x. Any other factor
            // above 1 would also get 4x and no longer match the block length n below.
            oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
                2, factor == 2 ? 1 : 2, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, false, true);
            oversampler->initProcessing ((size_t) hostBlock);
            oversampler->reset();
        }

        auto send = [&] (uint8_t status, int data1, int data2, int offset)
        {
            const uint8_t bytes[3] = { status, (uint8_t) data1, (uint8_t) data2 };
            // Offsets are written in host samples and scaled to engine samples: 99 at 4x becomes
            // 396 of 400.
            engine->handleMidiMessage (bytes, offset * factor);
        };

        Rendered out;
        juce::AudioBuffer<double> buffer (2, hostBlock);
        const int blocks = settings.hostSamples / hostBlock;
        const int returnAt = settings.returnAt;
        for (int b = 0; b < blocks; ++b)
        {
            // Eight notes over the first blocks, a bend and the wheel, three
            // releases, two late notes, then everything released.
            if (b < 8)
                send (0x90, 36 + 5 * b, 60 + 8 * b, 13 * b);
            if (b == 40)
                send (0xE0, 0, 80, 7);
            if (b == 60)
                send (0xB0, 1, 90, 50);
            if (b == 100)
                for (int k = 0; k < 3; ++k)
                    send (0x80, 36 + 10 * k, 0, 20 * k);
            if (b == 140)
            {
                send (0x90, 91, 110, 0);
                send (0x90, 33, 70, 99);
            }
            // With 24000 samples there are 240 blocks, so the release falls at block 180 and
            // leaves 125 ms of tail. A silenceFrom of -1 never matches.
            if (b == blocks - 60 || b == settings.silenceFrom)
                send (0xB0, 123, 0, 0);
            if (returnAt >= 0 && b >= returnAt && b < returnAt + 8)
                send (0x90, 36 + 5 * (b - returnAt), 60 + 8 * (b - returnAt), 13 * (b - returnAt));

            buffer.clear();
            juce::dsp::AudioBlock<double> hostView (buffer);
            // Upsampling the cleared buffer yields the oversampler's own block, which the engine
            // fills and processSamplesDown later reads. At 1x the view is the host buffer itself.
            auto renderView = oversampler != nullptr ? oversampler->processSamplesUp (hostView) : hostView;
            const int n = hostBlock * factor;
            double* channels[2] = { renderView.getChannelPointer (0), renderView.getChannelPointer (1) };
            engine->renderBlock (channels[0], channels[1], true, n);

            juce::AudioBuffer<double> view (channels, 2, n);
            reverb.process (view);
            if (oversampler != nullptr)
                oversampler->processSamplesDown (hostView);

            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + hostBlock);
        }
        return out;
    }
}
