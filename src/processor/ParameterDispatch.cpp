/*
 * Caches each parameter change and forwards it to the voice engine or the reverb, at once or
 * later. Changes come in through parameterChanged or changeParameter, which store the value in an
 * atomic cache. On a thread inside an EngineOwnerScope for this processor the affected group or
 * modulation route is applied directly; elsewhere a bit is set in pendingGroups or pendingRoutes,
 * and applyPendingChanges sends it later. applyGroup reads its parameters back from the cache, so
 * several changes to one group between two drains cost one send with the latest values.
 * sendAllToEngine sends everything whatever the bits say.
 */
#include "processor/PluginProcessor.h"
#include "processor/parameters/FixedParameters.h"

#include <cmath>

namespace
{
    // Parameters whose knob can be muted from the editor, in flag order.
    const juce::String* const knobEnableIDs[PluginProcessor::numKnobEnableFlags] {
        &tk_vmb_vco1gain_s, &tk_vmb_vco2gain_s, &tk_vmb_vco3gain_s, &tk_vmb_noilevel_s,
        &tk_vmb_lfo1depth_s, &tk_vmb_lfo2depth_s, &tk_vmb_output_s, &tk_vmb_plate_s,
        &tk_vmb_vcf1env_s, &tk_vmb_vcf2env_s, &tk_vmb_vcf1keyb_s, &tk_vmb_vcf2keyb_s,
        &tk_vmb_vco1amtfm_s, &tk_vmb_noihpres_s, &tk_vmb_noilpres_s
    };

    // Each enumerator is the index of its ID in knobEnableIDs and of its flag in knobEnabled, so
    // both lists must keep the same order: plateKnob is 7, and entry 7 is the plate ID.
    enum KnobFlag
    {
        vco1GainKnob, vco2GainKnob, vco3GainKnob, noiseLevelKnob, lfo1DepthKnob, lfo2DepthKnob, outputKnob,
        plateKnob, vcf1EnvKnob, vcf2EnvKnob, vcf1KeybKnob, vcf2KeybKnob, fmAmountKnob, noiseHpResKnob, noiseLpResKnob
    };

    // The engine thread of this instance, if the calling thread is one.
    thread_local const PluginProcessor* engineOwner = nullptr;

    // Compared with a strict "greater than": a level of exactly -40 switches the oscillator off,
    // -39.9 leaves it on.
    constexpr float oscillatorOffDb = -40.0f;   // the gain range's start, which also switches off
    constexpr float noiseOffDb = -90.0f;        // the noise level range's start
    constexpr float neutralResonance = 0.707f;

    // Truncates toward zero like a cast, without undefined behaviour for
    // values outside the int range (those become an out-of-range choice).
    int truncated (float x) noexcept
    {
        // The negated test also catches NaN, which fails every comparison and ends up as
        // -1000000000. A value of 3e9 becomes 1000000000.
        if (! (std::abs (x) < 1.0e9f))
            return x > 0.0f ? 1000000000 : -1000000000;
        // Fractions are dropped, not rounded: 1.99 gives 1 and -0.9 gives 0.
        return (int) x;
    }

    // The curve of the FM amount and the glide time.
    float shapeCurve (float x) noexcept
    {
        // The lower part rises from 0 to 0.2: x = 0.35 gives 0.2 * 0.5^1.5, about 0.071. The clamp
        // to 0 matters for a negative x, since pow with a fractional exponent would return NaN for
        // it.
        if (x <= 0.7f)
            return 0.2f * std::pow (juce::jlimit (0.0f, 1.0f, x / 0.7f), 1.5f);
        // The upper part starts at the same 0.2, so the curve has no jump at 0.7, and ends at 1: x
        // = 0.85 gives t = 0.5 and 0.2 + 0.8 * 0.25 = 0.4. Larger inputs stay at 1.
        const double t = juce::jlimit (0.0, 1.0, ((double) x - 0.7) / 0.3);
        return (float) (0.2 + 0.8 * t * t);
    }

    using Group = PluginProcessor::DispatchGroup;
    namespace P = FixedParam;

    // Valid only for real groups, from 0 up to count - 1. changeParameter drops Group::none before
    // it gets here.
    constexpr uint64_t bitOf (Group group) noexcept { return uint64_t { 1 } << (int) group; }
    // Every group needs its own bit in a 64-bit mask; a 65th group would shift past the end of it.
    static_assert ((int) Group::count <= 64);
}

// Returns the position in knobEnableIDs, or -1 for a parameter that has no mute flag.
// setKnobEnabled then does nothing, and isKnobEnabled reports the knob as enabled.
int findKnobEnableIndex (const juce::String& parameterID) noexcept
{
    for (int i = 0; i < PluginProcessor::numKnobEnableFlags; ++i)
        if (*knobEnableIDs[i] == parameterID)
            return i;
    return -1;
}

//==============================================================================
PluginProcessor::EngineOwnerScope::EngineOwnerScope (const PluginProcessor& p) noexcept
    : previous (engineOwner)
{
    // The mark is thread-local, so it grants ownership to the calling thread alone. The earlier
    // owner was saved first, which lets scopes nest, even for two processors on one thread.
    engineOwner = &p;
}

PluginProcessor::EngineOwnerScope::~EngineOwnerScope()
{
    // Puts back the owner that was set before this scope. A scope has to end on the thread that
    // opened it, and in reverse order of opening, or the wrong mark is restored.
    engineOwner = previous;
}

bool PluginProcessor::ownsEngine() const noexcept
{
    // Compares with this instance: a thread that is inside a scope of another processor does not
    // own this engine, and its changes are queued.
    return engineOwner == this;
}

// A cheap look that clears nothing. The relaxed loads give no ordering, so the answer is a hint: a
// change may arrive right after it. The exchanges in applyPendingChanges do the real hand-over.
bool PluginProcessor::hasPendingChanges() const noexcept
{
    if (pendingGroups.load (std::memory_order_relaxed) != 0)
        return true;
    for (const auto& word : pendingRoutes)
        if (word.load (std::memory_order_relaxed) != 0)
            return true;
    return false;
}

void PluginProcessor::startTimer (int timerID, int intervalMs)
{
    // Timer 0 gates notePresetChange. Its flag goes up before the timer starts and comes down
    // after it stops, so a change made while the timer runs is not missed.
    if (timerID == 0)
        presetTimerRunning.store (true);
    juce::MultiTimer::startTimer (timerID, intervalMs);
}

void PluginProcessor::stopTimer (int timerID)
{
    juce::MultiTimer::stopTimer (timerID);
    // Other timers leave the flag alone, so stopping one of them does not end the marking of
    // preset changes.
    if (timerID == 0)
        presetTimerRunning.store (false);
}

//==============================================================================
PluginProcessor::DispatchGroup PluginProcessor::getDispatchGroup (int fixedIndex) noexcept
{
    // Parameters share a group where the engine takes them in one call or where one result depends
    // on several of them. Changing one of them sends the whole group again.
    switch (fixedIndex)
    {
        case P::tk_vmb_eg1atck_s: case P::tk_vmb_eg1dcy_s: case P::tk_vmb_eg1stn_s: case P::tk_vmb_eg1rls_s: return Group::eg1;
        case P::tk_vmb_eg2atck_s: case P::tk_vmb_eg2dcy_s: case P::tk_vmb_eg2stn_s: case P::tk_vmb_eg2rls_s: return Group::eg2;
        case P::tk_vmb_eg3atck_s: case P::tk_vmb_eg3dcy_s: case P::tk_vmb_eg3stn_s: case P::tk_vmb_eg3rls_s: return Group::eg3;

        case P::tk_vmb_vco1range_s:  return Group::vco1Range;
        case P::tk_vmb_vco1gain_s:   return Group::vco1Gain;
        case P::tk_vmb_vco1tune_s:   return Group::vco1Tune;
        case P::tk_vmb_vco1width_s:  return Group::vco1Width;
        case P::tk_vmb_vco1wave_s:   return Group::vco1Wave;
        case P::tk_vmb_vco1tof1_b:   return Group::vco1ToF1;
        case P::tk_vmb_vco1tof2_b:   return Group::vco1ToF2;
        // The switch and the amount travel in the same setOscillatorRouting call.
        case P::tk_vmb_vco1fm_s: case P::tk_vmb_vco1amtfm_s: return Group::fm;

        case P::tk_vmb_vco2range_s:  return Group::vco2Range;
        case P::tk_vmb_vco2gain_s:   return Group::vco2Gain;
        case P::tk_vmb_vco2tune_s:   return Group::vco2Tune;
        case P::tk_vmb_vco2width_s:  return Group::vco2Width;
        case P::tk_vmb_vco2wave_s:   return Group::vco2Wave;
        case P::tk_vmb_vco2trig_b: case P::tk_vmb_vco2sync_b: return Group::vco2Mode;
        case P::tk_vmb_vco2keyoff_b: return Group::vco2KeyOff;
        case P::tk_vmb_vco2tof1_b:   return Group::vco2ToF1;
        case P::tk_vmb_vco2tof2_b:   return Group::vco2ToF2;

        case P::tk_vmb_vco3range_s: case P::tk_vmb_vco3wshape_s: return Group::vco3Shape;
        case P::tk_vmb_vco3gain_s:   return Group::vco3Gain;
        case P::tk_vmb_vco3trig_b:   return Group::vco3Trig;
        case P::tk_vmb_vco3tune_s:   return Group::vco3Tune;
        case P::tk_vmb_vco3tof1_b:   return Group::vco3ToF1;
        case P::tk_vmb_vco3tof2_b:   return Group::vco3ToF2;

        // The VCF1 into VCF2 switch belongs here although it also acts on VCF2, because the VCF1
        // case of applyGroup holds the follow state.
        case P::tk_vmb_vcf1type_s: case P::tk_vmb_vcf1freq_s: case P::tk_vmb_vcf1res_s: case P::tk_vmb_vcf1keyb_s:
        case P::tk_vmb_vcf1env_s: case P::tk_vmb_vcf1tof2_s: case P::tk_vmb_vcf1pan_s:
            return Group::vcf1;
        case P::tk_vmb_vcf2type_s: case P::tk_vmb_vcf2freq_s: case P::tk_vmb_vcf2res_s: case P::tk_vmb_vcf2keyb_s:
        case P::tk_vmb_vcf2env_s: case P::tk_vmb_vcf2pan_s:
            return Group::vcf2;

        case P::tk_vmb_noitype_s: case P::tk_vmb_noihpf_s: case P::tk_vmb_noihpres_s: case P::tk_vmb_noilpf_s:
        case P::tk_vmb_noilpres_s: case P::tk_vmb_noilevel_s: case P::tk_vmb_noipan_s:
            return Group::noise;

        case P::tk_vmb_arprate_s: case P::tk_vmb_arpon_b: case P::tk_vmb_arpkhold_b: case P::tk_vmb_arpholdmode_b:
        case P::tk_vmb_arpmodrange_s: case P::tk_vmb_arpsync_b: case P::tk_vmb_arpmode_s:
            return Group::arp;
        // Kept apart from the arp group, so editing a step does not send the arpeggiator's mode,
        // rate and key hold again.
        case P::tk_vmb_arplaststep_s: case P::tk_vmb_arpstep1_s: case P::tk_vmb_arpstep2_s: case P::tk_vmb_arpstep3_s:
        case P::tk_vmb_arpstep4_s: case P::tk_vmb_arpstep5_s:
            return Group::arpSteps;

        case P::tk_vmb_lfo1wave_s: case P::tk_vmb_lfo1rate_s: case P::tk_vmb_lfo1delay_s: case P::tk_vmb_lfo1depth_s:
        case P::tk_vmb_lfo1sync_b: case P::tk_vmb_lfo1trig_b:
            return Group::lfo1;
        case P::tk_vmb_lfo2wave_s: case P::tk_vmb_lfo2rate_s: case P::tk_vmb_lfo2delay_s: case P::tk_vmb_lfo2depth_s:
        case P::tk_vmb_lfo2sync_b: case P::tk_vmb_lfo2trig_b: case P::tk_vmb_lfo2mono_b:
            return Group::lfo2;

        case P::tk_vmb_glide_s: case P::tk_vmb_glide_type_s: case P::tk_vmb_glide_time_s: return Group::glide;
        // The level sent with the play mode depends on both parameters, so either one has to send
        // the pair.
        case P::tk_vmb_playingmode_s: case P::tk_vmb_unison_b: return Group::playMode;
        case P::tk_vmb_vdetune_s:    return Group::voiceDetune;
        case P::tk_vimbo_mtune_s:    return Group::masterTune;
        case P::tk_vmb_pbrange_s:    return Group::pitchBendRange;
        case P::tk_vmb_plate_s:      return Group::plate;

        // A fixed parameter without a case above lands here too: changeParameter caches its value
        // but sends nothing to the engine. A new engine parameter therefore needs a case here and
        // a read in applyGroup.
        default:                  return Group::none;   // output, bypass, oversampling, info dump
    }
}

// Gives one number space for both kinds of parameter: the fixed ones keep their index, and
// modulation route i follows at numFixedParameters + i. changeParameter splits the slot again by
// the same rule. Unknown IDs give -1.
int PluginProcessor::findParameterSlot (const juce::String& parameterID) const
{
    const int fixed = findFixedParameterIndex (parameterID);
    if (fixed >= 0)
        return fixed;

    if (! parameterID.contains ("vmb_amt_"))
        return -1;

    // After the first 8 characters: the source up to the first "_", the
    // target from two characters later, with "_" read as a space.
    const auto rest = parameterID.substring (8);
    // The remainder "A__B_C" splits at index 1: the source is "A", and the target starts at index
    // 3 and reads "B C".
    const int split = rest.indexOfChar ('_');
    if (split < 0)
        return -1;

    const int sourceIndex = modSourceNames.indexOf (rest.substring (0, split));
    const int targetIndex = modTargetNames.indexOf (rest.substring (split + 2).replaceCharacter ('_', ' '));
    // Both names must be known, but that alone is not enough: the pair must also exist as a route,
    // which the search below decides.
    if (sourceIndex < 0 || targetIndex < 0)
        return -1;

    for (size_t i = 0; i < modRoutes.size(); ++i)
        if (modRoutes[i].sourceIndex == sourceIndex && modRoutes[i].targetIndex == targetIndex)
            return numFixedParameters + (int) i;

    return -1;
}

// Fills one listener per slot and registers it under its parameter's ID, so that a later change
// need not look up the ID again. The registered pointers refer to elements of parameterListeners,
// which must not move while they are registered.
void PluginProcessor::listenToParameters()
{
    for (size_t i = 0; i < parameterListeners.size(); ++i)
    {
        auto& listener = parameterListeners[i];
        listener.processor = this;
        // A listener that gets no parameter keeps -1, a slot that changeParameter ignores.
        listener.slot = -1;
    }

    for (const auto& id : parameterIDs)
    {
        const int slot = findParameterSlot (id);
        jassert (slot >= 0);
        // jassert acts only in debug builds. In release this check keeps an unknown ID from being
        // used as an array index.
        if (slot < 0)
            continue;
        // The slot is set before the registration, because a change may be reported as soon as the
        // listener is in place.
        parameterListeners[(size_t) slot].slot = slot;
        parameters.addParameterListener (id, &parameterListeners[(size_t) slot]);
    }

    // Listeners report changes, not the present state. Without this copy a route would be sent
    // with whatever its cache held until its amount is next moved.
    for (size_t i = 0; i < modRoutes.size(); ++i)
        if (modRoutes[i].rawAmount != nullptr)
            cachedModAmount[i].store (modRoutes[i].rawAmount->load(), std::memory_order_relaxed);
}

//==============================================================================
void PluginProcessor::notePresetChange() noexcept
{
    // Changes that come in while timer 0 is stopped leave the preset unmarked.
    if (presetTimerRunning.load (std::memory_order_relaxed))
        pendingPresetModified.store (1);
}

// The entry for changes that are known by ID. An ID without a slot has nothing to send, but a
// finite value for it still marks the preset; changeParameter makes the same finiteness check for
// the others.
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const int slot = findParameterSlot (parameterID);
    if (slot >= 0)
        changeParameter (slot, newValue, ChangeSource::tree);
    else if (std::isfinite (newValue))
        notePresetChange();
}

// The common path of all changes. The value is stored first and the group or route is applied or
// flagged afterwards, because applying reads the cache and not the argument.
void PluginProcessor::changeParameter (int slot, float value, ChangeSource source)
{
    // Infinity and NaN stop here, before they can reach the cache and from there the engine or the
    // preset mark.
    if (slot < 0 || slot >= numParameters || ! std::isfinite (value))
        return;

    // Only what the user (or the host) changed marks the preset, never the
    // processor's own re-sends.
    if (source == ChangeSource::tree)
        notePresetChange();

    if (slot >= numFixedParameters)
    {
        // Route numbers start at 0 after the fixed slots. Its pending bit is in word route / 64:
        // route 70 uses bit 6 of word 1.
        const int route = slot - numFixedParameters;
        cachedModAmount[(size_t) route].store (value, std::memory_order_relaxed);
        // The owner applies the route now. Others set the bit with release order, which pairs with
        // the acquire exchange in applyPendingChanges: whoever sees the bit also sees the amount
        // stored above.
        if (ownsEngine())
            applyRoute (route);
        else
            pendingRoutes[(size_t) route / 64].fetch_or (uint64_t { 1 } << (route % 64), std::memory_order_release);
        return;
    }

    // Neither cached nor sent, though a change from the tree has already marked the preset by this
    // point.
    if (slot == FixedParam::tk_vmb_infodump_b)
        return;

    // Has to come before the group is applied or flagged. Relaxed order is enough, as the release
    // on the pending bit publishes the value.
    cachedValue[(size_t) slot].exchange (value, std::memory_order_relaxed);

    // Oversampling is no engine parameter: this raises a flag and leaves the switch itself to
    // whoever reads it.
    if (slot == FixedParam::tk_vmb_os_b)
    {
        osSettingsChanged.store (true);
        return;
    }

    const auto group = getDispatchGroup (slot);
    // The new value stays in the cache for other readers, although no engine call follows.
    if (group == Group::none)
        return;

    if (ownsEngine())
        applyGroup (group);
    else
        pendingGroups.fetch_or (bitOf (group), std::memory_order_release);
}

// Drains the queued bits and sends what they stand for. It does not check ownership, so the caller
// must be the one that may touch the engine at that moment.
void PluginProcessor::applyPendingChanges()
{
    // The exchange takes and clears all bits in one step before anything is applied. A change that
    // arrives during the loop sets its bit again and goes out on the next call instead of being
    // lost.
    if (const auto groups = pendingGroups.exchange (0, std::memory_order_acquire); groups != 0)
        for (int g = 0; g < (int) Group::count; ++g)
            if ((groups & bitOf ((Group) g)) != 0)
                applyGroup ((Group) g);

    for (size_t word = 0; word < pendingRoutes.size(); ++word)
    {
        auto bits = pendingRoutes[word].exchange (0, std::memory_order_acquire);
        while (bits != 0)
        {
            // Yields the index of the lowest set bit. The builtin is undefined for 0, which the
            // loop condition rules out.
            const int bit = __builtin_ctzll (bits);
            // Clears that lowest bit, so the loop runs once per queued route: binary 1010 gives
            // bit 1, then bit 3, then ends.
            bits &= bits - 1;
            applyRoute ((int) word * 64 + bit);
        }
    }
}

void PluginProcessor::sendAllToEngine()
{
    // The bits are cleared before the sending. A change that comes in meanwhile keeps its bit and
    // is at worst sent twice; clearing afterwards could drop it.
    pendingGroups.store (0, std::memory_order_relaxed);
    for (auto& word : pendingRoutes)
        word.store (0, std::memory_order_relaxed);

    for (int g = 0; g < (int) Group::count; ++g)
        applyGroup ((Group) g);
    for (int route = 0; route < numModAmountParameters; ++route)
        applyRoute (route);
}

// The raw amount is cached and shaped at each send, since the shaping depends on the route's
// source and target. The route number indexes modRoutes and cachedModAmount alike, so the two must
// stay parallel.
void PluginProcessor::applyRoute (int route)
{
    const auto& r = modRoutes[(size_t) route];
    const float raw = cachedModAmount[(size_t) route].load (std::memory_order_relaxed);
    setModRouteByIndex (r.sourceIndex, r.targetIndex, shapeModAmount (r.sourceIndex, r.targetIndex, raw));
}

//==============================================================================
void PluginProcessor::setKnobEnabled (const juce::String& parameterID, bool enabled)
{
    const int flag = findKnobEnableIndex (parameterID);
    if (flag < 0)
        return;

    // The flag is stored before the re-send below: on the owning thread applyGroup runs inside
    // that call and reads it.
    knobEnabled[(size_t) flag].store (enabled);

    const int index = findFixedParameterIndex (parameterID);
    // Sends the unchanged value again so that the group picks up the flag. The parameter keeps its
    // setting while muted and returns to it afterwards. Being an internal change, it does not mark
    // the preset. For the output knob the group is none, so nothing is sent.
    if (index >= 0)
        changeParameter (index, getCachedValue (index), ChangeSource::internal);
}

bool PluginProcessor::isKnobEnabled (const juce::String& parameterID) const
{
    const int flag = findKnobEnableIndex (parameterID);
    return flag < 0 || knobEnabled[(size_t) flag].load();
}

//==============================================================================
void PluginProcessor::applyGroup (DispatchGroup group)
{
    // The lambdas read the cache at the time of the call, so a group goes out with the latest
    // values, whichever parameter caused the send.
    auto value = [this] (int index) { return getCachedValue (index); };
    auto choice = [this] (int index) { return truncated (getCachedValue (index)); };
    auto enabled = [this] (int flag) { return knobEnabled[(size_t) flag].load (std::memory_order_relaxed); };
    auto& synth = voiceEngine.getSynth();

    auto envelope = [&] (int eg, int attack, int decay, int sustain, int release)
    {
        // The times are scaled down and the sustain passes as it is: an attack of 120 is sent as
        // 100, a decay or release of 162 as 100.
        voiceEngine.setEnvelope (eg, (double) value (attack) / 1.2, (double) value (decay) / 1.62,
                                 (double) value (sustain), (double) value (release) / 1.62);
    };
    auto gain = [&] (int osc, int index, int flag)
    {
        // A muted knob takes the off level, so the strict comparison below clears the oscillator's
        // flag as well.
        const float level = enabled (flag) ? value (index) : oscillatorOffDb;
        voiceEngine.setOscillatorLevel (osc, (double) level);
        voiceEngine.setOscillatorFlag (osc, level > oscillatorOffDb);
    };
    // The parameter is an exponent: 0 gives the ratio 1, and each whole step multiplies by
    // semitoneRatio once more.
    auto tune = [&] (int osc, int index) { voiceEngine.setOscillatorTune (osc, std::pow (semitoneRatio, (double) value (index))); };
    auto vco2Retrigger = [&]
    {
        voiceEngine.setVcoRetrigger (value (P::tk_vmb_vco2trig_b) != 0.0f && value (P::tk_vmb_playingmode_s) != 0.0f);
    };
    auto lfo = [&] (int l, int wave, int rate, int delay, int depth, int sync, int trig, int flag, int mono)
    {
        const float r = value (rate);
        // The ratio is looked up from the rate even with sync off; the sync choice goes along in
        // the same call.
        const float ratio = lfoSyncRatios[(size_t) lfoSyncBandIndex (r)];
        // A negative mono index stands for an LFO without that parameter, for which 0 is sent.
        synth.setVoiceParams (l, choice (wave), 2.0 * (double) r, (double) value (delay), choice (sync), (double) ratio,
                              choice (trig), mono >= 0 ? choice (mono) : 0);
        synth.setLfoValue (l, enabled (flag) ? (double) value (depth) : 0.0);
    };
    auto filter = [&] (int f, int type, int freq, int res, int keyb, int env, int pan, int keybFlag, int envFlag)
    {
        // Muting the key tracking or the envelope replaces that one amount by 0; the other filter
        // settings are still sent.
        voiceEngine.setFilterParams (f, choice (type), (double) value (freq), (double) value (res),
                                     enabled (keybFlag) ? (double) value (keyb) : 0.0,
                                     enabled (envFlag) ? (double) value (env) : 0.0, (double) value (pan));
    };

    switch (group)
    {
        case Group::eg1: envelope (0, P::tk_vmb_eg1atck_s, P::tk_vmb_eg1dcy_s, P::tk_vmb_eg1stn_s, P::tk_vmb_eg1rls_s); break;
        case Group::eg2: envelope (1, P::tk_vmb_eg2atck_s, P::tk_vmb_eg2dcy_s, P::tk_vmb_eg2stn_s, P::tk_vmb_eg2rls_s); break;
        case Group::eg3: envelope (2, P::tk_vmb_eg3atck_s, P::tk_vmb_eg3dcy_s, P::tk_vmb_eg3stn_s, P::tk_vmb_eg3rls_s); break;

        // Choice 0 is sent as range 1. VCO3 differs: its case below sends the choice without
        // adding 1.
        case Group::vco1Range: voiceEngine.setOscillatorRange (0, choice (P::tk_vmb_vco1range_s) + 1); break;
        case Group::vco2Range: voiceEngine.setOscillatorRange (1, choice (P::tk_vmb_vco2range_s) + 1); break;
        case Group::vco1Gain:  gain (0, P::tk_vmb_vco1gain_s, vco1GainKnob); break;
        case Group::vco2Gain:  gain (1, P::tk_vmb_vco2gain_s, vco2GainKnob); break;
        case Group::vco3Gain:  gain (2, P::tk_vmb_vco3gain_s, vco3GainKnob); break;
        case Group::vco1Tune:  tune (0, P::tk_vmb_vco1tune_s); break;
        case Group::vco2Tune:  tune (1, P::tk_vmb_vco2tune_s); break;
        case Group::vco3Tune:  tune (2, P::tk_vmb_vco3tune_s); break;
        case Group::vco1Width: voiceEngine.setOscillatorWidth (0, (double) value (P::tk_vmb_vco1width_s)); break;
        case Group::vco2Width: voiceEngine.setOscillatorWidth (1, (double) value (P::tk_vmb_vco2width_s)); break;
        case Group::vco1Wave:  voiceEngine.setOscillatorWave (0, (double) value (P::tk_vmb_vco1wave_s)); break;
        case Group::vco2Wave:  voiceEngine.setOscillatorWave (1, (double) value (P::tk_vmb_vco2wave_s)); break;

        // The input numbers run oscillator by oscillator, VCF1 before VCF2: VCO2 into VCF1 is 2,
        // VCO3 into VCF2 is 5. Number 6, VCF1 into VCF2, is set in the VCF1 case.
        case Group::vco1ToF1: voiceEngine.setFilterInputRouting (0, choice (P::tk_vmb_vco1tof1_b)); break;
        case Group::vco1ToF2: voiceEngine.setFilterInputRouting (1, choice (P::tk_vmb_vco1tof2_b)); break;
        case Group::vco2ToF1: voiceEngine.setFilterInputRouting (2, choice (P::tk_vmb_vco2tof1_b)); break;
        case Group::vco2ToF2: voiceEngine.setFilterInputRouting (3, choice (P::tk_vmb_vco2tof2_b)); break;
        case Group::vco3ToF1: voiceEngine.setFilterInputRouting (4, choice (P::tk_vmb_vco3tof1_b)); break;
        case Group::vco3ToF2: voiceEngine.setFilterInputRouting (5, choice (P::tk_vmb_vco3tof2_b)); break;

        case Group::fm:
        {
            const float amount = enabled (fmAmountKnob) ? shapeCurve (value (P::tk_vmb_vco1amtfm_s)) : 0.0f;
            voiceEngine.setOscillatorRouting (choice (P::tk_vmb_vco1fm_s), (double) amount);
            break;
        }

        case Group::vco2KeyOff: voiceEngine.setVco2KeyOff (choice (P::tk_vmb_vco2keyoff_b) != 0); break;

        case Group::vco2Mode:
            // The retrigger flag follows both the switch and the play mode
            // (re-evaluated in the play-mode group too), whatever came first.
            vco2Retrigger();
            voiceEngine.setOscillatorMode (1, choice (P::tk_vmb_vco2sync_b), choice (P::tk_vmb_vco2trig_b));
            break;

        case Group::vco3Trig: voiceEngine.setOscillatorMode (2, 0, choice (P::tk_vmb_vco3trig_b)); break;

        case Group::vco3Shape:
        {
            int range = choice (P::tk_vmb_vco3range_s);
            // Must run before the range is sent: a truncated value of 7 or -1 falls back to 1.
            if (range < 0 || range > 4)
                range = 1;
            static constexpr float shapes[] { 0.0f, 0.33f, 0.66f, 1.0f };
            const int shape = choice (P::tk_vmb_vco3wshape_s);
            voiceEngine.setOscillatorWidth (2, 0.5);
            voiceEngine.setOscillatorRange (2, range);
            // The shape is checked before it indexes the table: choice 2 gives 0.66, and 4 gives 0
            // instead of reading past the end.
            voiceEngine.setOscillatorWave (2, (shape >= 0 && shape <= 3) ? (double) shapes[shape] : 0.0);
            break;
        }

        case Group::vcf1:
        {
            filter (0, P::tk_vmb_vcf1type_s, P::tk_vmb_vcf1freq_s, P::tk_vmb_vcf1res_s, P::tk_vmb_vcf1keyb_s, P::tk_vmb_vcf1env_s,
                    P::tk_vmb_vcf1pan_s, vcf1KeybKnob, vcf1EnvKnob);

            // VCF1 into VCF2: 1 makes VCF2's cutoff follow VCF1's (once, so
            // repeated sends keep the reference), 2 puts the filters in series.
            const int mode = choice (P::tk_vmb_vcf1tof2_s);
            if (mode == 2)
            {
                // Series and follow exclude each other. Resetting the state lets a later change to
                // mode 1 switch the follow on again.
                voiceEngine.setFilterInputRouting (6, 1);
                vcfFollowState = 0;
                voiceEngine.setVcf2Follow (0);
            }
            else if (mode == 1)
            {
                // The VCF1 group is sent for a cutoff move too, so this case runs many times in
                // mode 1. The state lets setVcf2Follow (1) through on the first run only.
                if (vcfFollowState == 0)
                {
                    vcfFollowState = 1;
                    voiceEngine.setVcf2Follow (1);
                }
                voiceEngine.setFilterInputRouting (6, 0);
            }
            else
            {
                // Any other choice, including one out of range, turns both couplings off.
                vcfFollowState = 0;
                voiceEngine.setVcf2Follow (0);
                voiceEngine.setFilterInputRouting (6, 0);
            }
            break;
        }

        case Group::vcf2:
            filter (1, P::tk_vmb_vcf2type_s, P::tk_vmb_vcf2freq_s, P::tk_vmb_vcf2res_s, P::tk_vmb_vcf2keyb_s, P::tk_vmb_vcf2env_s,
                    P::tk_vmb_vcf2pan_s, vcf2KeybKnob, vcf2EnvKnob);
            break;

        case Group::noise:
            // The low-pass cutoff and resonance come before the high-pass pair. The muted level
            // and the muted resonances are replaced separately, so one muted knob leaves the
            // others in effect.
            synth.setNoiseParams (choice (P::tk_vmb_noitype_s), (double) value (P::tk_vmb_noilpf_s),
                                  enabled (noiseLpResKnob) ? (double) value (P::tk_vmb_noilpres_s) : (double) neutralResonance,
                                  (double) value (P::tk_vmb_noihpf_s),
                                  enabled (noiseHpResKnob) ? (double) value (P::tk_vmb_noihpres_s) : (double) neutralResonance,
                                  enabled (noiseLevelKnob) ? (double) value (P::tk_vmb_noilevel_s) : (double) noiseOffDb,
                                  (double) value (P::tk_vmb_noipan_s));
            break;

        case Group::arp:
        {
            static constexpr int modes[] { 0, 2, 1 };
            // Choice 1 is sent as mode 2 and choice 2 as mode 1; a choice outside the table is
            // sent as 0.
            const int m = choice (P::tk_vmb_arpmode_s);
            const float rate = value (P::tk_vmb_arprate_s);
            const float on = value (P::tk_vmb_arpon_b);

            synth.setHoldMode (choice (P::tk_vmb_arpholdmode_b));
            synth.setArpeggiator (truncated (on), (m >= 0 && m <= 2) ? modes[m] : 0, 0, choice (P::tk_vmb_arpmodrange_s),
                                  (double) rate, choice (P::tk_vmb_arpsync_b), arpSyncRatios[(size_t) arpSyncBandIndex (rate)],
                                  1.0, 0.5);

            // Key hold acts as a held pedal while the arpeggiator runs; the
            // engine acts only when that changes and gives the pedal back after.
            voiceEngine.setKeyHold (on > 0.5f && choice (P::tk_vmb_arpkhold_b) != 0);
            break;
        }

        case Group::arpSteps:
            // The parameter counts steps from 1 and the engine call gets one less: 4 is sent as 3.
            // The subtraction comes before the truncation.
            synth.setArpSteps (truncated (value (P::tk_vmb_arplaststep_s) - 1.0f), choice (P::tk_vmb_arpstep1_s),
                               choice (P::tk_vmb_arpstep2_s), choice (P::tk_vmb_arpstep3_s), choice (P::tk_vmb_arpstep4_s),
                               choice (P::tk_vmb_arpstep5_s));
            break;

        case Group::lfo1:
            lfo (0, P::tk_vmb_lfo1wave_s, P::tk_vmb_lfo1rate_s, P::tk_vmb_lfo1delay_s, P::tk_vmb_lfo1depth_s, P::tk_vmb_lfo1sync_b,
                 P::tk_vmb_lfo1trig_b, lfo1DepthKnob, -1);
            break;
        case Group::lfo2:
            lfo (1, P::tk_vmb_lfo2wave_s, P::tk_vmb_lfo2rate_s, P::tk_vmb_lfo2delay_s, P::tk_vmb_lfo2depth_s, P::tk_vmb_lfo2sync_b,
                 P::tk_vmb_lfo2trig_b, lfo2DepthKnob, P::tk_vmb_lfo2mono_b);
            break;

        case Group::glide:
            // With the curve's 0 to 1 output the time spans 0 to 3000: a knob at 0.7 gives 600, at
            // 0.85 it gives 1200.
            synth.setGlide ((double) shapeCurve (value (P::tk_vmb_glide_time_s)) * 3000.0, choice (P::tk_vmb_glide_s),
                            choice (P::tk_vmb_glide_type_s));
            break;

        case Group::playMode:
        {
            const float playing = value (P::tk_vmb_playingmode_s);
            const float unison = value (P::tk_vmb_unison_b);
            float levelDb = 0.0f;
            // The play mode is compared exactly; a value other than 0 or 1 keeps 0 dB even with
            // unison on.
            if (unison > 0.0f && playing == 0.0f)
                levelDb = -1.0f;
            else if (unison > 0.0f && playing == 1.0f)
                levelDb = -5.0f;
            // Decibels to a linear factor: 0 dB gives 1, -1 dB about 0.891 and -5 dB about 0.562.
            const float level = levelDb > -100.0f ? std::pow (10.0f, 0.05f * levelDb) : 0.0f;

            // Play mode 0 is sent as 2 and every other value as 3; unison off and on become 1 and
            // 2.
            voiceEngine.setPlayMode (playing == 0.0f ? 2 : 3, truncated (unison) + 1, (double) level);
            vco2Retrigger();
            break;
        }

        case Group::voiceDetune:    voiceEngine.setVoiceDetune ((double) value (P::tk_vmb_vdetune_s)); break;
        case Group::masterTune:     voiceEngine.setMasterTune ((double) value (P::tk_vimbo_mtune_s) / 100.0); break;
        case Group::pitchBendRange: voiceEngine.setPitchBendRange (value (P::tk_vmb_pbrange_s)); break;

        case Group::plate:
        {
            // The lower limit of 0 keeps the square root below from returning NaN for a negative
            // amount.
            const float v = enabled (plateKnob) ? std::max (0.0f, value (P::tk_vmb_plate_s)) : 0.0f;
            // The curve lifts small amounts: 25 becomes 50, while 0 and 100 stay where they are.
            reverb.setParameter ((float) (std::sqrt ((double) v / 100.0) * 100.0));
            break;
        }

        case Group::count:
            break;
    }
}
