#pragma once

#include <array>

#include "BlockPorts.h"
#include "SharedTables.h"

#include <cstddef>

// The low-frequency oscillator of a voice (LFO1, LFO2): triangle, sine,
// square and random step waves, evaluated once per internal block. Input
// ports: 0 rate (semitones), 1 depth, 2 width (lists with amounts), 3 trigger,
// 4 gate. Output ports 5..15: 5 main (smoothed sum of the enabled waves),
// 6 sine scaled, 7 random scaled, 8 square scaled, 9 triangle scaled,
// 10 saw scaled, 11 sine raw, 12 second sine, 13 square raw, 14 saw raw,
// 15 random raw.
class LfoBlock
{
public:
    enum InputPort : int32_t { rateIn = 0, depthIn = 1, widthIn = 2, triggerIn = 3, gateIn = 4 };
    enum OutputPortId : int32_t
    {
        mainOut = 5, sineOut = 6, randomOut = 7, squareOut = 8, triangleOut = 9, sawOut = 10,
        sineRawOut = 11, sineSecondOut = 12, squareRawOut = 13, sawRawOut = 14, randomRawOut = 15
    };

    struct SharedState
    {
        float sinePhase = 0.0f;
        float ramp = 0.0f;
        int32_t rising = 0;
        int32_t squareLevel = 0;
    };

    LfoBlock() noexcept;

    int32_t allocate (float sampleRate, const SharedTable* sineTable, int32_t blockSize) noexcept;
    void setSampleRate (float sampleRate) noexcept;
    void free() noexcept;

    void setRate (float rate, double syncMultiplier) noexcept;
    void setSync (int32_t on, float bpm) noexcept;
    void setDelay (float delayMs, float fadeMs) noexcept;
    void setDepth (float depth) noexcept;
    void setWidth (float width) noexcept;
    void setWaves (int32_t sine, int32_t tri, int32_t sawDown, int32_t sawUp, int32_t square, int32_t random) noexcept;
    void setDetune (float amount) noexcept;

    int32_t connect (int32_t inputPort, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void disconnect (int32_t inputPort, uint32_t sourceId) noexcept;
    void setAmount (int32_t inputPort, uint32_t sourceId, float amount) noexcept;
    PortRecord* getOutput (int32_t outputPort) noexcept;
    void releaseSource (int32_t outputPort) noexcept;

    SharedState getSharedState() const noexcept;
    void setSharedState (const SharedState& s) noexcept;

    void processBlock() noexcept;

    // processBlock on a, then on b (two LFOs of one voice), with the two
    // main-output smoothing loops interleaved.
    static void processPair (LfoBlock& a, LfoBlock& b) noexcept;

    // processPair on a and b, then on c and d (another voice's two LFOs,
    // whose inputs none of a and b's work changes), with all four main
    // smoothing loops side by side.
    static void processTwoPairs (LfoBlock& a, LfoBlock& b, LfoBlock& c, LfoBlock& d) noexcept;

    // The voice sounds nothing: the main output's smoothing may take its
    // closed form (see smoothSideBySide).
    void setQuiet (bool on) noexcept { quiet = on ? 1 : 0; }

    const ModInput* findInput (int32_t inputPort) const noexcept;
    const PortRecord* peekOutput (int32_t outputPort) const noexcept;
    bool isActive() const noexcept { return activity.active != 0; }
    double getRandomStart() const noexcept { return randomStart; }
    float getRate() const noexcept { return rate; }
    float getFreeRate() const noexcept { return freeRate; }
    float getDepthNow() const noexcept { return depthNow; }
    float getDepth() const noexcept { return depthBase; }
    float getFade() const noexcept { return fade; }
    float getDetune() const noexcept { return detune; }

private:
    enum WaveCounter : int32_t { sineUses = 0, sawUses, triUses, randomUses, squareUses, mainUses };

    ModInput* input (int32_t inputPort) noexcept;
    OutputPort* output (int32_t outputPort) noexcept;
    int32_t waveCounterOf (int32_t outputPort) const noexcept;
    void combineInputs() noexcept;
    void computeSlopes() noexcept;
    void clearOutputs() noexcept;

    // processBlock in three steps: everything up to the main output's target
    // (false when the block is inactive and nothing else runs), the main
    // output's smoothing loop (when mainPending), the gate and fade.
    bool beginBlock() noexcept;
    void runMainSmoothing() noexcept;

    // The steps of beginBlock.
    struct ScaledWaves
    {
        float sine = 0.0f, saw = 0.0f, square = 0.0f, triangle = 0.0f;
    };
    void restartOnTrigger() noexcept;
    void updateDepth() noexcept;
    void updateRateAndWidth() noexcept;
    float stepSine (double blockTime, float gain) noexcept;
    bool stepRamp (double blockTime) noexcept;
    float writeSaw (float gain) noexcept;
    float writeSquare (float gain) noexcept;
    void stepRandom (float gain, bool wrapped) noexcept;
    float writeTriangle (float gain, float triValue) noexcept;
    void setMainTarget (const ScaledWaves& waves) noexcept;
    static bool beginPair (LfoBlock& a, LfoBlock& b) noexcept;
    template <size_t n>
    static void smoothSideBySide (LfoBlock* const* lfos) noexcept;
    void endBlock() noexcept;
    bool readsMainOutputOf (const LfoBlock& other) const noexcept;

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = engineBlockSize;
    float sampleTime = 1.0f / 44100.0f;

    double randomStart = 0.5;
    float randomHeld = 0.0f;
    float heldRandomScaled = 0.0f;   // the random wave's share of the main output, held between wraps
    float detune = 1.0f;
    float mainSmooth = 0.0f;
    float mainTarget = 0.0f;
    int32_t mainPending = 0;

    ModInput depthInput, rateInput, widthInput;
    float depthMod = 0.0f, rateMod = 0.0f, widthMod = 0.0f;
    float depthNow = 1.0f;

    float rateParam = 0.2f;
    float freeRate = 0.1f;
    float rate = 0.1f;
    float period = 10.0f;
    float width = 0.5f;
    float widthNow = 0.5f;
    int32_t dirty = 1;
    float bpm = 120.0f;
    double syncMultiplier = 1.0;
    int32_t sync = 0;

    float depthCoef = 0.0f;
    float mainCoef = 0.0f;
    // (1 - mainCoef)^(i + 1): how much of the distance to the target the
    // main smoothing leaves after sample i.
    std::array<float, engineBlockSize> mainDecay {};
    int32_t quiet = 0;

    int32_t uses[6] {};
    int32_t sineOn = 0, rampOn = 0, squareOn = 0, sawOn = 0, triOn = 0, randomOn = 0;
    float sawPolarity = 1.0f;

    int32_t rising = 0;
    float squareLevel = 1.0f;
    double riseEnd = 0.0, fallSlope = 0.0, riseSlope = 0.0;
    float sinePhase = 0.0f;
    double ramp = 0.0, tri = 0.0;
    int32_t slopesPending = 0;

    float delayMs = 0.0f;
    int32_t delayBlocks = 0;
    float fadeMs = 0.01f;
    float fadeCoef = 1.0f;
    float fade = 1.0f;
    int32_t gateOn = 0;
    int32_t fadeCount = 0;
    int32_t snap = 0;

    float depthBase = 1.0f;

    BlockActivity activity;
    int32_t wasActive = 0;

    int32_t tableSize = SharedTables::sineSize;
    int32_t tableMask = SharedTables::sineSize - 1;
    const double* sineTable = nullptr;

    double randomX = 0.5;

    OutputPort outputs[11];   // ports 5..15
    ModInput triggerInput, gateInput;
    SilentRecord silent;
};
