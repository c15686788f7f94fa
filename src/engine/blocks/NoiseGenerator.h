/*
 * Declares a noise source that renders one block at a time for a fixed set of voices. The voices
 * share the chaotic generator, the shelf coefficients and the long Perlin or FBM loop, while
 * filter histories, loop positions and modulation values are kept per voice. Settings and
 * connections change stored state; render turns that state into the block buffers, and sources
 * then names the buffer that feeds each voice's filters. The loop has two buffers, so that the
 * next turn can be worked out in portions while the current one is played.
 */
#pragma once

#include "BlockPorts.h"
#include "NoiseFilter.h"

#include <cstddef>
#include <vector>

// The block engine's noise source: per voice one block of white, pink,
// Perlin or FBM noise through its own low-pass and high-pass filter, handed
// out as output 169 of that voice. All randomness comes from one chaotic
// logistic map per engine, seeded from a process-wide instance counter.
class NoiseGenerator
{
public:
    enum Type : int32_t { white = 7, pink = 8, perlin = 9, silentType = 10, fbm = 11 };
    // chaosIn has one list for the whole engine, chaosInput; the other five have one list per
    // voice.
    enum Input : int32_t { chaosIn = 1, levelIn = 2, lpCutoffIn = 3, hpCutoffIn = 4, lpQIn = 5, hpQIn = 6 };

    // The loop buffers are sized for at least this rate at preparation, so
    // that a rate change on the audio thread never allocates.
    static constexpr float defaultReservedRate = 192000.0f;

    NoiseGenerator() noexcept;
    // A member-wise copy would take over the raw pointers in sources, which would still point at
    // the original's data.
    NoiseGenerator (const NoiseGenerator&) = delete;
    NoiseGenerator& operator= (const NoiseGenerator&) = delete;

    // Not on the audio thread.
    void prepare (float sampleRate, int32_t blockSize);
    void reserveSampleRate (float maxSampleRate);
    void releaseBuffers();

    // Being noexcept, this must not reach an allocation that can throw, as that would end the
    // program. The buffers have to be large enough beforehand, which is why prepare and
    // reserveSampleRate are not noexcept.
    void setSampleRate (float sampleRate) noexcept;
    void setGain (float gain) noexcept { noiseGain = gain; }
    void setType (int32_t code, int32_t voice) noexcept;
    void setFilters (float lpHz, float lpQ, float hpHz, float hpQ) noexcept;
    void setVoiceEnabled (int32_t voice, int32_t on) noexcept;

    void render() noexcept;
    void endRender (int32_t code) noexcept;

    PortRecord* getOutput (int32_t kind, int32_t voice) noexcept;
    // Takes no voice, so a caller cannot say whose output it gives back; voiceOutputUses is
    // likewise one count and not an array.
    void releaseOutput (int32_t kind) noexcept;
    int32_t connect (int32_t input, const PortRecord* source, uint32_t sourceId, int32_t voice, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void disconnect (int32_t input, uint32_t sourceId, int32_t voice) noexcept;
    void setAmount (int32_t input, uint32_t sourceId, int32_t voice, float amount) noexcept;

    // For the engine and tests.
    const PortRecord* peekOutput (int32_t voice) const noexcept;
    const ModInput* findInput (int32_t input, int32_t voice) const noexcept;
    double getChaosState() const noexcept { return chaosState; }
    double getChaosRate() const noexcept { return chaosRate; }
    float getRateFactor() const noexcept { return rateFactor; }
    int32_t getLoopLength() const noexcept { return loopLength; }
    // The mask wraps a voice number instead of rejecting it: 17 reads entry 1 and -1 reads entry
    // 15. The arrays therefore need at least 16 entries.
    int32_t getLoopPosition (int32_t voice) const noexcept { return loopPos[voice & 15]; }
    bool isNextLoopReady() const noexcept { return job.stage == LoopJob::done; }
    float getLpCutoff (int32_t voice) const noexcept { return lpCutoff[voice & 15]; }
    float getHpCutoff (int32_t voice) const noexcept { return hpCutoff[voice & 15]; }
    float getLpQ (int32_t voice) const noexcept { return lpQ[voice & 15]; }
    float getHpQ (int32_t voice) const noexcept { return hpQ[voice & 15]; }
    int32_t getVoiceType (int32_t voice) const noexcept { return voiceType[voice & 15]; }
    int32_t getVoiceOutputUses() const noexcept { return voiceOutputUses; }
    float getGain() const noexcept { return noiseGain; }

private:
    static constexpr int32_t voiceCount = engineVoiceCount;

    ModInput* input (int32_t input, int32_t voice) noexcept;
    void computeShelf() noexcept;
    void design (NoiseFilter& f, float hz, float q) const noexcept;
    // Designs from the stored cutoff and Q, so both must be written before the call. Unlike the
    // getters, v is not masked and must be a valid voice index.
    void designLowPass (int32_t v) noexcept { design (lowPass[v], lpCutoff[v], lpQ[v]); }
    void designHighPass (int32_t v) noexcept { design (highPass[v], hpCutoff[v], hpQ[v]); }
    void computeVoiceFilters (int32_t voice) noexcept;
    template <typename Body>
    void forVoiceGroups (const int32_t* voices, int32_t count, Body&& body) noexcept;
    // N is fixed at compile time, so a group's loops have a constant length; the voice numbers
    // come from a list and need not be adjacent.
    template <std::size_t N>
    void shelveWhite (const int32_t* voices) noexcept;
    template <std::size_t N>
    void filterVoices (const int32_t* voices) noexcept;
    void recomputeUsedFlags() noexcept;
    void resetLoopPositions() noexcept;
    void sizeLoop (float sampleRate) noexcept;
    double nextChaos() noexcept;
    void limitChaos() noexcept;
    double gradient (double x) const noexcept;
    // The next loop turn is computed a little in every block while the
    // current one plays, so no block carries the whole regeneration.
    void startLoopJob (bool fractal) noexcept;
    // The job has to stop when its budget is spent and go on in a later call, so its whole
    // progress lives in job and not in locals.
    void advanceLoopJob (int32_t budget) noexcept;
    void turnLoopIfDue (bool fractal) noexcept;
    // The parameter type fits a whole per-voice buffer, such as perlinBuffer or fbmBuffer, with
    // one row of engineBlockSize samples per voice.
    void readLoop (double (*target)[engineBlockSize]) noexcept;
    void resetLoop() noexcept;
    float modulationSum (const ModInput& in) const noexcept;

    // The steps of render.
    void gatherModulations() noexcept;
    void renderWhite (const int32_t* voices, int32_t count) noexcept;
    void renderPink() noexcept;
    void renderLoops() noexcept;
    void updateVoiceFilters (int32_t voice) noexcept;
    void selectVoiceSource (int32_t voice) noexcept;

    float samplesPerMs = 44.1f;
    // Starts at 0 although the values derived from a rate start at 44.1 kHz (44100 / 1000 = 44.1
    // samples per ms), so it is no divisor until a rate has been set.
    float sampleRate = 0.0f;
    float invSampleRate = 1.0f / 44100.0f;
    int32_t blockSize = engineBlockSize;
    double halfPeriod = 0.0;

    ModInput chaosInput;
    ModInput levelInputs[voiceCount];
    // The modulation values hold one number per voice, not one per sample.
    float levelMod[voiceCount] {};
    float lpCutoffMod[voiceCount] {};
    ModInput lpCutoffInputs[voiceCount];
    float hpCutoffMod[voiceCount] {};
    ModInput hpCutoffInputs[voiceCount];
    float lpQMod[voiceCount] {};
    ModInput lpQInputs[voiceCount];
    float hpQMod[voiceCount] {};
    ModInput hpQInputs[voiceCount];
    SilentRecord silent;

    int32_t active = 0;
    int32_t needsClear = 0;
    int32_t useCount = 0;
    int32_t pinkDivisor = 0;
    float noiseGain = 1.0f;
    float rateFactor = 1.0f;

    OutputPort outputs[voiceCount];
    int32_t voiceOutputUses = 0;

    // A logistic map that reaches 0 stays there, so the state has to start away from it.
    double chaosState = 0.1;
    double chaosRateBase = 0.999999999999999;
    double chaosRate = 0.999999999999999;

    double dcState[voiceCount] {};
    double dcCoef = 0.0, dcInputCoef = 1.0;

    int32_t voiceEnabled[voiceCount] {};
    int32_t voiceType[voiceCount] {};
    int32_t pinkUsed = 0, perlinUsed = 0, type10Used = 0, fbmUsed = 0;

    float pinkState[voiceCount][7] {};
    // With b0 = 1 and the rest 0 a biquad returns its input unchanged, which is the state before
    // computeShelf runs. One coefficient set serves all voices; only the histories below are per
    // voice.
    double shelfA1 = 0.0, shelfA2 = 0.0, shelfB0 = 1.0, shelfB1 = 0.0, shelfB2 = 0.0;
    double shelfX1[voiceCount] {}, shelfX2[voiceCount] {}, shelfY1[voiceCount] {}, shelfY2[voiceCount] {};
    NoiseFilter lowPass[voiceCount];
    NoiseFilter highPass[voiceCount];
    // Per block: each enabled voice's source, gain and level for its filters.
    const double* sources[voiceCount] {};
    float gains[voiceCount] {}, levels[voiceCount] {};

    float lpCutoffBase = 18000.0f, hpCutoffBase = 10.0f, lpQBase = 0.707f, hpQBase = 0.707f;
    // The values in effect start at 0 and not at the bases above, so they must be computed before
    // a filter is designed from them.
    float lpCutoff[voiceCount] {}, hpCutoff[voiceCount] {}, lpQ[voiceCount] {}, hpQ[voiceCount] {};

    double whiteBuffer[voiceCount][engineBlockSize] {};
    double pinkBuffer[voiceCount][engineBlockSize] {};
    double perlinBuffer[voiceCount][engineBlockSize] {};
    double type10Buffer[voiceCount][engineBlockSize] {};
    double fbmBuffer[voiceCount][engineBlockSize] {};

    int32_t fadeLength = engineBlockSize;
    // Seventeen blocks: for a block of 64 samples this would be 1088, against a fade of 64.
    int32_t tailLength = 17 * engineBlockSize;
    std::vector<double> fadeBuffer;
    std::vector<double> gradientSource;
    std::vector<double> loopBuffers[2];
    int32_t currentLoop = 0;
    int32_t loopKind = 0;   // 0 none, perlin or fbm: what the loop holds
    struct LoopJob
    {
        // In working order. Together with index, the stage marks the point where the job resumes.
        enum Stage : int32_t { notStarted, fillSource, values, normalise, done };
        int32_t stage = notStarted;
        int32_t index = 0;
        double peak = 0.0;
        bool fractal = false;
    };
    LoopJob job;
    int32_t loopLength = 0;
    int32_t loopBufferLength = 0;
    int32_t loopCapacity = 0;   // largest loop length the buffers hold
    // Each voice has its own place in the one shared loop, so voices can play different stretches
    // of the same noise.
    int32_t loopPos[voiceCount] {};
};
