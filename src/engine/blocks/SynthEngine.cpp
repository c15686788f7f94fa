/*
 * Translates source and target numbers into port ids through two lookup tables and passes the
 * other calls straight on to SynthEngineImpl. A modulation route is stored under a key made of the
 * source's output id plus an offset. Connect, amount and disconnect all derive that key from
 * target, source and offset, so the three must be given the same numbers to reach the same slot.
 */
#include "SynthEngine.h"
#include "SynthEngineImpl.h"
#include "EngineNumbering.h"

namespace
{
    constexpr int32_t routeAboveSource = EngineTarget::vcaOut;   // addresses the source one port count above its id

    // The part of a slot key that is added to the source id. A route to vcaOut is lifted by
    // enginePortCount, which sets its key apart from the one other targets get. The arithmetic is
    // unsigned, so the -1 of an unlisted source wraps: with offset 3 the key is 2.
    uint32_t routeOffset (int target, int offset) noexcept
    {
        return (uint32_t) offset + (target == routeAboveSource ? (uint32_t) enginePortCount : 0u);
    }
}

int32_t SynthEngine::sourceToOutputId (int32_t source) noexcept
{
    // Indexed by source: 12 gives 112, 23 gives 169, while 5 to 11 and 18 name no output.
    static constexpr int32_t table[32] = {
        55, 56, 66, 70, 74, -1, -1, -1, -1, -1, -1, -1, 112, 110, 107, 89,
        92, 91, -1, 47, 42, 48, 44, 169, 120, 127, 132, 113, 45, 46, 94, 103
    };
    // As unsigned, a negative source becomes a huge number, so one comparison rejects both ends.
    return (uint32_t) source <= 31u ? table[source] : -1;
}

int32_t SynthEngine::targetToInputId (int32_t target) noexcept
{
    // Entry 0 belongs to target 3. Input ids are numbered apart from output ids: 89 here is the
    // input of target 3, while output 89 belongs to source 15. Ids 364 to 367 end at the noise
    // generator, and 370 to 373 each fan out to both output mix blocks.
    static constexpr int32_t table[58] = {
        /* 3 */ 89, -1, -1, -1, /* 7 */ 92,
        /* 8..22 */ -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        /* 23 */ 96, 99, 81, 87, 132, 134, 136, 139, 141, 143,
        /* 33 */ 95, 80, 98, 83, 90, 93, 371, 372, 373, 370,
        /* 43 */ 293, 298, 364, 365, 86, 228, 240, 252, 292, 297,
        /* 53 */ 366, 367, 222, 234, 246, 223, 235, 247
    };
    // Target 39 reads table[36] = 371; targets 2 and 61 fall outside and give -1.
    return (target >= 3 && target <= 60) ? table[target - 3] : -1;
}

SynthEngine::SynthEngine() : impl (std::make_unique<SynthEngineImpl>()) {}
// Defined here, where SynthEngineImpl is complete: unique_ptr cannot delete a type that is only
// declared, as it is in the header.
SynthEngine::~SynthEngine() = default;

void SynthEngine::prepare (double rate, int externalFilters, int externalOscillators)
{
    impl->setConfiguration (externalFilters, externalOscillators);
    impl->prepare (rate);
}

void SynthEngine::reserveSampleRate (double maxRate) { impl->reserveSampleRate (maxRate); }
void SynthEngine::setSampleRate (double rate) { impl->setSampleRate (rate); }
void SynthEngine::releaseBuffers() { impl->releaseBuffers(); }
int SynthEngine::getPortCount() const noexcept { return SynthEngineImpl::getPortCount(); }
int SynthEngine::getBlockSize() const noexcept { return impl->getBlockSize(); }
int SynthEngine::getArpStep() const noexcept { return impl->getArpStep(); }
void SynthEngine::reset() { impl->reset(); }

void SynthEngine::handleNoteEvent (NoteEvent event) { impl->handleNoteEvent (event); }
void SynthEngine::beginBlock() { impl->beginBlock(); }
void SynthEngine::setVoiceEnabled (int voice, int on) { impl->setVoiceEnabled (voice, on); }
void SynthEngine::updateVoiceState (int voice) { impl->updateVoiceState (voice); }
void SynthEngine::renderNoise() { impl->renderNoise(); }
void SynthEngine::renderVoice (int voice) { impl->renderVoice (voice); }
void SynthEngine::renderVoices() { impl->renderVoices(); }
void SynthEngine::endBlock() { impl->endBlock(); }
int SynthEngine::isVoiceActive (int voice) const noexcept { return impl->isVoiceActive (voice); }
int SynthEngine::isVoiceSounding (int voice) const noexcept { return impl->isVoiceSounding (voice); }

void SynthEngine::connectModulation (int target, int source, int offset, const PortRecord* port, int voice, int sourceKind)
{
    // The key is passed on ready summed: source 23 with offset 2 gives 169 + 2 = 171.
    const auto id = (uint32_t) sourceToOutputId (source) + routeOffset (target, offset);
    // An unlisted target becomes -1 here, which connect ignores, as it does a null port.
    impl->connect (targetToInputId (target), id, port, voice, (uint32_t) sourceKind, 0);
}

// Removes the route only; a use taken with getOutput is given back separately through
// releaseSource.
void SynthEngine::disconnectModulation (int target, int source, int offset, int voice)
{
    const auto id = (uint32_t) sourceToOutputId (source) + routeOffset (target, offset);
    impl->disconnect (targetToInputId (target), id, voice);
}

// Id and offset travel apart, unlike in connectModulation, because the implementation adds them
// itself; a summed id would count the offset twice. Call it after the connect: a ModInput slot
// starts at amount 0, and setting an amount only reaches slots that already carry the key.
void SynthEngine::setModulationAmount (int target, int source, int offset, float amount, int voice)
{
    impl->setAmount (targetToInputId (target), (uint32_t) sourceToOutputId (source), routeOffset (target, offset), amount, voice);
}

// Pair each non-null result with a releaseSource for the same source and voice.
PortRecord* SynthEngine::getOutput (int source, int voice)
{
    const int32_t id = sourceToOutputId (source);
    return id >= 0 ? impl->getOutput (id, voice) : nullptr;
}

void SynthEngine::releaseSource (int source, int voice)
{
    const int32_t id = sourceToOutputId (source);
    if (id >= 0)
        impl->releaseSource (id, voice);
}

const PortRecord* SynthEngine::peekOutput (int source, int voice) const noexcept
{
    const int32_t id = sourceToOutputId (source);
    return id >= 0 ? impl->peekOutput (id, voice) : nullptr;
}

void SynthEngine::setPolyAftertouch (float value, int note, int channel) { impl->setPolyAftertouch (value, note, channel); }
void SynthEngine::setChannelAftertouch (float value, int channel) { impl->setChannelAftertouch (value, channel); }
void SynthEngine::setPitchBend (float value, int channel) { impl->setPitchBend (value, channel); }
void SynthEngine::setModWheel (float value, int channel) { impl->setModWheel (value, channel); }
void SynthEngine::setBreath (float value, int channel) { impl->setBreath (value, channel); }
void SynthEngine::setExpression (float value, int channel) { impl->setExpression (value, channel); }
void SynthEngine::setSustainPedal (int down) { impl->setSustainPedal (down); }
void SynthEngine::setHoldMode (int value) { impl->setHoldMode (value); }
void SynthEngine::setTempo (double bpm) { impl->setTempo (bpm); }

void SynthEngine::setArpeggiator (int on, int mode, int hold, int octaves, double rate, int sync, float division,
                                  double length1, double length2)
{
    impl->setArpeggiator (on, mode, hold, octaves, rate, sync, division, length1, length2);
}

void SynthEngine::setArpSteps (int lastStep, int s1, int s2, int s3, int s4, int s5) { impl->setArpSteps (lastStep, s1, s2, s3, s4, s5); }

// a, d, s and r are the header's attack, decay, sustain and release. Neighbours of the same type
// still compile when swapped, so the order has to be kept by hand.
void SynthEngine::setEnvelope (int eg, int voice, double a, double d, double s, double r, int restart)
{
    impl->setEnvelope (eg, voice, a, d, s, r, restart);
}

// a2, d2 and r2 are the header's attackTwoPole, decayTwoPole and releaseTwoPole; ao, du, ru and th
// are the overshoot, the two undershoots and the threshold.
void SynthEngine::initEnvelopes (int eg, int voice, int a2, int d2, int r2, double ao, double du, double ru, double th)
{
    impl->initEnvelopes (eg, voice, a2, d2, r2, ao, du, ru, th);
}

void SynthEngine::setGlobalSwitch (int on) { impl->setGlobalSwitch (on); }

void SynthEngine::setFilterControl (int filter, int type, double cutoff, double resonance, double keyTrack, double envAmount, double pan)
{
    impl->setFilterControl (filter, type, cutoff, resonance, keyTrack, envAmount, pan);
}

void SynthEngine::setFilterControlValue (int signal, double pan) { impl->setFilterControlValue (signal, pan); }
void SynthEngine::setGlide (double time, int mode, int curve) { impl->setGlide (time, mode, curve); }
void SynthEngine::setPlayMode (int kind, int value) { impl->setPlayMode (kind, value); }

void SynthEngine::setVoiceParams (int lfo, int wave, double rate, double delay, int syncOn, double syncMultiplier, int trigger, int mono)
{
    impl->setVoiceParams (lfo, wave, rate, delay, syncOn, syncMultiplier, trigger, mono);
}

void SynthEngine::setLfoValue (int lfo, double value) { impl->setLfoValue (lfo, value); }
void SynthEngine::setMasterTune (double semitones) { impl->setMasterTune (semitones); }

void SynthEngine::setNoiseParams (int type, double lpf, double lpQ, double hpf, double hpQ, double levelDb, double pan)
{
    impl->setNoiseParams (type, lpf, lpQ, hpf, hpQ, levelDb, pan);
}

void SynthEngine::setOscillatorRouting (int mode, double value) { impl->setOscillatorRouting (mode, value); }
void SynthEngine::setSourceRouting (int slot, int on) { impl->setSourceRouting (slot, on); }
void SynthEngine::setVcfRouting (int mode, int on) { impl->setVcfRouting (mode, on); }
void SynthEngine::setOscillatorLevel (int osc, double dB) { impl->setOscillatorLevel (osc, dB); }
void SynthEngine::setOscillatorWave (int osc, double wave) { impl->setOscillatorWave (osc, wave); }
void SynthEngine::setOscillatorRange (int osc, int choice) { impl->setOscillatorRange (osc, choice); }
void SynthEngine::setOscillatorTune (int osc, double value) { impl->setOscillatorTune (osc, value); }
// Takes a voice number first, not an oscillator number like the setters around it.
void SynthEngine::setOscillatorParam (int voice, double value) { impl->setOscillatorParam (voice, value); }
void SynthEngine::setOscillatorWidth (int osc, double width) { impl->setOscillatorWidth (osc, width); }
