#pragma once

#include "OnePole.h"
#include "ParamSmoother.h"
#include "Random15.h"
#include "StkDelay.h"
#include "StkGenerators.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

// One soft-saturation stage for up to two channels: the sample is mixed with
// its shaped copy by a 50 ms linearly ramped amount. Bypassed at amount 0.
class R_731
{
public:
    enum Shaper : int32_t { softClip = 0, sineFold = 1 };

    explicit R_731 (stk::DSPContext* c);
    virtual ~R_731() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setAmount (float y);
    void setShaper (int32_t type);

    // The sine fold's filters back to their state in a new stage.
    void restart() noexcept;

    // The cutoff of the sine fold's DC filters; one value for every stage.
    void setCutoff (float hz);

    void process (double& sample, int32_t channel) noexcept
    {
        if (active && channel >= 0 && channel < 2)
            processActive (sample, channel);
    }

    bool isActive() const noexcept { return active; }
    float getAmount() const noexcept { return amount; }
    double getCurrentAmount (int32_t channel) const noexcept { return amountSmoothers[(size_t) channel].getCurrentValue(); }

    // The soft clip: three cubic steps, then -4 dB.
    static float clipSoftly (float x) noexcept
    {
        constexpr float outputGain = 0.63095737f;   // 10^-0.2
        // Zero (either sign) stays itself through the three steps.
        if (x == 0.0f)
            return x * outputGain;
        float f = x >= -1.0f ? std::min (x, 1.0f) : -1.0f;
        for (int i = 0; i < 3; ++i)
            f = 1.5f * f * (1.0f - f * f / 3.0f);
        return f * outputGain;
    }

private:
    void processActive (double& sample, int32_t channel) noexcept
    {
        const float g = (float) amountSmoothers[(size_t) channel].getNextValue();
        const float x = (float) ((double) g * sample);
        const float y = sineFoldSelected ? foldAndFilter (x, channel) : clipSoftly (x);
        sample = (1.0 - (double) g) * sample + (double) y;
    }

    float foldAndFilter (float x, int32_t channel) noexcept;
    void updateDcCoefficients() noexcept;

    stk::DSPContext* context;
    float amount = 0.5f;
    bool active = false;
    bool sineFoldSelected = false;
    int32_t shaperType = softClip;
    std::array<OnePoleLP, 2> dcFilters;
    int32_t sampleRate = 44100;
    std::array<juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear>, 2> amountSmoothers;
};

namespace stk
{
// A figure-eight plate: four input all-passes per side, two modulated tank
// all-passes and two tank delays per side, fourteen output taps. Every length
// is scaled from a 29761 Hz reference rate and the size.
class Lexicon : public Effect
{
public:
    static constexpr double referenceRate = 29761.0;

    // Every line is sized once, here, for the largest rate and size the
    // plate is meant for, so a rate change on the audio thread allocates
    // nothing.
    static constexpr double largestRate = 768000.0;
    static constexpr double largestSize = 1.3;
    static constexpr double maximumPreDelaySeconds = 0.05;
    static constexpr uint32_t innerLineLimit = 44100;

    explicit Lexicon (DSPContext* c);
    ~Lexicon() override;
    Lexicon (const Lexicon&) = delete;   // everyLine points into the object
    Lexicon& operator= (const Lexicon&) = delete;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void setup (double rate);
    void setPreDelay (double seconds);
    void setDamping (float hz);
    void setSize (double newSize);
    void muteDecay() noexcept { decay = 0.0; }
    void clear() override {}

    double process (double inL, double inR, bool stereo) noexcept;

    void onSampleRateChanged (double newRate, double oldRate) override;

    double size = 1.0;
    double lowCut = 100.0, highCut = 11000.0;
    double decay = (double) 0.8f;
    double damping = 12000.0;
    std::array<double, 4> diffusionL { 0.75, 0.75, 0.625, 0.625 };
    std::array<double, 4> diffusionR { 0.75, 0.75, 0.625, 0.625 };
    double decayDiffusion1 = (double) 0.7f, decayDiffusion2 = 0.5;
    double noiseGain = 1.0;

    double getScale() const noexcept { return scale; }
    double getCentre (int line) const noexcept { return centres[(size_t) line]; }
    const DelayL& getTankAllpass (int line) const noexcept { return tankAllpass[(size_t) line]; }
    const DelayL& getTankDelay (int line) const noexcept { return tankDelay[(size_t) line]; }
    size_t getMemorySize() const noexcept;

    // Silences every line and filter state.
    void clearTail() noexcept;

    // Everything that runs (lines and their glides, filters, modulators,
    // noise and dither, smoothers) back to the state of a new plate, so that
    // the preparations that follow leave it as they leave a new one. Nothing
    // of the rates it ran at before carries over. Allocates nothing.
    void restart() noexcept;

    // A plate whose every line was fed only zeros for longer than it is
    // long holds nothing: a zero input then takes a short step with the same
    // output. Off, every step runs in full (for the tests that compare both).
    bool skipSilence = true;
    long long silentSteps = 0;

private:
    double allpass (DelayL& line, double coefficient, double x) noexcept
    {
        const double w = line.getLastOutput();
        const double v = x + coefficient * w;
        line.process (v);
        return w - coefficient * v;
    }

    double dividedRate() const noexcept { return context->getDividedRate(); }
    float coefficientFor (double hz) const noexcept;
    void updateCoefficients() noexcept;

    void glideCoefficients() noexcept;
    double addDither (double inL) noexcept;
    double processSilence (double inL, double inR) noexcept;
    bool heldOnlyZeros (double inL, double inR) const noexcept;
    void updateSilenceLength() noexcept;

    double scale = 1.0;
    double preDelaySeconds = 0.0;

    DelayL preDelayL, preDelayR;
    std::array<DelayL, 4> inputL, inputR, tankAllpass, tankDelay;
    std::array<DelayL*, 18> everyLine {};   // the 18 lines above, for what is done to each

    // Modulators of tankAllpass 0, 2, 1, 3 and the centre delays they swing
    // around (indexed by all-pass line).
    SineWave lfo1, lfo2, lfo3, lfo4;
    std::array<double, 4> centres {};
    double excursion = 8.0;
    std::array<uint32_t, 7> leftTapDelays {}, rightTapDelays {};   // the output taps at this scale

    OnePoleLP highCutL, highCutR;
    OnePoleHP lowCutL, lowCutR;
    std::array<OnePoleLP, 2> dampingFilters;
    ParamSmoother decaySmoother;

    static constexpr uint32_t noiseSeed = 0x7E57u, ditherSeed = 0x51A7E5u;
    Noise noise;
    Random15 dither { ditherSeed };
    OnePoleLP noiseFilter;

    ParamSmoother highCutSmoother, lowCutSmoother;
    double lastLowL = -1.0, lastLowR = -1.0, lastHighL = -1.0, lastHighR = -1.0;

    // Steps in a row that wrote only zeros, and how many make the longest
    // ring all zeros.
    size_t quietSteps = 0;
    size_t silenceLength = 0;
};
} // namespace stk

// The plate around one Lexicon, followed by a drive stage.
class R_724
{
public:
    explicit R_724 (stk::DSPContext* c);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void restart() noexcept;

    // Per frame: one channel plays as left = right and keeps the left result.
    void processFrame (double* frame, int32_t numChannels) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void setPreDelay (float ms);
    void setLowCut (float hz) noexcept { plate.lowCut = hz; }
    void setHighCut (float hz) noexcept { plate.highCut = hz; }
    void setTone (float t) noexcept;
    void setDiffusion (float a, float b) noexcept;
    void setDamping (float hz) { plate.setDamping (hz); }
    void setDrive (float y) { drive.setAmount (y); }
    void setSize (int32_t mode);
    void setAmount (float a) noexcept;

    float getAmount() const noexcept { return amount; }
    stk::Lexicon& getPlate() noexcept { return plate; }

private:
    stk::DSPContext* context;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    stk::Lexicon plate;
    R_731 drive;
    float amount = 0.0f;
};

// The kind-3 part of a DspUnit: two saturation stages on every sample, and the
// plate mixed in while the plate amount is above 0.
class ReverbPart
{
public:
    ReverbPart();

    void prepare (const juce::dsp::ProcessSpec& spec);

    // The plate amount 0..100, taken at the start of the next process call.
    void setAmount (float a) noexcept { requestedAmount = a; }
    float getAmount() const noexcept { return amount; }

    // In place; allocates nothing.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Clears the tail.
    void reset();

    // Back to the running state of a new part, before a new preparation by
    // the host (see Lexicon::restart); the settings stay.
    void restart() noexcept;

    R_724& getPlate() noexcept { return plate; }
    R_731& getSaturator (int i) noexcept { return saturators[(size_t) i]; }
    stk::DSPContext& getContext() noexcept { return context; }

private:
    void applyAmount() noexcept;

    stk::DSPContext context;
    float saturatorCutoff = 15.0f;
    float amount = 0.0f;
    bool amountApplied = false;
    float requestedAmount = 0.0f;
    std::array<R_731, 3> saturators { R_731 (&context), R_731 (&context), R_731 (&context) };
    R_724 plate { &context };
};
