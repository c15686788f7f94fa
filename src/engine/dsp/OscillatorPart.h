#pragma once

#include "FastMath.h"
#include "Random15.h"
#include "WTableOsc.h"

#include <algorithm>
#include <cmath>

// Four phase-locked wave-table oscillators (sawtooth, rectangle, triangle,
// sine) rendered a block or a sample at a time; the sine oscillator carries
// the master phase, which wanders by a tiny smoothed jitter.
class OscillatorPart
{
public:
    static constexpr float minFrequency = 0.1f;
    static constexpr float maxFrequency = 16000.0f;

    OscillatorPart();

    // Sets the rate and restarts the four oscillators at phase 0. Allocates
    // nothing: the tables are the process-wide bank.
    void prepare (int32_t rate);

    // One sample of each waveform at the rectangle width width (a block of
    // one); a wrap of the master phase raises the cycle flag. Before the first
    // prepare it writes the last outputs (zeros).
    void render (float frequency, double* saw, double* rect, double* triangle, double* sine) noexcept;

    // Samples [start, end) of a block: sample i at frequency[i] with the
    // rectangle width widths[i] and, where restart (if not null) holds 1, the
    // phase set to 0 first. A null output skips that waveform's reads. wraps
    // (if not null) gets 1 where the master phase wrapped and 0 elsewhere; the
    // cycle flag is left as it is.
    void renderBlock (int32_t start, int32_t end, const float* frequency, const float* widths,
                      const int32_t* restart, double* saw, double* rect, double* triangle, double* sine,
                      int32_t* wraps) noexcept;

    // renderBlock's arguments.
    struct Block
    {
        int32_t start, end;
        const float* frequency;
        const float* width;
        const int32_t* restart;
        double* saw;
        double* rect;
        double* triangle;
        double* sine;
        int32_t* wraps;
    };

    void renderBlock (const Block& block) noexcept;

    // Blocks of count parts (of different voices): each part renders exactly
    // what its renderBlock renders. Parts whose blocks read the same
    // waveforms over the same samples run side by side as lanes of one kernel.
    static void renderGroup (OscillatorPart* const* parts, const Block* blocks, int32_t count) noexcept;

    // Which lanes the kernel may use: wide (AVX2) where the processor has it,
    // or only the narrow (SSE2) ones, for comparisons.
    static void allowWideLanes (bool allowed) noexcept;
    static bool hasWideLanes() noexcept;

    // The lanes' state, structure of arrays (in its own header).
    struct LaneBank;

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
    using Span = Block;

    // The kernel at each width, in its own file.
    static void runWide (LaneBank& bank) noexcept;
    static void runNarrow (LaneBank& bank) noexcept;

    static int waveformIndex (const Span& span) noexcept
    {
        return (span.saw != nullptr ? 1 : 0) | (span.rect != nullptr ? 2 : 0) | (span.triangle != nullptr ? 4 : 0)
             | (span.sine != nullptr ? 8 : 0);
    }

    float sineScale() const noexcept { return mode == 1 ? 1.0f : (mode == 2 ? 1.005f : 1.001f); }

    // The end of a span: the sine's shaper over the stored 1.2 x reads.
    void shapeSine (const Span& span, float& last) noexcept;

    // The state a span leaves: the phases the waveforms were read at (or the
    // restart's 0 for those not read), the rectangle's offset, the outputs.
    void finishSpan (const Span& span, double p, double lastRead, bool restarted, stk::Random15 rng,
                     float jitterState, const float* last, bool readSaw, bool readTriangle, bool readRect) noexcept;

    stk::DSPContext context;
    WTableOsc sawOsc { &context };
    WTableOsc rectOsc { &context };
    WTableOsc triangleOsc { &context };
    WTableOsc sineOsc { &context };
    float lastOutputs[4] {};
    stk::Random15 random { 0x5EED0001u };
    bool prepared = false;
};
