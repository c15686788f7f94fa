#include "EnvelopeBlock.h"

#include <algorithm>

// Port structure, gate handling and the state codes are final. The stage
// curves are still a plain gate: full level while the key is held, floor
// after key-off.

EnvelopeBlock::EnvelopeBlock() noexcept
{
    for (auto* in : { &sustainInput, &attackInput, &decayInput, &releaseInput, &holdInput, &releaseHoldInput,
                      &peakInput, &amountInput, &triggerInput, &killInput, &gateInput, &unusedInput })
        in->clear (&silent.record);
}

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
    timeScale = 1.0f;
    amountNow = amountBase = 1.0f;
    peakBase = 1.0f;
    y1 = y2 = 0.0;
    keyHeld = gateSeen = killSeen = outputsDirty = startedFlag = 0;
    setSampleRate (rate);
    state = idle;
    allocated = 1;
    return 0;
}

void EnvelopeBlock::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    samplesPerMsUnscaled = rate * 0.001f;
    samplesPerMs = samplesPerMsUnscaled * timeScale;
}

void EnvelopeBlock::free() noexcept { allocated = 0; }

void EnvelopeBlock::setTimeScale (float offset) noexcept
{
    timeScale = 1.0f + 0.1f * offset;
    setSampleRate (sampleRate);
}

void EnvelopeBlock::setAttack (float ms) noexcept { attackMs = std::max (ms, 0.001f); }
void EnvelopeBlock::setDecay (float ms) noexcept { decayMs = std::max (ms, 0.1f); }
void EnvelopeBlock::setRelease (float ms) noexcept { releaseMs = std::max (ms, 10.0f); }
void EnvelopeBlock::setSustain (float level) noexcept { sustainBase = level; }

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
    if (port >= triggerIn)
        kind = add = 0;   // control inputs take no flags
    return in->connect (sourceId, source, kind, add);
}

void EnvelopeBlock::disconnect (int32_t port, uint32_t sourceId) noexcept
{
    if (auto* in = input (port))
    {
        in->disconnect (sourceId);
        if (port >= triggerIn)
            keyOff();
    }
}

void EnvelopeBlock::setAmount (int32_t port, uint32_t sourceId, float amount) noexcept
{
    if (port >= sustainIn && port <= amountIn)
        input (port)->setAmount (sourceId, amount);
}

PortRecord* EnvelopeBlock::getOutput (int32_t port) noexcept
{
    int32_t* count = nullptr;
    auto* out = output (port, &count);
    if (out == nullptr)
        return nullptr;
    activity.take (*count);
    return &out->record;
}

void EnvelopeBlock::releaseSource (int32_t port) noexcept
{
    int32_t* count = nullptr;
    if (output (port, &count) != nullptr)
        activity.give (*count);
}

void EnvelopeBlock::start() noexcept
{
    startedFlag = 1;
    state = (state == idle) ? starting : delay;
    floorLevel = 0.0f;
    raw.fill (floorLevel);
    killSeen = 0;
    keyHeld = 1;
}

void EnvelopeBlock::keyOff() noexcept
{
    if (state == finished || state == idle)
        snapToFloor();
    else
        state = release;
    keyHeld = 0;
    gateSeen = 0;
}

void EnvelopeBlock::snapToFloor() noexcept
{
    raw.fill (floorLevel);
    keyHeld = gateSeen = killSeen = 0;
    y1 = y2 = floorLevel;
    if (state != idle)
        state = finished;
}

void EnvelopeBlock::handleGate() noexcept
{
    const float g = sumFirstValuesUnweighted (gateInput);

    if (! triggerInput.isEmpty())
    {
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

    if (! killInput.isEmpty() && sumFirstValuesUnweighted (killInput) > 0.4f && killSeen == 0)
    {
        killSeen = 1;
        if (state != finished && state != idle)
            state = kill;
    }
}

void EnvelopeBlock::writeDerivedOutputs() noexcept
{
    for (int32_t i = 0; i < blockSize; ++i)
    {
        const float r = raw.buffer[i];
        if (useCounts[1] != 0) scaled.buffer[i] = r * amountNow;
        if (useCounts[2] != 0) bipolar.buffer[i] = 2.0f * r - 1.0f;
        if (useCounts[3] != 0) bipolarScaled.buffer[i] = (2.0f * r - 1.0f) * amountNow;
    }
}

int32_t EnvelopeBlock::processBlock() noexcept
{
    if (activity.active == 0)
    {
        if (activity.resetPending != 0)
        {
            activity.resetPending = 0;
            snapToFloor();
            state = idle;
            outputsDirty = 0;
        }
        return state;
    }

    handleGate();

    if (state == finished || state == idle)
    {
        if (outputsDirty != 0)
        {
            raw.fill (floorLevel);
            scaled.fill (0.0f);
            bipolar.fill (-1.0f);
            bipolarScaled.fill (-amountBase);
            keyHeld = gateSeen = killSeen = 0;
            y1 = y2 = floorLevel;
            outputsDirty = 0;
        }
        return state;
    }

    amountNow = amountBase;

    if (state == starting)
    {
        raw.fill ((float) y1);
        state = delay;
    }
    else if (state == release || state == kill)
    {
        y1 = y2 = floorLevel;
        raw.fill (floorLevel);
        state = finished;
    }
    else
    {
        y1 = y2 = peakBase;
        raw.fill (peakBase);
        state = sustain;
        if (gateSeen == 0)
            state = release;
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
    outputsDirty = 1;
}

void EnvelopeBlock::forceIdle (int32_t flag) noexcept
{
    if (flag != 0)
        state = idle;
}

int32_t EnvelopeBlock::takeStartedFlag() noexcept
{
    const int32_t f = startedFlag;
    startedFlag = 0;
    return f;
}
