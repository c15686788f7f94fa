/*
 * Renders an envelope level one internal block at a time and derives scaled and bipolar versions
 * of it. processBlock first reads the gate, trigger and kill inputs, then the modulation sums,
 * then runs the state machine sample by sample, with y1 and y2 carrying the two stages from block
 * to block. A note from idle passes through starting, delay, attack, an optional hold, decay and
 * sustain to release and finished; a kill replaces the release with one of fixed time. The setters
 * only store base values and coefficients, which the next rendered block picks up.
 */
#include "EnvelopeBlock.h"

#include <algorithm>
#include <cmath>

// Two cascaded one-pole stages in double precision, each stage aimed beyond
// the level where it ends. Inputs are read once per internal block (their
// first values); powers and exponentials run only when a modulation sum is
// not zero.

namespace
{
    constexpr double tinyLevel = 1e-38;

    float flushLevel (float v) noexcept { return (v > -1e-38f && v < 1e-38f) ? 0.0f : v; }
}

EnvelopeBlock::EnvelopeBlock() noexcept
{
    for (auto* in : { &sustainInput, &attackInput, &decayInput, &releaseInput, &holdInput, &releaseHoldInput,
                      &peakInput, &amountInput, &triggerInput, &killInput, &gateInput, &unusedInput })
        in->clear (&silent.record);
    recomputeCoefficients();
}

// Puts the block back to its defaults and forgets outputs taken earlier. The size is limited to
// 1..engineBlockSize because the output buffers hold no more samples than that.
int32_t EnvelopeBlock::allocate (float rate, int32_t size) noexcept
{
    blockSize = std::clamp (size, 1, engineBlockSize);
    for (auto* in : { &sustainInput, &attackInput, &decayInput, &releaseInput, &holdInput, &releaseHoldInput,
                      &peakInput, &amountInput, &triggerInput, &killInput, &gateInput, &unusedInput })
        in->clear (&silent.record);
    for (auto* out : { &raw, &scaled, &bipolar, &bipolarScaled })
        out->clear();
    for (auto& c : useCounts)
        c = 0;
    activity = {};
    additiveMode = 0;
    restartFromFloor = 0;
    timeScale = 1.0f;
    amountNow = amountBase = 1.0f;
    peak = peakNow = peakBase = 1.0f;
    sustainBase = sustainNow = 0.0f;
    floorLevel = initLevel;
    holdMs = 0.0f;
    attackMs = decayMs = releaseMs = 1.0f;
    threshold = 1e-4;
    attackOvershoot = 1.4;
    decayUndershoot = 0.1;
    releaseUndershoot = 0.2;
    attackTwoPole = decayTwoPole = releaseTwoPole = 0;
    y1 = y2 = 0.0;
    keyHeld = gateSeen = killSeen = outputsDirty = startedFlag = 0;
    delayCount = holdCount = 0;
    setSampleRate (rate);
    // Copied after setSampleRate, which has just derived the coefficients from the default times
    // set above.
    attackCoefNow = attackCoef;
    decayCoefNow = decayCoef;
    releaseCoefNow = releaseCoef;
    state = idle;
    allocated = 1;
    return 0;
}

// Per-sample coefficient of a one-pole whose time constant is ms: 1 - exp(-1 / samples). At 44100
// Hz, 1 ms is 44.1 samples and gives about 0.0224. expm1 keeps precision when the time is long and
// the result tiny. A time of zero or less gives 1, a jump to the target in one sample.
float EnvelopeBlock::timeCoefficient (float ms) const noexcept
{
    const double samples = (double) samplesPerMs * ms;
    return samples > 0.0 ? (float) -std::expm1 (-1.0 / samples) : 1.0f;
}

void EnvelopeBlock::recomputeCoefficients() noexcept
{
    attackCoef = timeCoefficient (attackMs);
    decayCoef = timeCoefficient (decayMs);
    releaseCoef = timeCoefficient (releaseMs);
    killCoef = timeCoefficient (10.0f);
    sustainSmoothCoef = timeCoefficient (2.0f);
    holdSamples = (int32_t) (samplesPerMs * holdMs);
    delaySamples = (int32_t) (samplesPerMs * delayMs);
}

void EnvelopeBlock::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    samplesPerMsUnscaled = rate * 0.001f;
    // The time scale enters here alone, so it stretches every time derived from samplesPerMs, the
    // kill and the sustain smoothing included.
    samplesPerMs = samplesPerMsUnscaled * timeScale;
    recomputeCoefficients();
}

void EnvelopeBlock::free() noexcept { allocated = 0; }

void EnvelopeBlock::setTimeScale (float offset) noexcept
{
    // An offset of 2 gives 1.2, so times last 20 percent longer. Repeated calls do not accumulate,
    // since the factor is applied to the unscaled rate again.
    timeScale = 1.0f + 0.1f * offset;
    setSampleRate (sampleRate);
}

void EnvelopeBlock::setAttack (float ms) noexcept
{
    attackMs = std::max (ms, 0.001f);
    attackCoef = timeCoefficient (attackMs);
}

void EnvelopeBlock::setDecay (float ms) noexcept
{
    decayMs = std::max (ms, 0.1f);
    decayCoef = timeCoefficient (decayMs);
}

void EnvelopeBlock::setRelease (float ms) noexcept
{
    releaseMs = std::max (ms, 10.0f);
    releaseCoef = timeCoefficient (releaseMs);
}

void EnvelopeBlock::setSustain (float level) noexcept { sustainBase = level; }

// The overshoot multiplies the peak, while the two undershoots are subtracted from the level where
// their stage ends. The threshold is how close to that level counts as reached. The two unnamed
// arguments are ignored.
void EnvelopeBlock::setShape (int32_t a2, int32_t d2, int32_t r2, int32_t, int32_t,
                              double overshoot, double decayUnder, double releaseUnder, double thresh) noexcept
{
    attackTwoPole = a2;
    decayTwoPole = d2;
    releaseTwoPole = r2;
    attackOvershoot = overshoot;
    decayUndershoot = decayUnder;
    releaseUndershoot = releaseUnder;
    threshold = thresh;
}

ModInput* EnvelopeBlock::input (int32_t port) noexcept
{
    switch (port)
    {
        case sustainIn:     return &sustainInput;
        case attackIn:      return &attackInput;
        case decayIn:       return &decayInput;
        case releaseIn:     return &releaseInput;
        case peakIn:        return &peakInput;
        case holdIn:        return &holdInput;
        case releaseHoldIn: return &releaseHoldInput;
        case amountIn:      return &amountInput;
        case triggerIn:     return &triggerInput;
        case gateIn:        return &gateInput;
        case unusedIn:      return &unusedInput;
        case killIn:        return &killInput;
        default:            return nullptr;
    }
}

const ModInput* EnvelopeBlock::findInput (int32_t port) const noexcept
{
    return const_cast<EnvelopeBlock*> (this)->input (port);
}

// Sets useCount only when the port is valid, so callers must test the returned pointer before they
// use the count.
OutputPort* EnvelopeBlock::output (int32_t port, int32_t** useCount) noexcept
{
    if (port < rawOut || port > bipolarScaledOut)
        return nullptr;
    *useCount = &useCounts[port - rawOut];
    OutputPort* outs[] = { &raw, &scaled, &bipolar, &bipolarScaled };
    return outs[port - rawOut];
}

const PortRecord* EnvelopeBlock::peekOutput (int32_t port) const noexcept
{
    int32_t* count = nullptr;
    auto* out = const_cast<EnvelopeBlock*> (this)->output (port, &count);
    return out != nullptr ? &out->record : nullptr;
}

int32_t EnvelopeBlock::connect (int32_t port, const PortRecord* source, uint32_t sourceId, uint32_t kind, uint32_t add) noexcept
{
    auto* in = input (port);
    if (in == nullptr)
        return 0;
    // Relies on the control inputs being numbered from triggerIn upwards, as does disconnect.
    if (port >= triggerIn)
        kind = add = 0;   // control inputs take no flags
    return in->connect (sourceId, source, kind, add);
}

void EnvelopeBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    if (auto* in = input (port))
    {
        in->disconnect (sourceId);
        // A removed control source can no longer send the falling gate that ends the note, so the
        // note is released here, even if other sources remain in the list.
        if (port >= triggerIn)
            keyOff();
    }
}

void EnvelopeBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    // Control inputs are summed without amounts, so they are left out. Each number in this range
    // must name an input, because the pointer is used unchecked.
    if (port >= sustainIn && port <= amountIn)
        input (port)->setAmount (sourceId, amount);
}

PortRecord* EnvelopeBlock::getOutput (int32_t port) noexcept
{
    int32_t* count = nullptr;
    auto* out = output (port, &count);
    if (out == nullptr)
        return nullptr;
    // Counts the use and wakes the block, so a matching releaseSource with the same port has to
    // follow; peekOutput reads the record without counting.
    activity.take (*count);
    return &out->record;
}

void EnvelopeBlock::releaseSource (int32_t port) noexcept
{
    int32_t* count = nullptr;
    if (output (port, &count) != nullptr)
        activity.give (*count);
}

//==============================================================================
// One unit of a time input scales the time by 2^8.
float EnvelopeBlock::modulatedTime (const ModInput& in, float baseMs, float coef, float minMs, float maxMs) const noexcept
{
    // A zero sum returns the ready coefficient and skips the exponentials. Otherwise a sum of
    // 0.125 doubles the time and -0.125 halves it, so 10 ms becomes 20 ms or 5 ms. A maxMs of 0
    // means no upper limit.
    const float sum = sumFirstValues (in);
    if (sum == 0.0f)
        return coef;

    double t = std::exp2 (8.0 * sum) * baseMs;
    t = std::max (t, (double) minMs);
    if (maxMs > 0.0f)
        t = std::min (t, (double) maxMs);
    return (float) -std::expm1 (-1.0 / (t * samplesPerMs));
}

namespace
{
    // Sum of the terms of a level or depth list: a kind-1 connection gives
    // kindOne (v, a), any other v a.
    template <typename KindOne>
    float termSum (const ModInput& in, KindOne&& kindOne) noexcept
    {
        float sum = 0.0f;
        for (int32_t s = 0; s < in.count; ++s)
        {
            const auto& slot = in.slots[s];
            const float v = slot.source->firstValue();
            sum += slot.sourceKind == 1 ? kindOne (v, slot.amount) : v * slot.amount;
        }
        return sum;
    }

    // Peak and sustain: kind 1 adds 2 v a - 1; the base is scaled by 1 + the
    // sum, never below 0.
    float levelRule (const ModInput& in, float base) noexcept
    {
        if (in.isEmpty())
            return base;
        // With amount 1, a kind-1 source at 0.5 adds 0 and leaves the base alone, at 1 it doubles
        // the base, and at 0 it brings it to 0.
        const float sum = termSum (in, [] (float v, float a) { return 2.0f * v * a - 1.0f; });
        return std::max (0.0f, 1.0f + sum) * base;
    }

    // Depth: a kind-1 connection adds 2 v - 1 whatever its amount; the whole
    // sum is then weighted by the amount of the last connection in the list
    // (so a lone kind-0 connection counts a x a x v).
    float amountRule (const ModInput& in, float base) noexcept
    {
        if (in.isEmpty())
            return base;
        const float sum = termSum (in, [] (float v, float) { return 2.0f * v - 1.0f; });
        // The empty list has returned above, so there is a last slot. A lone kind-1 source at 0.25
        // with amount 0.5 sums to -0.5, weighted to -0.25, and gives 0.75 of the base. The factor
        // is capped at 1, so modulation can only lower the depth.
        const float aLast = in.slots[in.count - 1].amount;
        return std::min (1.0f, std::max (0.0f, 1.0f + aLast * sum)) * base;
    }
}

// Runs once per rendered block, and also from start, which needs a fresh peakNow to latch.
void EnvelopeBlock::updateParameters() noexcept
{
    amountNow = amountRule (amountInput, amountBase);
    peakNow = levelRule (peakInput, peakBase);
    sustainNow = std::min (1.0f, levelRule (sustainInput, sustainBase));
    attackCoefNow = modulatedTime (attackInput, attackMs, attackCoef, 0.1f, 0.0f);
    decayCoefNow = modulatedTime (decayInput, decayMs, decayCoef, 0.3f, 0.0f);
    releaseCoefNow = modulatedTime (releaseInput, releaseMs, releaseCoef, 0.3f, 20000.0f);

    const float holdSum = sumFirstValues (holdInput);
    // One unit of hold modulation is 1000 ms, so a sum of 0.25 adds 250 ms. A hold already running
    // keeps its count, because holdCount is loaded only when the attack ends.
    const float holdTime = holdSum != 0.0f ? std::max (0.0f, holdMs + 1000.0f * holdSum) : holdMs;
    holdSamples = (int32_t) (holdTime * samplesPerMs);
}

//==============================================================================
void EnvelopeBlock::start() noexcept
{
    startedFlag = 1;
    // Only an idle envelope is set to the initial level. A finished one takes the other branch and
    // starts from the level it ended at.
    if (state == idle)
    {
        y1 = y2 = initLevel;
        state = starting;
    }
    else
    {
        // A retrigger continues from where the envelope stands.
        delayCount = delaySamples;
        state = delay;
    }
    updateParameters();
    // The peak is latched for the whole note, so later peak modulation does not move the attack
    // target or the hold level.
    peak = peakNow;
    floorLevel = initLevel;
    raw.fill (floorLevel);
    // Rearms the kill, which acts once per note.
    killSeen = 0;
    keyHeld = 1;
}

void EnvelopeBlock::keyOff() noexcept
{
    // At rest there is nothing to fade, so the level is set at once; any other state, even delay
    // or attack, goes straight to release from its current level.
    if (state == finished || state == idle)
        snapToFloor();
    else
        state = release;
    keyHeld = 0;
    gateSeen = 0;
}

void EnvelopeBlock::snapToFloor() noexcept
{
    raw.fill (flushLevel (floorLevel));
    keyHeld = gateSeen = killSeen = 0;
    y1 = y2 = floorLevel;
    if (state != idle)
        state = finished;
}

// A sum above 0.4 counts as on and one below 0.1 as off; between them nothing changes, so a
// wavering gate does not chatter. When a trigger is connected, it alone starts notes and the gate
// only holds and ends them.
void EnvelopeBlock::handleGate() noexcept
{
    const float g = sumFirstValuesUnweighted (gateInput);

    if (! triggerInput.isEmpty())
    {
        // Tested by level, not by edge: a trigger that stays high restarts the envelope on every
        // block.
        if (sumFirstValuesUnweighted (triggerInput) > 0.4f)
        {
            start();
            gateSeen = 1;
            if (g > 0.4f)
                keyHeld = 1;
            else
                keyHeld = gateSeen = 0;
        }
        if (gateSeen != 0 && keyHeld == 1 && g < 0.1f)
            keyOff();
    }
    else if (! gateInput.isEmpty())
    {
        gateSeen = 1;
        if (keyHeld == 0 && g > 0.4f)
            start();
        else if (keyHeld == 1 && g < 0.1f)
            keyOff();
    }

    // Tested last, so a note started in this same block is killed at once if the kill input is
    // high.
    if (! killInput.isEmpty() && sumFirstValuesUnweighted (killInput) > 0.4f && killSeen == 0)
    {
        killSeen = 1;
        if (state != finished && state != idle)
            state = killed;
    }
}

//==============================================================================
EnvelopeBlock::Stage EnvelopeBlock::stageFor (int32_t s) const noexcept
{
    // Each stage gives a target, the two coefficients and the level where it ends. Aiming past the
    // end makes the curve arrive in finite time: from 0 with overshoot 1.4, a one-pole attack
    // reaches its peak after ln(1.4 / 0.4), about 1.25 time constants. A coefficient of 1 makes
    // that pole pass its input straight through.
    switch (s)
    {
        case attack:
            return attackTwoPole != 0 ? Stage { peak * attackOvershoot, attackCoefNow, attackCoefNow * 0.75, peak }
                                      : Stage { peak * attackOvershoot, 1.0, attackCoefNow, peak };
        case decay:
            return { sustainNow - decayUndershoot, decayCoefNow, decayTwoPole != 0 ? decayCoefNow * 0.75 : 1.0, sustainNow };
        case sustain:
            return { sustainNow, sustainSmoothCoef, 1.0, 0.0 };
        case release:
            return { floorLevel - releaseUndershoot, releaseCoefNow, releaseTwoPole != 0 ? releaseCoefNow * 0.75 : 1.0, floorLevel };
        case killed:
            return { floorLevel - releaseUndershoot, killCoef, releaseTwoPole != 0 ? killCoef * 0.75 : 1.0, floorLevel };
        case hold:
            return { peak, 1.0, 1.0, 0.0 };
        case delay:
            // Aiming at the current output with both coefficients at 1 freezes the level and
            // brings the first pole to it, so the attack begins with both poles equal.
            return { y2, 1.0, 1.0, 0.0 };
        default:
            return { y2, 0.0, 0.0, 0.0 };
    }
}

void EnvelopeBlock::generate() noexcept
{
    auto flush = [] (double v) { return (v > -tinyLevel && v < tinyLevel) ? 0.0 : v; };

    Stage st = stageFor (state);
    // When the second pole passes through, the first must resume from the audible level. A
    // one-pole attack leaves y1 at its target, say 1.4, and a release starting from there would
    // make the output jump.
    double a = flush (st.c2 == 1.0 ? y2 : y1);
    double b = flush (y2);

    // A held sustain that has settled (closer than any float output can
    // show) is a constant block.
    if (state == sustain && gateSeen != 0 && std::abs (a - st.x) < 1e-9)
    {
        y1 = y2 = st.x;
        raw.fill ((float) st.x);
        return;
    }

    for (int32_t i = 0; i < blockSize; ++i)
    {
        a = flush (a + (st.x - a) * st.c1);
        b = flush (b + (a - b) * st.c2);

        switch (state)
        {
            case attack:
                if (b > st.end - threshold)
                {
                    a = b = peak;
                    if (holdSamples >= 1)
                    {
                        // Freezes both poles at the peak for the rest of this block; later blocks
                        // take the hold stage, which gives the same level.
                        st.c1 = st.c2 = 0.0;
                        holdCount = holdSamples;
                        state = hold;
                    }
                    else
                    {
                        state = decay;
                        st = stageFor (state);
                    }
                }
                break;

            case hold:
                // The sample that ended the attack is already at the peak, so a hold of 3 samples
                // puts out 4 peak samples in all.
                if (--holdCount <= 0)
                {
                    a = b = peak;
                    state = decay;
                    st = stageFor (state);
                }
                break;

            case decay:
                if (b < (double) sustainNow + threshold)
                {
                    a = b = sustainNow;
                    state = sustain;
                    st = stageFor (state);
                }
                break;

            case sustain:
                if (gateSeen == 0)
                {
                    state = release;
                    st = stageFor (state);
                }
                break;

            case release:
            case killed:
                if (b < (double) floorLevel + threshold)
                {
                    a = b = floorLevel;
                    // Keeps the rest of the block at the floor; the next processBlock then writes
                    // the resting values.
                    st.c1 = st.c2 = 0.0;
                    state = finished;
                }
                break;

            case delay:
                // With a delay of 0 the first sample already switches to attack, though it still
                // puts out the held level.
                if (--delayCount < 0)
                {
                    delayCount = 0;
                    if (restartFromFloor != 0)
                        a = b = floorLevel;
                    state = attack;
                    st = stageFor (state);
                }
                break;

            default:
                break;
        }

        raw.buffer[i] = (float) b;
    }

    y1 = flush (a);
    y2 = flush (b);
}

void EnvelopeBlock::writeDerivedOutputs() noexcept
{
    const float* r = raw.buffer;
    if (useCounts[1] != 0)
        for (int32_t i = 0; i < blockSize; ++i)
            scaled.buffer[i] = r[i] * amountNow;
    if (useCounts[2] != 0)
        for (int32_t i = 0; i < blockSize; ++i)
            bipolar.buffer[i] = 2.0f * r[i] - 1.0f;
    if (useCounts[3] != 0)
        for (int32_t i = 0; i < blockSize; ++i)
            bipolarScaled.buffer[i] = (2.0f * r[i] - 1.0f) * amountNow;
}

int32_t EnvelopeBlock::processBlock() noexcept
{
    if (activity.active == 0)
    {
        // Done once after the last output is given back; later blocks return at once until an
        // output is taken again.
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            snapToFloor();
            // Must follow snapToFloor, which turns any state but idle into finished.
            state = idle;
            outputsDirty = 0;
        }
        return state;
    }

    // Comes before the rest test, so a note that starts now is rendered in this block.
    handleGate();

    if (state == finished || state == idle)
    {
        // The resting values are written once and then stand in the buffers. The bipolar outputs
        // rest at the low end of their range, not at 0.
        if (outputsDirty != 0)
        {
            raw.fill (flushLevel (floorLevel));
            scaled.fill (0.0f);
            bipolar.fill (-1.0f);
            bipolarScaled.fill (-amountBase);
            keyHeld = gateSeen = killSeen = 0;
            y1 = y2 = floorLevel;
            outputsDirty = 0;
        }
        return state;
    }

    updateParameters();

    // Only a start from idle passes here; a retrigger is already in delay and renders at once.
    if (state == starting)
    {
        // One block at the start level, then the delay.
        raw.fill ((float) y1);
        delayCount = delaySamples;
        state = delay;
    }
    else
    {
        generate();
    }

    writeDerivedOutputs();
    outputsDirty = 1;
    return state;
}

void EnvelopeBlock::reset() noexcept
{
    scaled.clear();
    state = idle;
    gateSeen = killSeen = 0;
    activity.resetPending = 0;
    // Makes the next active block write the resting values, unless a note starts first. That pass
    // also clears keyHeld, which is left as it is here.
    outputsDirty = 1;
}

void EnvelopeBlock::forceIdle (int32_t flag) noexcept
{
    if (flag != 0)
        state = idle;
}

// Reading clears the flag, so several starts between two calls are reported as one.
int32_t EnvelopeBlock::takeStartedFlag() noexcept
{
    const int32_t f = startedFlag;
    startedFlag = 0;
    return f;
}
