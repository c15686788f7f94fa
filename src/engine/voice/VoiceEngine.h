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

    // Modulation-matrix routes, in route indices (source 0..19, target 0..43).
    float scaleModAmount (int32_t engineTarget, float amount) const;
    void setModRoute (int32_t matrixSource, int32_t matrixTarget, float amount);
    void updateModRoute (int32_t matrixSource, int32_t matrixTarget, float amount, int32_t connected);
    void applyModRoute (int32_t matrixSource, int32_t matrixTarget, double amount, int32_t connected);

    SynthEngine& getSynth() noexcept { return *synth; }
    const SynthEngine& getSynth() const noexcept { return *synth; }

    std::unique_ptr<SynthEngine> synth;
    double tempo = 120.0;

private:
    double sampleRate = 44100.0;
};
