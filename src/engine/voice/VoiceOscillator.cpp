/*
 * Renders one oscillator in blocks of blockSize samples. beginBlock turns connected sources into
 * modulation values, smooths the settings and fills the per-sample frequency and width arrays; the
 * part then renders the requested waveforms; endBlock mixes them through four gliding stage levels
 * and applies amplitude modulation. processGroup does the same for many oscillators, with the
 * part's rendering shared. Work happens only between init and free, while an output is taken and
 * the oscillator is active; otherwise beginBlock returns false and endBlock must not follow.
 * Modulation constants, stage levels and smoothed settings carry over from block to block.
 */
#include "VoiceOscillator.h"

#include "engine/dsp/OscillatorPart.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double semitone = 1.059463094;
    const double logSemitone = std::log (semitone);

    // semitone ^ steps
    double pitchRatio (float steps) noexcept { return std::exp ((double) steps * logSemitone); }

    // Smoothers gliding toward zero would otherwise linger in denormal floats, which start just
    // below 1.2e-38 and can be slow to compute. NaN passes through unchanged.
    float flushTiny (float x) noexcept { return std::abs (x) < 1e-37f ? 0.0f : x; }

    // Clamps to [lo, hi]; NaN gives lo.
    float clampSafe (float x, float lo, float hi) noexcept { return x > lo ? std::min (x, hi) : lo; }

    // One-pole coefficient for a step of the given number of samples and a time constant in ms. At
    // 44.1 samples per ms, a 44-sample step with 5 ms gives 1 - exp (-44 / 220.5), about 0.18 of
    // the remaining distance per step.
    float smoothingCoefficient (double samples, double ms, double samplesPerMs)
    {
        return (float) (1.0 - std::exp (-samples / (ms * samplesPerMs)));
    }

    // A source read sample by sample; others count with their first value.
    bool readsPerSample (const PortRecord* r) noexcept
    {
        return r != nullptr && r->kind == PortRecord::perSample && r->buffer != nullptr;
    }

    float firstValueOf (const PortRecord* r) noexcept { return r != nullptr ? r->firstValue() : 0.0f; }

    // True when value += (target - value) x coefficient gives value back
    // exactly: equal and finite (the difference is +0, and so is its product
    // with a finite coefficient), and not -0 (which + 0 turns into +0).
    bool settled (float value, float target, float coefficient) noexcept
    {
        return value == target && std::isfinite (value) && std::isfinite (coefficient)
            && ! (value == 0.0f && std::signbit (value));
    }
}

// The output records point into this object's own arrays, so the object must stay at one address
// while a reader holds them. unit is declared before part, which lets the reference be bound here.
VoiceOscillator::VoiceOscillator()
    : part (*unit.getOscillatorPart())
{
    mainOut.type = PortRecord::signalType;
    mainOut.kind = PortRecord::perSample;
    mainOut.polarity = PortRecord::bipolar;
    mainOut.buffer = mainBuffer.data();

    syncOut.type = PortRecord::syncType;
    syncOut.kind = PortRecord::perSample;
    syncOut.syncBuffer = syncBuffer.data();

    nullOut.type = PortRecord::signalType;
    nullOut.kind = PortRecord::perSample;
    nullOut.buffer = nullBuffer.data();

    fillSync (noSyncSignal);
    for (auto* input : { &pitchInput, &linearFmInput, &pwmInput, &waveInput, &amplitudeInput })
        input->clear (&nullOut);
}

// Drops the input connections and zeroes the use counts, so inputs have to be connected and
// outputs taken after this call, not before it.
int32_t VoiceOscillator::init (double rate, int32_t voiceIndex, int32_t oscNumber)
{
    voice = voiceIndex;
    unit.prepare ({ rate, (juce::uint32) blockSize, 1 });
    unit.setWaveMode (oscNumber);
    setSampleRate (rate);

    for (auto& m : modulation)
        m = Modulation();
    mainBuffer.fill (0.0f);
    nullBuffer.fill (0.0f);
    fillSync (noSyncSignal);

    for (auto* input : { &pitchInput, &linearFmInput, &pwmInput, &waveInput, &amplitudeInput })
        input->clear (&nullOut);
    clearSyncInput();

    reset();

    baseFrequency = frequencyIn = 1.0f;
    width = 0.1f;
    mainInUse = syncUseCount = useCount = 0;
    for (auto* stage : { &sawStage, &sineStage, &rectStage, &triStage })
        *stage = Stage();
    linearFmScale = linearFmScaleHz;
    wave = wavePosition = 0.0f;
    initialised = 1;
    return 0;
}

// Recomputes the coefficients that depend on the rate; smoothed values and connections are kept.
// samplesPerMs must be set before the coefficients, which divide by it.
void VoiceOscillator::setSampleRate (double rate)
{
    sampleRate = (float) rate;
    samplesPerMs = (float) (rate / 1000.0);
    samplePeriod = (float) (1.0 / rate);
    unit.refreshRate();

    const double b = blockSize, m = samplesPerMs;
    levelSmooth = smoothingCoefficient (1.0, 50.0, m);
    freqSmooth = smoothingCoefficient (b, 5.0, m);
    widthSmooth = smoothingCoefficient (b, 1000.0, m);
    // The same 1 ms glide in two step sizes: 44 steps with the per-sample coefficient cover the
    // same distance as one step with the block coefficient, so a modulation can change paths
    // without changing its glide speed.
    modSmoothSample = smoothingCoefficient (1.0, 1.0, m);
    modSmoothBlock = smoothingCoefficient (b, 1.0, m);

    unit.prepare ({ rate, (juce::uint32) blockSize, 1 });
}

// Restarts the running state but keeps connections, use counts, engine settings, modulation
// constants and stage levels. It also clears active, which is why resetKeepingActive exists.
void VoiceOscillator::reset()
{
    mainBuffer.fill (0.0f);
    fillSync (noSyncSignal);
    smoothedFrequency = 1.0f;
    frequency = frequencyHz = phaseIncrement = 1.0;
    frequencyChanged = 1;
    smoothedWidth = 0.1f;
    settingsChanged = 1;
    // Makes the next rendered block take base frequency and width directly instead of gliding from
    // the defaults set above.
    firstBlock = 1;
    active = 0;
    previousSync = 0;
    unit.resetPhase();
}

void VoiceOscillator::free()
{
    mainBuffer.fill (0.0f);
    fillSync (noSyncSignal);
    unit.resetPhase();
    initialised = 0;
}

// Only a change between zero and nonzero does any work, so repeating the same state every block
// costs nothing and does not restart the phase.
void VoiceOscillator::setActive (int32_t on)
{
    if (initialised == 0)
        return;

    if (on != 0 && active == 0)
    {
        smoothedWidth = width;
        smoothedFrequency = baseFrequency;
        // The targets have to be current before the levels are copied from them; the copy skips
        // the 50 ms fade that runStage would otherwise apply to a new note.
        if (waveChanged != 0)
            waveMix (sampleIndex);
        for (auto* stage : { &sawStage, &sineStage, &rectStage, &triStage })
            stage->level = stage->target;
        unit.resetPhase();
    }
    else if (on == 0 && active != 0)
    {
        // While inactive, beginBlock returns early and leaves the buffer alone, so without this a
        // reader would keep getting the last rendered block.
        mainBuffer.fill (0.0f);
    }

    active = on;
}

// A sync source is accepted only if its record has the sync type; a null or wrong one leaves the
// earlier connection in place, and clearSyncInput is the way to disconnect. For the other kinds
// null is replaced by nullOut, a per-sample record of zeros. Unknown kinds are ignored.
void VoiceOscillator::addInput (int32_t kind, const PortRecord* source, uint32_t sourceId, uint32_t sourceKind)
{
    if (kind == syncInputKind)
    {
        if (source != nullptr && source->type == PortRecord::syncType)
        {
            syncInput = source;
            syncInputPresent = 1;
        }
        return;
    }

    if (auto* input = getInput (kind))
        input->connect (sourceId, source != nullptr ? source : &nullOut, sourceKind, 0);
}

void VoiceOscillator::clearSyncInput() noexcept
{
    syncInput = nullptr;
    syncInputPresent = 0;
}

ModInput* VoiceOscillator::getInput (int32_t kind) noexcept
{
    switch (kind)
    {
        case pitchInputKind:     return &pitchInput;
        case linearFmInputKind:  return &linearFmInput;
        case pwmInputKind:       return &pwmInput;
        case waveInputKind:      return &waveInput;
        case amplitudeInputKind: return &amplitudeInput;
        default:                 return nullptr;
    }
}

// Each take must be matched by one give-back. Main and sync are counted separately to decide what
// gets computed, and useCount adds both up to decide whether the oscillator runs at all.
const PortRecord* VoiceOscillator::takeMainOutput() noexcept
{
    ++mainInUse;
    ++useCount;
    needed = resetPending = 1;
    return &mainOut;
}

const PortRecord* VoiceOscillator::takeSyncOutput() noexcept
{
    ++syncUseCount;
    ++useCount;
    needed = resetPending = 1;
    return &syncOut;
}

// Clears the main buffer when its last reader leaves, even if the sync output still keeps the
// oscillator running. Surplus calls stop at zero instead of driving the counts negative.
void VoiceOscillator::giveBackMainOutput() noexcept
{
    if (--mainInUse < 1)
    {
        mainInUse = 0;
        mainBuffer.fill (0.0f);
    }
    if (--useCount < 1)
    {
        useCount = 0;
        needed = 0;
        resetKeepingActive();
    }
}

void VoiceOscillator::giveBackSyncOutput() noexcept
{
    if (--syncUseCount < 1)
    {
        syncUseCount = 0;
        fillSync (noSyncSignal);
    }
    if (--useCount < 1)
    {
        useCount = 0;
        needed = 0;
        resetKeepingActive();
    }
}

// The zeroed targets are placeholders until waveMix runs, in beginBlock or on activation, and
// writes all four. The levels are untouched, so the sound glides from the old mix to the new one.
void VoiceOscillator::setWave (float w) noexcept
{
    wave = w;
    waveChanged = 1;
    for (auto* stage : { &sawStage, &sineStage, &rectStage, &triStage })
        stage->target = 0.0f;
}

void VoiceOscillator::resetKeepingActive() noexcept
{
    const int32_t wasActive = active;
    reset();
    active = wasActive;
}

void VoiceOscillator::fillSync (int32_t value) noexcept
{
    syncBuffer.fill (value);
}

void VoiceOscillator::process()
{
    OscillatorPart::Block block;
    if (beginBlock (block))
    {
        part.renderBlock (block);
        endBlock (block.start);
    }
}

// Works in groups of up to 16 on stack arrays: 20 oscillators run as 16 and then 4. Within a group
// each beginBlock runs before any rendering, so an oscillator synced to another one of the same
// group would read that one's previous block.
void VoiceOscillator::processGroup (VoiceOscillator* const* oscillators, int32_t count)
{
    constexpr int32_t maxGroup = 16;
    for (int32_t first = 0; first < count; first += maxGroup)
    {
        const int32_t n = std::min (maxGroup, count - first);
        OscillatorPart* parts[maxGroup];
        OscillatorPart::Block blocks[maxGroup];
        VoiceOscillator* rendering[maxGroup];
        int32_t m = 0;
        for (int32_t k = 0; k < n; ++k)
        {
            auto& osc = *oscillators[first + k];
            // The slot at m is used up only on success, so a skipped oscillator's slot is reused
            // by the next one and the three arrays stay dense and parallel.
            if (osc.beginBlock (blocks[m]))
            {
                parts[m] = &osc.part;
                rendering[m++] = &osc;
            }
        }
        OscillatorPart::renderGroup (parts, blocks, m);
        for (int32_t k = 0; k < m; ++k)
            rendering[k]->endBlock (blocks[k].start);
    }
}

void VoiceOscillator::processPair (VoiceOscillator& a, VoiceOscillator& b)
{
    VoiceOscillator* pair[2] = { &a, &b };
    processGroup (pair, 2);
}

bool VoiceOscillator::beginBlock (OscillatorPart::Block& block) noexcept
{
    if (initialised == 0)
        return false;

    if (needed == 0)
    {
        // This reset clears active as well, so the next setActive with a nonzero value goes
        // through the full turning-on path. resetPending limits it to one reset per idle stretch.
        if (resetPending != 0)
            reset();
        resetPending = 0;
        return false;
    }

    if (active == 0)
        return false;

    // Must come before waveMix and computeControls, which read the modulation gathered here.
    gatherInputs();

    // A non-finite base frequency must not latch in the smoother.
    const float target = baseFrequency > 0.0f ? std::min (baseFrequency, 1.0e6f) : 0.0f;
    smoothedFrequency = firstBlock != 0 ? target
                                        : flushTiny (smoothedFrequency + (target - smoothedFrequency) * freqSmooth);

    // The wave mix reads the wave modulation at the block's last sample; done
    // first, it tells which waveforms the level stages will read.
    if (waveChanged != 0)
        waveMix (blockSize - 1);

    // With only the sync output taken, no waveform is requested, yet the part still runs to
    // advance the phase and fill the sync buffer.
    const bool heard = mainInUse != 0;
    const bool wantSaw = heard && sawStage.isActive();
    const bool wantRect = heard && rectStage.isActive();
    const bool wantTri = heard && triStage.isActive();
    const bool wantSine = heard && sineStage.isActive();

    const bool hardSync = syncInputPresent != 0 && sync != 0 && syncInput != nullptr && syncInput->syncBuffer != nullptr;

    // The controls first (they do not depend on the rendered samples), then
    // the part renders the block with them.
    computeControls();
    // computeControls leaves the block's last per-sample frequency in frequency, so these
    // published values describe the end of the block.
    frequencyHz = frequency;
    phaseIncrement = frequency / (double) sampleRate;

    // A retrigger mark skips the block's first sample.
    int32_t start = 0;
    if (retriggerMark != 0)
    {
        // The part starts at sample 1 here, so a sync mark on sample 0 would go unseen; it is
        // applied by hand as a phase reset.
        if (hardSync && syncInput->syncBuffer[0] == 1)
            unit.setPhase (0.0f);
        if (syncUseCount != 0)
            syncBuffer[0] = 0;
        retriggerMark = 0;
        start = 1;
    }

    // The block holds pointers into this object and its sync source, valid until endBlock. A null
    // pointer marks a waveform or sync signal that is not wanted.
    block = { start, blockSize, frequencies.data(), widths.data(), hardSync ? syncInput->syncBuffer : nullptr,
              wantSaw ? sawBuf.data() : nullptr, wantRect ? rectBuf.data() : nullptr,
              wantTri ? triBuf.data() : nullptr, wantSine ? sineBuf.data() : nullptr,
              syncUseCount != 0 ? syncBuffer.data() : nullptr };
    return true;
}

// The rest of process after the part rendered samples [start, blockSize).
void VoiceOscillator::endBlock (int32_t start) noexcept
{
    // The waveforms are silenced but runStage still follows, so stage levels keep gliding while
    // disabled and are up to date when enabled again.
    if (enabled == 0)
        for (auto* buffer : { &sawBuf, &rectBuf, &triBuf, &sineBuf })
            std::fill (buffer->begin() + start, buffer->end(), 0.0);

    if (mainInUse != 0)
    {
        bool written = false;
        runStage (rectStage, rectBuf, written);
        runStage (sineStage, sineBuf, written);
        runStage (sawStage, sawBuf, written);
        runStage (triStage, triBuf, written);
    }

    if (syncUseCount != 0)
        syncOut.phaseIncrement = (float) phaseIncrement;

    if (! amplitudeInput.isEmpty())
    {
        const auto& amp = modulation[amplitudeMod];
        if (amp.perSample)
            for (size_t i = 0; i < (size_t) blockSize; ++i)
                mainBuffer[i] *= amp.buffer[i];
        else
            for (auto& v : mainBuffer)
                v *= amp.blockValue;
    }

    if (enabled == 0)
        mainBuffer.fill (0.0f);

    firstBlock = 0;
}

// Adds one waveform to the main buffer at its gliding level. written tells whether an earlier
// stage has filled the buffer in this block: the first active stage overwrites the old samples,
// later ones add. The call order in endBlock therefore does not matter for correctness, but the
// flag must be shared by the four calls.
void VoiceOscillator::runStage (Stage& stage, const std::array<double, blockSize>& source, bool& written) noexcept
{
    if (! stage.isActive())
        return;

    const bool add = written;
    written = true;

    // An exponential glide would take very long to reach its target. Snapping within 0.01 ends it,
    // after about 230 ms for a fade from 1 to 0 (ln 100 times 50 ms), and lets isActive turn false
    // so that the waveform is no longer requested.
    if (std::abs (stage.level - stage.target) <= 0.01f)
    {
        stage.level = stage.target;
        const double t = stage.target;
        if (t == 0.0)
        {
            // written is already true, so the next stage will add; the previous block's samples
            // have to be removed first.
            if (! add)
                mainBuffer.fill (0.0f);
            return;
        }
        for (size_t i = 0; i < (size_t) blockSize; ++i)
        {
            const float v = (float) (source[i] * t);
            mainBuffer[i] = add ? mainBuffer[i] + v : v;
        }
        return;
    }

    for (size_t i = 0; i < (size_t) blockSize; ++i)
    {
        stage.level = flushTiny (stage.level + (stage.target - stage.level) * levelSmooth);
        const float v = (float) (source[i] * (double) stage.level);
        mainBuffer[i] = add ? mainBuffer[i] + v : v;
    }
}

// A held pitch value gives the same ratio: computed once.
double VoiceOscillator::cachedPitchRatio (float steps) noexcept
{
    // The negated equality makes NaN count as a new value each time, since NaN never equals the
    // stored argument. The initial pair, 0 and 1.0, is already a valid entry.
    if (! (steps == pitchRatioArgument))
    {
        pitchRatioArgument = steps;
        pitchRatioValue = pitchRatio (steps);
    }
    return pitchRatioValue;
}

// The block's per-sample controls, into frequencies and widths, in passes
// the compiler packs: the width's glide and pulse-width modulation, the
// smoothed base frequency with the pitch ratio, linear FM, the clamps.
void VoiceOscillator::computeControls() noexcept
{
    const auto n = (size_t) blockSize;
    const auto& pwm = modulation[pwmMod];
    const auto& pitch = modulation[pitchMod];
    const auto& fm = modulation[linearFmMod];

    // The width's glide is a serial recurrence; it settles on its target and
    // stays there.
    if (firstBlock != 0 || smoothedWidth == width)
    {
        smoothedWidth = width;
        std::fill (widths.begin(), widths.begin() + (ptrdiff_t) n, width);
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
        {
            smoothedWidth = flushTiny (smoothedWidth + (width - smoothedWidth) * widthSmooth);
            // The negated test also catches a NaN difference, so once width is a valid number
            // again the glide snaps to it instead of staying NaN.
            if (! (std::abs (smoothedWidth - width) > 0.0001f))
                smoothedWidth = width;
            widths[i] = smoothedWidth;
        }
    }
    // Modulation is added after the glide and clamped separately, so it acts at once and never
    // feeds back into smoothedWidth. A NaN sum becomes 0.
    for (size_t i = 0; i < n; ++i)
        widths[i] = clampSafe (widths[i] + (pwm.perSample ? pwm.buffer[i] : pwm.blockValue), 0.0f, 1.0f);
    part.width = widths[n - 1];

    const float base = smoothedFrequency;
    frequencyIn = base;
    if (pitch.perSample)
    {
        // The ratios first: a held value takes its cached ratio.
        for (size_t i = 0; i < n; ++i)
            frequencies[i] = (float) ((double) base * cachedPitchRatio (pitch.buffer[i]));
    }
    else
    {
        const float f = pitch.blockValue != 0.0f ? (float) ((double) base * cachedPitchRatio (pitch.blockValue)) : base;
        std::fill (frequencies.begin(), frequencies.begin() + (ptrdiff_t) n, f);
    }

    if (! linearFmInput.isEmpty())
        for (size_t i = 0; i < n; ++i)
        {
            const float l = fm.perSample ? fm.buffer[i] : fm.blockValue;
            // With a frequency of 220 and l = -1 this gives -220, which reflects to 222.
            float f = frequencies[i] + l * linearFmScale;
            // Through zero: a frequency below 1 Hz reflects.
            f = f < 1.0f ? 2.0f - f : f;
            // Without modulation the frequency is kept as it was, so a 0.5 Hz oscillator is not
            // reflected to 1.5 Hz.
            frequencies[i] = l != 0.0f ? f : frequencies[i];
        }

    // Comes last so that it bounds the combined result of base, pitch and linear FM. NaN and a
    // zero base both end at minFrequency.
    for (size_t i = 0; i < n; ++i)
        frequencies[i] = clampSafe (frequencies[i], minFrequency, maxFrequency);

    frequency = frequencies[n - 1];
    previousSync = sync;
    frequencyChanged = 0;
    settingsChanged = 1;
    sampleIndex = blockSize - 1;
}

// Crossfades two neighbouring waveforms and writes all four targets. At m = 0.5, x is about 1.5,
// so sine and rectangle get about 0.5 each.
void VoiceOscillator::waveMix (int32_t index) noexcept
{
    const auto& w = modulation[waveMod];
    const float m = clampSafe (wave + (w.perSample ? w.buffer[(size_t) index] : w.blockValue), 0.0f, 1.0f);
    wavePosition = m;
    const float x = m / 0.3333f;

    if (m < 0.3333f)
    {
        sawStage.target = 1.0f - x;
        sineStage.target = x;
        rectStage.target = 0.0f;
        triStage.target = 0.0f;
    }
    else if (m < 0.6666f)
    {
        sawStage.target = 0.0f;
        sineStage.target = 2.0f - x;
        rectStage.target = x - 1.0f;
        triStage.target = 0.0f;
    }
    else
    {
        // The constants differ slightly from the branches above so that the ends meet: at m =
        // 0.6666, y is about 1.9994, giving rectangle 1 and triangle 0; at m = 1, y is about
        // 2.9994, giving rectangle 0 and triangle 1.
        const double y = (double) m / 0.3334;
        sawStage.target = 0.0f;
        sineStage.target = 0.0f;
        rectStage.target = (float) (2.999400119976005 - y);
        triStage.target = (float) std::max (0.0, y - 1.99940012);
    }
}

void VoiceOscillator::gatherInputs() noexcept
{
    gatherPitch();
    gatherAdditive (linearFmInput, modulation[linearFmMod]);
    gatherAdditive (pwmInput, modulation[pwmMod]);
    gatherAdditive (waveInput, modulation[waveMod]);
    gatherAmplitude();
}

// Clearing the constant as well makes a source connected later glide in from 0 rather than from a
// stale value.
bool VoiceOscillator::clearIfEmpty (const ModInput& input, Modulation& m) noexcept
{
    if (! input.isEmpty())
        return false;
    m.perSample = false;
    m.constant = m.blockValue = 0.0f;
    return true;
}

// Weights the sources by their amounts and splits them: per-sample ones go into the buffer, the
// rest into constantSum for smoothing. The first per-sample source overwrites the buffer, so
// nothing remains from the last block; with none, the buffer is stale and the caller must not read
// it. firstValues collects only the per-sample sources at sample 0.
bool VoiceOscillator::sumSources (const ModInput& input, Modulation& m, float& constantSum, float& firstValues) noexcept
{
    bool anyPerSample = false;
    for (int32_t s = 0; s < input.count; ++s)
    {
        const auto& slot = input.slots[s];
        const float a = slot.amount;
        if (readsPerSample (slot.source))
        {
            const float* v = slot.source->buffer;
            for (size_t i = 0; i < (size_t) blockSize; ++i)
                m.buffer[i] = anyPerSample ? m.buffer[i] + a * v[i] : a * v[i];
            firstValues += a * v[0];
            anyPerSample = true;
        }
        else
        {
            constantSum += a * firstValueOf (slot.source);
        }
    }
    return anyPerSample;
}

// Glides the constant part toward target and combines it with the buffer, by product for gains and
// by sum otherwise. The caller has to set m.perSample first, since it selects both the coefficient
// and whether the buffer is touched.
void VoiceOscillator::smoothConstant (Modulation& m, float target, bool multiply) noexcept
{
    if (m.perSample && settled (m.constant, target, modSmoothSample))
    {
        // Every step would leave the constant as it is: no serial recurrence.
        const float c = m.constant;
        if (multiply)
            for (auto& v : m.buffer)
                v *= c;
        else
            for (auto& v : m.buffer)
                v += c;
    }
    else if (m.perSample)
    {
        for (auto& v : m.buffer)
        {
            m.constant += (target - m.constant) * modSmoothSample;
            v = multiply ? v * m.constant : v + m.constant;
        }
    }
    else
    {
        m.constant += (target - m.constant) * modSmoothBlock;
    }
    m.constant = flushTiny (m.constant);
    m.blockValue = m.constant;
}

void VoiceOscillator::gatherPitch() noexcept
{
    auto& m = modulation[pitchMod];
    if (clearIfEmpty (pitchInput, m))
        return;

    float constantSum = 0.0f, firstValues = 0.0f;
    const bool anyPerSample = sumSources (pitchInput, m, constantSum, firstValues);

    // Decided per block from this block's own range: audio-rate FM keeps its
    // sidebands, slow sources keep the cheaper block path. Once per sample, a
    // block that still moves a tenth of that range stays so (the blocks at the
    // peaks of audio-rate FM move little).
    bool perSample = false;
    if (anyPerSample)
    {
        const auto [lo, hi] = std::minmax_element (m.buffer.begin(), m.buffer.end());
        const float range = *hi - *lo;
        // m.perSample still holds the previous block's decision here and is overwritten only
        // below. A block enters the per-sample path at a range of 1.5 semitones and stays there
        // down to 0.15.
        perSample = range >= perSamplePitchRange || (m.perSample && range >= 0.1f * perSamplePitchRange);
    }
    m.perSample = perSample;

    smoothConstant (m, constantSum, false);

    // The block path takes the per-sample sources at their first value, so
    // switching between the two paths is seamless.
    if (! perSample)
        m.blockValue = m.constant + firstValues;
}

void VoiceOscillator::gatherAdditive (ModInput& input, Modulation& m) noexcept
{
    if (clearIfEmpty (input, m))
        return;

    float constantSum = 0.0f, firstValues = 0.0f;
    m.perSample = sumSources (input, m, constantSum, firstValues);
    smoothConstant (m, constantSum, false);
}

void VoiceOscillator::gatherAmplitude() noexcept
{
    auto& m = modulation[amplitudeMod];
    const ModInput& input = amplitudeInput;
    if (clearIfEmpty (input, m))
        return;

    // Each source gives a gain: a x v' + (1 - a) for a > 0, 1 + a x v'
    // otherwise, with v' = v for source kind 1 and max (0, v + 0.5) else.
    auto gain = [] (float a, float v, uint32_t sourceKind)
    {
        const float shaped = sourceKind == 1 ? v : std::max (0.0f, v + 0.5f);
        return a > 0.0f ? a * shaped + (1.0f - a) : 1.0f + a * shaped;
    };

    // Starts at 1, the neutral gain, so that with per-sample sources alone the constant settles at
    // 1 and leaves the buffer unchanged.
    float constantProduct = 1.0f;
    bool anyPerSample = false;
    for (int32_t s = 0; s < input.count; ++s)
    {
        const auto& slot = input.slots[s];
        if (readsPerSample (slot.source))
        {
            const float* v = slot.source->buffer;
            for (size_t i = 0; i < (size_t) blockSize; ++i)
            {
                const float g = gain (slot.amount, v[i], slot.sourceKind);
                m.buffer[i] = anyPerSample ? m.buffer[i] * g : g;
            }
            anyPerSample = true;
        }
        else
        {
            constantProduct *= gain (slot.amount, firstValueOf (slot.source), slot.sourceKind);
        }
    }

    m.perSample = anyPerSample;
    smoothConstant (m, constantProduct, true);
}
