/*
 * Runs the voices, the noise generator and the global part as one engine and decides which of them
 * owns a port id. prepare allocates the parts and wires a default patch; in each block the noise
 * then renders before the voices, whose LFO phases are tied to voice 0. Route calls test an id for
 * its special owners first and fall back to the voice, so a connection is later found where it was
 * made.
 */
#include "SynthEngineImpl.h"

namespace
{
    // Engine-level output ids owned by the global part: -1 = none; a value
    // of 10 or more is a global output index, below 10 a per-voice kind.
    int32_t globalPartOutput (int32_t id) noexcept
    {
        switch (id)
        {
            case 89:  return GlobalPart::modWheelOut;
            case 90:  return GlobalPart::modWheelBipolarOut;
            case 91:  return GlobalPart::pitchBendOut;
            case 92:  return GlobalPart::expressionOut;
            case 94:  return GlobalPart::breathOut;
            case 95:  return GlobalPart::sustainOut;
            case 103: return GlobalPart::polyAftertouchOut;
            case 107: return GlobalPart::channelAftertouchOut;
            case 108: return GlobalPart::triggerOut;
            case 109: return GlobalPart::gateOut;
            case 110: return GlobalPart::velocityOut;
            case 112: return GlobalPart::key0Out;
            case 113: return GlobalPart::key1Out;
            case 114: return GlobalPart::key2Out;
            case 115: return GlobalPart::key3Out;
            default:  break;
        }
        // Six consecutive ids map onto consecutive indexes: 118 gives noteOnStrobeOut + 2, so
        // those outputs must stay adjacent in GlobalPart.
        if (id >= 116 && id <= 121)
            return GlobalPart::noteOnStrobeOut + (id - 116);
        return -1;
    }

    // The gaps between the global part's ids from 89 to 121. They are dropped before any lookup,
    // since they would otherwise fall through to the voice; an id given to the global part later
    // has to leave this list.
    bool hasNoOwner (int32_t id) noexcept
    {
        return id == 93 || (id >= 96 && id <= 102) || (id >= 104 && id <= 106) || id == 111;
    }

    constexpr int32_t noiseOutputId = 169;

    // Noise inputs by engine input id; 0 = not a noise input.
    int32_t noiseInput (int32_t id) noexcept
    {
        switch (id)
        {
            case 361: return NoiseGenerator::levelIn;
            case 362: return NoiseGenerator::chaosIn;
            case 364: return NoiseGenerator::lpCutoffIn;
            case 365: return NoiseGenerator::hpCutoffIn;
            case 366: return NoiseGenerator::lpQIn;
            case 367: return NoiseGenerator::hpQIn;
            // Zero can mean none only while no NoiseGenerator input is numbered 0.
            default:  return 0;
        }
    }

    // Inputs of both output mix blocks: the left one, the right one, and
    // whether the right one takes the amount negated (panning routes).
    struct MixPair
    {
        int32_t left = -1, right = -1;
        bool negateRight = false;
    };

    MixPair mixPair (int32_t id) noexcept
    {
        switch (id)
        {
            case 370: return { 137, 144, false };
            case 371: return { 131, 138, true };
            case 372: return { 133, 140, true };
            case 373: return { 135, 142, true };
            default:  return {};
        }
    }
}

SynthEngineImpl::SynthEngineImpl() = default;
SynthEngineImpl::~SynthEngineImpl() = default;

void SynthEngineImpl::setConfiguration (int32_t filters, int32_t oscillators) noexcept
{
    externalFilters = filters;
    externalOscillators = oscillators;
}

int32_t SynthEngineImpl::prepare (double rate)
{
    sampleRate = rate;
    // Null unless a SharedTables reference is held, so one must be taken before prepare runs.
    const auto* sine = SharedTables::getTable (0);

    // The voices come first, because the global part is handed them and the patch below connects
    // to their outputs.
    for (auto& v : voices)
        v.allocate ((float) rate, sine);

    blockSize = engineBlockSize;

    noise.prepare ((float) rate, blockSize);
    noise.setGain (1.5f);

    globalPart.prepare ((float) rate, blockSize, voices);
    globalPart.setArpClockRunning (1);

    arpSwitch = 0;
    lfo1TriggerOn = lfo2TriggerGlobal = lfo2TriggerPerVoice = lfo2Mono = 0;

    // Default patch: gate and trigger into the envelopes and LFOs, EG1 as
    // the amplitude of both output mixes, the noise through gain block 1
    // into both mixes.
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        auto& voice = voices[v];

        // The number given to connect is the key a later disconnect has to name, so it matches
        // globalPartOutput: 109 is the gate, 108 below the trigger.
        const auto* gate = globalPart.getVoiceOutput (GlobalPart::gateOut, 0, v);
        for (int32_t in : { 217, 229, 241, 295, 300 })
            voice.connect (in, 109, gate, 0, 0);

        const auto* trigger = globalPart.getVoiceOutput (GlobalPart::triggerOut, 0, v);
        for (int32_t in : { 218, 230, 242 })
            voice.connect (in, 108, trigger, 0, 0);

        const auto* eg1 = voice.getOutput (65);
        for (int32_t in : { 137, 144 })
        {
            // Kind 1 keeps the envelope value as it is, where combine would raise other kinds by
            // 0.5. In a multiplying list at amount 1 the factor is then the value itself: 0.25
            // gives 0.25 x 1 + 0 = 0.25, not 0.75.
            voice.connect (in, 65, eg1, 1, 0);
            voice.setAmount (in, 65, 0, 1.0f);
        }

        const auto* noiseOut = noise.getOutput (0, v);
        voice.connect (84, noiseOutputId, noiseOut, 0, 0);
        // A ModInput connection starts at amount 0, which adds nothing to a mix; 1 passes the
        // noise at full level.
        voice.setAmount (84, noiseOutputId, 0, 1.0f);

        const auto* noiseLevel = voice.getOutput (43);
        for (int32_t in : { 136, 143 })
        {
            voice.connect (in, 43, noiseLevel, 0, 0);
            voice.setAmount (in, 43, 0, 1.0f);
        }
    }

    for (int32_t v = 0; v < voiceCount; ++v)
        globalPart.addVoice (0, v);
    globalPart.setKeyRange (0, 12, 127, -1);
    globalPart.setPlayMode (0, 0, 1);

    for (auto& voice : voices)
    {
        for (int32_t eg = 0; eg < 3; ++eg)
        {
            // Envelope 0 sustains at full level while a note is held; the other two decay to 0.
            voice.setEnvelopeSustain (eg, eg == 0 ? 1.0f : 0.0f);
            voice.setEnvelopeAttack (eg, eg == 0 ? 1.0f : 0.5f);
            voice.setEnvelopeDecay (eg, 0.0f);
            voice.setEnvelopeRelease (eg, 10.0f);
            voice.setEnvelopeShape (eg, 1, 1, 1, 0, 0, 1.4, 0.8, 0.8, 0.001);
            voice.setEnvelopeAdditive (eg, 1);
        }

        for (int32_t block : { 5, 0, 6, 1, 2, 3, 4 })
        {
            for (int32_t stage : { 0, 6, 7 })
                voice.setGainValue (block, 1.0f, stage);
            voice.setGainModes (block, 1, (block == 2 || block == 3 || block == 4) ? 0 : 1);
        }

        for (int32_t block : { 0, 1 })
        {
            for (int32_t index : { 0, 1, 2, 6, 7 })
                voice.setMixValue (block, 1.0f, index);
            voice.setMixModes (block, 1, 1);
        }

        voice.applyDrift (0.2f);
    }

    globalPart.setKeyTrackSources (1, 0, 0, 0, 0, -1);
    return 0;
}

// Only the noise generator sizes buffers ahead; the voices and the global part just take the new
// rate in setSampleRate.
void SynthEngineImpl::reserveSampleRate (double maxRate)
{
    noise.reserveSampleRate ((float) maxRate);
}

void SynthEngineImpl::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    for (auto& v : voices)
        v.setSampleRate ((float) rate);
    globalPart.setSampleRate ((float) rate);
    noise.setSampleRate ((float) rate);
}

void SynthEngineImpl::releaseBuffers()
{
    for (auto& v : voices)
        v.free();
    noise.releaseBuffers();
    globalPart.releaseBuffers();
}

void SynthEngineImpl::reset() noexcept
{
    for (auto& v : voices)
        v.reset();
    globalPart.reset();
}

void SynthEngineImpl::updateVoiceState (int32_t voice) noexcept
{
    if (validVoice (voice))
        voices[voice].updateState();
}

void SynthEngineImpl::renderNoise() noexcept
{
    // One render serves all voices and comes before them, since they read its buffers in the same
    // block. A voice source routed to a noise input is therefore heard one block late.
    noise.render();
    noise.endRender (-1);
}

void SynthEngineImpl::renderVoice (int32_t voice) noexcept
{
    if (! validVoice (voice))
        return;

    auto& v = voices[voice];
    // The voice's own LFOs run before the phase copy, so for later voices the phase they reached
    // is replaced by voice 0's before render. Voice 0 has to go first in a block, or the others
    // take its phase from the block before.
    v.processLfos();

    // LFO1 always, LFO2 when mono, run in phase with voice 0.
    const auto lfo1 = voices[0].getLfoSync (0);
    for (int32_t i = 1; i < voiceCount; ++i)
        voices[i].setLfoSync (0, lfo1);
    if (lfo2Mono != 0)
    {
        const auto lfo2 = voices[0].getLfoSync (1);
        for (int32_t i = 1; i < voiceCount; ++i)
            voices[i].setLfoSync (1, lfo2);
    }

    v.render();
}

// renderVoice for every voice in order, with the same results. Once voice 0
// has run, the LFO phase the others take from it stays the same, so each
// later voice takes it once, after its own LFOs; and a voice's LFOs read
// nothing another voice renders, so voices 1 and 2, 3 and 4, ... run theirs
// side by side before either renders.
void SynthEngineImpl::renderVoices() noexcept
{
    // This call also copies voice 0's phase to the others, so their LFOs start from the same state
    // as under separate renderVoice calls.
    renderVoice (0);

    const auto lfo1 = voices[0].getLfoSync (0);
    const auto lfo2 = voices[0].getLfoSync (1);
    auto finish = [&] (SynthVoice& v)
    {
        v.setLfoSync (0, lfo1);
        if (lfo2Mono != 0)
            v.setLfoSync (1, lfo2);
        v.render();
    };

    // With 8 voices the pairs would be 1-2, 3-4 and 5-6, leaving voice 7 to the loop after this
    // one; an odd count leaves none over.
    int32_t v = 1;
    for (; v + 1 < voiceCount; v += 2)
    {
        SynthVoice::processLfosOfTwo (voices[v], voices[v + 1]);
        finish (voices[v]);
        finish (voices[v + 1]);
    }
    for (; v < voiceCount; ++v)
    {
        voices[v].processLfos();
        finish (voices[v]);
    }
}

// Reports the gate, while isVoiceSounding reports the voice's active state; a voice number out of
// range gives 0 in both.
int32_t SynthEngineImpl::isVoiceActive (int32_t voice) const noexcept
{
    return validVoice (voice) ? voices[voice].getGate() : 0;
}

int32_t SynthEngineImpl::isVoiceSounding (int32_t voice) const noexcept
{
    return validVoice (voice) ? voices[voice].getActive() : 0;
}

void SynthEngineImpl::setPolyAftertouch (float value, int32_t note, int32_t channel) noexcept
{
    globalPart.setPolyAftertouch (value, note, channel);
    globalPart.setChannelAftertouch (value, channel);
}

//==============================================================================
PortRecord* SynthEngineImpl::getOutput (int32_t id, int32_t voice) noexcept
{
    if (! validVoice (voice) || id < 0 || hasNoOwner (id))
        return nullptr;

    // Three outcomes: 10 or more is looked up without a voice, 0 to 9 needs the voice number, and
    // -1 goes on to the noise and then to the voice itself.
    const int32_t g = globalPartOutput (id);
    if (g >= 10)
        return globalPart.getOutput (g);
    if (g >= 0)
        return globalPart.getVoiceOutput (g, 0, voice);
    if (id == noiseOutputId)
        return noise.getOutput (0, voice);
    return voices[voice].getOutput (id);
}

const PortRecord* SynthEngineImpl::peekOutput (int32_t id, int32_t voice) const noexcept
{
    if (! validVoice (voice) || id < 0 || hasNoOwner (id))
        return nullptr;

    const int32_t g = globalPartOutput (id);
    if (g >= 0)
        return globalPart.peekVoiceOutput (g, voice);
    if (id == noiseOutputId)
        return noise.peekOutput (voice);
    return voices[voice].peekOutput (id);
}

// Takes the plain output id, not the sum with the offset that keys a slot, and tests it like
// getOutput so the use returns to the part that gave it.
void SynthEngineImpl::releaseSource (int32_t id, int32_t voice) noexcept
{
    if (! validVoice (voice) || id < 0 || hasNoOwner (id))
        return;

    const int32_t g = globalPartOutput (id);
    if (g >= 0)
        globalPart.releaseOutput (g, 0, voice);
    else if (id == noiseOutputId)
        noise.releaseOutput (0);
    else
        voices[voice].releaseSource (id);
}

// outputId already includes the offset here. setAmount and disconnect repeat the same tests on
// inputId, so a new special input belongs in noiseInput or mixPair, where all three see it;
// handled in one alone, a route would be made in one place and looked for in another.
void SynthEngineImpl::connect (int32_t inputId, uint32_t outputId, const PortRecord* source, int32_t voice,
                               uint32_t kind, uint32_t add) noexcept
{
    if (! validVoice (voice) || inputId < 0 || source == nullptr)
        return;

    if (const int32_t n = noiseInput (inputId); n != 0)
    {
        noise.connect (n, source, outputId, voice, kind, add);
        return;
    }
    if (const auto pair = mixPair (inputId); pair.left >= 0)
    {
        voices[voice].connect (pair.left, outputId, source, kind, add);
        voices[voice].connect (pair.right, outputId, source, kind, add);
        return;
    }
    voices[voice].connect (inputId, outputId, source, kind, add);
}

void SynthEngineImpl::setAmount (int32_t inputId, uint32_t outputId, uint32_t offset, float amount, int32_t voice) noexcept
{
    if (! validVoice (voice) || inputId < 0)
        return;

    if (const int32_t n = noiseInput (inputId); n != 0)
    {
        // The noise generator takes one summed key, the same one connect was given: id 89 with
        // offset 2 is 91.
        noise.setAmount (n, outputId + offset, voice, amount);
        return;
    }
    if (const auto pair = mixPair (inputId); pair.left >= 0)
    {
        voices[voice].setAmount (pair.left, outputId, offset, amount);
        // Panning raises one side as it lowers the other: amount 0.3 on id 371 sets 0.3 on input
        // 131 and -0.3 on 138. Id 370 sets the same amount on both.
        voices[voice].setAmount (pair.right, outputId, offset, pair.negateRight ? -amount : amount);
        return;
    }
    voices[voice].setAmount (inputId, outputId, offset, amount);
}

void SynthEngineImpl::disconnect (int32_t inputId, uint32_t outputId, int32_t voice) noexcept
{
    if (! validVoice (voice) || inputId < 0)
        return;

    if (const int32_t n = noiseInput (inputId); n != 0)
    {
        noise.disconnect (n, outputId, voice);
        return;
    }
    if (const auto pair = mixPair (inputId); pair.left >= 0)
    {
        voices[voice].disconnect (pair.left, outputId);
        voices[voice].disconnect (pair.right, outputId);
        return;
    }
    voices[voice].disconnect (inputId, outputId);
}

const ModInput* SynthEngineImpl::findInput (int32_t inputId, int32_t voice) const noexcept
{
    if (! validVoice (voice))
        return nullptr;
    if (const int32_t n = noiseInput (inputId); n != 0)
        return noise.findInput (n, voice);
    return voices[voice].findInput (inputId);
}

void SynthEngineImpl::patchRoute (int32_t action, int32_t outputId, int32_t inputId, float amount, int32_t offset,
                                  int32_t voice, uint32_t kind, uint32_t add) noexcept
{
    if (outputId == -1 || inputId == -1)
        return;

    // Slot key for connecting and disconnecting: output 55 with offset 100 is stored as 155, which
    // tells several routes from one output apart.
    const auto id = (uint32_t) outputId + (uint32_t) offset;
    switch (action)
    {
        case disconnectRoute:
            if (voice >= 0 && (outputId < 0 || inputId < 0))
                return;
            forVoices (voice, [&] (int32_t v)
            {
                // The slot goes first, so this route no longer points at the record when its use
                // is given back.
                disconnect (inputId, id, v);
                releaseSource (outputId, v);
            });
            break;

        case connectRoute:
            forVoices (voice, [&] (int32_t v) { connect (inputId, id, getOutput (outputId, v), v, kind, add); });
            break;

        case amountRoute:
            // The plain id goes in, because setAmount adds the offset itself: passing the key 155
            // would look for 255.
            forVoices (voice, [&] (int32_t v) { setAmount (inputId, (uint32_t) outputId, (uint32_t) offset, amount, v); });
            break;

        default:
            break;
    }
}
