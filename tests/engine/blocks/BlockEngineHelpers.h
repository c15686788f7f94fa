#pragma once

#include "engine/blocks/SynthEngine.h"
#include "engine/blocks/SynthEngineImpl.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace vimbo::test
{
    // A prepared block engine as the voice engine sets it up: 44.1 kHz,
    // external oscillators and filters.
    inline std::unique_ptr<SynthEngine> makePreparedSynth (double sampleRate = 44100.0)
    {
        auto synth = std::make_unique<SynthEngine>();
        synth->prepare (sampleRate, 1, 1);
        synth->setTempo (120.0);
        return synth;
    }

    // One internal block in the engine's calling order, without the voice
    // engine's own oscillators and filters. Idle voices other than voice 0
    // are switched off as the voice engine does.
    inline void runBlock (SynthEngine& synth)
    {
        synth.beginBlock();
        for (int v = 0; v < 16; ++v)
        {
            synth.updateVoiceState (v);
            synth.setVoiceEnabled (v, (synth.isVoiceSounding (v) != 0 || v == 0) ? 1 : 0);
        }
        synth.renderNoise();
        for (int v = 0; v < 16; ++v)
            synth.renderVoice (v);
        synth.endBlock();
    }

    inline void runBlocks (SynthEngine& synth, int count)
    {
        for (int i = 0; i < count; ++i)
            runBlock (synth);
    }

    inline void noteOn (SynthEngine& synth, int note, int velocity = 100)
    {
        synth.handleNoteEvent ({ note, 1, velocity, -1 });
    }

    inline void noteOff (SynthEngine& synth, int note)
    {
        synth.handleNoteEvent ({ note, 0, 0, -1 });
    }
}
