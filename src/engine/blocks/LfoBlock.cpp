#include "LfoBlock.h"
#include "EngineRandom.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

namespace
{
    constexpr double semitoneRatio = 1.0594631433486938;
    constexpr float minRate = 1e-5f;
    constexpr float maxModulatedRate = 50.0f;
}

LfoBlock::LfoBlock() noexcept
{
    randomStart = EngineRandom::nextLfoStart();
    randomX = randomStart;

    for (int32_t i = 0; i < 11; ++i)
    {
        outputs[i].record.kind = PortRecord::perBlock;
        outputs[i].record.polarity = PortRecord::bipolar;
    }
    for (auto* in : { &depthInput, &rateInput, &widthInput, &triggerInput, &gateInput })
        in->clear (&silent.record);
}

int32_t LfoBlock::allocate (float rate_, const SharedTable* table, int32_t size) noexcept
{
    blockSize = std::clamp (size, 1, engineBlockSize);

    if (table != nullptr && table->data != nullptr)
    {
        tableSize = table->size;
        tableMask = table->mask;
        sineTable = table->data;
    }

    randomHeld = 0.0f;
    detune = 1.0f;
    mainSmooth = 0.0f;
    depthMod = rateMod = widthMod = 0.0f;
    depthNow = depthBase = 1.0f;
    rateParam = 0.2f;
    freeRate = rate = 0.1f;
    period = 1.0f / rate;
    width = widthNow = 0.5f;
    dirty = 1;
    bpm = 120.0f;
    syncMultiplier = 1.0;
    sync = 0;
    for (auto& u : uses)
        u = 0;
    sineOn = rampOn = squareOn = sawOn = triOn = randomOn = 0;
    sawPolarity = 1.0f;
    sinePhase = (float) (8192.0 * randomStart * 0.25);
    ramp = randomStart;
    tri = 0.0;
    rising = 0;
    squareLevel = 1.0f;
    slopesPending = 0;
    delayMs = 0.0f;
    fadeMs = 0.01f;
    fade = 1.0f;
    gateOn = fadeCount = snap = 0;
    activity = {};
    wasActive = 0;

    for (auto& out : outputs)
        out.clear();
    for (auto* in : { &depthInput, &rateInput, &widthInput, &triggerInput, &gateInput })
        in->clear (&silent.record);

    setSampleRate (rate_);
    computeSlopes();
    return 0;
}

void LfoBlock::setSampleRate (float sr) noexcept
{
    sampleRate = sr > 0.0f ? sr : 44100.0f;
    samplesPerMs = sampleRate * 0.001f;
    sampleTime = 1.0f / sampleRate;
    depthCoef = (float) (1.0 - std::exp (-(double) blockSize / (8.0 * samplesPerMs)));
    mainCoef = (float) (1.0 - std::exp (-1.0 / (8.0 * samplesPerMs)));
    double decay = 1.0;
    for (auto& d : mainDecay)
    {
        decay *= 1.0 - (double) mainCoef;
        d = (float) decay;
    }
    delayBlocks = (int32_t) (samplesPerMs * delayMs / (float) blockSize);
    fadeCoef = (float) (1.0 - std::exp (-(double) blockSize / ((double) samplesPerMs * fadeMs)));
}

void LfoBlock::free() noexcept {}

void LfoBlock::setRate (float r, double multiplier) noexcept
{
    rateParam = r;
    syncMultiplier = multiplier;
    freeRate = std::max (minRate, detune * r * 0.5f);
    dirty = 1;
}

void LfoBlock::setSync (int32_t on, float tempo) noexcept
{
    sync = on;
    bpm = tempo;
    dirty = 1;
}

void LfoBlock::setDelay (float delay, float fadeTime) noexcept
{
    delayMs = std::max (0.0f, delay);
    fadeMs = std::max (0.01f, fadeTime);
    setSampleRate (sampleRate);
}

void LfoBlock::setDepth (float depth) noexcept { depthBase = depth; }

void LfoBlock::setWidth (float w) noexcept
{
    width = std::clamp (w, 0.01f, 0.99f);
    dirty = 1;
    slopesPending = 1;
}

void LfoBlock::setWaves (int32_t sine, int32_t triangle, int32_t sawDown, int32_t sawUp, int32_t square, int32_t random) noexcept
{
    if (uses[sineUses] == 0) sineOn = sine;
    if (uses[triUses] == 0) triOn = triangle;
    if (uses[squareUses] == 0) squareOn = square;
    if (uses[randomUses] == 0) randomOn = random;
    if (uses[sawUses] == 0)
    {
        sawOn = (sawDown != 0 || sawUp != 0) ? 1 : 0;
        sawPolarity = sawDown != 0 ? 1.0f : -1.0f;
    }
    rampOn = (triOn != 0 || sawOn != 0 || squareOn != 0 || randomOn != 0) ? 1 : 0;
}

void LfoBlock::setDetune (float amount) noexcept
{
    detune = 1.0f - amount * (float) randomStart * 0.2f;
    freeRate = std::max (minRate, rateParam * 0.5f * detune);
    dirty = 1;
}

ModInput* LfoBlock::input (int32_t port) noexcept
{
    switch (port)
    {
        case rateIn:    return &rateInput;
        case depthIn:   return &depthInput;
        case widthIn:   return &widthInput;
        case triggerIn: return &triggerInput;
        case gateIn:    return &gateInput;
        default:        return nullptr;
    }
}

const ModInput* LfoBlock::findInput (int32_t port) const noexcept
{
    return const_cast<LfoBlock*> (this)->input (port);
}

OutputPort* LfoBlock::output (int32_t port) noexcept
{
    return (port >= mainOut && port <= randomRawOut) ? &outputs[port - mainOut] : nullptr;
}

const PortRecord* LfoBlock::peekOutput (int32_t port) const noexcept
{
    auto* out = const_cast<LfoBlock*> (this)->output (port);
    return out != nullptr ? &out->record : nullptr;
}

int32_t LfoBlock::waveCounterOf (int32_t port) const noexcept
{
    switch (port)
    {
        case mainOut:                                      return mainUses;
        case sineOut: case sineRawOut: case sineSecondOut: return sineUses;
        case randomOut: case randomRawOut:                 return randomUses;
        case squareOut: case squareRawOut:                 return squareUses;
        case triangleOut:                                  return triUses;
        case sawOut: case sawRawOut:                       return sawUses;
        default:                                           return -1;
    }
}

int32_t LfoBlock::connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
{
    auto* in = input (port);
    if (in == nullptr)
        return 0;
    if (port >= triggerIn)
        kind = add = 0;
    if (port == widthIn)
        dirty = 1;
    return in->connect (sourceId, source, kind, add);
}

void LfoBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    if (auto* in = input (port))
    {
        in->disconnect (sourceId);
        if (port <= widthIn)
            dirty = 1;
    }
}

void LfoBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    if (port >= rateIn && port <= widthIn)
        input (port)->setAmount (sourceId, amount);
}

PortRecord* LfoBlock::getOutput (int32_t port) noexcept
{
    const int32_t counter = waveCounterOf (port);
    if (counter < 0)
        return nullptr;

    activity.take (uses[counter]);

    switch (counter)
    {
        case sineUses:   sineOn = 1; break;
        case randomUses: randomOn = 1; rampOn = 1; break;
        case squareUses: squareOn = 1; rampOn = 1; break;
        case triUses:    triOn = 1; rampOn = 1; break;
        case sawUses:    sawOn = 1; rampOn = 1; break;
        default: break;
    }
    return &output (port)->record;
}

void LfoBlock::releaseSource (int32_t port) noexcept
{
    const int32_t counter = waveCounterOf (port);
    if (counter >= 0)
        activity.give (uses[counter]);
}

LfoBlock::SharedState LfoBlock::getSharedState() const noexcept
{
    return { sinePhase, (float) ramp, rising, (int32_t) squareLevel };
}

void LfoBlock::setSharedState (const SharedState& s) noexcept
{
    sinePhase = s.sinePhase;
    ramp = s.ramp;
    rising = s.rising;
    squareLevel = (float) s.squareLevel;
}

void LfoBlock::computeSlopes() noexcept
{
    fallSlope = 2.0 * rate / (1.0 - widthNow);
    riseSlope = 2.0 * rate / widthNow;
    riseEnd = 1.0 - fallSlope * period * widthNow;
}

void LfoBlock::combineInputs() noexcept
{
    rateMod = sumFirstValues (rateInput);
    widthMod = sumFirstValues (widthInput);

    // Depth: connections of one source count once, with the largest value
    // among them and the amount of the first.
    depthMod = 0.0f;
    for (int32_t i = 0; i < depthInput.count; ++i)
    {
        const auto& first = depthInput.slots[i];
        bool seen = false;
        for (int32_t j = 0; j < i && ! seen; ++j)
            seen = depthInput.slots[j].sourceId == first.sourceId;
        if (seen)
            continue;

        float value = 0.0f;
        for (int32_t j = i; j < depthInput.count; ++j)
        {
            const auto& slot = depthInput.slots[j];
            if (slot.sourceId != first.sourceId)
                continue;
            const float v = slot.source->firstValue();
            float x = slot.sourceKind == 2 ? std::max (0.0f, v + 0.5f) : std::max (0.0f, v);
            if (slot.amount < 0.0f)
                x = 1.0f - std::max (0.0f, v);
            value = std::max (value, x);
        }

        const float a = first.amount;
        if (! (a > 0.0f))
            value = -(1.0f - value);
        depthMod += a * value;
    }
}

void LfoBlock::clearOutputs() noexcept
{
    for (int32_t port = mainOut; port <= randomRawOut; ++port)
        if (port != randomOut && port != randomRawOut)
            output (port)->clear();
}

void LfoBlock::processBlock() noexcept
{
    if (! beginBlock())
        return;
    if (mainPending != 0)
        runMainSmoothing();
    endBlock();
}

bool LfoBlock::readsMainOutputOf (const LfoBlock& other) const noexcept
{
    for (const auto* list : { &depthInput, &rateInput, &widthInput, &triggerInput, &gateInput })
        for (int32_t i = 0; i < list->count; ++i)
            if (list->slots[i].source != nullptr && list->slots[i].source->buffer == other.outputs[0].buffer)
                return true;
    return false;
}

// The main output's smoothing is a serial recurrence per LFO; two LFOs'
// recurrences run side by side. Every other step keeps its order: b reads
// only a's output buffers, and a's main buffer is complete first whenever b
// reads it. This is everything of processPair up to the main smoothing:
// true when both main outputs are left to smooth side by side (then endBlock
// of both follows), false when the pair is done.
bool LfoBlock::beginPair (LfoBlock& a, LfoBlock& b) noexcept
{
    if (! a.beginBlock())
    {
        b.processBlock();
        return false;
    }

    if (a.mainPending != 0 && b.readsMainOutputOf (a))
    {
        a.runMainSmoothing();
        a.endBlock();
        b.processBlock();
        return false;
    }

    const bool bRuns = b.beginBlock();
    if (bRuns && a.mainPending != 0 && b.mainPending != 0 && a.blockSize == b.blockSize)
        return true;

    if (a.mainPending != 0)
        a.runMainSmoothing();
    if (bRuns && b.mainPending != 0)
        b.runMainSmoothing();
    a.endBlock();
    if (bRuns)
        b.endBlock();
    return false;
}

namespace
{
    // n main-output smoothings side by side: each is its own serial
    // recurrence: x += (target - x) x coefficient per sample, flushed at the end.
    template <size_t n>
    void smoothMainOutputs (float* const* buffers, float* smooth, const float* target, const float* coef, int32_t blockSize) noexcept
    {
        float x[n], t[n], c[n];
        for (size_t k = 0; k < n; ++k)
        {
            x[k] = smooth[k];
            t[k] = target[k];
            c[k] = coef[k];
        }
        for (int32_t i = 0; i < blockSize; ++i)
            for (size_t k = 0; k < n; ++k)
            {
                x[k] += (t[k] - x[k]) * c[k];
                buffers[k][i] = x[k];
            }
        for (size_t k = 0; k < n; ++k)
            smooth[k] = flushTiny (x[k]);
    }

    // The same smoothing in closed form, target + (x - target) x decay[i]
    // with decay[i] = (1 - coefficient)^(i + 1): every sample on its own, no
    // recurrence to wait for, within rounding of the recurrence's samples.
    void smoothMainOutputInClosedForm (float* buffer, float& smooth, float target, const float* decay, int32_t blockSize) noexcept
    {
        const float distance = smooth - target;
        if (distance == 0.0f)
            std::fill (buffer, buffer + blockSize, target);
        else
            for (int32_t i = 0; i < blockSize; ++i)
                buffer[i] = target + distance * decay[i];
        smooth = flushTiny (buffer[blockSize - 1]);
    }
}

template <size_t n>
void LfoBlock::smoothSideBySide (LfoBlock* const* lfos) noexcept
{
    // The LFOs of voices that sound nothing take the closed form: their
    // outputs move nothing heard, and the state they leave differs from the
    // recurrence's by rounding, which the recurrence's own pull to its
    // target wears away within milliseconds of the next note.
    bool allQuiet = true;
    for (size_t k = 0; k < n; ++k)
        allQuiet = allQuiet && lfos[k]->quiet != 0;
    if (allQuiet)
    {
        for (size_t k = 0; k < n; ++k)
        {
            auto& l = *lfos[k];
            smoothMainOutputInClosedForm (l.outputs[0].buffer, l.mainSmooth, l.mainTarget, l.mainDecay.data(), l.blockSize);
        }
        return;
    }

    float* buffers[n];
    float smooth[n], target[n], coef[n];
    for (size_t k = 0; k < n; ++k)
    {
        buffers[k] = lfos[k]->outputs[0].buffer;
        smooth[k] = lfos[k]->mainSmooth;
        target[k] = lfos[k]->mainTarget;
        coef[k] = lfos[k]->mainCoef;
    }
    smoothMainOutputs<n> (buffers, smooth, target, coef, lfos[0]->blockSize);
    for (size_t k = 0; k < n; ++k)
        lfos[k]->mainSmooth = smooth[k];
}

void LfoBlock::processPair (LfoBlock& a, LfoBlock& b) noexcept
{
    if (! beginPair (a, b))
        return;
    LfoBlock* lfos[] { &a, &b };
    smoothSideBySide<2> (lfos);
    a.endBlock();
    b.endBlock();
}

void LfoBlock::processTwoPairs (LfoBlock& a, LfoBlock& b, LfoBlock& c, LfoBlock& d) noexcept
{
    const bool first = beginPair (a, b);
    const bool second = beginPair (c, d);
    LfoBlock* lfos[] { &a, &b, &c, &d };
    if (first && second && a.blockSize == c.blockSize)
    {
        smoothSideBySide<4> (lfos);
    }
    else
    {
        if (first)
            smoothSideBySide<2> (lfos);
        if (second)
            smoothSideBySide<2> (lfos + 2);
    }
    if (first)
    {
        a.endBlock();
        b.endBlock();
    }
    if (second)
    {
        c.endBlock();
        d.endBlock();
    }
}

void LfoBlock::runMainSmoothing() noexcept
{
    LfoBlock* self[] { this };
    smoothSideBySide<1> (self);
}

bool LfoBlock::beginBlock() noexcept
{
    mainPending = 0;
    if (activity.active == 0)
    {
        if (wasActive != 0)
        {
            clearOutputs();
            wasActive = 0;
        }
        return false;
    }
    wasActive = 1;

    restartOnTrigger();
    combineInputs();
    updateDepth();
    updateRateAndWidth();

    const double T = (double) blockSize * sampleTime;
    const float g = fade * depthNow;

    ScaledWaves waves;
    if (sineOn != 0)
        waves.sine = stepSine (T, g);

    const bool wrapped = rampOn != 0 && stepRamp (T);

    // The ramp can step past the turning points by up to one block; the
    // written triangle stays inside [-1, 1].
    const float triValue = (float) std::clamp (tri, -1.0, 1.0);

    if (sawOn != 0)
        waves.saw = writeSaw (g);
    if (squareOn != 0)
        waves.square = writeSquare (g);
    if (randomOn != 0)
        stepRandom (g, wrapped);
    if (triOn != 0)
        waves.triangle = writeTriangle (g, triValue);

    if (uses[mainUses] != 0)
        setMainTarget (waves);
    return true;
}

// A trigger above 0.4 restarts every wave at its start.
void LfoBlock::restartOnTrigger() noexcept
{
    if (! triggerInput.isEmpty() && sumFirstValuesUnweighted (triggerInput) > 0.4f)
    {
        sinePhase = 0.0f;
        ramp = 1.0;
        rising = 0;
        squareLevel = 1.0f;
        snap = 1;
    }
}

// Without depth modulation the depth is the knob's; with it, it glides
// towards knob + modulation.
void LfoBlock::updateDepth() noexcept
{
    if (depthInput.isEmpty())
    {
        depthNow = depthBase;
    }
    else
    {
        depthNow += (depthMod + depthBase - depthNow) * depthCoef;
        if (depthNow < 1e-10f)
            depthNow = 0.0f;
    }
}

// The rate (free, or from the tempo when synced) with its modulation in
// semitones, the width with its own, and the ramp slopes when either moved.
void LfoBlock::updateRateAndWidth() noexcept
{
    float base = freeRate;
    if (sync != 0)
        base = syncMultiplier >= 0.0 ? (float) (bpm * syncMultiplier / 60.0)
                                     : (float) (bpm / (-syncMultiplier * 60.0));
    // A zero tempo or multiplier would stop the ramp and divide by zero.
    if (! (base >= minRate))
        base = minRate;

    if (rateMod != 0.0f)
    {
        rate = std::clamp ((float) (base * std::pow (semitoneRatio, (double) rateMod)), minRate, maxModulatedRate);
        dirty = 1;
    }
    else if (dirty != 0)
    {
        rate = base;
    }
    period = 1.0f / rate;

    if (widthMod != 0.0f)
    {
        widthNow = std::clamp (width + widthMod, 0.01f, 0.99f);
        dirty = 1;
    }
    else
    {
        widthNow = width;
    }

    if (dirty != 0)
    {
        computeSlopes();
        dirty = 0;
    }
}

// One block of the sine, read from the table between two points; returns
// the scaled value.
float LfoBlock::stepSine (double T, float g) noexcept
{
    double phase = sinePhase + (double) tableSize * T * rate;
    phase = std::fmod (phase, (double) tableSize);
    if (phase < 0.0)
        phase += tableSize;
    sinePhase = (float) phase;

    const int32_t i0 = ((int32_t) phase) & tableMask;
    const double frac = phase - std::floor (phase);
    const float value = sineTable != nullptr ? (float) (sineTable[i0] + (sineTable[i0 + 1] - sineTable[i0]) * frac) : 0.0f;
    const float scaled = g * value;
    if (uses[sineUses] != 0)
    {
        outputs[sineOut - mainOut].fill (scaled);
        outputs[sineRawOut - mainOut].fill (value);
        outputs[sineSecondOut - mainOut].fill (value);
    }
    return scaled;
}

// One block of the falling ramp and the triangle that rises after it (the
// square follows the two halves). Returns true when the ramp wrapped, which
// starts a new cycle.
bool LfoBlock::stepRamp (double T) noexcept
{
    ramp -= T * fallSlope;
    if (rising != 0)
    {
        tri += T * riseSlope;
        if (ramp < riseEnd)
        {
            squareLevel = 1.0f;
            rising = 0;
            ramp = 1.0 - riseEnd + ramp;
        }
        return false;
    }

    tri = ramp;
    if (ramp < -1.0)
    {
        ramp += 2.0;
        rising = 1;
        squareLevel = 0.0f;
        if (slopesPending != 0)
        {
            computeSlopes();
            slopesPending = 0;
        }
        return true;
    }
    return false;
}

float LfoBlock::writeSaw (float g) noexcept
{
    const float r = (float) std::clamp (ramp, -1.0, 1.0) * sawPolarity;
    const float scaled = g * r;
    if (uses[sawUses] != 0)
    {
        outputs[sawOut - mainOut].fill (scaled);
        outputs[sawRawOut - mainOut].fill (r);
    }
    return scaled;
}

float LfoBlock::writeSquare (float g) noexcept
{
    const float r = 2.0f * (squareLevel - 0.5f);
    const float scaled = r * g;
    if (uses[squareUses] != 0)
    {
        outputs[squareOut - mainOut].fill (scaled);
        outputs[squareRawOut - mainOut].fill (r);
    }
    return scaled;
}

// The random wave steps its logistic map every block and holds a new value
// from each wrap of the ramp on.
void LfoBlock::stepRandom (float g, bool wrapped) noexcept
{
    randomX = 4.0 * 0.999999999999999 * randomX * (1.0 - randomX);
    randomX = std::clamp (randomX, 1e-16, 0.9999999999999999);
    if (wrapped)
    {
        randomHeld = (float) (2.0 * randomX - 1.0);
        heldRandomScaled = g * randomHeld;
    }
    if (uses[randomUses] != 0)
    {
        outputs[randomRawOut - mainOut].fill (randomHeld);
        outputs[randomOut - mainOut].fill (g * randomHeld);
    }
}

float LfoBlock::writeTriangle (float g, float triValue) noexcept
{
    const float scaled = g * triValue;
    if (uses[triUses] != 0)
        outputs[triangleOut - mainOut].fill (scaled);
    return scaled;
}

// The main output's target: the sum of the enabled waves (the random one as
// held at its last wrap); a trigger or gate snaps the smoothing to it.
void LfoBlock::setMainTarget (const ScaledWaves& waves) noexcept
{
    float target = 0.0f;
    if (sineOn != 0) target += waves.sine;
    if (sawOn != 0) target += waves.saw;
    if (squareOn != 0) target += waves.square;
    if (randomOn != 0) target += heldRandomScaled;
    if (triOn != 0) target += waves.triangle;

    if (snap != 0)
        mainSmooth = target;
    mainSmooth = flushTiny (mainSmooth);
    mainTarget = target;
    mainPending = 1;
}

void LfoBlock::endBlock() noexcept
{
    if (gateInput.isEmpty())
    {
        fade = 1.0f;
        fadeCount = 0;
    }
    else
    {
        const float G = sumFirstValuesUnweighted (gateInput);
        if (G > 0.4f)
        {
            snap = 1;
            if (gateOn == 0)
                fade = 0.0f;
            gateOn = 1;
        }
        else if (G < 0.1f)
        {
            snap = 0;
            gateOn = 0;
            fadeCount = 0;
        }
        else
        {
            snap = gateOn;
        }

        if (gateOn != 0 && ++fadeCount > delayBlocks)
            fade += (1.0f - fade) * fadeCoef;
        fade = flushTiny (fade);
    }
}
