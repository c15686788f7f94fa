#pragma once

#include "StageModulation.h"

// The voice amplifier and panner (block 0 left, block 1 right): three signal
// inputs (4 VCF1, 5 VCF2, 6 noise) with their pan gains A, B, C modulated by
// ports 0, 1, 2, and the amplitude input 3 scaled by levels D and E.
class OutputMixBlock
{
public:
    enum InputPort : int32_t
    {
        panAModIn = 0, panBModIn = 1, panCModIn = 2, amplitudeIn = 3,
        vcf1In = 4, vcf2In = 5, noiseIn = 6
    };

    OutputMixBlock() noexcept;

    int32_t allocate (float sampleRate, int32_t blockSize) noexcept;
    void setSampleRate (float sampleRate) noexcept;
    void free() noexcept;

    // Index 0, 1, 2: pan gains A, B, C; 6, 7: levels D, E.
    void setValue (float value, int32_t index) noexcept;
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
    float getValueTarget (int32_t index) const noexcept;
    float getValue (int32_t index) const noexcept;
    int32_t isMultiplicative() const noexcept { return multiplicative; }

private:
    ModInput* input (int32_t inputPort) noexcept;
    void combineModulation() noexcept;

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = engineBlockSize;
    float gainScale = 1.0f;

    ModInput inputs[7];
    CombinedModulation mods[4];   // pan A, B, C and the amplitude

    // A, B, C, D, E: current values and targets.
    float current[5] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float target[5] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    int32_t amplitudeEnabled = 1;
    float coef2ms = 0.0f, coef10ms = 0.0f, coef10msBlock = 0.0f;
    int32_t multiplicative = 0;

    int32_t enabled = 1;
    int32_t gate = 0;
    int32_t useCount = 0;
    BlockActivity activity;
    OutputPort out { PortRecord::perSample, PortRecord::bipolar };
    float mixer[3][engineBlockSize] {};
    int32_t hadSignal[3] {};
    SilentRecord silent;
};
