#pragma once

#include "OnePoleHP.h"
#include "OnePoleLP.h"
#include "OnePoleMatch.h"
#include "ParamSmoother.h"
#include "Random15.h"
#include "DelayL.h"
#include "Effect.h"
#include "Noise.h"
#include "SineWave.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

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

    // The plate runs at its rate over the divisor (1, 2 or 4) and sounds as
    // it did at the full rate: its diffusers' and tank's lines read between
    // samples through an all-pass (a straight line dulls the highs at a low
    // rate), and its tone and damping filters take the magnitude they have at
    // the full rate.
    void setTankDivisor (int32_t divisor) noexcept;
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

    // A plate fed only zeros for longer than its longest line while every
    // line and filter state stayed below -150 dBFS holds nothing audible: it
    // clears its tail and sleeps. Asleep, a zero input takes no work at all
    // (the modulators, glides and dither wait where they are); the first
    // sound wakes it. Off, every step runs in full (for the tests that
    // compare both).
    static constexpr double sleepLevel = 3.1622776601683795e-08;
    bool skipSilence = true;
    long long silentSteps = 0;   // steps taken asleep
    bool isAsleep() const noexcept { return asleep; }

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
    void prepareMatch() noexcept;
    void setLowpass (OnePoleLP& f, double hz, const OnePoleMatch::Loss& after) noexcept;
    void setHighpass (OnePoleHP& f, double& gain, double hz) noexcept;
    double lowpass (OnePoleLP& f, double x) noexcept { return isMatched() ? f.processWithZero (x) : f.process (x); }

    void glideCoefficients() noexcept;
    double addDither (double inL) noexcept;
    bool heldNothingAudible (double inL, double inR) const noexcept;
    void wake() noexcept;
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
    double lowCutGainL = 1.0, lowCutGainR = 1.0;   // after the low cut, 1 unless matched
    std::array<OnePoleLP, 2> dampingFilters;
    ParamSmoother decaySmoother;

    static constexpr uint32_t noiseSeed = 0x7E57u, ditherSeed = 0x51A7E5u;
    Noise noise;
    Random15 dither { ditherSeed };
    OnePoleLP noiseFilter;

    ParamSmoother highCutSmoother, lowCutSmoother;

    int32_t tankDivisor = 1;
    // Below the full rate, the filters take their matched form.
    bool isMatched() const noexcept { return tankDivisor > 1; }
    OnePoleMatch match;
    // What the lines after the high cuts and after each damping filter take
    // off at the full rate.
    OnePoleMatch::Loss inputLoss;
    std::array<OnePoleMatch::Loss, 2> dampingLoss;
    double lastLowL = -1.0, lastLowR = -1.0, lastHighL = -1.0, lastHighR = -1.0;

    // Steps in a row whose input was zero and whose lines and filters held
    // nothing above the sleep level, and how many of them pass through the
    // longest ring.
    size_t quietSteps = 0;
    size_t silenceLength = 0;
    bool asleep = false;
};
} // namespace stk
