#pragma once

#include "LevelStage.h"

// The voice amplifier and panner (block 0 left, block 1 right): three signal
// inputs (4 VCF1, 5 VCF2, 6 noise) with their pan gains A, B, C modulated by
// ports 0, 1, 2, and the amplitude input 3 scaled by levels D and E.
class OutputMixBlock : public LevelStage<OutputMixBlock>
{
public:
    enum InputPort : int32_t
    {
        panAModIn = 0, panBModIn = 1, panCModIn = 2, amplitudeIn = 3,
        vcf1In = 4, vcf2In = 5, noiseIn = 6
    };

    OutputMixBlock() noexcept;

    int32_t allocate (float sampleRate, int32_t blockSize) noexcept;

    // Index 0, 1, 2: pan gains A, B, C; 6, 7: levels D, E.
    void setValue (float value, int32_t index) noexcept;
    void setGate (int32_t on) noexcept;

    void processBlock() noexcept;

    float getValueTarget (int32_t index) const noexcept;
    float getValue (int32_t index) const noexcept;

private:
    friend class SingleOutputBlock<OutputMixBlock>;
    ModInput* input (int32_t inputPort) noexcept;
    void combineModulation() noexcept;

    struct Pass
    {
        const float* signal = nullptr;
        float amount = 1.0f, gain = 1.0f;
        const float* pan = nullptr;     // the pan modulation, or null
        const float* level = nullptr;   // the amplitude, or null
    };
    void mixPass (const Pass&, bool scaled, bool first) noexcept;
    template <bool scaled, bool panned, bool first, bool levelled>
    void mixPassWith (const Pass&) noexcept;

    ModInput inputs[7];
    CombinedModulation mods[4];   // pan A, B, C and the amplitude

    // A, B, C, D, E: current values and targets.
    float current[5] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    float target[5] { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    int32_t amplitudeEnabled = 1;

    float mixer[3][engineBlockSize] {};   // a list of several signals, mixed
};
