#pragma once

#include "BlockPorts.h"

// The block voice's oscillator-control block. The voice engine runs its own
// oscillators, so this block is never rendered: it holds its connections and
// the oscillator settings the engine sends. Input ports 7, 8, 9, 12, 13 are
// lists; 6 keeps one sync record; 14 keeps one record and a connected flag;
// 15..18 accept nothing. Outputs 0..5 and 11 are zeroed buffers.
class OscControlBlock
{
public:
    OscControlBlock() noexcept;

    int32_t connect (int32_t inputPort, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void disconnect (int32_t inputPort, uint32_t sourceId) noexcept;
    void setAmount (int32_t inputPort, uint32_t sourceId, float amount) noexcept;
    PortRecord* getOutput (int32_t outputPort) noexcept;
    void releaseSource (int32_t outputPort) noexcept;

    void setFrequency (float hz) noexcept { frequency = hz; }
    void setPitchBase (float v) noexcept { pitchBase = v; }
    void setPitchScale (float v) noexcept { pitchScale = v; }
    void setPitchMode (int32_t mode) noexcept { pitchMode = mode; }
    void setWave (float value, float optionA, float optionB) noexcept;
    void setWidth (float value) noexcept { width = value; }
    void setShapeValues (const float (&values)[9]) noexcept;
    void setOption (float value, float a) noexcept { option = value; optionA = a; }
    void setOutputLevel (float value, int32_t outputPort) noexcept;

    const ModInput* findInput (int32_t inputPort) const noexcept;
    const PortRecord* peekOutput (int32_t outputPort) const noexcept;
    const PortRecord* getSyncInput() const noexcept { return syncInput; }
    const PortRecord* getDirectInput() const noexcept { return directInput; }
    int32_t isDirectInputConnected() const noexcept { return directConnected; }
    float getFrequency() const noexcept { return frequency; }
    float getWave() const noexcept { return wave; }
    float getWidth() const noexcept { return width; }

private:
    ModInput* input (int32_t inputPort) noexcept;
    int32_t outputIndex (int32_t outputPort) const noexcept;

    ModInput lists[5];   // ports 7, 8, 9, 12, 13
    const PortRecord* syncInput = nullptr;
    const PortRecord* directInput = nullptr;
    int32_t directConnected = 0;

    OutputPort outputs[7];   // ports 0..5 and 11
    int32_t useCounts[7] {};
    float outputLevels[7] {};
    float requestedLevels[7] {};
    BlockActivity activity;
    SilentRecord silent;

    float frequency = 0.0f, pitchBase = 0.0f, pitchScale = 0.0f;
    int32_t pitchMode = 0;
    float wave = 0.0f, waveOptionA = 0.0f, waveOptionB = 0.0f;
    float width = 0.0f;
    float shape[9] {};
    float option = 0.0f, optionA = 0.0f;
};
