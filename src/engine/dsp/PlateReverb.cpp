#include "PlateReverb.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // 10^0.2 as a float.
    constexpr float gainPlus4dB = 1.5848932f;

    // The sine fold's DC-filter cutoff: one value shared by every stage of
    // the process, last set by a prepare.
    std::atomic<float> saturatorCutoffHz { 3.0f };

    float foldSine (float x) noexcept
    {
        const float f1 = std::sin (x);
        const float f2 = std::sin (std::abs (std::pow (f1, 8.0f)) + f1 - 0.1f);
        const float f3 = std::sin (std::abs (std::pow (f2, 4.0f)) + f2 - 0.1f);
        return std::abs (f3 * f3) + f3 - 0.1f;
    }

    // Reference lengths (at 29761 Hz) of the plate's lines.
    constexpr std::array<double, 4> inputLengths { 142, 107, 379, 277 };
    constexpr std::array<double, 4> tankAllpassLengths { 672, 1800, 908, 2656 };
    constexpr std::array<double, 4> tankDelayLengths { 4453, 3720, 4217, 3163 };

    // A line long enough for its reference length (plus the modulation swing)
    // at the largest rate and size, within the inner-line limit.
    uint32_t capacityFor (double referenceLength, double swing)
    {
        const double scale = stk::Lexicon::largestRate / stk::Lexicon::referenceRate * stk::Lexicon::largestSize;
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
    constexpr std::array<Tap, 7> leftTaps { { { false, 2, 266, 1 }, { false, 2, 2974, 1 }, { true, 3, 1913, -1 },
                                               { false, 3, 1996, 1 }, { false, 0, 1990, -1 }, { true, 1, 187, -1 },
                                               { false, 1, 1066, -1 } } };
    constexpr std::array<Tap, 7> rightTaps { { { false, 0, 353, 1 }, { false, 0, 3327, 1 }, { true, 1, 1228, -1 },
                                                { false, 1, 2673, 1 }, { false, 2, 2111, -1 }, { true, 3, 335, -1 },
                                                { false, 3, 121, -1 } } };

    constexpr uint32_t preDelayCapacity = (uint32_t) (stk::Lexicon::maximumPreDelaySeconds * stk::Lexicon::largestRate) + 1;
}

//==============================================================================
R_731::R_731 (stk::DSPContext* c) : context (c), dcFilters { OnePoleLP (c), OnePoleLP (c) }
{
    // The sine fold starts without a step: its DC filters hold its output for silence.
    for (auto& f : dcFilters)
        f.state = foldSine (0.0f);
    for (auto& s : amountSmoothers)
        s.setCurrentAndTargetValue (0.0);
}

void R_731::restart() noexcept
{
    for (auto& f : dcFilters)
        f.state = foldSine (0.0f);
}

void R_731::updateDcCoefficients() noexcept
{
    const double rate = context->getDividedRate();
    for (auto& f : dcFilters)
        f.coefficient = (float) std::exp (-twoPi * (double) saturatorCutoffHz.load (std::memory_order_relaxed) / rate);
}

void R_731::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (int32_t) spec.sampleRate;
    updateDcCoefficients();
    for (auto& s : amountSmoothers)
    {
        s.reset ((int) std::floor ((double) sampleRate * 0.05));
        s.setCurrentAndTargetValue (0.0);
    }
}

void R_731::setAmount (float y)
{
    if (y > 0.0001f)
    {
        active = true;
        amount = std::min (1.0f, y);
    }
    else
    {
        active = false;
        amount = 0.0f;
    }
    for (auto& s : amountSmoothers)
        s.setTargetValue ((double) amount);
}

void R_731::setShaper (int32_t type)
{
    if (type == shaperType)
        return;
    shaperType = type;
    if (type == sineFold)
        sineFoldSelected = true;
    else if (type == softClip)
        sineFoldSelected = false;
}

void R_731::setCutoff (float hz)
{
    saturatorCutoffHz.store (hz, std::memory_order_relaxed);
    updateDcCoefficients();
}

float R_731::foldAndFilter (float x, int32_t channel) noexcept
{
    const float f = foldSine (x);
    auto& dc = dcFilters[(size_t) channel];
    dc.process (f);
    return (f - dc.state) * gainPlus4dB;
}

//==============================================================================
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
    updateSilenceLength();
    context->registerClient (this);
    noiseFilter.coefficient = (float) std::exp (-6283.185307179586 / context->getSampleRate());
}

Lexicon::~Lexicon()
{
    context->unregisterClient (this);
}

size_t Lexicon::getMemorySize() const noexcept
{
    size_t frames = 0;
    for (const auto* line : everyLine)
        frames += line->getRingLength();
    return frames * sizeof (double);
}

float Lexicon::coefficientFor (double hz) const noexcept
{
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
        leftTapDelays[i] = (uint32_t) (scale * leftTaps[i].length);
        rightTapDelays[i] = (uint32_t) (scale * rightTaps[i].length);
    }

    updateCoefficients();
}

void Lexicon::updateCoefficients() noexcept
{
    for (auto& f : dampingFilters)
        f.coefficient = coefficientFor (damping);
    highCutL.coefficient = highCutR.coefficient = coefficientFor (highCut);
    lowCutL.coefficient = lowCutR.coefficient = coefficientFor (lowCut);
    lastLowL = lastLowR = lastHighL = lastHighR = -1.0;
}

void Lexicon::onSampleRateChanged (double, double)
{
    setup (dividedRate());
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
    damping = hz;
    for (auto& f : dampingFilters)
        f.coefficient = coefficientFor (damping);
}

void Lexicon::setSize (double newSize)
{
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
        f->state = 0.0f;
    lowCutL.state = lowCutR.state = 0.0f;
    lastOutput.fill (0.0);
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
    quietSteps = 0;
    silentSteps = 0;

    // As a new plate, the lines take this rate's lengths at once.
    setup (dividedRate());
}

// Parameter glide (each smoother advances twice per sample); the
// coefficients are only recomputed when their frequency moved.
void Lexicon::glideCoefficients() noexcept
{
    auto glide = [this] (ParamSmoother& smoother, double target, double& last, float& coefficient)
    {
        const double f = smoother.next (target);
        if (f != last)
        {
            last = f;
            coefficient = coefficientFor (f);
        }
    };
    glide (lowCutSmoother, lowCut, lastLowL, lowCutL.coefficient);
    glide (lowCutSmoother, lowCut, lastLowR, lowCutR.coefficient);
    glide (highCutSmoother, highCut, lastHighL, highCutL.coefficient);
    glide (highCutSmoother, highCut, lastHighR, highCutR.coefficient);
}

// A tiny dither that follows the input's low end.
double Lexicon::addDither (double inL) noexcept
{
    noiseFilter.process ((float) inL);
    if (size == size)
    {
        double n;
        if (size < 1.0)
            n = (2.0 * dither.next() / 32768.0 - 1.0) * 3.1622776601683795e-05;
        else if (size == 1.0)
            n = (2.0 * dither.next() / 32768.0 - 1.0) * 1.0e-4;
        else
            n = noise.process() * 3.1622776601683795e-04;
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

// After a step: the inputs, every line's output and every filter state are
// zero, so everything this step wrote was zero (given the step before was
// such a step too).
bool Lexicon::heldOnlyZeros (double inL, double inR) const noexcept
{
    if (inL != 0.0 || inR != 0.0)
        return false;
    for (const auto* f : { &highCutL, &highCutR, &dampingFilters[0], &dampingFilters[1], &noiseFilter })
        if (f->state != 0.0f)
            return false;
    if (lowCutL.state != 0.0f || lowCutR.state != 0.0f)
        return false;
    for (const auto* line : everyLine)
        if (line->getLastOutput() != 0.0)
            return false;
    return true;
}

// Every ring and filter state is zero and so is the input: every signal
// inside is a zero, the taps sum to +0, and only what keeps a state of its
// own moves on (glides, dither, modulators, line positions).
double Lexicon::processSilence (double inL, double inR) noexcept
{
    ++silentSteps;
    glideCoefficients();
    decaySmoother.next (decay);
    inL = addDither (inL);

    for (auto* line : { &preDelayL, &preDelayR })
        line->advanceSilent();
    for (auto* group : { &inputL, &inputR })
        for (auto& line : *group)
            line.advanceSilent();

    // The tank's modulators by all-pass line, as in the full step.
    SineWave* const modulators[4] = { &lfo1, &lfo3, &lfo2, &lfo4 };
    for (size_t i = 0; i < 4; ++i)
    {
        tankAllpass[i].setTargetDelay ((double) (float) (modulators[i]->process() * excursion) + centres[i]);
        tankAllpass[i].advanceSilent();
        tankDelay[i].advanceSilent();
    }

    const double wet = (double) 0.0f;
    const double dry = (float) (1.0 - effectMix);
    lastOutput[0] = wet * effectMix + dry * inL;
    lastOutput[1] = wet * effectMix + dry * inR;
    return lastOutput[0];
}

double Lexicon::process (double inL, double inR, bool stereo) noexcept
{
    if (stereo && skipSilence && quietSteps >= silenceLength && inL == 0.0 && inR == 0.0)
        return processSilence (inL, inR);

    // 1. Parameter glide.
    glideCoefficients();
    const double d = (float) decaySmoother.next (decay);

    // 2. Dither.
    inL = addDither (inL);

    // 3., 4. Input diffusion.
    auto diffuse = [this] (DelayL& preDelay, OnePoleHP& low, OnePoleLP& high, std::array<DelayL, 4>& lines,
                           const std::array<double, 4>& diffusion, double in)
    {
        const double p = preDelay.process (in);
        double x = high.process (low.process (p));
        for (size_t i = 0; i < 4; ++i)
            x = (float) allpass (lines[i], diffusion[i], x);
        return x;
    };
    const double xL = diffuse (preDelayL, lowCutL, highCutL, inputL, diffusionL, inL);
    const double xR = stereo ? diffuse (preDelayR, lowCutR, highCutR, inputR, diffusionR, inR) : xL;

    // 5. Left tank.
    const double e1 = (float) (d * tankDelay[3].getLastOutput() + xR);
    tankAllpass[0].setTargetDelay ((double) (float) (lfo1.process() * excursion) + centres[0]);
    const double m1 = dampingFilters[0].process (tankDelay[0].process (allpass (tankAllpass[0], decayDiffusion1, e1)));
    tankAllpass[1].setTargetDelay ((double) (float) (lfo3.process() * excursion) + centres[1]);
    const double tL = tankDelay[1].process (allpass (tankAllpass[1], decayDiffusion2, d * m1));

    // 6. Right tank.
    const double e2 = (float) (d * tL + xL);
    tankAllpass[2].setTargetDelay ((double) (float) (lfo2.process() * excursion) + centres[2]);
    const double m2 = dampingFilters[1].process (tankDelay[2].process (allpass (tankAllpass[2], decayDiffusion1, e2)));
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
            sum = (float) (sum + t.sign * 0.6 * line.readTap (delays[i]));
        }
        return sum;
    };
    const float wetL = sumTaps (leftTaps, leftTapDelays);
    const float wetR = sumTaps (rightTaps, rightTapDelays);

    // 8. Output.
    const double dry = (float) (1.0 - effectMix);
    const double outL = (double) wetL * effectMix + dry * inL;
    const double outR = (double) wetR * effectMix + dry * (stereo ? inR : inL);
    lastOutput[0] = outL;
    lastOutput[1] = outR;

    // A mono step leaves the right lines as they were.
    if (stereo && heldOnlyZeros (inL, inR))
        quietSteps = std::min (quietSteps + 1, silenceLength);
    else
        quietSteps = 0;
    return outL;
}
} // namespace stk

//==============================================================================
R_724::R_724 (stk::DSPContext* c) : context (c), plate (c), drive (c)
{
    plate.setEffectMix (1.0);
}

void R_724::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    drive.setShaper (R_731::softClip);
    plate.prepare (s);
}

void R_724::restart() noexcept
{
    plate.restart();
    drive.restart();
}

void R_724::setPreDelay (float ms)
{
    plate.setPreDelay ((double) ms / 1000.0);
}

void R_724::setTone (float t) noexcept
{
    plate.lowCut = (float) (t * 800.0f + 20.0f);
    plate.highCut = (float) (5000.0f - t * 3000.0f);
}

void R_724::setDiffusion (float a, float b) noexcept
{
    plate.decayDiffusion1 = a / 100.0f * 0.9f;
    plate.decayDiffusion2 = b / 100.0f * 0.9f;
}

void R_724::setSize (int32_t mode)
{
    const float size = mode == 1 ? 1.0f : (mode == 2 ? 1.3f : 0.3f);
    plate.setSize ((double) size);
}

void R_724::setAmount (float a) noexcept
{
    const float v = a >= 1.0f ? a / 100.0f : a * 0.995f + 0.05f;
    plate.decay = (double) v * 0.95;
    amount = v;
}

void R_724::processFrame (double* frame, int32_t numChannels) noexcept
{
    if (numChannels == 1)
    {
        frame[0] = plate.process (frame[0], frame[0], true);
    }
    else if (numChannels >= 2)
    {
        frame[0] = plate.process (frame[0], frame[1], true);
        frame[1] = plate.getLastOutput (1);
    }
    for (int32_t ch = 0; ch < numChannels; ++ch)
        drive.process (frame[ch], ch);
}

void R_724::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 8);
    double frame[8];
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = buffer.getSample (ch, i);
        processFrame (frame, channels);
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, frame[ch]);
    }
}

//==============================================================================
ReverbPart::ReverbPart() = default;

void ReverbPart::prepare (const juce::dsp::ProcessSpec& spec)
{
    context.setSampleRate (spec.sampleRate);

    for (auto& s : saturators)
    {
        s.prepare (spec);
        s.setShaper (R_731::softClip);
        s.setCutoff (saturatorCutoff);
        s.setAmount (0.0f);
    }
    saturators[0].setAmount (0.29f);
    saturators[1].setAmount (0.0f);
    saturators[1].setAmount (0.29f);

    plate.prepare (spec);
    plate.setPreDelay (0.0f);
    plate.setLowCut (160.0f);
    plate.setHighCut (10000.0f);
    plate.setTone (0.64f);
    plate.setDiffusion (70.0f, 65.0f);
    plate.setDamping (6000.0f);
    plate.setDrive (0.0f);
    plate.setSize (0);
    applyAmount();
}

void ReverbPart::applyAmount() noexcept
{
    const float a = requestedAmount;
    if (a != amount || ! amountApplied)
    {
        amount = a;
        amountApplied = true;
        plate.setAmount (a);
    }
}

void ReverbPart::reset()
{
    plate.getPlate().clearTail();
}

void ReverbPart::restart() noexcept
{
    for (auto& s : saturators)
        s.restart();
    plate.restart();
}

void ReverbPart::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyAmount();

    constexpr int maxChannels = 8;
    const int channels = std::min (buffer.getNumChannels(), maxChannels);
    const int n = buffer.getNumSamples();
    if (channels <= 0 || n <= 0)
        return;

    double* data[maxChannels] {};
    for (int ch = 0; ch < channels; ++ch)
        data[ch] = buffer.getWritePointer (ch);

    const double down = (double) 0.0630957f, up = (double) 15.848932f, makeUp = (double) 1.1885022f;
    const bool mixPlate = amount > 0.0f;
    const int saturatorOrder[3] = { 2, 0, 1 };

    // Frame by frame: the stages keep their state per channel, so this is
    // the same as running each stage over the whole block in turn, without
    // a copy of the block.
    double dryFrame[maxChannels], wetFrame[maxChannels];
    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            double s = data[ch][i] * down;
            for (int k : saturatorOrder)
                saturators[(size_t) k].process (s, ch);
            dryFrame[ch] = s * up;
            wetFrame[ch] = dryFrame[ch];
        }

        plate.processFrame (wetFrame, channels);

        for (int ch = 0; ch < channels; ++ch)
            data[ch][i] = mixPlate ? (wetFrame[ch] * 0.18 + dryFrame[ch] * 0.82) * makeUp : dryFrame[ch];
    }
}
