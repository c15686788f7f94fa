#pragma once

#include "LevelStage.h"

// A level stage of the voice: the signal on input port 2 times three gain
// stages, the first two modulated by input ports 0 and 1. One output.
class GainBlock : public LevelStage<GainBlock>
{
public:
    enum InputPort : int32_t { stage1ModIn = 0, stage2ModIn = 1, signalIn = 2 };

    GainBlock() noexcept;

    int32_t allocate (float sampleRate, int32_t blockSize) noexcept;

    // Stage 0 sets the first gain stage, 6 the second, 7 the third.
    void setGain (float value, int32_t stage) noexcept;
    void setGate (int32_t on) noexcept;

    void processBlock() noexcept;

    float getStageTarget (int32_t stage) const noexcept;
    float getStageGain (int32_t stage) const noexcept;
    float getGainScale() const noexcept { return gainScale; }

private:
    friend class SingleOutputBlock<GainBlock>;
    ModInput* input (int32_t inputPort) noexcept;
    void combineModulation() noexcept;
    bool renderLoneSignal() noexcept;
    bool mixSignals() noexcept;
    void applyStages() noexcept;

    ModInput stage1ModInput, signalInput, stage2ModInput;
    CombinedModulation mod1, mod2;

    float stage1Gain = 1.0f, stage1Target = 1.0f;
    float stage2Gain = 1.0f, stage2Target = 1.0f;
    float controlMixSmooth = 0.0f;
    float stage3Target = 1.0f, stage3Gain = 1.0f;
};
