#pragma once

#include "engine/blocks/PortModel.h"
#include "engine/dsp/DspUnit.h"
#include "engine/dsp/OscillatorPart.h"

#include <array>
#include <cstdint>

// One oscillator of one voice (VCO1..VCO3). Renders one internal block of
// blockSize samples per process call: the base frequency with pitch and
// linear-FM modulation, the wave morph sawtooth -> sine -> rectangle ->
// triangle, pulse width with PWM, amplitude modulation and hard sync. Offers
// a main output and a sync output (1 where the cycle wrapped).
//
// Single-threaded: everything runs on the audio thread or while no block
// renders. All storage is held by value; nothing here allocates.
class VoiceOscillator
{
public:
    static constexpr int32_t blockSize = 44;
    static constexpr int32_t noSyncSignal = -300000;
    static constexpr float minFrequency = 0.1f;
    static constexpr float maxFrequency = 16000.0f;
    static constexpr float linearFmScaleHz = 440.0f;

    // Pitch modulation that spans this many semitones within a block is
    // applied per sample; smaller movement is applied once per block.
    static constexpr float perSamplePitchRange = 1.5f;

    // Input kinds of addInput.
    enum InputKind : int32_t
    {
        syncInputKind = 2,
        pitchInputKind = 3,
        linearFmInputKind = 4,
        pwmInputKind = 5,
        waveInputKind = 8,
        amplitudeInputKind = 9
    };

    VoiceOscillator();

    VoiceOscillator (const VoiceOscillator&) = delete;
    VoiceOscillator& operator= (const VoiceOscillator&) = delete;

    // oscNumber 1..3 selects the sine's output scale. Returns 0.
    int32_t init (double sampleRate, int32_t voice, int32_t oscNumber);
    void setSampleRate (double sampleRate);
    void reset();
    void free();

    // Called every internal block: turning on starts from the settled values
    // at phase 0; turning off silences the main output.
    void setActive (int32_t on);
    void process();

    // Oscillators of different voices (none reads another): the same as
    // process() on each in turn, their samples rendered side by side.
    static void processGroup (VoiceOscillator* const* oscillators, int32_t count);
    static void processPair (VoiceOscillator& a, VoiceOscillator& b);

    // Kinds: 2 the sync source (a sync record), 3 pitch (semitones),
    // 4 linear FM, 5 PWM, 8 wave, 9 amplitude.
    void addInput (int32_t kind, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind);
    void clearSyncInput() noexcept;

    // Output protocol: an oscillator that nobody listens to is reset once and
    // then skipped.
    const PortRecord* takeMainOutput() noexcept;
    const PortRecord* takeSyncOutput() noexcept;
    void giveBackMainOutput() noexcept;
    void giveBackSyncOutput() noexcept;

    // Setters for the engine's parameter path.
    void setWave (float w) noexcept;
    void setSync (bool on) noexcept { sync = on ? 1 : 0; settingsChanged = 1; }

    ModInput* getInput (int32_t kind) noexcept;

    const float* getMainBuffer() const noexcept { return mainBuffer.data(); }
    const int32_t* getSyncBuffer() const noexcept { return syncBuffer.data(); }
    const PortRecord& getMainOutput() const noexcept { return mainOut; }
    const PortRecord& getSyncOutput() const noexcept { return syncOut; }
    DspUnit& getUnit() noexcept { return unit; }
    bool isInitialised() const noexcept { return initialised != 0; }
    bool isActive() const noexcept { return active != 0; }
    bool isPitchPerSample() const noexcept { return modulation[pitchMod].perSample; }

    // Current levels of the sawtooth, sine, rectangle and triangle stages.
    std::array<float, 4> getStageLevels() const noexcept
    {
        return { sawStage.level, sineStage.level, rectStage.level, triStage.level };
    }

    // Written by the engine.
    uint8_t enabled = 1;
    float baseFrequency = 1.0f;
    float width = 0.1f;
    int32_t sync = 0;
    int32_t settingsChanged = 0;
    float wave = 0.0f;
    int32_t waveChanged = 0;
    uint8_t retriggerMark = 0;
    int32_t retrigger = 0;       // the setting; the engine's note-on does the restart

    // Read by the engine and the tests.
    double frequency = 1.0;      // the frequency given to the unit (Hz)
    double frequencyHz = 1.0;
    double phaseIncrement = 1.0;
    float wavePosition = 0.0f;

    ModInput pitchInput, linearFmInput, pwmInput, waveInput, amplitudeInput;

private:
    enum ModIndex { pitchMod, linearFmMod, pwmMod, waveMod, amplitudeMod, numMods };

    struct Modulation
    {
        std::array<float, blockSize> buffer {};
        bool perSample = false;
        float constant = 0.0f;   // smoothed once-per-block sources
        float blockValue = 0.0f; // what a reader uses while not per sample
    };

    struct Stage
    {
        float level = 0.0f;
        float target = 0.0f;
        bool isActive() const noexcept { return level != 0.0f || target != 0.0f; }
    };

    // process in two halves around the part's render: false when there is
    // nothing to render.
    bool beginBlock (OscillatorPart::Block& block) noexcept;
    void endBlock (int32_t start) noexcept;

    void gatherInputs() noexcept;
    bool clearIfEmpty (const ModInput& input, Modulation& m) noexcept;
    bool sumSources (const ModInput& input, Modulation& m, float& constantSum, float& firstValues) noexcept;
    void smoothConstant (Modulation& m, float target, bool multiply) noexcept;
    void gatherPitch() noexcept;
    void gatherAdditive (ModInput& input, Modulation& m) noexcept;
    void gatherAmplitude() noexcept;
    void computeControls() noexcept;
    double cachedPitchRatio (float steps) noexcept;
    void waveMix (int32_t index) noexcept;
    void runStage (Stage& stage, const std::array<double, blockSize>& source, bool& written) noexcept;
    void resetKeepingActive() noexcept;
    void fillSync (int32_t value) noexcept;

    DspUnit unit { DspUnit::oscillatorKind };
    OscillatorPart& part;   // the unit's, called directly on the sample path
    int32_t initialised = 0;

    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    float samplePeriod = 1.0f / 44100.0f;
    int32_t voice = -1;

    float modSmoothSample = 0.0f;
    float modSmoothBlock = 0.0f;
    float widthSmooth = 0.0f;
    float freqSmooth = 0.0f;
    float levelSmooth = 0.0f;

    float frequencyIn = 1.0f;
    float smoothedFrequency = 1.0f;
    int32_t frequencyChanged = 0;
    float smoothedWidth = 0.1f;

    const PortRecord* syncInput = nullptr;
    int32_t syncInputPresent = 0;

    PortRecord mainOut, syncOut, nullOut;
    int32_t mainInUse = 0;
    int32_t syncUseCount = 0;
    std::array<float, blockSize> mainBuffer {};
    std::array<int32_t, blockSize> syncBuffer {};
    std::array<float, blockSize> nullBuffer {};

    int32_t sampleIndex = 0;
    std::array<double, blockSize> sawBuf {}, rectBuf {}, triBuf {}, sineBuf {};
    std::array<float, blockSize> frequencies {}, widths {};   // the controls of the block being rendered
    Modulation modulation[numMods];

    float linearFmScale = linearFmScaleHz;
    int32_t firstBlock = 1;
    int32_t active = 0;
    int32_t previousSync = 0;
    int32_t needed = 0;
    int32_t resetPending = 0;
    int32_t useCount = 0;

    Stage sawStage, sineStage, rectStage, triStage;

    float pitchRatioArgument = 0.0f;   // the last pitch value and its ratio, exactly
    double pitchRatioValue = 1.0;
};
