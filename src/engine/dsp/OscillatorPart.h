#pragma once

#include "Random15.h"
#include "WTableOsc.h"

// Four phase-locked wave-table oscillators (sawtooth, rectangle, triangle,
// sine) rendered one sample at a time; the sine oscillator carries the master
// phase, which wanders by a tiny smoothed jitter.
class OscillatorPart
{
public:
    static constexpr float minFrequency = 0.1f;
    static constexpr float maxFrequency = 16000.0f;

    OscillatorPart();

    // Sets the rate and restarts the four oscillators at phase 0. Allocates
    // nothing: the tables are the process-wide bank.
    void prepare (int32_t rate);

    // One sample of each waveform; a null pointer skips that waveform's
    // reads. Before the first prepare it writes the last outputs (zeros).
    void render (float frequency, double* saw, double* rect, double* triangle, double* sine) noexcept;

    void resetPhase() noexcept;
    void setPhase (float p) noexcept;

    // The drift generators are off, so these have no audible effect.
    void drawNoteDetune() noexcept {}
    void refreshRate() noexcept {}

    bool takeCycleFlag() noexcept
    {
        const bool f = cycleFlag;
        cycleFlag = false;
        return f;
    }

    bool isPrepared() const noexcept { return prepared; }
    double getMasterPhase() const noexcept { return sineOsc.getPhase(); }
    const WTableOsc& getSawOscillator() const noexcept { return sawOsc; }

    float width = 0.1f;      // rectangle width
    bool cycleFlag = false;  // the master phase wrapped
    int32_t mode = 0;        // selects the sine's output scale
    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;

private:
    stk::DSPContext context;
    WTableOsc sawOsc { &context };
    WTableOsc rectOsc { &context };
    WTableOsc triangleOsc { &context };
    WTableOsc sineOsc { &context };
    float lastOutputs[4] {};
    stk::Random15 random { 0x5EED0001u };
    bool prepared = false;
};
