/*
 * Runs a stereo plate reverb one sample at a time: each input passes a pre-delay, a low cut, a
 * high cut and four diffusing all-passes, then feeds a tank whose two halves feed each other, and
 * both outputs are summed from taps inside the tank. setup turns the reference lengths into
 * samples at the current rate and size, and derives the tap positions, filter losses and
 * coefficients from the same scale. process glides the two cuts and the decay, counts quiet steps
 * and lets the plate sleep once its tail has died away.
 */
#include "Lexicon.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // Reference lengths (at 29761 Hz) of the plate's lines.
    constexpr std::array<double, 4> inputLengths { 142, 107, 379, 277 };
    // Here and in the delays below, indices 0 and 1 form the left half of the tank, 2 and 3 the
    // right.
    constexpr std::array<double, 4> tankAllpassLengths { 672, 1800, 908, 2656 };
    constexpr std::array<double, 4> tankDelayLengths { 4453, 3720, 4217, 3163 };

    // A line long enough for its reference length (plus the modulation swing)
    // at the largest rate and size, within the inner-line limit.
    uint32_t capacityFor (double referenceLength, double swing)
    {
        const double scale = stk::Lexicon::largestRate / stk::Lexicon::referenceRate * stk::Lexicon::largestSize;
        // The scale comes to about 33.55, so 142 needs 4766 samples, while 4453 would need some
        // 149000 and is held to 44100.
        const double needed = std::ceil (referenceLength * scale + swing * scale) + 2.0;
        return (uint32_t) std::min (needed, (double) stk::Lexicon::innerLineLimit);
    }

    // The output taps: a tank delay or all-pass line, a reference length and a sign.
    struct Tap
    {
        bool allpass;
        int line;
        double length;
        double sign;
    };
    // Four of the seven left taps read the right half of the tank, and the right taps mirror this.
    constexpr std::array<Tap, 7> leftTaps { { { false, 2, 266, 1 }, { false, 2, 2974, 1 }, { true, 3, 1913, -1 },
                                               { false, 3, 1996, 1 }, { false, 0, 1990, -1 }, { true, 1, 187, -1 },
                                               { false, 1, 1066, -1 } } };
    constexpr std::array<Tap, 7> rightTaps { { { false, 0, 353, 1 }, { false, 0, 3327, 1 }, { true, 1, 1228, -1 },
                                                { false, 1, 2673, 1 }, { false, 2, 2111, -1 }, { true, 3, 335, -1 },
                                                { false, 3, 121, -1 } } };

    constexpr uint32_t preDelayCapacity = (uint32_t) (stk::Lexicon::maximumPreDelaySeconds * stk::Lexicon::largestRate) + 1;
}

namespace stk
{
Lexicon::Lexicon (DSPContext* c)
    : Effect (c),
      preDelayL (c, 0.0, preDelayCapacity),
      preDelayR (c, 0.0, preDelayCapacity),
      inputL { DelayL (c, 0.0, capacityFor (inputLengths[0], 0)), DelayL (c, 0.0, capacityFor (inputLengths[1], 0)),
               DelayL (c, 0.0, capacityFor (inputLengths[2], 0)), DelayL (c, 0.0, capacityFor (inputLengths[3], 0)) },
      inputR { DelayL (c, 0.0, capacityFor (inputLengths[0], 0)), DelayL (c, 0.0, capacityFor (inputLengths[1], 0)),
               DelayL (c, 0.0, capacityFor (inputLengths[2], 0)), DelayL (c, 0.0, capacityFor (inputLengths[3], 0)) },
      tankAllpass { DelayL (c, 0.0, capacityFor (tankAllpassLengths[0], 8)), DelayL (c, 0.0, capacityFor (tankAllpassLengths[1], 8)),
                    DelayL (c, 0.0, capacityFor (tankAllpassLengths[2], 8)), DelayL (c, 0.0, capacityFor (tankAllpassLengths[3], 8)) },
      tankDelay { DelayL (c, 0.0, capacityFor (tankDelayLengths[0], 0)), DelayL (c, 0.0, capacityFor (tankDelayLengths[1], 0)),
                  DelayL (c, 0.0, capacityFor (tankDelayLengths[2], 0)), DelayL (c, 0.0, capacityFor (tankDelayLengths[3], 0)) },
      lfo1 (c), lfo2 (c), lfo3 (c), lfo4 (c),
      highCutL (c), highCutR (c), lowCutL (c), lowCutR (c),
      dampingFilters { OnePoleLP (c), OnePoleLP (c) },
      noise (c, noiseSeed),
      noiseFilter (c)
{
    size_t n = 0;
    everyLine[n++] = &preDelayL;
    everyLine[n++] = &preDelayR;
    for (auto* group : { &inputL, &inputR, &tankAllpass, &tankDelay })
        for (auto& line : *group)
            everyLine[n++] = &line;

    setup (dividedRate());
    // Reads the rings through everyLine, so all its pointers have to be in place by now.
    updateSilenceLength();
    context->registerClient (this);
    // A corner of 1 kHz at the full sample rate, not the divided one: about 0.877 at 48 kHz.
    noiseFilter.coefficient = (float) std::exp (-6283.185307179586 / context->getSampleRate());
}

Lexicon::~Lexicon()
{
    context->unregisterClient (this);
}

size_t Lexicon::getMemorySize() const noexcept
{
    // Counts the samples held in the rings only, not the object itself.
    size_t frames = 0;
    for (const auto* line : everyLine)
        frames += line->getRingLength();
    return frames * sizeof (double);
}

float Lexicon::coefficientFor (double hz) const noexcept
{
    // At 48 kHz, 11000 Hz gives about 0.237; a higher cutoff gives a smaller coefficient.
    return (float) std::exp (-twoPi * (double) (float) hz / dividedRate());
}

void Lexicon::prepare (const juce::dsp::ProcessSpec& spec)
{
    decaySmoother.prepare (spec);
    decaySmoother.setTime ((double) 0.0001f);

    // The lines are already as long as they will ever need to be.
    for (auto* line : everyLine)
    {
        line->prepare (spec);
        line->smoothing = true;
    }

    highCutSmoother.prepare (spec);
    lowCutSmoother.prepare (spec);
}

void Lexicon::setup (double rate)
{
    // At 48 kHz and size 1 the scale is about 1.613, so the 142 line becomes 229 samples long and
    // the excursion 12.9. The swing of 8 reference samples is also what the tank all-passes'
    // capacities are reckoned with, so the two belong together.
    scale = rate / referenceRate * size;
    excursion = scale * 8.0;

    for (size_t i = 0; i < 4; ++i)
    {
        inputL[i].setTargetDelay (scale * inputLengths[i]);
        inputR[i].setTargetDelay (scale * inputLengths[i]);
        tankAllpass[i].setTargetDelay (scale * tankAllpassLengths[i]);
        tankDelay[i].setTargetDelay (scale * tankDelayLengths[i]);
    }

    lfo1.setFrequency (2.1);
    lfo2.setFrequency (1.97);
    lfo3.setFrequency (0.93);
    lfo4.setFrequency (1.3);

    // Each modulated line swings around the length it is meant to have at
    // this rate and size, not around wherever its glide happens to be, so the
    // tail does not depend on the rates the plate ran at before.
    for (size_t i = 0; i < 4; ++i)
        centres[i] = scale * tankAllpassLengths[i];

    for (size_t i = 0; i < leftTaps.size(); ++i)
    {
        // Taps sit on whole samples, with the fraction cut off: 266 becomes 429.02 and is read at
        // 429.
        leftTapDelays[i] = (uint32_t) (scale * leftTaps[i].length);
        rightTapDelays[i] = (uint32_t) (scale * rightTaps[i].length);
    }

    // The losses depend on the new scale and the coefficients on the losses, hence this order at
    // the end.
    prepareMatch();
    updateCoefficients();
}

// At the full rate the lines read along a straight line: a damping filter
// takes the loss of the four tank lines after it, a high cut that of the
// four diffusers.
void Lexicon::prepareMatch() noexcept
{
    match.prepare (dividedRate(), tankDivisor);
    // scale belongs to the divided rate; multiplied by the divisor it gives the lengths in samples
    // at the full rate, whose fractions decide the loss. A whole-sample length loses nothing, a
    // half-sample fraction the most.
    const double full = scale * tankDivisor;
    auto spread = [full] (double length) { return OnePoleMatch::spreadOf (full * length); };
    const auto swept = OnePoleMatch::sweptSpread;
    inputLoss = match.lossThrough (std::array { spread (inputLengths[0]), spread (inputLengths[1]),
                                                spread (inputLengths[2]), spread (inputLengths[3]) });
    // Each filter answers for the lines between it and the other one around the loop. After filter
    // 0 come all-pass 1, delay 1, all-pass 2 and delay 2; after filter 1 come all-pass 3, delay 3,
    // all-pass 0 and delay 0. The all-passes are modulated, so they count with the average spread.
    dampingLoss[0] = match.lossThrough (std::array { swept, spread (tankDelayLengths[1]), swept, spread (tankDelayLengths[2]) });
    dampingLoss[1] = match.lossThrough (std::array { swept, spread (tankDelayLengths[3]), swept, spread (tankDelayLengths[0]) });
}

void Lexicon::setLowpass (OnePoleLP& f, double hz, const OnePoleMatch::Loss& after) noexcept
{
    if (isMatched())
    {
        const auto m = match.lowpass ((double) (float) hz, after);
        f.coefficient = m.pole;
        f.zero = m.zero;
    }
    else
    {
        // The zero is left alone, since the plain process step does not read it.
        f.coefficient = coefficientFor (hz);
    }
}

void Lexicon::setHighpass (OnePoleHP& f, double& gain, double hz) noexcept
{
    f.coefficient = coefficientFor (hz);
    gain = isMatched() ? match.highpassGain ((double) (float) hz, f.coefficient) : 1.0;
}

void Lexicon::updateCoefficients() noexcept
{
    for (size_t i = 0; i < 2; ++i)
        setLowpass (dampingFilters[i], damping, dampingLoss[i]);
    setLowpass (highCutL, highCut, inputLoss);
    setLowpass (highCutR, highCut, inputLoss);
    setHighpass (lowCutL, lowCutGainL, lowCut);
    setHighpass (lowCutR, lowCutGainR, lowCut);
    // The cuts were just set for their target frequencies, not for where the glides stand. No
    // glided frequency equals -1, so the next step computes all four again from the smoothed
    // values.
    lastLowL = lastLowR = lastHighL = lastHighR = -1.0;
}

void Lexicon::onSampleRateChanged (double, double)
{
    setup (dividedRate());
}

void Lexicon::setTankDivisor (int32_t divisor) noexcept
{
    // Anything below 2, including zero and negative values, counts as the full rate. Line lengths
    // and taps are not touched here; they keep the scale of the last setup.
    tankDivisor = divisor > 1 ? divisor : 1;
    for (auto* group : { &inputL, &inputR, &tankAllpass, &tankDelay })
        for (auto& line : *group)
            line.allpassInterpolation = isMatched();
    for (auto* f : { &highCutL, &highCutR, &dampingFilters[0], &dampingFilters[1] })
        f->zero = 0.0f;
    prepareMatch();
    updateCoefficients();
}

void Lexicon::setPreDelay (double seconds)
{
    preDelaySeconds = seconds;
    const double samples = dividedRate() * seconds;
    preDelayL.setTargetDelay (samples);
    preDelayR.setTargetDelay (samples);
}

void Lexicon::setDamping (float hz)
{
    // Damping does not glide, unlike the two cuts: the new coefficients apply from the next step.
    damping = hz;
    for (size_t i = 0; i < 2; ++i)
        setLowpass (dampingFilters[i], damping, dampingLoss[i]);
}

void Lexicon::setSize (double newSize)
{
    // Changes of up to 0.01 are ignored, sparing a full setup. The comparison is with the last
    // size accepted, so small moves add up: from 1.0, a call with 1.005 does nothing, but a
    // following 1.012 is taken.
    if (std::abs (size - newSize) > 0.01)
    {
        size = newSize;
        setup (dividedRate());
    }
}

void Lexicon::clearTail() noexcept
{
    for (auto* line : everyLine)
        line->clear();
    for (auto* f : { &highCutL, &highCutR, &dampingFilters[0], &dampingFilters[1], &noiseFilter })
    {
        f->state = 0.0f;
        f->lastInput = 0.0;
    }
    lowCutL.state = lowCutR.state = 0.0f;
    lastOutput.fill (0.0);
    // With everything empty, the wait for a quiet ring is already over, so the next silent stereo
    // step can put the plate to sleep. Modulators, smoothers and generators keep their positions.
    quietSteps = silenceLength;
}

void Lexicon::restart() noexcept
{
    for (auto* line : everyLine)
        line->restart();
    for (auto* lfo : { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->reset();
    noise.seed (noiseSeed);
    dither.seed (ditherSeed);
    for (auto* smoother : { &decaySmoother, &highCutSmoother, &lowCutSmoother })
        smoother->setCurrent (0.0);

    clearTail();
    // Has to follow clearTail, which sets this count to its full length; a new plate starts from
    // zero.
    quietSteps = 0;
    silentSteps = 0;
    asleep = false;

    // As a new plate, the lines take this rate's lengths at once.
    setup (dividedRate());
}

// Parameter glide (each smoother advances twice per sample); the
// coefficients are only recomputed when their frequency moved.
void Lexicon::glideCoefficients() noexcept
{
    auto glide = [] (ParamSmoother& smoother, double target, double& last)
    {
        // Left and right share one smoother per cut, which is why it advances twice per sample:
        // the right side is always half a sample's pair further along the glide. Once the glide
        // has settled the value repeats exactly and the exponentials are skipped.
        const double f = smoother.next (target);
        const bool moved = f != last;
        last = f;
        return moved;
    };
    if (glide (lowCutSmoother, lowCut, lastLowL))
        setHighpass (lowCutL, lowCutGainL, lastLowL);
    if (glide (lowCutSmoother, lowCut, lastLowR))
        setHighpass (lowCutR, lowCutGainR, lastLowR);
    if (glide (highCutSmoother, highCut, lastHighL))
        setLowpass (highCutL, lastHighL, inputLoss);
    if (glide (highCutSmoother, highCut, lastHighR))
        setLowpass (highCutR, lastHighR, inputLoss);
}

// A tiny dither that follows the input's low end.
double Lexicon::addDither (double inL) noexcept
{
    noiseFilter.process ((float) inL);
    // False only for NaN, in which case no dither is added.
    if (size == size)
    {
        double n;
        if (size < 1.0)
            n = (2.0 * dither.next() / 32768.0 - 1.0) * 3.1622776601683795e-05;
        else if (size == 1.0)
            n = (2.0 * dither.next() / 32768.0 - 1.0) * 1.0e-4;
        else
            n = noise.process() * 3.1622776601683795e-04;
        // The lower bound turns the negative half of the noise into zero. At size 1 a draw of 8192
        // gives -0.00005 and is clamped to 0, while 24576 gives 0.00005 and passes.
        n = std::clamp (n, 0.0, 0.031622776601683791);
        inL += (double) noiseFilter.state * n * noiseGain;
    }
    return inL;
}

void Lexicon::updateSilenceLength() noexcept
{
    size_t longest = 0;
    for (const auto* line : everyLine)
        longest = std::max (longest, line->getRingLength());
    // A step's writes are zeros when it and the step before wrote zeros.
    silenceLength = longest + 2;
}

// After a step: the inputs are zero and every line's output and every
// filter state lies below the sleep level.
bool Lexicon::heldNothingAudible (double inL, double inR) const noexcept
{
    // inL already carries the dither here, so a step counts as quiet only if the dither added
    // nothing either.
    if (inL != 0.0 || inR != 0.0)
        return false;
    for (const auto* f : { &highCutL, &highCutR, &dampingFilters[0], &dampingFilters[1], &noiseFilter })
        if (std::abs (f->state) >= (float) sleepLevel)
            return false;
    if (std::abs (lowCutL.state) >= (float) sleepLevel || std::abs (lowCutR.state) >= (float) sleepLevel)
        return false;
    // A last output shows just one point of a ring. Sound further back is caught because process
    // asks for an unbroken run of quiet steps as long as the longest ring before it sleeps.
    for (const auto* line : everyLine)
        if (std::abs (line->getLastOutput()) >= sleepLevel)
            return false;
    return true;
}

// Whatever changed while asleep (rate, size, tone) is taken at once: the
// lines are empty, nothing would be heard of a glide.
void Lexicon::wake() noexcept
{
    asleep = false;
    quietSteps = 0;
    for (auto* line : everyLine)
        line->settle();
    // The last frequencies stay as they are: glideCoefficients runs later in the same step and
    // recomputes whatever cut differs from them.
    decaySmoother.setCurrent (decay);
    highCutSmoother.setCurrent (highCut);
    lowCutSmoother.setCurrent (lowCut);
}

double Lexicon::process (double inL, double inR, bool stereo) noexcept
{
    if (asleep)
    {
        // lastOutput needs no writing, as clearTail zeroed it before the plate fell asleep. A mono
        // call may stay asleep too, though only a stereo one can begin the sleep.
        if (inL == 0.0 && inR == 0.0)
        {
            ++silentSteps;
            return 0.0;
        }
        wake();
    }
    else if (stereo && skipSilence && quietSteps >= silenceLength && inL == 0.0 && inR == 0.0)
    {
        // What is left lies below the sleep level: cut it and sleep.
        clearTail();
        asleep = true;
        ++silentSteps;
        return 0.0;
    }

    // 1. Parameter glide.
    glideCoefficients();
    const double d = (float) decaySmoother.next (decay);

    // 2. Dither.
    inL = addDither (inL);

    // 3., 4. Input diffusion.
    auto diffuse = [this] (DelayL& preDelay, OnePoleHP& low, double lowGain, OnePoleLP& high,
                           std::array<DelayL, 4>& lines, const std::array<double, 4>& diffusion, double in)
    {
        // The right side's pre-delay, filters and diffusers go through here only in stereo; in
        // mono the left result feeds both halves of the tank.
        const double p = preDelay.process (in);
        double x = lowpass (high, low.process (p) * lowGain);
        for (size_t i = 0; i < 4; ++i)
            x = (float) allpass (lines[i], diffusion[i], x);
        return x;
    };
    const double xL = diffuse (preDelayL, lowCutL, lowCutGainL, highCutL, inputL, diffusionL, inL);
    const double xR = stereo ? diffuse (preDelayR, lowCutR, lowCutGainR, highCutR, inputR, diffusionR, inR) : xL;

    // 5. Left tank.
    const double e1 = (float) (d * tankDelay[3].getLastOutput() + xR);
    tankAllpass[0].setTargetDelay ((double) (float) (lfo1.process() * excursion) + centres[0]);
    const double m1 = lowpass (dampingFilters[0], tankDelay[0].process (allpass (tankAllpass[0], decayDiffusion1, e1)));
    tankAllpass[1].setTargetDelay ((double) (float) (lfo3.process() * excursion) + centres[1]);
    const double tL = tankDelay[1].process (allpass (tankAllpass[1], decayDiffusion2, d * m1));

    // 6. Right tank.
    const double e2 = (float) (d * tL + xL);
    tankAllpass[2].setTargetDelay ((double) (float) (lfo2.process() * excursion) + centres[2]);
    const double m2 = lowpass (dampingFilters[1], tankDelay[2].process (allpass (tankAllpass[2], decayDiffusion1, e2)));
    tankAllpass[3].setTargetDelay ((double) (float) (lfo4.process() * excursion) + centres[3]);
    tankDelay[3].process (allpass (tankAllpass[3], decayDiffusion2, d * m2));

    // 7. Taps, each weighted 0.6, summed in float.
    auto sumTaps = [this] (const std::array<Tap, 7>& taps, const std::array<uint32_t, 7>& delays)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < taps.size(); ++i)
        {
            const auto& t = taps[i];
            const DelayL& line = t.allpass ? tankAllpass[(size_t) t.line] : tankDelay[(size_t) t.line];
            // Both halves have advanced by now, so all the taps see the same step. The sum is
            // rounded to float after every addition, which makes the order of the taps part of the
            // result.
            sum = (float) (sum + t.sign * 0.6 * line.readTap (delays[i]));
        }
        return sum;
    };
    const float wetL = sumTaps (leftTaps, leftTapDelays);
    const float wetR = sumTaps (rightTaps, rightTapDelays);

    // 8. Output.
    const double dry = (float) (1.0 - effectMix);
    // The dry part on the left includes the dither. Only this side is returned; the caller finds
    // the right one in lastOutput[1].
    const double outL = (double) wetL * effectMix + dry * inL;
    const double outR = (double) wetR * effectMix + dry * (stereo ? inR : inL);
    lastOutput[0] = outL;
    lastOutput[1] = outR;

    // A mono step leaves the right lines as they were.
    if (stereo && heldNothingAudible (inL, inR))
        quietSteps = std::min (quietSteps + 1, silenceLength);
    else
        quietSteps = 0;
    return outL;
}
} // namespace stk
