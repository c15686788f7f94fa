/*
 * Translates a dispatch group into calls on the voice engine, its synth or the reverb. send picks
 * the sender, which reads the current values and knob flags from the hand-over and converts them
 * to what the engine call takes. A group goes out as a whole, so it does not matter which of its
 * parameters changed. The senders hold no copies of the values; the one state they keep between
 * calls is vcfFollowState, which stops sendVcf1 from switching the filter follow on again at each
 * send.
 */
#include "ParameterSenders.h"
#include "engine/dsp/DspUnit.h"
#include "engine/voice/VoiceEngine.h"
#include "processor/EngineHandOver.h"
#include "processor/parameters/ValueTexts.h"

#include <cmath>

namespace
{
    namespace P = FixedParam;
    using Group = DispatchGroup;

    // Serves as both the muted level and the threshold in sendOscillatorGain, so the two cannot
    // drift apart.
    constexpr float oscillatorOffDb = -40.0f;   // the gain range's start, which also switches off
    constexpr float noiseOffDb = -90.0f;        // the noise level range's start
    constexpr float neutralResonance = 0.707f;

    // Truncates toward zero like a cast, without undefined behaviour for
    // values outside the int range (those become an out-of-range choice).
    int truncated (float x) noexcept
    {
        // Written as a negation so that NaN takes this branch as well and never reaches the cast;
        // it comes out as -1000000000.
        if (! (std::abs (x) < 1.0e9f))
            return x > 0.0f ? 1000000000 : -1000000000;
        return (int) x;
    }

    // The curve of the FM amount and the glide time.
    float shapeCurve (float x) noexcept
    {
        // Covers outputs from 0 to 0.2. An input of 0.175 is a quarter of the way, and 0.25^1.5 *
        // 0.2 gives 0.025. Negative inputs are clamped first, as pow would turn them into NaN.
        if (x <= 0.7f)
            return 0.2f * std::pow (juce::jlimit (0.0f, 1.0f, x / 0.7f), 1.5f);
        const double t = juce::jlimit (0.0, 1.0, ((double) x - 0.7) / 0.3);
        // Continues from 0.2 to 1 with a square: at x = 0.85, t is 0.5 and the result 0.4.
        return (float) (0.2 + 0.8 * t * t);
    }
}

// The synth is fetched once through the argument e, so its initialisation does not depend on the
// order in which the members are declared. semitoneRatio is the twelfth root of 2, about 1.0595,
// computed once here because each tune send raises it to a power.
ParameterSenders::ParameterSenders (VoiceEngine& e, DspUnit& r, const EngineHandOver& handOver) noexcept
    : engine (e), synth (e.getSynth()), reverb (r), values (handOver), semitoneRatio (std::pow (2.0, 1.0 / 12.0))
{
}

float ParameterSenders::value (int fixedIndex) const noexcept { return values.getValue (fixedIndex); }
// For switches and lists. The result may lie outside the list, so senders that index a table with
// it check the range first.
int ParameterSenders::choice (int fixedIndex) const noexcept { return truncated (values.getValue (fixedIndex)); }
bool ParameterSenders::enabled (int knobFlag) const noexcept { return values.isKnobEnabled (knobFlag); }

// Adding a group takes a case here; a group without one would be passed over without an engine
// call.
void ParameterSenders::send (DispatchGroup group)
{
    switch (group)
    {
        case Group::eg1: sendEnvelope (0, P::tk_vmb_eg1atck_s, P::tk_vmb_eg1dcy_s, P::tk_vmb_eg1stn_s, P::tk_vmb_eg1rls_s); break;
        case Group::eg2: sendEnvelope (1, P::tk_vmb_eg2atck_s, P::tk_vmb_eg2dcy_s, P::tk_vmb_eg2stn_s, P::tk_vmb_eg2rls_s); break;
        case Group::eg3: sendEnvelope (2, P::tk_vmb_eg3atck_s, P::tk_vmb_eg3dcy_s, P::tk_vmb_eg3stn_s, P::tk_vmb_eg3rls_s); break;

        case Group::vco1Range: sendOscillatorRange (0, P::tk_vmb_vco1range_s); break;
        case Group::vco2Range: sendOscillatorRange (1, P::tk_vmb_vco2range_s); break;
        case Group::vco1Gain:  sendOscillatorGain (0, P::tk_vmb_vco1gain_s, vco1GainKnob); break;
        case Group::vco2Gain:  sendOscillatorGain (1, P::tk_vmb_vco2gain_s, vco2GainKnob); break;
        case Group::vco3Gain:  sendOscillatorGain (2, P::tk_vmb_vco3gain_s, vco3GainKnob); break;
        case Group::vco1Tune:  sendOscillatorTune (0, P::tk_vmb_vco1tune_s); break;
        case Group::vco2Tune:  sendOscillatorTune (1, P::tk_vmb_vco2tune_s); break;
        case Group::vco3Tune:  sendOscillatorTune (2, P::tk_vmb_vco3tune_s); break;
        case Group::vco1Width: sendOscillatorWidth (0, P::tk_vmb_vco1width_s); break;
        case Group::vco2Width: sendOscillatorWidth (1, P::tk_vmb_vco2width_s); break;
        case Group::vco1Wave:  sendOscillatorWave (0, P::tk_vmb_vco1wave_s); break;
        case Group::vco2Wave:  sendOscillatorWave (1, P::tk_vmb_vco2wave_s); break;

        case Group::vco1ToF1: sendFilterInput (VoiceEngine::vco1IntoVcf1, P::tk_vmb_vco1tof1_b); break;
        case Group::vco1ToF2: sendFilterInput (VoiceEngine::vco1IntoVcf2, P::tk_vmb_vco1tof2_b); break;
        case Group::vco2ToF1: sendFilterInput (VoiceEngine::vco2IntoVcf1, P::tk_vmb_vco2tof1_b); break;
        case Group::vco2ToF2: sendFilterInput (VoiceEngine::vco2IntoVcf2, P::tk_vmb_vco2tof2_b); break;
        case Group::vco3ToF1: sendFilterInput (VoiceEngine::vco3IntoVcf1, P::tk_vmb_vco3tof1_b); break;
        case Group::vco3ToF2: sendFilterInput (VoiceEngine::vco3IntoVcf2, P::tk_vmb_vco3tof2_b); break;

        case Group::fm:         sendFm(); break;
        case Group::vco2Mode:   sendVco2Mode(); break;
        case Group::vco2KeyOff: sendVco2KeyOff(); break;
        case Group::vco3Trig:   sendVco3Trigger(); break;
        case Group::vco3Shape:  sendVco3Shape(); break;

        case Group::vcf1:     sendVcf1(); break;
        case Group::vcf2:     sendVcf2(); break;
        case Group::noise:    sendNoise(); break;
        case Group::arp:      sendArpeggiator(); break;
        case Group::arpSteps: sendArpSteps(); break;

        case Group::lfo1:
            sendLfo (0, P::tk_vmb_lfo1wave_s, P::tk_vmb_lfo1rate_s, P::tk_vmb_lfo1delay_s, P::tk_vmb_lfo1depth_s,
                     P::tk_vmb_lfo1sync_b, P::tk_vmb_lfo1trig_b, lfo1DepthKnob, -1);
            break;
        case Group::lfo2:
            sendLfo (1, P::tk_vmb_lfo2wave_s, P::tk_vmb_lfo2rate_s, P::tk_vmb_lfo2delay_s, P::tk_vmb_lfo2depth_s,
                     P::tk_vmb_lfo2sync_b, P::tk_vmb_lfo2trig_b, lfo2DepthKnob, P::tk_vmb_lfo2mono_b);
            break;

        case Group::glide:          sendGlide(); break;
        case Group::playMode:       sendPlayMode(); break;
        case Group::voiceDetune:    sendVoiceDetune(); break;
        case Group::masterTune:     sendMasterTune(); break;
        case Group::pitchBendRange: sendPitchBendRange(); break;
        case Group::plate:          sendPlate(); break;

        case Group::count:
            break;
    }
}

//==============================================================================
// Envelopes: the times in the engine's units.
void ParameterSenders::sendEnvelope (int envelope, int attack, int decay, int sustain, int release)
{
    // Attack has its own divisor, decay and release share another: 60 becomes 50 for the attack,
    // 81 becomes 50 for the others. The sustain is a level and is not scaled.
    engine.setEnvelope (envelope, (double) value (attack) / 1.2, (double) value (decay) / 1.62,
                        (double) value (sustain), (double) value (release) / 1.62);
}

//==============================================================================
// Oscillators.
void ParameterSenders::sendOscillatorRange (int osc, int range)
{
    // The engine counts the ranges from 1.
    engine.setOscillatorRange (osc, choice (range) + 1);
}

void ParameterSenders::sendOscillatorGain (int osc, int gain, int knobFlag)
{
    // A disabled knob sends the range's start, which also switches the oscillator off.
    const float level = enabled (knobFlag) ? value (gain) : oscillatorOffDb;
    engine.setOscillatorLevel (osc, (double) level);
    // Strictly greater, so a knob at the very start of its range switches the oscillator off just
    // as a muted one does.
    engine.setOscillatorFlag (osc, level > oscillatorOffDb);
}

void ParameterSenders::sendOscillatorTune (int osc, int tune)
{
    // The parameter counts semitones: 12 gives a ratio of 2, -12 gives 0.5 and 0 gives 1.
    engine.setOscillatorTune (osc, std::pow (semitoneRatio, (double) value (tune)));
}

void ParameterSenders::sendOscillatorWidth (int osc, int width)
{
    engine.setOscillatorWidth (osc, (double) value (width));
}

void ParameterSenders::sendOscillatorWave (int osc, int wave)
{
    engine.setOscillatorWave (osc, (double) value (wave));
}

void ParameterSenders::sendFilterInput (int32_t input, int toggle)
{
    engine.setFilterInputRouting (input, choice (toggle));
}

void ParameterSenders::sendFm()
{
    // The FM switch's positions are the engine's FM modes (exponential, linear).
    const float amount = enabled (fmAmountKnob) ? shapeCurve (value (P::tk_vmb_vco1amtfm_s)) : 0.0f;
    // A muted amount is sent as 0 with the mode unchanged, so enabling the knob again needs no
    // other call.
    engine.setOscillatorRouting (choice (P::tk_vmb_vco1fm_s), (double) amount);
}

void ParameterSenders::sendVco2Retrigger()
{
    // Every note-on restarts VCO2 only with the switch on in poly mode.
    engine.setVcoRetrigger (value (P::tk_vmb_vco2trig_b) != 0.0f && value (P::tk_vmb_playingmode_s) != 0.0f);
}

void ParameterSenders::sendVco2Mode()
{
    // The retrigger flag follows both the switch and the play mode
    // (re-evaluated in the play-mode group too), whatever came first.
    sendVco2Retrigger();
    // The switch goes out twice: here as VCO2's own mode value, and above combined with the play
    // mode.
    engine.setOscillatorMode (1, choice (P::tk_vmb_vco2sync_b), choice (P::tk_vmb_vco2trig_b));
}

void ParameterSenders::sendVco2KeyOff()
{
    engine.setVco2KeyOff (choice (P::tk_vmb_vco2keyoff_b) != 0);
}

void ParameterSenders::sendVco3Trigger()
{
    // The 0 takes the place of the sync choice that sendVco2Mode passes; VCO3 has no such
    // parameter here.
    engine.setOscillatorMode (2, 0, choice (P::tk_vmb_vco3trig_b));
}

void ParameterSenders::sendVco3Shape()
{
    // VCO3 sends its range choice itself (1 for one outside the range), a
    // fixed width and one of four wave positions.
    int range = choice (P::tk_vmb_vco3range_s);
    // Ranges 0 to 4 pass unchanged, without the added 1 of sendOscillatorRange.
    if (range < 0 || range > 4)
        range = 1;
    static constexpr float shapes[] { 0.0f, 0.33f, 0.66f, 1.0f };
    const int shape = choice (P::tk_vmb_vco3wshape_s);
    engine.setOscillatorWidth (2, 0.5);
    engine.setOscillatorRange (2, range);
    // The check protects the table: a choice of 3 reads 1.0, and 4 or -1 gives 0 without touching
    // it.
    engine.setOscillatorWave (2, (shape >= 0 && shape <= 3) ? (double) shapes[shape] : 0.0);
}

//==============================================================================
// Filters.
void ParameterSenders::sendFilter (int filter, int type, int cutoff, int resonance, int keyTrack, int envelope, int pan,
                                   int keyTrackFlag, int envelopeFlag)
{
    // A muted key tracking or envelope knob sends 0 for that amount, while cutoff, resonance, type
    // and pan keep their values.
    engine.setFilterParams (filter, choice (type), (double) value (cutoff), (double) value (resonance),
                            enabled (keyTrackFlag) ? (double) value (keyTrack) : 0.0,
                            enabled (envelopeFlag) ? (double) value (envelope) : 0.0, (double) value (pan));
}

void ParameterSenders::sendVcf1()
{
    sendFilter (0, P::tk_vmb_vcf1type_s, P::tk_vmb_vcf1freq_s, P::tk_vmb_vcf1res_s, P::tk_vmb_vcf1keyb_s,
                P::tk_vmb_vcf1env_s, P::tk_vmb_vcf1pan_s, vcf1KeybKnob, vcf1EnvKnob);

    // VCF1 into VCF2: 1 makes VCF2's cutoff follow VCF1's (once, so
    // repeated sends keep the reference), 2 puts the filters in series.
    const int mode = choice (P::tk_vmb_vcf1tof2_s);
    // The three branches leave at most one coupling on: series here, follow in the next, neither
    // in the last.
    if (mode == 2)
    {
        engine.setFilterInputRouting (VoiceEngine::vcf1IntoVcf2, 1);
        vcfFollowState = 0;
        engine.setVcf2Follow (0);
    }
    else if (mode == 1)
    {
        // Moving VCF1's cutoff sends this group again and again in mode 1. The state is 0 only on
        // the first pass, so the follow is switched on once and not restarted.
        if (vcfFollowState == 0)
        {
            vcfFollowState = 1;
            engine.setVcf2Follow (1);
        }
        engine.setFilterInputRouting (VoiceEngine::vcf1IntoVcf2, 0);
    }
    else
    {
        // Also the way back from follow mode: with the state at 0, the next change to mode 1
        // switches the follow on afresh.
        vcfFollowState = 0;
        engine.setVcf2Follow (0);
        engine.setFilterInputRouting (VoiceEngine::vcf1IntoVcf2, 0);
    }
}

// Leaves the follow state and the series routing alone: the switch for them is in the VCF1 group,
// and sendVcf1 handles it.
void ParameterSenders::sendVcf2()
{
    sendFilter (1, P::tk_vmb_vcf2type_s, P::tk_vmb_vcf2freq_s, P::tk_vmb_vcf2res_s, P::tk_vmb_vcf2keyb_s,
                P::tk_vmb_vcf2env_s, P::tk_vmb_vcf2pan_s, vcf2KeybKnob, vcf2EnvKnob);
}

//==============================================================================
void ParameterSenders::sendNoise()
{
    // Disabled knobs: a neutral resonance and the level range's start.
    synth.setNoiseParams (choice (P::tk_vmb_noitype_s), (double) value (P::tk_vmb_noilpf_s),
                          enabled (noiseLpResKnob) ? (double) value (P::tk_vmb_noilpres_s) : (double) neutralResonance,
                          (double) value (P::tk_vmb_noihpf_s),
                          enabled (noiseHpResKnob) ? (double) value (P::tk_vmb_noihpres_s) : (double) neutralResonance,
                          enabled (noiseLevelKnob) ? (double) value (P::tk_vmb_noilevel_s) : (double) noiseOffDb,
                          (double) value (P::tk_vmb_noipan_s));
}

//==============================================================================
// Arpeggiator.
void ParameterSenders::sendArpeggiator()
{
    // The mode choices up, down, up-down are the engine's modes 0, 2, 1.
    static constexpr int modes[] { 0, 2, 1 };
    const int m = choice (P::tk_vmb_arpmode_s);
    // The rate has two uses below: it is sent as it is, and its band selects the sync ratio,
    // whether sync is on or off.
    const float rate = value (P::tk_vmb_arprate_s);
    const float on = value (P::tk_vmb_arpon_b);

    synth.setHoldMode (choice (P::tk_vmb_arpholdmode_b));
    // A mode choice outside the table is sent as 0, the same as the first choice.
    synth.setArpeggiator (truncated (on), (m >= 0 && m <= 2) ? modes[m] : 0, 0, choice (P::tk_vmb_arpmodrange_s),
                          (double) rate, choice (P::tk_vmb_arpsync_b), arpSyncRatios[(size_t) arpSyncBandIndex (rate)],
                          1.0, 0.5);

    // Key hold acts as a held pedal while the arpeggiator runs; the
    // engine acts only when that changes and gives the pedal back after.
    engine.setKeyHold (on > 0.5f && choice (P::tk_vmb_arpkhold_b) != 0);
}

void ParameterSenders::sendArpSteps()
{
    // The last step is counted from 1 in the parameter and from 0 in the call: 5 is sent as 4.
    synth.setArpSteps (truncated (value (P::tk_vmb_arplaststep_s) - 1.0f), choice (P::tk_vmb_arpstep1_s),
                       choice (P::tk_vmb_arpstep2_s), choice (P::tk_vmb_arpstep3_s), choice (P::tk_vmb_arpstep4_s),
                       choice (P::tk_vmb_arpstep5_s));
}

//==============================================================================
void ParameterSenders::sendLfo (int lfo, int wave, int rate, int delay, int depth, int sync, int trigger, int depthFlag,
                                int mono)
{
    // The synced rate is the band's note division; the engine takes twice the rate.
    const float r = value (rate);
    const float ratio = lfoSyncRatios[(size_t) lfoSyncBandIndex (r)];
    // LFO 1 passes -1 for mono because it has no such parameter, and gets a 0 in that place.
    synth.setVoiceParams (lfo, choice (wave), 2.0 * (double) r, (double) value (delay), choice (sync), (double) ratio,
                          choice (trigger), mono >= 0 ? choice (mono) : 0);
    // The depth has its own call, so a muted knob silences the LFO's depth and leaves its wave,
    // rate and sync as set.
    synth.setLfoValue (lfo, enabled (depthFlag) ? (double) value (depth) : 0.0);
}

//==============================================================================
// Voices and tuning.
void ParameterSenders::sendGlide()
{
    // The curve's 0 to 1 output becomes 0 to 3000: a knob at 0.7 gives 600, one at 1 gives 3000.
    synth.setGlide ((double) shapeCurve (value (P::tk_vmb_glide_time_s)) * 3000.0, choice (P::tk_vmb_glide_s),
                    choice (P::tk_vmb_glide_type_s));
}

void ParameterSenders::sendPlayMode()
{
    // Unison lowers the level: -1 dB in mono, -5 dB in poly.
    const float playing = value (P::tk_vmb_playingmode_s);
    const float unison = value (P::tk_vmb_unison_b);
    float levelDb = 0.0f;
    if (unison > 0.0f && playing == 0.0f)
        levelDb = -1.0f;
    else if (unison > 0.0f && playing == 1.0f)
        levelDb = -5.0f;
    // Turns decibels into a factor: -1 dB is about 0.891 and -5 dB about 0.562. Without unison the
    // level stays at 1.
    const float level = levelDb > -100.0f ? std::pow (10.0f, 0.05f * levelDb) : 0.0f;

    // Unison off sends 1 and on sends 2. A play mode value other than 0 counts as poly here, but
    // the unison reduction above needs exactly 0 or 1.
    engine.setPlayMode (playing == 0.0f ? VoiceEngine::monoMode : VoiceEngine::polyMode, truncated (unison) + 1, (double) level);
    // VCO2's retrigger depends on the play mode. Without this call a change between mono and poly
    // would leave the old flag in place until the VCO2 switch is next sent.
    sendVco2Retrigger();
}

void ParameterSenders::sendVoiceDetune()
{
    engine.setVoiceDetune ((double) value (P::tk_vmb_vdetune_s));
}

void ParameterSenders::sendMasterTune()
{
    // Cents to semitones.
    engine.setMasterTune ((double) value (P::tk_vimbo_mtune_s) / 100.0);
}

void ParameterSenders::sendPitchBendRange()
{
    engine.setPitchBendRange (value (P::tk_vmb_pbrange_s));
}

//==============================================================================
void ParameterSenders::sendPlate()
{
    // The plate amount is the parameter's square-root curve, 0..100.
    const float v = enabled (plateKnob) ? std::max (0.0f, value (P::tk_vmb_plate_s)) : 0.0f;
    // An amount of 25 gives 50 and 100 gives 100. The limit to 0 above keeps the root's argument
    // from going negative, which would yield NaN.
    reverb.setParameter ((float) (std::sqrt ((double) v / 100.0) * 100.0));
}
