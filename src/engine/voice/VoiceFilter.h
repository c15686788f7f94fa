#pragma once

#include "engine/blocks/PortModel.h"
#include "engine/dsp/DspUnit.h"

#include <array>
#include <cstdint>

// One voice filter (VCF1 or VCF2). Once per internal block it mixes its audio
// connections, computes the cutoff (semitones of modulation above a smoothed
// base) and the resonance, and runs the mix through the state-variable model
// of a kind-2 DspUnit into its output buffer. Its per-sample cutoff buffer
// (Hz) lets VCF2 follow VCF1: the engine reads VCF1's buffer and, with the
// external-cutoff switch on, writes VCF2's.
//
// Single-threaded: everything runs on the audio thread or while no block
// renders. All storage is held by value; nothing here allocates.
namespace R_618B { class FilterBlock; }
struct FilterLanes;
struct FilterLaneBank;

class VoiceFilter
{
public:
    static constexpr int32_t maxBlockSize = 44;
    static constexpr double defaultCutoffBufferValue = 500.0;
    static constexpr float outputLimit = 1.5f;

    enum InputKind : int32_t { audioInputKind = 1, cutoffInputKind = 2, resonanceInputKind = 3 };
    enum Type : int32_t { lowpass = 0, bandpass = 1, highpass = 2, notch = 3 };

    VoiceFilter();
    ~VoiceFilter();

    VoiceFilter (const VoiceFilter&) = delete;
    VoiceFilter& operator= (const VoiceFilter&) = delete;

    // blockSize is at most maxBlockSize. Returns 0.
    int32_t init (double sampleRate, int32_t blockSize);
    void setSampleRate (double sampleRate);
    void free();
    void reset();

    // Called every internal block: turning on re-primes the filter at its
    // targets; turning off silences the output.
    void setActive (int32_t on);

    // cutoff in Hz, resonance 0..1 (mapped to 0.5..1, or 1..0.5 for the
    // notch), type 0..3, gain 1.
    void setParams (float cutoff, float resonance, int32_t type, float gain);

    // Kinds 1 audio, 2 cutoff (semitones), 3 resonance. Returns 1 when the
    // list was full.
    int32_t addInput (int32_t kind, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind);
    ModInput* getInput (int32_t kind) noexcept;

    void process();

    // Processes up to maxBatch filters of one block size as process() would
    // one after the other: those on the state-variable model side by side in
    // one kernel (FilterLanes), a lone filter as one of its lanes.
    static constexpr int32_t maxBatch = 16;
    static void processBatch (VoiceFilter* const* filters, int32_t count) noexcept;

    // The lane of a bank that keeps this filter's state between blocks (the
    // engine's, one bank per filter slot; it outlives the filter); none runs
    // it from its own state.
    void setLane (FilterLaneBank* bank, int32_t lane) noexcept;

    const PortRecord* takeOutput() noexcept;
    void giveBackOutput() noexcept;

    // The VCF2 follow.
    void setExternalCutoff (int32_t on) noexcept { externalCutoff = on != 0 ? 1 : 0; }
    bool isExternalCutoff() const noexcept { return externalCutoff != 0; }
    double getCutoffAt (int32_t i) const noexcept;
    void setCutoffAt (int32_t i, double hz) noexcept;

    const float* getOutputBuffer() const noexcept { return outBuffer.data(); }
    const PortRecord& getOutput() const noexcept { return out; }
    // The unit with the filter's own state in it.
    DspUnit& getUnit() noexcept { releaseLane(); return unit; }
    int32_t getBlockSize() const noexcept { return blockSize; }
    bool isActive() const noexcept { return active != 0; }
    float getCurrentCutoff() const noexcept { return currentCutoff; }
    float getCurrentResonance() const noexcept { return currentResonance; }
    float getResonanceTarget() const noexcept { return resonanceTarget; }
    float getSmoothedCutoff() const noexcept { return smoothedCutoff; }

    ModInput audioIn, cutoffIn, resonanceIn;

private:
    friend struct FilterLanes;
    friend struct FilterLaneBank;
    // The state back from the bank's lane into the filter objects.
    void releaseLane() noexcept;
    FilterLaneBank* home = nullptr;
    int32_t homeLane = 0;
    using Block = std::array<float, maxBlockSize>;

    // Gathers a modulation list into buffer and its smoothed constant;
    // returns whether a source was read per sample.
    bool gather (const ModInput& input, Block& buffer, float& constant) noexcept;
    void applyControls (int32_t i) noexcept;
    // process() in two halves: the block's preparation (false when no
    // sample loop follows) and one sample of the loop.
    bool beginProcess() noexcept;
    // The block's cutoff and resonance targets, sample by sample (they
    // depend on the controls alone); the filter block is left at the last.
    void prepareControls (float* cutoffs, float* resonances) noexcept;
    void processSample (int32_t i, float sampleCutoff, float sampleResonance) noexcept;
    // The sample's cutoff and resonance, one at a time.
    void prepareSample (int32_t i) noexcept;
    void primeAmounts() noexcept;
    // The sample loops of n running filters of one block size.
    static void runSamples (VoiceFilter* const* filters, int32_t n) noexcept;

    int32_t initialised = 0;
    float samplesPerMs = 44.1f;
    float sampleRate = 44100.0f;
    int32_t blockSize = maxBlockSize;

    PortRecord nullOut;
    Block nullBuffer {};

    float modSmoothSample = 0.0f, gainSmooth = 0.0f, amountSmooth = 0.0f, controlSmooth = 0.0f;
    Block modDecay {};   // (1 - modSmoothSample)^(i + 1)

    int32_t active = 0;
    int32_t outputDirty = 0;
    int32_t useCount = 0;

    PortRecord out;
    Block outBuffer {};

    float smoothedResonance = 0.707f, resonanceTarget = 0.707f;
    float cutoff = 1000.0f, smoothedCutoff = 1000.0f;
    float gainTarget = 1.0f, smoothedGain = 1.0f;
    float currentResonance = 0.7f, currentCutoff = 1000.0f;

    Block cutoffMod {}, resonanceMod {};
    float cutoffFactorArgument = 0.0f, cutoffFactor = 1.0f;   // semitone^argument, exactly
    float cutoffConst = 0.0f, resonanceConst = 0.0f;
    int32_t cutoffModPerSample = 0;
    int32_t type = lowpass;

    std::array<double, maxBlockSize> cutoffBuffer {};
    int32_t externalCutoff = 0;

    DspUnit unit { DspUnit::filterKind };
    R_618B::FilterBlock* filterBlock;   // the unit's, called directly on the sample path
};

inline void VoiceFilter::prepareSample (int32_t i) noexcept
{
    const auto k = (size_t) i;

    // The cutoff is recomputed per sample while a cutoff source is read
    // per sample, or while a followed cutoff moves.
    if (i == 0 || cutoffModPerSample != 0 || (externalCutoff != 0 && cutoffBuffer[k] != cutoffBuffer[k - 1]))
        applyControls (i);
    else if (externalCutoff == 0)
        cutoffBuffer[k] = cutoffBuffer[0];
}
