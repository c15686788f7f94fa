/*
 * Holds the interface and state of an envelope that moves through numbered stages and feeds four
 * per-sample outputs, two marked unipolar and two bipolar. Base times, levels and curve settings
 * come in through the setters, while modulation sources are attached to numbered input ports. The
 * base values and the ones in force after modulation are kept in separate fields, the latter with
 * names ending in Now, so a modulated value need not overwrite what was set. Defaults put a new
 * object in the idle state at level 0, with a 44.1 kHz rate.
 */
#pragma once

#include "BlockPorts.h"

// The envelope generator of a voice (EG1..EG3). It writes control buffers of
// one internal block: raw (port 24), scaled by the amount (25), bipolar (26)
// and bipolar scaled (27). Input ports: 12 sustain, 13 attack, 14 decay,
// 15 release, 16 peak, 17 hold, 18 release hold, 19 amount (modulation lists);
// 20 trigger, 21 gate, 22 unused, 23 kill (control lists).
class EnvelopeBlock
{
public:
    // The numbers have gaps (2 and 8 are unused), so a state is no index into a packed table.
    // Attack is 0, so a test against zero finds attack, not idle.
    enum State : int32_t
    {
        attack = 0, decay = 1, sustain = 3, release = 4, finished = 5, idle = 6,
        starting = 7, hold = 9, delay = 10, killed = 11
    };

    // Input numbers run without a gap up to 23 and the outputs follow at 24, so one port number
    // never means both an input and an output.
    enum InputPort : int32_t
    {
        sustainIn = 12, attackIn = 13, decayIn = 14, releaseIn = 15, peakIn = 16,
        holdIn = 17, releaseHoldIn = 18, amountIn = 19,
        triggerIn = 20, gateIn = 21, unusedIn = 22, killIn = 23
    };

    // These values must stay consecutive: getUseCount subtracts rawOut to index useCounts.
    enum OutputPortId : int32_t { rawOut = 24, scaledOut = 25, bipolarOut = 26, bipolarScaledOut = 27 };

    EnvelopeBlock() noexcept;

    int32_t allocate (float sampleRate, int32_t blockSize) noexcept;
    void setSampleRate (float sampleRate) noexcept;
    void free() noexcept;

    void setTimeScale (float offset) noexcept;
    void setAttack (float ms) noexcept;
    void setDecay (float ms) noexcept;
    void setRelease (float ms) noexcept;
    void setSustain (float level) noexcept;
    // The two unnamed integers hold their place between the flags and the doubles. The four
    // doubles share a type, so swapped arguments compile without a warning.
    void setShape (int32_t attackTwoPole, int32_t decayTwoPole, int32_t releaseTwoPole, int32_t, int32_t,
                   double attackOvershoot, double decayUndershoot, double releaseUndershoot, double threshold) noexcept;
    void setRestartFromFloor (int32_t flag) noexcept { restartFromFloor = flag; }
    void setAdditiveMode (int32_t flag) noexcept { additiveMode = flag; }

    int32_t connect (int32_t inputPort, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void disconnect (int32_t inputPort, uint32_t sourceId) noexcept;
    void setAmount (int32_t inputPort, uint32_t sourceId, float amount) noexcept;
    PortRecord* getOutput (int32_t outputPort) noexcept;
    void releaseSource (int32_t outputPort) noexcept;

    int32_t processBlock() noexcept;
    void reset() noexcept;
    void forceIdle (int32_t flag) noexcept;
    int32_t takeStartedFlag() noexcept;

    int32_t getState() const noexcept { return state; }
    // The level is held in double precision, although the parameters around it are floats.
    double getLevel() const noexcept { return y2; }
    float getAmountNow() const noexcept { return amountNow; }
    float getPeakNow() const noexcept { return peakNow; }
    float getSustainNow() const noexcept { return sustainNow; }
    float getAttackMs() const noexcept { return attackMs; }
    float getDecayMs() const noexcept { return decayMs; }
    float getReleaseMs() const noexcept { return releaseMs; }
    float getSamplesPerMs() const noexcept { return samplesPerMs; }
    // Coefficients in force after modulation (attack, decay, release).
    float getAttackCoefNow() const noexcept { return attackCoefNow; }
    float getDecayCoefNow() const noexcept { return decayCoefNow; }
    float getReleaseCoefNow() const noexcept { return releaseCoefNow; }
    int32_t getHoldSamples() const noexcept { return holdSamples; }
    bool isActive() const noexcept { return activity.active != 0; }
    // Port 26 reads entry 2. A port outside 24 to 27 gives 0, the same answer as an output with no
    // users.
    int32_t getUseCount (int32_t outputPort) const noexcept
    {
        return (outputPort >= rawOut && outputPort <= bipolarScaledOut) ? useCounts[outputPort - rawOut] : 0;
    }
    const ModInput* findInput (int32_t inputPort) const noexcept;
    // Being const, this cannot change the use counts, which getOutput is free to do.
    const PortRecord* peekOutput (int32_t outputPort) const noexcept;

private:
    // Target, coefficients and end level of the stage in force.
    struct Stage
    {
        // A default Stage is all zeros, so a stage that sets only some fields has target and end
        // level 0 for the rest.
        double x = 0.0, c1 = 0.0, c2 = 0.0, end = 0.0;
    };

    ModInput* input (int32_t inputPort) noexcept;
    // One lookup yields both the port, as the result, and its counter, through the second
    // argument.
    OutputPort* output (int32_t outputPort, int32_t** useCount) noexcept;
    void recomputeCoefficients() noexcept;
    float timeCoefficient (float ms) const noexcept;
    // Const, so the modulated coefficient is only returned and the caller has to store it.
    float modulatedTime (const ModInput& in, float baseMs, float coef, float minMs, float maxMs) const noexcept;
    void updateParameters() noexcept;
    Stage stageFor (int32_t s) const noexcept;
    void generate() noexcept;
    void handleGate() noexcept;
    void start() noexcept;
    void keyOff() noexcept;
    void snapToFloor() noexcept;
    void writeDerivedOutputs() noexcept;

    // 44.1 is 44100 / 1000, which agrees with the default sampleRate below.
    float samplesPerMs = 44.1f;
    float samplesPerMsUnscaled = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = engineBlockSize;
    int32_t additiveMode = 0;
    float timeScale = 1.0f;
    int32_t startedFlag = 0;
    int32_t restartFromFloor = 0;

    // The declaration order is not the port order (peak is port 16 but stands after release hold,
    // 18), so ports must be matched by name and not by offset.
    ModInput sustainInput, attackInput, decayInput, releaseInput, holdInput, releaseHoldInput, peakInput, amountInput;
    ModInput triggerInput, killInput, gateInput, unusedInput;

    int32_t state = idle;
    int32_t keyHeld = 0;
    int32_t gateSeen = 0;
    int32_t outputsDirty = 0;
    double y1 = 0.0, y2 = 0.0;
    int32_t killSeen = 0;

    float attackCoefNow = 1.0f, decayCoefNow = 1.0f, releaseCoefNow = 1.0f;
    float sustainSmoothCoef = 1.0f;
    int32_t delayCount = 0, holdCount = 0;
    int32_t holdSamples = 0, delaySamples = 0;
    float holdMs = 0.0f;
    // A class constant, so the delay time is zero for every envelope and no setter can change it.
    static constexpr float delayMs = 0.0f;
    float sustainNow = 0.0f;
    float amountBase = 1.0f;
    float amountNow = 1.0f;
    float floorLevel = 0.0f;
    float peak = 1.0f, peakNow = 1.0f, peakBase = 1.0f;
    float sustainBase = 0.0f;
    static constexpr float initLevel = 0.0f;
    float attackMs = 1.0f, decayMs = 1.0f, releaseMs = 1.0f;
    float attackCoef = 1.0f, decayCoef = 1.0f, releaseCoef = 1.0f;
    float killCoef = 1.0f;

    double threshold = 1e-4, attackOvershoot = 1.4, decayUndershoot = 0.1, releaseUndershoot = 0.2;
    int32_t attackTwoPole = 0, decayTwoPole = 0, releaseTwoPole = 0;

    OutputPort raw { PortRecord::perSample, PortRecord::unipolar };
    OutputPort scaled { PortRecord::perSample, PortRecord::unipolar };
    OutputPort bipolar { PortRecord::perSample, PortRecord::bipolar };
    OutputPort bipolarScaled { PortRecord::perSample, PortRecord::bipolar };
    // One counter per output, at port number minus 24.
    int32_t useCounts[4] {};
    BlockActivity activity;
    SilentRecord silent;
    int32_t allocated = 0;
};
