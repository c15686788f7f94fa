/*
 * Turns MIDI messages into stereo audio by driving per-voice oscillators and filters together with
 * a SynthEngine. Messages that start, end or sustain notes wait in an event list until renderBlock
 * applies them; notes then pass through a ring that is drained when the next internal block
 * starts. Audio is made in internal blocks of fixed size, buffered, and handed out in the sizes
 * asked for, after DC removal and a smoothed gain. Routes between sources and targets live either
 * in the input lists of the local oscillators and filters or in the SynthEngine, depending on the
 * target. prepare has to run first, since it sizes the buffers and builds the patch.
 */
#include "VoiceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Used in the note field, where real notes are 0 to 127. The next constant has the same value
    // but belongs to the sustain field, where events carry 0 or 1.
    constexpr int32_t allNotes = -1;
    constexpr int32_t noteEventMark = -1;   // eventSustain of a note event
    constexpr float controllerScale = 1.0f / 127.0f;

    namespace S = EngineSource;
    namespace T = EngineTarget;

    // The rows of the fixed per-voice patch: engine target, engine source,
    // route class and which amount the route gets.
    enum class PatchAmount { none, one, keyboard, pitchBend, filterEnvelope, keyTracking, level };
    // Names the routing flag that buildFixedPatch raises along with the row's connection.
    enum class PatchFlag { none, vco2KeyTrack, vco1ToVcf1, vco3ToVcf1, vco2ToVcf1, vcf1ToOutput };

    struct PatchRow
    {
        int32_t target;
        int32_t source;
        int32_t routeClass;
        PatchAmount amount;
        PatchFlag flag;
    };

    // The rows are connected in this order for each voice. The sync row has no amount because sync
    // inputs have no list in localInput that could hold one.
    constexpr PatchRow fixedPatch[] = {
        { T::vco1Pitch,        S::keyboard,         RouteClass::bipolar,  PatchAmount::keyboard,       PatchFlag::none },         // keyboard pitch into VCO1
        { T::vco3Pitch,        S::keyboard,         RouteClass::bipolar,  PatchAmount::keyboard,       PatchFlag::none },         // ... VCO3
        { T::vco2Pitch,        S::keyboard,         RouteClass::bipolar,  PatchAmount::keyboard,       PatchFlag::vco2KeyTrack }, // ... VCO2
        { T::vco1Pitch,        S::pitchBend,        RouteClass::bipolar,  PatchAmount::pitchBend,      PatchFlag::none },         // pitch bend into VCO1
        { T::vco3Pitch,        S::pitchBend,        RouteClass::bipolar,  PatchAmount::pitchBend,      PatchFlag::none },
        { T::vco2Pitch,        S::pitchBend,        RouteClass::bipolar,  PatchAmount::pitchBend,      PatchFlag::none },
        { T::vco1LevelPath,    S::vco1,             RouteClass::signal,   PatchAmount::one,            PatchFlag::none },         // VCO1 into its level path
        { T::vco3LevelPath,    S::vco3,             RouteClass::signal,   PatchAmount::one,            PatchFlag::none },         // VCO3 into its level path
        { T::vco2SyncIn,       S::vco1Sync,         RouteClass::signal,   PatchAmount::none,           PatchFlag::none },         // VCO1 sync into VCO2
        { T::vco2LevelPath,    S::vco2,             RouteClass::signal,   PatchAmount::one,            PatchFlag::none },         // VCO2 into its level path
        { T::fmPath,           S::vco2,             RouteClass::signal,   PatchAmount::one,            PatchFlag::none },         // VCO2 into the FM path
        { T::vcf1EnvelopePath, S::eg2,              RouteClass::unipolar, PatchAmount::one,            PatchFlag::none },         // EG2 into the VCF1 envelope path
        { T::vcf1Cutoff,       S::vcf1EnvelopePath, RouteClass::unipolar, PatchAmount::filterEnvelope, PatchFlag::none },         // ... into VCF1 cutoff
        { T::vcf2EnvelopePath, S::eg2,              RouteClass::unipolar, PatchAmount::one,            PatchFlag::none },         // EG2 into the VCF2 envelope path
        { T::vcf2Cutoff,       S::vcf2EnvelopePath, RouteClass::unipolar, PatchAmount::filterEnvelope, PatchFlag::none },         // ... into VCF2 cutoff
        { T::vcf1Cutoff,       S::keyTrack,         RouteClass::bipolar,  PatchAmount::keyTracking,    PatchFlag::none },         // key tracking into VCF1 cutoff
        { T::vcf2Cutoff,       S::keyTrack,         RouteClass::bipolar,  PatchAmount::keyTracking,    PatchFlag::none },         // ... VCF2 cutoff
        { T::vcf1Audio,        S::vco1Level,        RouteClass::signal,   PatchAmount::level,          PatchFlag::vco1ToVcf1 },   // VCO1 level path into VCF1
        { T::vcf1Audio,        S::vco3Level,        RouteClass::signal,   PatchAmount::level,          PatchFlag::vco3ToVcf1 },   // VCO3 ...
        { T::vcf1Audio,        S::vco2Level,        RouteClass::signal,   PatchAmount::level,          PatchFlag::vco2ToVcf1 },   // VCO2 ...
        { T::leftMixVcf1,      S::vcf1,             RouteClass::signal,   PatchAmount::one,            PatchFlag::none },         // VCF1 into the left output mix
        { T::rightMixVcf1,     S::vcf1,             RouteClass::signal,   PatchAmount::one,            PatchFlag::vcf1ToOutput }, // ... and the right one
    };

    // Engine targets the voice engine's own oscillators and filters answer.
    bool isLocalTarget (int32_t target) noexcept
    {
        // The range test leans on the numeric order of the EngineTarget values: a target added
        // between these two ends becomes local unless it is excluded here, and then needs its own
        // case in localInput to be connected.
        return (target >= T::vcf1Audio && target <= T::vco3Direct && target != T::vcf1EnvelopeAmount
                && target != T::vcf2EnvelopeAmount)
               || target == T::allPitches;
    }

    bool isFinite (double x) noexcept { return std::isfinite (x); }
}

VoiceEngine::VoiceEngine()
    : synth (std::make_unique<SynthEngine>())
{
    for (int32_t v = 0; v < voiceCount; ++v)
        for (auto* bank : { &vco1, &vco2, &vco3 })
            (*bank)[(size_t) v] = std::make_unique<VoiceOscillator>();

    // One bank per filter slot is shared by all voices, voice v using lane v. The banks are made
    // first because each filter gets a bare pointer, while filterLanes keeps ownership.
    for (auto& lanes : filterLanes)
        lanes = std::make_unique<FilterLaneBank>();
    for (int32_t v = 0; v < voiceCount; ++v)
        for (int32_t slot = 0; slot < 2; ++slot)
        {
            auto& filter = (slot == 0 ? vcf1 : vcf2)[(size_t) v];
            filter = std::make_unique<VoiceFilter>();
            filter->setLane (filterLanes[(size_t) slot].get(), v);
        }

    for (auto& voice : adsr)
        for (auto& envelope : voice)
        {
            envelope[0] = 0.01f;
            envelope[1] = 0.1f;
            envelope[2] = 0.8f;
            envelope[3] = 0.2f;
        }

    vco2Retrigger = 0;
    // lostSustain has to rest at -1: a 0 would be taken for a lost pedal release.
    clearLostEvents();
}

VoiceEngine::~VoiceEngine() = default;

//==============================================================================
int32_t VoiceEngine::prepare (double rate)
{
    // The negated comparison also catches NaN, for which rate > 0.0 is false; infinity is caught
    // by the second test.
    if (! (rate > 0.0) || ! isFinite (rate))
        rate = 44100.0;

    // buildFixedPatch reads these scales and routeLevel, so they are set before the patch is
    // built.
    keyTrackScale = 48.0;
    filterEnvScale = 96.0;
    routeLevel = 1.0;
    outputLevel = pendingOutputLevel = 1.0;

    synth->prepare (rate, 1, 1);
    synth->reserveSampleRate (rate);
    // The block size is known only once the synth is prepared. The lower bound of 1 keeps the loop
    // in renderBlock advancing, as a length of 0 would never use up the remaining samples.
    internalBlockSize = std::max (1, synth->getBlockSize());
    sampleRate = largestRate = rate;

    vcf1CutoffAtFollow = vcf1Cutoff = vcf2Cutoff = 500.0;
    baseFrequency = 261.62;
    vcf2FollowsVcf1 = 0;

    for (int32_t v = 0; v < voiceCount; ++v)
        for (int32_t eg = 0; eg < 3; ++eg)
            synth->initEnvelopes (eg, v, 0, 0, 0, 1.8, 0.02, 0.02, 0.0001);

    for (auto& row : routeApplied)
        std::fill (std::begin (row), std::end (row), 0);

    // connectRoute adds this count to the keys of allPitches routes, so it must be set before such
    // a route is made and stay the same while the route exists.
    portCount = synth->getPortCount();

    for (int32_t v = 0; v < voiceCount; ++v)
        for (int32_t osc = 0; osc < 3; ++osc)
            getOscillator (osc, v).init (rate, v, osc + 1);

    forEachFilter ([this, rate] (VoiceFilter& f) { f.init (rate, internalBlockSize); });

    std::fill (std::begin (rangeFactor), std::end (rangeFactor), 1.0);
    std::fill (std::begin (tuneFactor), std::end (tuneFactor), 1.0);
    std::fill (std::begin (voiceDetune), std::end (voiceDetune), 1.0);
    masterTuneFactor = 1.0;
    detuneAmount = 0.0;
    voicesPerNote = 1;
    playMode = 3;
    // Cleared ahead of buildFixedPatch, which sets some of these flags again; clearing them
    // afterwards would mark live routes as absent.
    vcf1ToOutput = vcf2ToOutput = vcf1ToVcf2 = 0;
    vco1ToVcf1 = vco1ToVcf2 = vco2ToVcf1 = vco2ToVcf2 = vco3ToVcf1 = vco3ToVcf2 = 0;
    vco2KeyTrack = 0;
    vco2TuneSaved = 0.0;
    fmExpConnected = fmLinConnected = 0;

    for (int32_t v = 0; v < voiceCount; ++v)
    {
        // Comes after the oscillators and filters are initialised, since the patch takes their
        // output records and fills their input lists.
        buildFixedPatch (v);

        const auto* outL = synth->getOutput (0, v);
        const auto* outR = synth->getOutput (1, v);
        // The buffer pointers are kept for mixing. A voice without an output port gets a null here
        // and is left out of the mix.
        voiceOutL[v] = outL != nullptr ? outL->buffer : nullptr;
        voiceOutR[v] = outR != nullptr ? outR->buffer : nullptr;
    }

    wasPlaying = 0;
    tempo = 120.0;
    outputChannels = 2;
    sustainOn = 0;
    pedalDown = keyHold = false;
    dcStateL = dcStateR = 0.0;
    dcClearPending = false;

    gain = 1.0f;
    gainSmoothMs = defaultGainSmoothMs;
    // Needs sampleRate and gainSmoothMs, both set above.
    setCoefficients();

    // A pull can leave almost a block waiting when a whole new one is added: with blocks of 64
    // samples, up to 63 + 64 = 127. So bufferBlocks must be at least 2.
    const auto bufferLength = (size_t) (bufferBlocks * internalBlockSize);
    bufL.assign (bufferLength, 0.0);
    bufR.assign (bufferLength, 0.0);
    for (auto& display : bufDisplay)
        display.assign (bufferLength, 0.0);
    mixL.assign ((size_t) internalBlockSize, 0.0f);
    mixR.assign ((size_t) internalBlockSize, 0.0f);
    bufferedSamples = bufferReadPos = 0;

    clearNoteRing();
    eventCount = eventRead = 0;
    for (int32_t i = 0; i < eventListSize; ++i)
    {
        eventNote[i] = eventVelocity[i] = eventOffset[i] = eventChannel[i] = 0;
        eventSustain[i] = noteEventMark;
    }
    clearLostEvents();
    skipping = false;
    return 0;
}

void VoiceEngine::buildFixedPatch (int32_t voice)
{
    for (const auto& row : fixedPatch)
    {
        // The route is connected before its amount is set, because setRouteAmount refers to it by
        // the same target, source and extra.
        const PortRecord* record = getSourceRecord (row.source, voice);
        connectRoute (row.target, row.source, 0, record, voice, row.routeClass);

        double amount = 0.0;
        switch (row.amount)
        {
            case PatchAmount::none:           break;
            case PatchAmount::one:            amount = 1.0; break;
            case PatchAmount::keyboard:       amount = 48.0; break;
            case PatchAmount::pitchBend:      amount = 12.0; break;
            case PatchAmount::filterEnvelope: amount = filterEnvScale; break;
            case PatchAmount::keyTracking:    amount = keyTrackScale; break;
            case PatchAmount::level:          amount = routeLevel; break;
        }
        if (row.amount != PatchAmount::none)
            setRouteAmount (row.target, row.source, 0, (float) amount, voice);

        switch (row.flag)
        {
            case PatchFlag::none:         break;
            case PatchFlag::vco2KeyTrack: vco2KeyTrack = 1; break;
            case PatchFlag::vco1ToVcf1:   vco1ToVcf1 = 1; break;
            case PatchFlag::vco3ToVcf1:   vco3ToVcf1 = 1; break;
            case PatchFlag::vco2ToVcf1:   vco2ToVcf1 = 1; break;
            case PatchFlag::vcf1ToOutput: vcf1ToOutput = 1; break;
        }
    }
}

void VoiceEngine::setSampleRate (double rate)
{
    // Unlike prepare, a bad rate is ignored here and the current one stays in force.
    if (! (rate > 0.0) || ! isFinite (rate))
        return;

    // Only a rate above every earlier one needs memory (the processor passes
    // its largest rate first, from prepareToPlay).
    if (rate > largestRate)
    {
        synth->reserveSampleRate (rate);
        largestRate = rate;
    }

    // The internal block size stays as prepare found it, so the buffers keep their length and
    // samples already waiting in them still go out.
    sampleRate = rate;
    synth->setSampleRate (rate);
    forEachOscillator ([rate] (VoiceOscillator& o) { o.setSampleRate (rate); });
    forEachFilter ([rate] (VoiceFilter& f) { f.setSampleRate (rate); });
    setCoefficients();
}

void VoiceEngine::setCoefficients() noexcept
{
    const double samplesPerMs = sampleRate * 0.001;
    // One-pole smoothing with gainSmoothMs as its time constant. For 10 ms at 48000 Hz that is 480
    // samples, so the coefficient is 1 - exp (-1/480), about 0.0021, and the gain covers some 63 %
    // of a step in 480 samples.
    gainCoef = (float) (1.0 - std::exp (-1.0 / ((double) gainSmoothMs * samplesPerMs)));

    const double c = dcCoefficientFor (sampleRate);
    dcCoef = c;
    // The two coefficients add up to 1, so the average tracked by blockDc settles exactly on a
    // constant input and cancels it.
    dcInputCoef = 1.0 - c;
}

void VoiceEngine::releaseResources()
{
    synth->releaseBuffers();
    forEachOscillator ([] (VoiceOscillator& o) { o.free(); });
    forEachFilter ([] (VoiceFilter& f) { f.free(); });

    // An empty bufL is also what renderBlock tests for: it writes silence until prepare has sized
    // the buffers again. clear alone would keep the capacity, hence shrink_to_fit.
    for (auto* buffer : { &bufL, &bufR, &bufDisplay[0], &bufDisplay[1], &bufDisplay[2], &bufDisplay[3], &bufDisplay[4] })
    {
        buffer->clear();
        buffer->shrink_to_fit();
    }
    for (auto* buffer : { &mixL, &mixR })
    {
        buffer->clear();
        buffer->shrink_to_fit();
    }
    bufferedSamples = bufferReadPos = 0;
}

//==============================================================================
void VoiceEngine::reset() noexcept
{
    resetVoices();
    // Samples rendered before the reset may still wait in the buffer and need the old DC state, so
    // pullFromInternalBuffer clears it where the new audio begins.
    dcClearPending = true;
}

void VoiceEngine::resetVoices() noexcept
{
    // Notes waiting in the ring are dropped too, or they would start in the freshly reset voices.
    // Buffered audio, the event list and the pedal state are left alone; callers that want them
    // cleared do so themselves.
    clearNoteRing();
    synth->reset();
    forEachOscillator ([] (VoiceOscillator& o) { o.reset(); });
    forEachFilter ([] (VoiceFilter& f) { f.reset(); });
}

void VoiceEngine::clearNoteRing() noexcept
{
    ringWrite = ringRead = 0;
    for (auto& entry : ring)
        entry = NoteRingEntry();
}

//==============================================================================
void VoiceEngine::handleMidiMessage (const uint8_t* bytes, int32_t sampleOffset)
{
    // Three bytes are read whatever the message, so even a two-byte message needs a readable third
    // byte.
    if (bytes == nullptr)
        return;

    const int32_t status = bytes[0];
    // System messages keep no channel: 0xF8 stays itself and the others become 0xF0, and both end
    // in the default case.
    const int32_t kind = status == 0xF8 ? 0xF8 : (status & 0xF0);
    const int32_t channel = status & 0x0F;
    const int32_t d1 = (int8_t) bytes[1];
    const int32_t d2 = (int8_t) bytes[2];

    switch (kind)
    {
        case 0x90:
            // The phase restart reaches VCO2 of every voice while the message is handled, not at
            // sampleOffset.
            if (vco2Retrigger != 0)
            {
                for (auto& o : vco2)
                {
                    o->getUnit().setPhase (0.0f);
                    o->retriggerMark = 1;
                }
            }
            // A changed output level waits for a note-on message; renderSegment then glides to it.
            outputLevel = pendingOutputLevel;
            // A velocity of 0 makes this a release, since applyEvent derives the gate from the
            // velocity.
            appendEvent (d1 & 0x7F, d2 & 0x7F, noteEventMark, sampleOffset, channel);
            break;

        case 0x80:
            appendEvent (d1 & 0x7F, 0, noteEventMark, sampleOffset, channel);
            break;

        case 0xB0:
            // The pedal travels through the event list to keep its place among the notes, whereas
            // the modulation controllers below act at once. Values from 64 count as down, so 63
            // lifts the pedal.
            if (d1 == 64)
                appendEvent (allNotes, 0, d2 >= 64 ? 1 : 0, sampleOffset, channel);
            else if (d1 >= 123 && d1 <= 127)
                appendEvent (allNotes, 0, noteEventMark, sampleOffset, channel);
            else if (d1 == 1)
                synth->setModWheel ((float) d2 * controllerScale, -1);
            else if (d1 == 11)
                synth->setExpression ((float) d2 * controllerScale, -1);
            else if (d1 == 2)
                synth->setBreath ((float) d2 * controllerScale, -1);
            break;

        case 0xA0:
            synth->setPolyAftertouch ((float) d2 * controllerScale, d1 & 0x7F, -1);
            break;

        case 0xD0:
            synth->setChannelAftertouch ((float) d1 * controllerScale, -1);
            break;

        case 0xE0:
        {
            // Joins two 7-bit halves into 0 to 16383. The centre 8192 maps to 0, 0 maps to -1, and
            // 16383 to about 0.9999, just short of 1.
            const int32_t v = (d2 & 0x7F) * 128 + (d1 & 0x7F);
            synth->setPitchBend ((float) v / 16384.0f * 2.0f - 1.0f, -1);
            break;
        }

        default:
            break;
    }
}

void VoiceEngine::appendEvent (int32_t note, int32_t velocity, int32_t sustain, int32_t offset, int32_t channel) noexcept
{
    // Past the limit a note-on is dropped. Releases and pedal moves are kept without their offset,
    // one entry per note and only the latest of each kind, and applyLostEvents applies them after
    // the listed events.
    if (eventCount >= maxEventsPerBlock)
    {
        // The list is full: keep what releases notes (see lostNoteOffChannel).
        anyLostEvent = true;
        if (sustain != noteEventMark)
            lostSustain = sustain;
        else if (note == allNotes)
            lostAllNotesOffChannel = channel;
        else if (velocity == 0 && note >= 0 && note < 128)
            lostNoteOffChannel[(size_t) note] = (int8_t) channel;
        return;
    }

    eventNote[eventCount] = note;
    eventVelocity[eventCount] = velocity;
    eventSustain[eventCount] = sustain;
    eventOffset[eventCount] = offset;
    eventChannel[eventCount] = channel;
    ++eventCount;
}

void VoiceEngine::applyEvent (int32_t index) noexcept
{
    // Pedal events carry allNotes as their note and must stop here: passing them on would release
    // every note.
    if (eventSustain[index] != noteEventMark)
    {
        setSustain (eventSustain[index]);
        if (eventNote[index] == allNotes)
            return;
    }

    pushNoteEvent (eventNote[index], eventVelocity[index] > 0 ? 1 : 0, eventChannel[index], eventVelocity[index]);
}

void VoiceEngine::applyLostEvents() noexcept
{
    if (! anyLostEvent)
        return;

    // The releases go into the ring first and the pedal comes last. setSustain drains the ring
    // before it changes the pedal, so the lost releases still meet the previous pedal state.
    if (lostAllNotesOffChannel != noLostEvent)
        pushNoteEvent (allNotes, 0, lostAllNotesOffChannel, 0);

    for (int32_t note = 0; note < 128; ++note)
        if (lostNoteOffChannel[(size_t) note] != noLostEvent)
            pushNoteEvent (note, 0, lostNoteOffChannel[(size_t) note], 0);

    if (lostSustain >= 0)
        setSustain (lostSustain);

    clearLostEvents();
}

void VoiceEngine::setSustain (int32_t down) noexcept
{
    pedalDown = down != 0;
    applySustain();
}

void VoiceEngine::setKeyHold (bool on)
{
    // An unchanged switch returns early, so the ring is not drained ahead of the next block for
    // nothing.
    if (on == keyHold)
        return;
    keyHold = on;
    applySustain();
}

void VoiceEngine::applySustain() noexcept
{
    // The sustain goes to the block engine at once, the notes only when the
    // ring is drained: the notes before it go first, so that a release and
    // a pedal press at one offset keep their order.
    drainNoteRing();
    // Pedal and key hold act together: lifting the pedal while key hold is on leaves the sustain
    // on, and the other way round.
    sustainOn = (pedalDown || keyHold) ? 1 : 0;
    synth->setSustainPedal (sustainOn);
}

void VoiceEngine::clearLostEvents() noexcept
{
    lostNoteOffChannel.fill (noLostEvent);
    lostAllNotesOffChannel = noLostEvent;
    lostSustain = -1;
    anyLostEvent = false;
}

void VoiceEngine::pushNoteEvent (int32_t note, int32_t gate, int32_t channel, int32_t velocity)
{
    // Only starts are checked here. Releases may carry -1 for all notes, and drainNoteRing ignores
    // other notes out of range.
    if (gate == 1 && (note < 0 || note > 127))
        return;

    // A full ring is handed to the block engine at once instead of being
    // overwritten: its notes would only have reached it at the start of the
    // next internal block, with nothing in between.
    if (getPendingNotes() >= noteRingSize - 1)
        drainNoteRing();

    // Equal read and write positions mean an empty ring, so one slot always stays free: a ring of
    // 8 entries holds 7. The drain above guarantees that this write cannot make a full ring look
    // empty.
    ring[ringWrite] = NoteRingEntry { note, gate == 1 ? 1 : 0, velocity, channel };
    if (++ringWrite >= noteRingSize)
        ringWrite = 0;
}

void VoiceEngine::drainNoteRing() noexcept
{
    while (ringRead != ringWrite)
    {
        const auto entry = ring[ringRead];

        if (entry.gate == 1)
        {
            // Every oscillator draws a new detune before the note is handed over, as the voice
            // that will play it is not known here.
            forEachOscillator ([] (VoiceOscillator& o) { o.getUnit().drawNoteDetune(); });
            synth->handleNoteEvent ({ entry.note, 1, entry.velocity, entry.channel });
        }
        else if (entry.note == allNotes || (entry.note >= 0 && entry.note <= 127))
            synth->handleNoteEvent ({ entry.note, 0, entry.velocity, entry.channel });

        if (++ringRead >= noteRingSize)
            ringRead = 0;
    }
}

//==============================================================================
void VoiceEngine::renderBlock (double* left, double* right, bool isPlaying, int32_t n)
{
    // Lets the next skipBlock count as the first of a new run, which resets the voices again.
    skipping = false;

    outputChannels = right != nullptr ? 2 : 1;

    // Acts only on the change from playing to stopped and releases all notes. The release waits in
    // the ring like any other, ahead of this block's events.
    if (! isPlaying && wasPlaying != 0)
        pushNoteEvent (allNotes, 0, -1, 0);
    wasPlaying = isPlaying ? 1 : 0;

    eventRead = 0;

    if (n <= 0 || left == nullptr || bufL.empty())
    {
        // Nothing to render: the events still take effect, at the next
        // internal block.
        while (eventRead < eventCount)
            applyEvent (eventRead++);
        applyLostEvents();
        eventCount = 0;

        if (left != nullptr && n > 0)
        {
            // Reached when the buffers are not prepared or were released: the output is
            // overwritten, so nothing left in the caller's buffer is heard.
            std::fill (left, left + n, 0.0);
            if (right != nullptr)
                std::fill (right, right + n, 0.0);
        }
        return;
    }

    const Displays noDisplays {};
    int32_t pos = 0;
    int32_t remaining = n;

    while (remaining > 0)
    {
        // Events take effect at segment starts. With internal blocks of 64 and n = 256, an event
        // at offset 100 is still ahead at position 64 and is applied at 128. The loop stops at the
        // first event that lies ahead, so the list should be in order of offset.
        while (eventRead < eventCount && eventOffset[eventRead] <= pos)
            applyEvent (eventRead++);

        int32_t length = internalBlockSize;
        // The last segment takes all remaining events, even those past its start, because the list
        // is emptied below. In the example above, an event at offset 200 is applied at position
        // 192.
        if (remaining <= internalBlockSize)
        {
            while (eventRead < eventCount)
                applyEvent (eventRead++);
            applyLostEvents();
            length = remaining;
        }

        renderSegment (left + pos, right != nullptr ? right + pos : nullptr, noDisplays, length, outputChannels);
        pos += length;
        remaining -= length;
    }

    eventCount = 0;
}

void VoiceEngine::skipBlock (bool isPlaying)
{
    if (! skipping)
    {
        // Nothing renders from here on: silence what sounds now rather than
        // let its release play out when rendering resumes.
        skipping = true;
        resetVoices();
        // Samples already rendered are dropped as well, or they would be heard when rendering
        // resumes. That leaves no old audio in need of the DC state, so it is cleared at once
        // rather than left pending.
        bufferedSamples = bufferReadPos = 0;
        dcStateL = dcStateR = 0.0;
        dcClearPending = false;
    }

    // Kept up to date so that a stop during skipped blocks is not mistaken for a fresh one by the
    // next renderBlock.
    wasPlaying = isPlaying ? 1 : 0;

    // Notes of a skipped block are dropped (whatever they start would sound
    // late, whatever they end is silent already); the pedal keeps its state.
    for (int32_t i = 0; i < eventCount; ++i)
        if (eventSustain[i] != noteEventMark)
            setSustain (eventSustain[i]);
    // Comes after the listed pedal events because a lost one arrived later, when the list was
    // already full.
    if (lostSustain >= 0)
        setSustain (lostSustain);

    clearLostEvents();
    eventCount = eventRead = 0;
}

int32_t VoiceEngine::renderSegment (double* left, double* right, const Displays& displays, int32_t numSamples, int32_t channels)
{
    // At most one internal block is made per call, and the return value tells how many samples
    // were written. renderBlock never asks for more.
    const int32_t m = std::min (numSamples, internalBlockSize);
    if (m <= 0)
        return 0;

    double* r = channels == 2 ? right : nullptr;
    pullFromInternalBuffer (left, r, displays, m);

    float target = (float) outputLevel;
    // Each gain value is built from the one before, so a NaN would stay for good. A bad target
    // becomes 1 and a bad gain jumps straight to the target.
    if (! std::isfinite (target))
        target = 1.0f;
    if (! std::isfinite (gain))
        gain = target;

    for (int32_t i = 0; i < m; ++i)
    {
        // Moves a fixed share of the remaining distance per sample: from 0 to 1 with a coefficient
        // of 0.01 the steps are 0.01, 0.0199 and so on. The gain carries over between calls, so
        // segment borders cause no jump.
        gain = gain - (gain - target) * gainCoef;
        left[i] *= (double) gain;
        if (r != nullptr)
            r[i] *= (double) gain;
    }

    return m;
}

void VoiceEngine::pullFromInternalBuffer (double* left, double* right, const Displays& displays, int32_t n)
{
    // With n limited to one block, a single new block always covers a shortage.
    n = std::clamp (n, 0, internalBlockSize);
    if (n == 0)
        return;

    int32_t beforeReset = -1;  // samples of this pull rendered before a reset
    // For blocks of 64 with 10 samples waiting and n = 48, the 10 move to the front and 64 new
    // ones follow. Of these 74 samples 48 go out, which leaves 26 to be read from position 48.
    if (bufferedSamples < n)
    {
        const auto waiting = (size_t) bufferedSamples;
        const auto from = (size_t) bufferReadPos;
        // The mark is used up only when a new block is rendered. While the waiting samples are
        // enough, all of them predate the reset and the old DC state still applies.
        if (dcClearPending)
        {
            beforeReset = (int32_t) waiting;
            dcClearPending = false;
        }

        // Source and destination can overlap, which memmove allows and memcpy does not. All seven
        // buffers move together because they share one read position.
        for (auto* buffer : { &bufL, &bufR, &bufDisplay[0], &bufDisplay[1], &bufDisplay[2], &bufDisplay[3], &bufDisplay[4] })
            if (waiting > 0 && from > 0)
                std::memmove (buffer->data(), buffer->data() + from, waiting * sizeof (double));

        Displays at;
        for (size_t k = 0; k < at.size(); ++k)
            at[k] = bufDisplay[k].data() + waiting;

        renderInternalBlock (bufL.data() + waiting, bufR.data() + waiting, at);
        bufferedSamples += internalBlockSize;
        bufferReadPos = 0;
    }

    const auto from = (size_t) bufferReadPos;
    std::copy_n (bufL.data() + from, n, left);
    if (right != nullptr)
        std::copy_n (bufR.data() + from, n, right);
    // The display signals go out as rendered, without DC removal or gain.
    for (size_t k = 0; k < displays.size(); ++k)
        if (displays[k] != nullptr)
            std::copy_n (bufDisplay[k].data() + from, n, displays[k]);

    bufferReadPos += n;
    bufferedSamples -= n;

    if (beforeReset < 0)
    {
        blockDc (left, n, dcStateL, dcCoef, dcInputCoef);
        if (right != nullptr)
            blockDc (right, n, dcStateR, dcCoef, dcInputCoef);
        return;
    }

    // The old samples finish with the old state, then the state is zeroed for the new ones. Either
    // part may be empty, in which case blockDc has no samples to change.
    blockDc (left, beforeReset, dcStateL, dcCoef, dcInputCoef);
    if (right != nullptr)
        blockDc (right, beforeReset, dcStateR, dcCoef, dcInputCoef);
    dcStateL = dcStateR = 0.0;
    blockDc (left + beforeReset, n - beforeReset, dcStateL, dcCoef, dcInputCoef);
    if (right != nullptr)
        blockDc (right + beforeReset, n - beforeReset, dcStateR, dcCoef, dcInputCoef);
}

void VoiceEngine::blockDc (double* x, int32_t n, double& state, double c, double ic) noexcept
{
    // Turns a non-finite state into 0, and a tiny one as well, so that a long silence does not
    // leave the filter working on denormal numbers.
    auto flush = [] (double s) { return (std::isfinite (s) && std::abs (s) >= 1e-37) ? s : 0.0; };

    double y = flush (state);
    for (int32_t i = 0; i < n; ++i)
    {
        // y is a slow average and the output is what remains of the input. With c = 0.999 and a
        // constant input of 1, the output starts at 0.999 and shrinks by that factor with each
        // sample.
        y = c * y + ic * x[i];
        x[i] -= y;
    }

    // One test after the loop is enough, as y stays non-finite once it has become so. The whole
    // run is silenced, including samples before the bad one.
    if (! std::isfinite (y))
    {
        // Never let one bad value stay in the state: start again from silence.
        std::fill (x, x + n, 0.0);
        y = 0.0;
    }
    state = flush (y);
}

void VoiceEngine::renderInternalBlock (double* left, double* right, const Displays& displays)
{
    // Notes are handed over before the voice states are updated, so a voice started here is
    // already switched on for this block.
    drainNoteRing();
    synth->beginBlock();

    // Idle voices switch their oscillators and filters off, so those do no
    // work; with the next note they start again from their reset state.
    // Voice 0's noise runs on: the voices draw their noise from one shared
    // sequence in turn, and voice 0's share keeps every voice's draws where
    // they are.
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        synth->updateVoiceState (v);
        const int32_t on = synth->isVoiceSounding (v) == 0 ? 0 : 1;
        synth->setVoiceEnabled (v, v == 0 ? 1 : on);
        for (auto* bank : { &vco1, &vco2, &vco3 })
            (*bank)[(size_t) v]->setActive (on);
        vcf1[(size_t) v]->setActive (on);
        vcf2[(size_t) v]->setActive (on);
    }

    synth->renderNoise();
    runVoices();

    // Display taps of voice 0.
    const PortRecord* lfo1 = synth->peekOutput (S::lfo1, 0);
    const PortRecord* lfo2 = synth->peekOutput (S::lfo2, 0);
    // The order matches bufDisplay: three oscillators, then two LFOs. A missing LFO record leaves
    // a null, which is shown as zeros.
    const float* taps[5] = { vco1[0]->getMainBuffer(), vco2[0]->getMainBuffer(), vco3[0]->getMainBuffer(),
                             lfo1 != nullptr ? lfo1->buffer : nullptr, lfo2 != nullptr ? lfo2->buffer : nullptr };
    for (size_t k = 0; k < displays.size(); ++k)
    {
        if (displays[k] == nullptr)
            continue;
        for (int32_t i = 0; i < internalBlockSize; ++i)
            displays[k][i] = taps[k] != nullptr ? (double) taps[k][i] : 0.0;
    }

    // The mix adds up, so it has to start from zero in each block.
    std::fill (mixL.begin(), mixL.end(), 0.0f);
    std::fill (mixR.begin(), mixR.end(), 0.0f);
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        if (synth->isVoiceActive (v) == 0 || voiceOutL[v] == nullptr || voiceOutR[v] == nullptr)
            continue;
        for (int32_t i = 0; i < internalBlockSize; ++i)
        {
            mixL[(size_t) i] += voiceOutL[v][i];
            mixR[(size_t) i] += voiceOutR[v][i];
        }
    }

    synth->endBlock();

    // A voice that went non-finite is silenced and every voice restarted, so
    // the instance plays again from the next note.
    float check = 0.0f;
    // A finite sample times 0 is 0, while infinity or NaN gives NaN, which then stays in the sum.
    // This relies on strict floating-point rules: a compiler told to assume finite values could
    // drop the check.
    for (int32_t i = 0; i < internalBlockSize; ++i)
        check += mixL[(size_t) i] * 0.0f + mixR[(size_t) i] * 0.0f;
    if (! std::isfinite (check))
    {
        std::fill (mixL.begin(), mixL.end(), 0.0f);
        std::fill (mixR.begin(), mixR.end(), 0.0f);
        // This also empties the note ring. The silenced block still goes out at full length, so
        // the buffer count in pullFromInternalBuffer stays right.
        resetVoices();
    }

    for (int32_t i = 0; i < internalBlockSize; ++i)
        left[i] = (double) mixL[(size_t) i] * 0.5;
    if (right != nullptr)
        for (int32_t i = 0; i < internalBlockSize; ++i)
            right[i] = (double) mixR[(size_t) i] * 0.5;
}

// A voice's parts read only that voice's outputs (and the global ones, made
// before this), so each stage may run for all voices before the next, the
// voices side by side: every voice sees its parts in the order VCO1, VCO2,
// VCO3, the VCF2 follow, VCF1, VCF2, the block voice.
void VoiceEngine::runVoices() noexcept
{
    VoiceOscillator* oscillators[voiceCount];
    for (auto* bank : { &vco1, &vco2, &vco3 })
    {
        for (int32_t v = 0; v < voiceCount; ++v)
            oscillators[v] = (*bank)[(size_t) v].get();
        // The group call takes bare pointers; ownership stays with the banks.
        VoiceOscillator::processGroup (oscillators, voiceCount);
    }
    for (int32_t v = 0; v < voiceCount; ++v)
        followVcf1 (v);

    VoiceFilter* filters[voiceCount];
    for (auto* bank : { &vcf1, &vcf2 })
    {
        for (int32_t v = 0; v < voiceCount; ++v)
            filters[v] = (*bank)[(size_t) v].get();
        VoiceFilter::processBatch (filters, voiceCount);
    }

    synth->renderVoices();
}

void VoiceEngine::followVcf1 (int32_t voice) noexcept
{
    auto& second = *vcf2[(size_t) voice];
    if (vcf2FollowsVcf1 == 0)
    {
        // Set in every block, so switching the follow mode off takes effect with the next one.
        second.setExternalCutoff (0);
        return;
    }

    // VCF1 has not run yet in this block: VCF2 follows its previous block.
    const auto& first = *vcf1[(size_t) voice];
    second.setExternalCutoff (1);
    // VCF2 moves by as many hertz as VCF1 has left vcf1CutoffAtFollow. If that is 500, VCF1 stands
    // at 800 and vcf2Cutoff is 1000, the result is 800 - 500 + 1000 = 1300, kept within 20 to
    // 20000.
    for (int32_t i = 0; i < internalBlockSize; ++i)
        second.setCutoffAt (i, std::clamp (first.getCutoffAt (i) - vcf1CutoffAtFollow + vcf2Cutoff, 20.0, 20000.0));
}

//==============================================================================
const PortRecord* VoiceEngine::getSourceRecord (int32_t source, int32_t voice)
{
    // The mask keeps the index within 0 to 15, so 16 would address voice 0 again. Sources passed
    // on to the synth get the voice number unmasked.
    const auto v = (size_t) (voice & 15);
    switch (source)
    {
        case S::vco1:     return vco1[v]->takeMainOutput();
        case S::vco2:     return vco2[v]->takeMainOutput();
        case S::vco3:     return vco3[v]->takeMainOutput();
        case S::vco1Sync: return vco1[v]->takeSyncOutput();
        case S::vco2Sync: return vco2[v]->takeSyncOutput();
        case S::vcf1:     return vcf1[v]->takeOutput();
        case S::vcf2:     return vcf2[v]->takeOutput();
        default:          return synth->getOutput (source, voice);
    }
}

void VoiceEngine::releaseSource (int32_t source, int32_t voice)
{
    const auto v = (size_t) (voice & 15);
    // The counterpart of getSourceRecord: a source handled locally there needs its case here too.
    // disconnectRoute does not call this, so giving a source back is a separate step for whoever
    // removes the route.
    switch (source)
    {
        case S::vco1:     vco1[v]->giveBackMainOutput(); break;
        case S::vco2:     vco2[v]->giveBackMainOutput(); break;
        case S::vco3:     vco3[v]->giveBackMainOutput(); break;
        case S::vco1Sync: vco1[v]->giveBackSyncOutput(); break;
        case S::vco2Sync: vco2[v]->giveBackSyncOutput(); break;
        case S::vcf1:     vcf1[v]->giveBackOutput(); break;
        case S::vcf2:     vcf2[v]->giveBackOutput(); break;
        default:          synth->releaseSource (source, voice); break;
    }
}

// The list behind a local target (allPitches, the three pitch lists
// together, has none of its own).
ModInput* VoiceEngine::localInput (int32_t target, int32_t voice) noexcept
{
    const auto v = (size_t) (voice & 15);
    // Sync and direct inputs also end in the null default. Callers test for it, so such a target
    // is passed over instead of being dereferenced.
    switch (target)
    {
        case T::vcf1Audio:       return &vcf1[v]->audioIn;
        case T::vcf1Cutoff:      return &vcf1[v]->cutoffIn;
        case T::vcf1Resonance:   return &vcf1[v]->resonanceIn;
        case T::vcf2Audio:       return &vcf2[v]->audioIn;
        case T::vcf2Cutoff:      return &vcf2[v]->cutoffIn;
        case T::vcf2Resonance:   return &vcf2[v]->resonanceIn;
        case T::vco1Pitch:       return &vco1[v]->pitchInput;
        case T::vco1LinearFm:    return &vco1[v]->linearFmInput;
        case T::vco1Pwm:         return &vco1[v]->pwmInput;
        case T::vco1Wave:        return &vco1[v]->waveInput;
        case T::vco1Amplitude:   return &vco1[v]->amplitudeInput;
        case T::vco2Pitch:       return &vco2[v]->pitchInput;
        case T::vco2Pwm:         return &vco2[v]->pwmInput;
        case T::vco2Wave:        return &vco2[v]->waveInput;
        case T::vco2Amplitude:   return &vco2[v]->amplitudeInput;
        case T::vco3Pitch:       return &vco3[v]->pitchInput;
        default:                 return nullptr;
    }
}

// Local targets key their slots by source + extra; the master-tune target
// adds one port count, so that a route from one source into VCO1 tune and
// into master tune stay apart in VCO1's pitch list. Its amounts and
// disconnects use that same key.
void VoiceEngine::connectRoute (int32_t target, int32_t source, int32_t extra, const PortRecord* record,
                                int32_t voice, int32_t routeClass)
{
    // The same test opens setRouteAmount and disconnectRoute, so a route is always looked for on
    // the side where it was made.
    if (! isLocalTarget (target))
    {
        synth->connectModulation (target, source, extra, record, voice, routeClass);
        return;
    }

    const auto v = (size_t) (voice & 15);
    const auto id = (uint32_t) (source + extra);
    const auto kind = (uint32_t) routeClass;

    // If portCount were 100, source 7 would get key 107 here and key 7 through vco1Pitch. The two
    // ranges stay apart as long as source + extra is below portCount.
    if (target == T::allPitches)
    {
        for (auto* bank : { &vco1, &vco2, &vco3 })
            (*bank)[v]->addInput (VoiceOscillator::pitchInputKind, record, id + (uint32_t) portCount, kind);
        return;
    }

    // Only VCO1 and VCO2 have a sync input; it keeps sync records only. The
    // direct inputs have no reader and take nothing.
    if (target == T::vco1SyncIn || target == T::vco2SyncIn)
    {
        (target == T::vco1SyncIn ? vco1 : vco2)[v]->addInput (VoiceOscillator::syncInputKind, record, id, kind);
        return;
    }

    if (auto* input = localInput (target, voice))
        input->connect (id, record, kind, 0);
}

void VoiceEngine::setRouteAmount (int32_t target, int32_t source, int32_t extra, float amount, int32_t voice)
{
    if (! isLocalTarget (target))
    {
        synth->setModulationAmount (target, source, extra, amount, voice);
        return;
    }

    const auto id = (uint32_t) (source + extra);
    if (target == T::allPitches)
    {
        // The key must include portCount as in connectRoute; without it, the amount would go to
        // the route made through a single pitch target.
        for (int32_t osc = 0; osc < 3; ++osc)
            getOscillator (osc, voice).pitchInput.setAmount (id + (uint32_t) portCount, amount);
        return;
    }

    // Sync targets have no list, so an amount given for them has no effect.
    if (auto* input = localInput (target, voice))
        input->setAmount (id, amount);
}

void VoiceEngine::disconnectRoute (int32_t target, int32_t source, int32_t extra, int32_t voice)
{
    if (! isLocalTarget (target))
    {
        synth->disconnectModulation (target, source, extra, voice);
        return;
    }

    const auto id = (uint32_t) (source + extra);
    if (target == T::allPitches)
    {
        for (int32_t osc = 0; osc < 3; ++osc)
            getOscillator (osc, voice).pitchInput.disconnect (id + (uint32_t) portCount);
        return;
    }

    // The sync input is cleared as a whole, whichever source and extra are named.
    if (target == T::vco1SyncIn || target == T::vco2SyncIn)
    {
        (target == T::vco1SyncIn ? vco1 : vco2)[(size_t) (voice & 15)]->clearSyncInput();
        return;
    }

    if (auto* input = localInput (target, voice))
        input->disconnect (id);
}

