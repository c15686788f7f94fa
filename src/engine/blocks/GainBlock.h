#pragma once

#include "StageModulation.h"

// A level stage of the voice: the signal on input port 2 times three gain
// stages, the first two modulated by input ports 0 and 1. One output.
class GainBlock
{
public:
    enum InputPort : int32_t { stage1ModIn = 0, stage2ModIn = 1, signalIn = 2 };

    GainBlock() noexcept;

    int32_t allocate (float sampleRate, int32_t blockSize) noexcept;
    void setSampleRate (float sampleRate) noexcept;
    void free() noexcept;

    // Stage 0 sets the first gain stage, 6 the second, 7 the third.
    void setGain (float value, int32_t stage) noexcept;
    void setModes (int32_t flag, int32_t multiplicative) noexcept;
    void setGainScale (int32_t n) noexcept;
    void setGate (int32_t on) noexcept;
    int32_t isActive() const noexcept { return activity.active; }
    int32_t getGate() const noexcept { return gate; }
    int32_t getUseCount() const noexcept { return useCount; }

    int32_t connect (int32_t inputPort, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void disconnect (int32_t inputPort, uint32_t sourceId) noexcept;
    void setAmount (int32_t inputPort, uint32_t sourceId, float amount) noexcept;
    PortRecord* getOutput() noexcept;
    void releaseSource() noexcept;

    void processBlock() noexcept;

    const ModInput* findInput (int32_t inputPort) const noexcept;
    const PortRecord& peekOutput() const noexcept { return out.record; }
    float getStageTarget (int32_t stage) const noexcept;
    float getStageGain (int32_t stage) const noexcept;
    int32_t isMultiplicative() const noexcept { return multiplicative; }
    float getGainScale() const noexcept { return gainScale; }

private:
    ModInput* input (int32_t inputPort) noexcept;
    void combineModulation() noexcept;
    bool mixSignals() noexcept;
    void applyStages() noexcept;

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = engineBlockSize;
    float gainScale = 1.0f;

    ModInput stage1ModInput, signalInput, stage2ModInput;
    CombinedModulation mod1, mod2;

    float stage1Gain = 1.0f, stage1Target = 1.0f;
    float stage2Gain = 1.0f, stage2Target = 1.0f;
    float controlMixSmooth = 0.0f;
    int32_t multiplicative = 0;
    float stage3Target = 1.0f, stage3Gain = 1.0f;
    float coef2ms = 0.0f, coef10ms = 0.0f, coef10msBlock = 0.0f;

    int32_t enabled = 1;
    int32_t gate = 0;
    int32_t useCount = 0;
    BlockActivity activity;
    OutputPort out { PortRecord::perSample, PortRecord::bipolar };
    SilentRecord silent;
};
