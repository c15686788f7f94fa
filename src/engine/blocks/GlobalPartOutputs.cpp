/*
 * Computes the outputs that voice blocks read and keeps count of their readers. Setters leave
 * targets behind; in each block updateControllers moves the smoothed values towards them, and
 * updateVoices advances glide, key tracking, velocity and poly aftertouch for the voices in
 * voiceList. Most of the work on controllers depends on use counts, which getOutput and
 * getVoiceOutput raise and releaseOutput lowers. All rates and coefficients come from the sample
 * rate and block size, so setSampleRate has to run again after either changes.
 */
#include "GlobalPart.h"

#include <algorithm>
#include <cmath>

namespace
{
    float smoothingCoefficient (float samplesPerMs, float ms) noexcept
    {
        // One-pole coefficient applied per sample: after ms milliseconds about 63 percent of a
        // jump is covered. 30 ms at 44.1 samples per ms is 1323 samples and gives about 0.000756.
        return (float) (1.0 - std::exp (-1.0 / ((double) samplesPerMs * ms)));
    }
}

void GlobalPart::setSampleRate (float rate) noexcept
{
    // The comparison also fails for NaN, so everything derived below starts from a positive rate.
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    samplesPerMs = sampleRate / 1000.0f;
    invSampleRate = 1.0f / sampleRate;
    blockMs = (double) blockSize / samplesPerMs;
    pbCoefSlow = smoothingCoefficient (samplesPerMs, 50.0f);
    pbCoefFast = smoothingCoefficient (samplesPerMs, 10.0f);
    ctlCoef = smoothingCoefficient (samplesPerMs, 30.0f);
    atCoef = ctlCoef;
    // gateMs survives a rate change, but its length in blocks does not.
    gateBlocks = (int32_t) (gateMs * samplesPerMs / (float) blockSize);
    // Has to come after samplesPerMs, from which the glide base is taken.
    computeRates();
}

float GlobalPart::glideRateFor (float timeMs, int32_t v) const noexcept
{
    // Written as a negation so that NaN takes this branch too, along with 0 and negative times.
    // setGlide switches glide off in these cases.
    if (! (timeMs > 0.0f))
        return 1.0f;
    // Works out as 12 semitones divided by the number of blocks in timeMs. With a base of 1 ms,
    // 44.1 samples per ms and 32-sample blocks, 100 ms is about 137.8 blocks, or 0.087 semitones
    // per block.
    return 120.0f / ((glideBaseSamples[v] / (float) blockSize) * timeMs * 10.0f);
}

void GlobalPart::computeRates() noexcept
{
    for (int32_t v = 0; v < maxVoices; ++v)
    {
        glideBaseSamples[v] = glideBaseMs * samplesPerMs;
        glideRate[v] = glideRateFor (glideTime[v], v);
    }
}

//==============================================================================
GlobalPart::GlobalRecord* GlobalPart::globalRecord (int32_t index) noexcept
{
    switch (index)
    {
        case channelAftertouchOut: return &channelAftertouch;
        case modWheelOut:          return &modWheel;
        case modWheelBipolarOut:   return &modWheelBipolar;
        case pitchBendOut:         return &pitchBend;
        case expressionOut:        return &expression;
        case breathOut:            return &breath;
        case sustainOut:           return &sustain;
        case noteOnStrobeOut:      return &noteOnStrobe;
        case lastKeyOut:           return &lastKey;
        case lastVelocityOut:      return &lastVelocity;
        case keysDownOut:          return &keysDown;
        case stepLevelOut:         return &stepLevel;
        default:                   return nullptr;
    }
}

OutputPort* GlobalPart::voiceRecord (int32_t kind, int32_t v) noexcept
{
    if (v < 0 || v >= maxVoices)
        return nullptr;
    switch (kind)
    {
        case polyAftertouchOut: return &voicePolyAt[v];
        case velocityOut:       return &voiceVelocityOut[v];
        case triggerOut:        return &voiceTrigger[v];
        case gateOut:           return &voiceGate[v];
        case key0Out:           return &voiceKey[0][v];
        case key1Out:           return &voiceKey[1][v];
        case key2Out:           return &voiceKey[2][v];
        case key3Out:           return &voiceKey[3][v];
        default:                return nullptr;
    }
}

PortRecord* GlobalPart::getOutput (int32_t index) noexcept
{
    auto* rec = globalRecord (index);
    if (rec == nullptr)
        return nullptr;
    if (rec->counted)
        ++rec->uses;
    // Points into this object, so it stays valid for as long as the part exists, even after the
    // use is given back.
    return &rec->port.record;
}

PortRecord* GlobalPart::getVoiceOutput (int32_t kind, int32_t index, int32_t v) noexcept
{
    if (! addresses (index))
        return nullptr;
    // The voice number plays no part for global kinds.
    if (kind >= 10)
        return getOutput (kind);
    auto* port = voiceRecord (kind, v);
    if (port == nullptr)
        return nullptr;
    // The other per-voice outputs are written whether or not anyone reads them, so they need no
    // count.
    if (kind == polyAftertouchOut)
        ++polyAtUses[v];
    return &port->record;
}

void GlobalPart::releaseOutput (int32_t kind, int32_t index, int32_t v) noexcept
{
    if (! addresses (index))
        return;
    if (kind >= 10)
    {
        // Stops at 0, so a surplus release cannot push the count negative and swallow a later
        // getOutput.
        if (auto* rec = globalRecord (kind); rec != nullptr && rec->counted)
            rec->uses = std::max (0, rec->uses - 1);
        return;
    }
    if (kind == polyAftertouchOut && v >= 0 && v < maxVoices)
        polyAtUses[v] = std::max (0, polyAtUses[v] - 1);
}

const PortRecord* GlobalPart::peekOutput (int32_t index) const noexcept
{
    // The lookup changes nothing; the cast only lets const callers share the one switch.
    auto* rec = const_cast<GlobalPart*> (this)->globalRecord (index);
    return rec != nullptr ? &rec->port.record : nullptr;
}

const PortRecord* GlobalPart::peekVoiceOutput (int32_t kind, int32_t v) const noexcept
{
    if (kind >= 10)
        return peekOutput (kind);
    auto* port = const_cast<GlobalPart*> (this)->voiceRecord (kind, v);
    return port != nullptr ? &port->record : nullptr;
}

int32_t GlobalPart::getOutputUses (int32_t index) const noexcept
{
    auto* rec = const_cast<GlobalPart*> (this)->globalRecord (index);
    return rec != nullptr ? rec->uses : 0;
}

//==============================================================================
void GlobalPart::setPitchBend (float value, int32_t channel) noexcept { if (channelPasses (channel)) pbTarget = value; }
void GlobalPart::setModWheel (float value, int32_t channel) noexcept { if (channelPasses (channel)) mwTarget = value; }
void GlobalPart::setExpression (float value, int32_t channel) noexcept { if (channelPasses (channel)) exprTarget = value; }
void GlobalPart::setBreath (float value, int32_t channel) noexcept { if (channelPasses (channel)) breathTarget = value; }
void GlobalPart::setChannelAftertouch (float value, int32_t channel) noexcept { if (channelPasses (channel)) atTarget = value; }

void GlobalPart::setPolyAftertouch (float value, int32_t note, int32_t channel) noexcept
{
    if (! channelPasses (channel))
        return;

    if (note == -1)
    {
        for (int32_t i = 0; i < voiceCount; ++i)
        {
            const int32_t v = voiceList[i];
            // A voice without a note gets both values cleared, so its next note does not begin
            // with leftover pressure.
            if (voiceNote[v] < 1)
                polyAtTarget[v] = polyAtCurrent[v] = 0.0f;
            else
                polyAtTarget[v] = value;
        }
        return;
    }

    if (note < lowestNote || note > highestNote)
        return;

    // Goes through all voices, as several can play the same note.
    for (int32_t i = 0; i < voiceCount; ++i)
        if (voiceNote[voiceList[i]] == note)
            polyAtTarget[voiceList[i]] = value;
}

void GlobalPart::setGlide (float timeMs, int32_t enabled, int32_t legatoOn, int32_t, int32_t, int32_t index, int32_t voice) noexcept
{
    if (! addresses (index))
        return;

    for (int32_t v = 0; v < maxVoices; ++v)
    {
        if (voice >= 0 && v != voice)
            continue;
        glideOn[v] = enabled;
        glideTime[v] = timeMs;
        glideRate[v] = glideRateFor (timeMs, v);
        // Without a positive time there is nothing to glide, so the flag is dropped whatever
        // enabled says, and updateVoices sets the pitch directly.
        if (! (timeMs > 0.0f))
            glideOn[v] = 0;
    }
    legato = legatoOn;
    glideChanged = 1;
}

void GlobalPart::setGlideCurve (int32_t curve, int32_t index, int32_t voice) noexcept
{
    if (! addresses (index))
        return;
    for (int32_t v = 0; v < maxVoices; ++v)
        if (voice < 0 || v == voice)
            glideCurve[v] = curve;
}

void GlobalPart::setKeyTrackSources (int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t index, int32_t voice) noexcept
{
    if (! addresses (index))
        return;
    const int32_t sources[4] { k0, k1, k2, k3 };
    for (int32_t v = 0; v < maxVoices; ++v)
        if (voice < 0 || v == voice)
            for (int32_t k = 0; k < 4; ++k)
                keyUseGlide[k][v] = sources[k];
}

//==============================================================================
void GlobalPart::updateKeyOutputs (float pitch, float target, int32_t v) noexcept
{
    for (int32_t k = 0; k < 4; ++k)
    {
        const double s = (keyUseGlide[k][v] != 0 && keyGlideEnabled != 0) ? pitch : target;
        double slope = keySlopeLow[k];
        if (keyTwoSlope[k] != 0 && s >= keyCentre[k])
            slope = keySlopeHigh[k];
        // Note 72 with centre 60 and slope 0.25 gives 0.25. At the centre the result is 0 with
        // either slope, so changing over between them causes no jump.
        voiceKey[k][v].buffer[0] = (float) ((s - keyCentre[k]) * slope / 12.0);
    }
    // One output for all voices: each call overwrites it, so the last voice updated in the block
    // decides its value.
    lastKey.port.buffer[0] = voiceKey[0][v].buffer[0];
}

void GlobalPart::writeVelocity (int32_t v) noexcept
{
    // With no velocity set, the outputs keep their previous value, so it lasts through the
    // release.
    if (voiceVelocity[v] < 1)
        return;
    // Velocity 127 gives 1.0 at a scale of 1.
    const float value = (float) voiceVelocity[v] * velocityScale / 127.0f;
    voiceVelocityOut[v].buffer[0] = value;
    lastVelocity.port.buffer[0] = value;
}

void GlobalPart::updateVoices() noexcept
{
    if (glideChanged != 0)
    {
        glideChanged = 0;
        // Left alone while notes are active, so changing the glide does not cut off a sounding
        // voice.
        if (activeNotes == 0 && voiceCount > 0)
        {
            const int32_t v = voiceList[0];
            glideStart[v] = -60.0f;
            // The negative note parks the voice: with glide on, its pitch still travels to 60, and
            // the next note glides from wherever it has got to.
            voiceNote[v] = -60;
            voiceVelocity[v] = -1;
            setVoiceGate (v, 0);
        }
    }

    for (int32_t i = 0; i < voiceCount; ++i)
    {
        const int32_t v = voiceList[i];

        if (glideOn[v] == 0)
        {
            // Key and velocity outputs stay as they are, so a released voice holds its pitch.
            if (voiceNote[v] < 1)
                continue;
            currentPitch[v] = (float) voiceNote[v];
            updateKeyOutputs (currentPitch[v], currentPitch[v], v);
            writeVelocity (v);
            continue;
        }

        float t = (float) voiceNote[v];
        if (voiceNote[v] < 1)
        {
            t = (float) -voiceNote[v];
            // Arrived after release: the outputs stay put, and the negative start makes the next
            // note begin its glide from the current pitch.
            if (std::abs (currentPitch[v] - t) <= 0.01f)
            {
                glidePitch[v] = t;
                glideStart[v] = -t;
                continue;
            }
        }
        else if (glideStart[v] < 0.0f)
        {
            glideStart[v] = currentPitch[v];
        }

        float r = glideRate[v];
        // Constant time: an interval of 24 semitones moves at twice the rate and one of 6 at half,
        // so each takes the set glide time.
        if (glideCurve[v] == 1)
            r = std::abs (glideStart[v] - t) * r / 12.0f;

        float x;
        if (t > currentPitch[v])
            x = r == 0.0f ? t : std::min (currentPitch[v] + r, t);
        else
            x = r == 0.0f ? t : std::max (currentPitch[v] - r, t);

        currentPitch[v] = x;
        updateKeyOutputs (x, t, v);
        writeVelocity (v);
    }

    for (int32_t i = 0; i < voiceCount; ++i)
    {
        const int32_t v = voiceList[i];
        // Voices without a note keep their last aftertouch buffer, so pressure does not drop
        // during the release.
        if (voiceNote[v] <= 0)
            continue;

        if (polyAtUses[v] > 0)
        {
            float c = polyAtCurrent[v];
            const float goal = polyAtTarget[v] * polyAtScale;
            auto* buf = voicePolyAt[v].buffer;
            for (int32_t s = 0; s < blockSize; ++s)
            {
                c -= (c - goal) * atCoef;
                c = flushTiny (c);
                buf[s] = c;
            }
            // Carried into the next block so the curve continues without a break.
            polyAtCurrent[v] = c;
            polyAtWritten[v] = 1;
        }
        else if (polyAtWritten[v] != 0)
        {
            polyAtWritten[v] = 0;
            polyAtTarget[v] = polyAtCurrent[v] = 0.0f;
            voicePolyAt[v].clear();
        }
    }
}

void GlobalPart::smoothController (GlobalRecord& rec, float& current, float target, float scale) noexcept
{
    auto* buf = rec.port.buffer;
    // The one-pole only creeps towards its target, so the last 0.0001 is jumped and the buffer
    // then holds steady.
    if (std::abs (current - target) > 0.0001f)
    {
        for (int32_t i = 0; i < blockSize; ++i)
        {
            current -= (current - target) * ctlCoef;
            current = flushTiny (current);
            // current stays unscaled; the scale touches only what is written, so it does not
            // affect the distance test above.
            buf[i] = current * scale;
        }
    }
    else
    {
        current = target;
        for (int32_t i = 0; i < blockSize; ++i)
            buf[i] = target * scale;
    }
    rec.written = 1;
}

void GlobalPart::updateControllers() noexcept
{
    // Runs once after the last reader has gone. The value jumps to its target, so a reader that
    // comes back later does not hear the tail of an old movement.
    auto retire = [] (GlobalRecord& rec, float& current, float target)
    {
        if (rec.written == 0)
            return;
        rec.written = 0;
        current = target;
        rec.port.clear();
    };

    // Pitch bend: big jumps settle faster.
    if (pitchBend.uses > 0)
    {
        const float d = std::abs (pbCurrent - pbTarget);
        auto* buf = pitchBend.port.buffer;
        if (d < 0.0001f)
        {
            pbCurrent = pbTarget;
            for (int32_t i = 0; i < blockSize; ++i)
                buf[i] = pbCurrent;
        }
        else
        {
            // Chosen anew in each block from the distance left: a jump of 1.0 begins with the 10
            // ms coefficient and changes to 50 ms in a later block, once no more than 0.5 remains.
            const float coef = d > 0.5f ? pbCoefFast : pbCoefSlow;
            for (int32_t i = 0; i < blockSize; ++i)
            {
                pbCurrent -= (pbCurrent - pbTarget) * coef;
                pbCurrent = flushTiny (pbCurrent);
                buf[i] = pbCurrent;
            }
        }
        pitchBend.written = 1;
    }
    else
    {
        retire (pitchBend, pbCurrent, pbTarget);
    }

    if (modWheel.uses > 0 || modWheelBipolar.uses > 0)
    {
        // Runs even if only the bipolar form is read, since that is derived from this buffer and
        // must follow it.
        smoothController (modWheel, mwCurrent, mwTarget, mwScale);
        if (modWheelBipolar.uses > 0)
        {
            // Maps 0, 0.5 and 1 to -1, 0 and 1.
            for (int32_t i = 0; i < blockSize; ++i)
                modWheelBipolar.port.buffer[i] = 2.0f * modWheel.port.buffer[i] - 1.0f;
            modWheelBipolar.written = 1;
        }
        else if (modWheelBipolar.written != 0)
        {
            modWheelBipolar.written = 0;
            modWheelBipolar.port.clear();
        }
    }
    else
    {
        retire (modWheel, mwCurrent, mwTarget);
        float unused = 0.0f;
        retire (modWheelBipolar, unused, 0.0f);
    }

    if (expression.uses > 0) smoothController (expression, exprCurrent, exprTarget, 1.0f);
    else retire (expression, exprCurrent, exprTarget);

    if (breath.uses > 0) smoothController (breath, breathCurrent, breathTarget, 1.0f);
    else retire (breath, breathCurrent, breathTarget);

    if (channelAftertouch.uses > 0) smoothController (channelAftertouch, atCurrent, atTarget, 1.0f);
    else retire (channelAftertouch, atCurrent, atTarget);

    if (sustain.uses > 0)
    {
        // The pedal is a switch, so it is passed on without smoothing.
        sustain.port.fill ((float) pedal);
        sustain.written = 1;
    }
    else if (sustain.written != 0)
    {
        sustain.written = 0;
        sustain.port.clear();
    }
}

//==============================================================================
void GlobalPart::beginBlock (int32_t externalStep) noexcept
{
    // Goes first, because the notes it starts or ends change voiceNote and voiceVelocity, which
    // updateVoices publishes in this same block.
    runArpeggiator (externalStep);
    updateControllers();
    updateVoices();
}

void GlobalPart::endBlock() noexcept
{
    // Triggers and the strobe last for one block only. Clearing them here rather than in
    // beginBlock keeps any that were raised by notes handled between two blocks.
    for (auto& t : voiceTrigger)
        t.buffer[0] = 0.0f;
    noteOnStrobe.port.buffer[0] = 0.0f;
}
