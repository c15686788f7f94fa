/*
 * Translates parameter values into block settings: decibels become linear gains, a pan position
 * becomes two gains, and choice numbers become block codes through small tables. Most results are
 * written to all voices in a loop, while arpeggiator, glide and play mode go to the global part.
 * Setters that switch something on or off compare with the state stored in the engine first, so
 * repeating a call does not patch or release again. The gain setters each write gain blocks of
 * their own, so none of them overwrites another's level.
 */
#include "SynthEngineImpl.h"

#include <algorithm>
#include <cmath>

namespace
{
    // SynthVoice::resolveOutput knows neither this id nor the next, so both sources have to come
    // from the engine level.
    constexpr int32_t noteOnStrobeId = 116;
    constexpr int32_t voiceTriggerId = 108;
    // In SynthVoice::resolveInput, 296 and 301 are the last input of LFO 0 and LFO 1, port 3 in
    // both. That port takes no amount, which is why the trigger routes below pass 0.
    constexpr int32_t lfo1TriggerInput = 296;
    constexpr int32_t lfo2TriggerInput = 301;

    // Choice 1 is half level and 2 full level; 0 and unknown choices give a silent step.
    float stepLevelFor (int32_t choice) noexcept
    {
        switch (choice)
        {
            case 1:  return 0.5f;
            case 2:  return 1.0f;
            default: return 0.0f;
        }
    }
}

void SynthEngineImpl::setArpeggiator (int32_t on, int32_t mode, int32_t hold, int32_t octaves, double rate, int32_t sync,
                                      float division, double length1, double length2) noexcept
{
    // The raw values are compared, so going from 1 to 2 counts as a change too.
    if (on != arpSwitch)
    {
        arpSwitch = on;
        globalPart.setArpEnabled (0, on);
        if (on != 0)
        {
            globalPart.handleNoteEvent ({ -1, 0, 0, -1 });
        }
        else
        {
            // This runs once, on the change to off. Later rate or mode updates with the
            // arpeggiator off leave the sustain state alone.
            globalPart.setSustain (0, -1, 0);
            globalPart.releaseSustained();
        }
    }

    const int32_t variant = hold > 0 ? 2 : 0;
    const int32_t arpMode = (mode >= 0 && mode <= 2) ? mode : 0;
    // octaves counts from zero here, so 0 is passed as 1. Pattern and timing are sent on each
    // call, even while the arpeggiator is off.
    globalPart.setArpPattern (0, variant, 0, 0, arpMode, octaves + 1, 0, 5);
    globalPart.setArpTiming (0, rate, division, tempo, sync, 0.0f, (float) length1, 1, (float) length2);
}

void SynthEngineImpl::setArpSteps (int32_t lastStep, int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5) noexcept
{
    // The step index counts from zero and is passed one higher: 4 becomes 5, the full length of
    // the level list below.
    globalPart.setArpLastStep (lastStep + 1, 0);
    const float levels[5] { stepLevelFor (s1), stepLevelFor (s2), stepLevelFor (s3), stepLevelFor (s4), stepLevelFor (s5) };
    globalPart.setArpLevels (levels, 5, 0, 0);
}

void SynthEngineImpl::setEnvelope (int32_t eg, int32_t voice, double attack, double decay, double sustain, double release,
                                   int32_t restart) noexcept
{
    // Only 0..15 and -1 select voices here. A lower value such as -4 is turned into 16, which
    // forVoices ignores; passed on unchanged it would reach voices 0..3.
    forVoices (voice < -1 ? voiceCount : voice, [&] (int32_t v)
    {
        auto& sv = voices[v];
        sv.setEnvelopeAttack (eg, (float) attack);
        sv.setEnvelopeDecay (eg, (float) decay);
        sv.setEnvelopeSustain (eg, (float) sustain);
        sv.setEnvelopeRelease (eg, (float) release);
        sv.setEnvelopeRestart (eg, restart);
    });
}

void SynthEngineImpl::initEnvelopes (int32_t eg, int32_t voice, int32_t a2, int32_t d2, int32_t r2,
                                     double overshoot, double decayUnder, double releaseUnder, double threshold) noexcept
{
    forVoices (voice < -1 ? voiceCount : voice, [&] (int32_t v)
    {
        voices[v].setEnvelopeShape (eg, a2, d2, r2, 0, 0, overshoot, decayUnder, releaseUnder, threshold);
    });
}

void SynthEngineImpl::setFilterControl (int32_t filter, int32_t, double, double, double, double envAmount, double) noexcept
{
    if (filter != 0 && filter != 1)
        return;
    // Filter 0 owns gain block 3 and filter 1 owns block 4; envAmount is used as the gain without
    // conversion.
    for (auto& v : voices)
        v.setGainValue (filter == 0 ? 3 : 4, (float) envAmount, 0);
}

void SynthEngineImpl::setFilterControlValue (int32_t signal, double pan) noexcept
{
    if (signal < 0 || signal > 2)
        return;
    for (auto& v : voices)
    {
        // A linear pan whose two gains add up to 1: pan -1 gives 1 and 0, pan 0 gives 0.5 and 0.5,
        // pan 0.5 gives 0.25 and 0.75. Outside -1..1 one gain turns negative, as nothing clamps it
        // here.
        v.setMixValue (0, (float) ((1.0 - pan) / 2.0), signal);
        v.setMixValue (1, (float) ((1.0 + pan) / 2.0), signal);
    }
}

void SynthEngineImpl::setGlide (double time, int32_t mode, int32_t curve) noexcept
{
    // Off, legato, always; any other mode changes nothing.
    if (mode < 0 || mode > 2)
        return;
    // The two flags are on/off and legato: mode 0 sends 0 and 0, mode 1 sends 1 and 1, mode 2
    // sends 1 and 0.
    globalPart.setGlide ((float) time, mode != 0 ? 1 : 0, mode == 1 ? 1 : 0, 0, 0, 0, -1);
    // An unknown curve keeps the old one, although the time and mode above have already been
    // applied.
    if (curve == 0 || curve == 1)
        globalPart.setGlideCurve (curve, 0, -1);
}

void SynthEngineImpl::setPlayMode (int32_t kind, int32_t value) noexcept
{
    // The table swaps the two halves of the range: kind 0 becomes code 4 and kind 3 becomes code
    // 1.
    static constexpr int32_t codes[] = { 4, 5, 6, 1, 2, 3 };
    if (kind >= 0 && kind <= 5)
        globalPart.setPlayMode (0, codes[kind], value);
}

void SynthEngineImpl::setVoiceParams (int32_t lfo, int32_t wave, double rate, double delay, int32_t syncOn,
                                      double syncMultiplier, int32_t trigger, int32_t mono) noexcept
{
    const int32_t index = lfo == 0 ? 0 : 1;
    if (index == 1)
        lfo2Mono = mono;

    // One row per wave, with columns for sine, triangle, square and random. Wave 0 is therefore
    // triangle and wave 1 sine. Both saw flags are sent as 0, and a wave outside 0..3 keeps the
    // previous one.
    static constexpr int32_t flags[4][4] { { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    for (auto& v : voices)
    {
        v.setLfoRate (index, (float) rate, syncMultiplier);
        v.setLfoTempo (index, syncOn, (float) tempo);
        v.setLfoTimes (index, 0.0f, (float) delay);
        if (wave >= 0 && wave <= 3)
            v.setLfoFlags (index, flags[wave][0], flags[wave][1], 0, 0, flags[wave][2], flags[wave][3]);
    }

    if (index == 0)
    {
        if (trigger != 0 && lfo1TriggerOn == 0)
        {
            patchRoute (connectRoute, noteOnStrobeId, lfo1TriggerInput, 0.0f, 0, -1, 0, 0);
            lfo1TriggerOn = 1;
        }
        else if (trigger == 0 && lfo1TriggerOn != 0)
        {
            patchRoute (disconnectRoute, noteOnStrobeId, lfo1TriggerInput, 0.0f, 0, -1, 0, 0);
            lfo1TriggerOn = 0;
        }
        return;
    }

    // Trigger on with mono on uses the shared note-on strobe, trigger on with mono off uses each
    // voice's own trigger, and trigger off uses neither.
    const bool wantGlobal = trigger != 0 && mono != 0;
    const bool wantPerVoice = trigger != 0 && mono == 0;

    // Both sources feed the same LFO input, so the unwanted route goes before the wanted one is
    // added. When mono changes from 1 to 0, output 116 is disconnected first and 108 connected
    // after it, and the two never trigger together.
    if (! wantGlobal && lfo2TriggerGlobal != 0)
    {
        patchRoute (disconnectRoute, noteOnStrobeId, lfo2TriggerInput, 0.0f, 0, -1, 0, 0);
        lfo2TriggerGlobal = 0;
    }
    if (! wantPerVoice && lfo2TriggerPerVoice != 0)
    {
        patchRoute (disconnectRoute, voiceTriggerId, lfo2TriggerInput, 0.0f, 0, -1, 0, 0);
        lfo2TriggerPerVoice = 0;
    }
    if (wantGlobal && lfo2TriggerGlobal == 0)
    {
        patchRoute (connectRoute, noteOnStrobeId, lfo2TriggerInput, 0.0f, 0, -1, 0, 0);
        lfo2TriggerGlobal = 1;
    }
    if (wantPerVoice && lfo2TriggerPerVoice == 0)
    {
        patchRoute (connectRoute, voiceTriggerId, lfo2TriggerInput, 0.0f, 0, -1, 0, 0);
        lfo2TriggerPerVoice = 1;
    }
}

void SynthEngineImpl::setLfoValue (int32_t lfo, double value) noexcept
{
    // value becomes the LFO depth; the width is written back to 0.5 with each call.
    for (auto& v : voices)
        v.setLfoShape (lfo == 0 ? 0 : 1, 0.5f, (float) value);
}

void SynthEngineImpl::setNoiseParams (int32_t type, double lpf, double lpQ, double hpf, double hpQ, double levelDb, double pan) noexcept
{
    // 0 dB gives 1.0, -20 dB gives 0.1 and +20 dB gives 10. Unlike setOscillatorLevel, this level
    // may exceed 1.
    const auto level = (float) std::pow (10.0, levelDb * 0.05);
    for (auto& v : voices)
    {
        v.setGainValue (1, level, 7);
        v.setMixValue (0, (float) ((1.0 - pan) / 2.0), 2);
        v.setMixValue (1, (float) ((1.0 + pan) / 2.0), 2);
    }

    // The last two codes are out of sequence: type 3 is 11 and type 4 is 10. A type outside 0..4
    // leaves the noise type as it was.
    static constexpr int32_t codes[] = { 7, 8, 9, 11, 10 };
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        if (type >= 0 && type <= 4)
            noise.setType (codes[type], v);
    }
    noise.setFilters ((float) lpf, (float) lpQ, (float) hpf, (float) hpQ);
}

void SynthEngineImpl::setOscillatorRouting (int32_t, double value) noexcept
{
    for (auto& v : voices)
        v.setGainValue (2, (float) value, 0);
}

void SynthEngineImpl::setOscillatorLevel (int32_t osc, double dB) noexcept
{
    // Oscillators 0, 1 and 2 use gain blocks 5, 0 and 6, so the numbers cannot be computed from
    // osc.
    static constexpr int32_t blocks[] = { 5, 0, 6 };
    if (osc < 0 || osc > 2)
        return;
    // Boosts are held at unity: +6 dB gives 1.0, while -20 dB gives 0.1.
    const float g = (float) std::min (1.0, std::pow (10.0, dB * 0.05));
    for (auto& v : voices)
        v.setGainValue (blocks[osc], g, 0);
}
