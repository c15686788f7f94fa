#pragma once

#include "engine/blocks/SynthEngine.h"

#include <cstdint>
#include <memory>

// The engine record the processor owns: MIDI intake, the note ring and the
// render loop over fixed internal blocks, plus the per-voice oscillators and
// filters. Single-threaded: every call comes from the audio thread, or while
// no block renders.
class VoiceEngine
{
public:
    VoiceEngine();
    ~VoiceEngine();

    VoiceEngine (const VoiceEngine&) = delete;
    VoiceEngine& operator= (const VoiceEngine&) = delete;

    int32_t prepare (double sampleRate);
    void setSampleRate (double sampleRate);
    void releaseResources();
    void reset();

    void handleMidiMessage (const uint8_t* bytes, int32_t sampleOffset);
    void renderBlock (double* left, double* right, bool isPlaying, int32_t numSamples);

    SynthEngine& getSynth() noexcept { return *synth; }
    const SynthEngine& getSynth() const noexcept { return *synth; }

    std::unique_ptr<SynthEngine> synth;
    double tempo = 120.0;

private:
    double sampleRate = 44100.0;
};
