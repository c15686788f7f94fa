// The voice engine's parameter setters and the modulation-matrix routes.
#include "VoiceEngine.h"

#include <cmath>

namespace
{
    // The equal-tempered ratio 2^(1/12), rounded. Raised to n it gives the factor for n semitones:
    // 12 gives about 2, -12 about 0.5.
    constexpr double semitone = 1.059463094;

    namespace S = EngineSource;
    namespace T = EngineTarget;

    // Matrix route index to engine source / target (-1: no route).
    constexpr int32_t engineSources[VoiceEngine::matrixSourceCount] {
        -1, S::eg1, S::eg2, S::eg3, S::velocity, S::aftertouch, S::keyboard, S::modWheel, S::expression,
        S::pitchBend, S::vco1, S::vco2, S::vco3, S::noise, S::lfo1, S::arpeggiator, S::lfo2, S::keyTrack,
        S::breath, S::polyAftertouch
    };
    // Position is the route index, so the order is part of the contract: index 11 is the VCF1
    // cutoff, 43 all pitches. An entry left off would be filled with 0, which passes the callers'
    // "< 0" test and counts as a real target.
    constexpr int32_t engineTargets[VoiceEngine::matrixTargetCount] {
        -1,                 T::vco1Pitch,      T::vco1Pwm,          T::vco1Wave,       T::vco1Gain,
        T::vco2Pitch,       T::vco2Pwm,        T::vco2Wave,         T::vco2Gain,       T::vco3Gain,
        T::noiseLevel,      T::vcf1Cutoff,     T::vcf1Resonance,    T::vcf2Cutoff,     T::vcf2Resonance,
        T::vco1LinearFm,    T::vcf1Pan,        T::vcf2Pan,          T::noisePan,       T::vcaOut,
        T::vco1Amplitude,   T::vco2Amplitude,  T::lfo1Amplitude,    T::lfo2Amplitude,  T::noiseLowpass,
        T::noiseHighpass,   T::fmAmount,       T::eg1Amplitude,     T::eg2Amplitude,   T::eg3Amplitude,
        T::vcf1EnvelopeAmount, T::vcf2EnvelopeAmount, T::lfo1Rate,  T::lfo2Rate,       T::noiseHighpassQ,
        T::noiseLowpassQ,   T::eg1Attack,      T::eg2Attack,        T::eg3Attack,      T::vco3Pitch,
        T::eg1Decay,        T::eg2Decay,       T::eg3Decay,         T::allPitches
    };

    // How the reading object shapes a matrix route's value, by engine source.
    int32_t routeClassOf (int32_t source) noexcept
    {
        // The class is read only when updateModRoute connects a route; a later change of amount
        // leaves it as it was.
        switch (source)
        {
            case S::eg1: case S::eg2: case S::eg3: case S::velocity: case S::aftertouch: case S::modWheel:
            case S::expression: case S::arpeggiator: case S::breath: case S::polyAftertouch:
                return RouteClass::unipolar;
            case S::vco1: case S::keyboard: case S::pitchBend: case S::noise: case S::lfo1: case S::lfo2:
            case S::keyTrack:
                return RouteClass::bipolar;
            default:
                return RouteClass::signal;
        }
    }

    // Indexed by the range choice, one octave per step; choice 3 is the neutral x1.
    constexpr double rangeFactors[] { 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };
    // Scales the detune spread of each unison group in poly mode, so that notes sounding together
    // don't all beat at the same rate.
    constexpr double unisonWeights[] { 1.0, 0.92, 0.84, 0.96, 0.88, 0.76, 0.94, 0.82 };

    // The same factor scaleModAmount gives pitch targets, used here for the fixed FM and keyboard
    // routes, which don't pass through that function.
    constexpr float pitchRouteScale = 48.0f;

    bool validOsc (int32_t osc) noexcept { return osc >= 0 && osc < 3; }
}

int32_t VoiceEngine::matrixSourceToEngine (int32_t matrixSource) noexcept
{
    // Slot 0 and an index out of range both give -1, so callers need a single "< 0" test before
    // they use the result or index routeApplied.
    return (matrixSource >= 0 && matrixSource < matrixSourceCount) ? engineSources[matrixSource] : -1;
}

int32_t VoiceEngine::matrixTargetToEngine (int32_t matrixTarget) noexcept
{
    return (matrixTarget >= 0 && matrixTarget < matrixTargetCount) ? engineTargets[matrixTarget] : -1;
}

//==============================================================================
float VoiceEngine::scaleModAmount (int32_t engineTarget, float amount) const
{
    // Brings a matrix amount to the target's own scale: 0.5 becomes 48 on a filter cutoff, 24 on a
    // pitch and 0.25 on a pulse width. Other targets take the amount unchanged.
    double factor = 1.0;
    switch (engineTarget)
    {
        case T::vcf1Cutoff: case T::vcf2Cutoff: case T::noiseLowpass: case T::noiseHighpass:
            factor = 96.0;
            break;
        case T::vco1Pitch: case T::vco2Pitch: case T::vco3Pitch: case T::lfo1Rate: case T::lfo2Rate: case T::allPitches:
            factor = 48.0;
            break;
        case T::vco1Pwm: case T::vco2Pwm:
            factor = 0.5;
            break;
        default:                                          break;
    }
    return (float) ((double) amount * factor);
}

void VoiceEngine::setModRoute (int32_t matrixSource, int32_t matrixTarget, float amount)
{
    const int32_t target = matrixTargetToEngine (matrixTarget);
    const int32_t source = matrixSourceToEngine (matrixSource);
    if (target < 0 || source < 0)
        return;

    const float scaled = scaleModAmount (target, amount);
    // The third argument must equal the one updateModRoute connects with (7 x 171 = 1197), since
    // it is part of what names the route. The fixed routes pass 0, which keeps a matrix route
    // apart from a fixed one between the same source and target.
    for (int32_t v = 0; v < voiceCount; ++v)
        setRouteAmount (target, source, 7 * portCount, scaled, v);
}

void VoiceEngine::updateModRoute (int32_t matrixSource, int32_t matrixTarget, float amount, int32_t connected)
{
    const int32_t target = matrixTargetToEngine (matrixTarget);
    const int32_t source = matrixSourceToEngine (matrixSource);
    if (target < 0 || source < 0)
        return;

    // Reduced to 0 or 1 so that it compares directly with the stored state; a caller may pass
    // another nonzero value.
    const int32_t on = connected != 0 ? 1 : 0;
    int32_t& applied = routeApplied[matrixSource][matrixTarget];
    // Connecting twice would take a second use of the source on every voice, and one later
    // disconnect would give back only one of them.
    if (applied == on)
        return;

    const int32_t extra = 7 * portCount;
    // The stored state differs from the wanted one here, so exactly one of the two branches below
    // runs.
    if (applied != 0)
    {
        for (int32_t v = 0; v < voiceCount; ++v)
        {
            // The reader lets go of the source before the use is given back, the reverse of the
            // connect order.
            disconnectRoute (target, source, extra, v);
            releaseSource (source, v);
        }
    }

    if (on != 0)
    {
        const float scaled = scaleModAmount (target, amount);
        const int32_t routeClass = routeClassOf (source);
        for (int32_t v = 0; v < voiceCount; ++v)
        {
            // getSourceRecord takes the use that releaseSource later returns. Each voice needs its
            // own call, because the record belongs to that voice.
            connectRoute (target, source, extra, getSourceRecord (source, v), v, routeClass);
            setRouteAmount (target, source, extra, scaled, v);
        }
    }

    applied = on;
}

void VoiceEngine::applyModRoute (int32_t matrixSource, int32_t matrixTarget, double amount, int32_t connected)
{
    // updateModRoute ignores the amount when the connection state is unchanged, so the second call
    // is what makes a plain amount change take effect. Both scale for themselves, so they must be
    // given the raw amount.
    updateModRoute (matrixSource, matrixTarget, (float) amount, connected);
    setModRoute (matrixSource, matrixTarget, (float) amount);
}

//==============================================================================
void VoiceEngine::connectOnAllVoices (int32_t target, int32_t source, int32_t routeClass, float amount)
{
    // Doesn't look for an existing route. The callers guard it with their own flags, which keeps
    // uses taken and given back in balance.
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        connectRoute (target, source, 0, getSourceRecord (source, v), v, routeClass);
        setRouteAmount (target, source, 0, amount, v);
    }
}

void VoiceEngine::disconnectOnAllVoices (int32_t target, int32_t source)
{
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        disconnectRoute (target, source, 0, v);
        releaseSource (source, v);
    }
}

// Base frequency of one oscillator on every voice: tune x base x range x
// master tune, times the voice's own detune.
void VoiceEngine::updatePitch (int32_t osc) noexcept
{
    // The product stays in double and is narrowed once per voice. With tune, master tune and
    // detune at 1 and range choice 4, the result is 261.62 x 2 = 523.24 Hz. The index is not
    // checked here, so osc must already be 0..2.
    const double f = tuneFactor[osc] * baseFrequency * rangeFactor[osc] * masterTuneFactor;
    for (int32_t v = 0; v < voiceCount; ++v)
        getOscillator (osc, v).baseFrequency = (float) (f * voiceDetune[v]);
}

void VoiceEngine::updateVoicePitch (int32_t voice) noexcept
{
    // The same product as updatePitch, for one voice across the three oscillators; a factor added
    // to one must be added to the other.
    for (int32_t osc = 0; osc < 3; ++osc)
        getOscillator (osc, voice).baseFrequency
            = (float) (tuneFactor[osc] * baseFrequency * rangeFactor[osc] * masterTuneFactor * voiceDetune[voice]);
}

void VoiceEngine::setOscillatorRange (int32_t osc, int32_t choice)
{
    if (! validOsc (osc) || choice < 0 || choice >= (int32_t) std::size (rangeFactors))
        return;
    synth->setOscillatorRange (osc, choice);
    rangeFactor[osc] = rangeFactors[choice];
    updatePitch (osc);
}

void VoiceEngine::setOscillatorTune (int32_t osc, double ratio)
{
    if (! validOsc (osc))
        return;
    // Remembered separately from tuneFactor, which key-off overwrites, so that setVco2KeyOff can
    // bring this ratio back.
    if (osc == 1)
        vco2TuneSaved = ratio;
    synth->setOscillatorTune (osc, ratio);
    tuneFactor[osc] = ratio;
    updatePitch (osc);
}

void VoiceEngine::setMasterTune (double semitones)
{
    synth->setMasterTune (semitones);
    masterTuneFactor = std::pow (semitone, semitones);
    for (int32_t osc = 0; osc < 3; ++osc)
        updatePitch (osc);
}

void VoiceEngine::setOscillatorParam (int32_t voice, double ratio)
{
    if (voice < 0 || voice >= voiceCount)
        return;
    synth->setOscillatorParam (voice, ratio);
    voiceDetune[voice] = ratio;
    updateVoicePitch (voice);
}

void VoiceEngine::setVoiceDetune (double amount)
{
    // Stored even when there is no unison to spread, because setPlayMode applies it once a note
    // gets more than one voice.
    detuneAmount = amount;
    const int32_t n = voicesPerNote;
    if (n < 2)
        return;

    // The exponent gives finer control at small amounts: 1 gives 20 cents, 0.5 about 7.6. The
    // amount must not be negative, as a fractional power of a negative number is NaN.
    const double spread = std::pow (amount, 1.4) * 20.0;  // cents
    // n is at least 2 after the return above, so this never divides by zero.
    const double step = 1.0 / (n - 1);

    // Consecutive voices form one note's group. When n doesn't divide 16 the last group is cut
    // short: with n = 3, group 5 holds voice 15 alone.
    for (int32_t group = 0; group * n < voiceCount; ++group)
    {
        // With at least two voices per note there are at most eight groups, so each one gets its
        // own weight.
        const double w = playMode == 3 ? unisonWeights[group % 8] : 1.0;
        // Places the group's voices evenly from -1 to +1 times the spread. For n = 3, amount 1 and
        // weight 1 they sit at -20, 0 and +20 cents, ratios of about 0.9885, 1 and 1.0116.
        for (int32_t i = 0; i < n && group * n + i < voiceCount; ++i)
            setOscillatorParam (group * n + i, std::pow (semitone, (2.0 * i * step - 1.0) * spread * w / 100.0));
    }
}

void VoiceEngine::setPlayMode (int32_t mode, int32_t perNote, double level)
{
    if (mode < 0 || mode > 5 || perNote < 1 || perNote > voiceCount)
        return;

    pendingOutputLevel = level;
    synth->setPlayMode (mode, perNote);
    // Both fields must be stored before the detune is recomputed below, because setVoiceDetune
    // reads them.
    voicesPerNote = perNote;
    playMode = mode;

    // setVoiceDetune returns early for a single voice, so the old unison ratios have to be cleared
    // here.
    if (perNote == 1)
    {
        for (int32_t v = 0; v < voiceCount; ++v)
            setOscillatorParam (v, 1.0);
    }
    else
    {
        setVoiceDetune (detuneAmount);
    }
}

void VoiceEngine::setPitchBendRange (float semitones)
{
    // Sets the amount on the fixed pitch-bend routes without matrix scaling, and connects nothing
    // itself.
    for (int32_t v = 0; v < voiceCount; ++v)
        for (const int32_t target : { T::vco1Pitch, T::vco2Pitch, T::vco3Pitch })
            setRouteAmount (target, S::pitchBend, 0, semitones, v);
}

void VoiceEngine::setOscillatorLevel (int32_t osc, double dB)
{
    if (validOsc (osc))
        synth->setOscillatorLevel (osc, dB);
}

void VoiceEngine::setOscillatorFlag (int32_t osc, bool on)
{
    if (! validOsc (osc))
        return;
    // Kept only in the voice oscillators; the block engine is not told, unlike for width and wave.
    for (auto& o : oscillators (osc))
        o->enabled = on ? 1 : 0;
}

void VoiceEngine::setOscillatorMode (int32_t osc, int32_t sync, int32_t retrigger)
{
    if (osc != 1 && osc != 2)
        return;
    for (auto& o : oscillators (osc))
    {
        o->setSync (sync != 0);
        o->retrigger = retrigger;
    }
}

void VoiceEngine::setOscillatorWidth (int32_t osc, double width)
{
    if (! validOsc (osc))
        return;
    synth->setOscillatorWidth (osc, width);
    for (auto& o : oscillators (osc))
        o->width = (float) width;
}

void VoiceEngine::setOscillatorWave (int32_t osc, double wave)
{
    if (! validOsc (osc))
        return;
    synth->setOscillatorWave (osc, wave);
    for (auto& o : oscillators (osc))
        o->setWave ((float) wave);
}

// Exponential FM (into VCO1's pitch) and linear FM exclude each other; the
// depth itself lives in the block engine's FM path.
void VoiceEngine::setOscillatorRouting (int32_t fmMode, double fmAmount)
{
    synth->setOscillatorRouting (fmMode, fmAmount);
    if (fmMode != exponentialFm && fmMode != linearFm)
        return;

    const bool exponential = fmMode == exponentialFm;
    // References to the two flags let one body serve both directions of the switch.
    int32_t& wanted = exponential ? fmExpConnected : fmLinConnected;
    int32_t& other = exponential ? fmLinConnected : fmExpConnected;
    const int32_t target = exponential ? T::vco1Pitch : T::vco1LinearFm;

    // The new route is connected before the old one is dropped, so the FM path keeps at least one
    // use on every voice throughout a change of mode.
    if (wanted == 0)
    {
        connectOnAllVoices (target, S::fmPath, RouteClass::bipolar, pitchRouteScale);
        wanted = 1;
    }
    for (int32_t v = 0; v < voiceCount; ++v)
        setRouteAmount (target, S::fmPath, 0, pitchRouteScale, v);

    if (other != 0)
    {
        disconnectOnAllVoices (exponential ? T::vco1LinearFm : T::vco1Pitch, S::fmPath);
        other = 0;
    }
}

// Key-off holds VCO2 at 220 Hz (before range and detune) without the
// keyboard; turning it off gives back the last tune and the keyboard route.
void VoiceEngine::setVco2KeyOff (bool on)
{
    // 2^(-3/12) is about 0.841, and 0.841 x 261.62 gives the 220 Hz. A saved tune of 0 means none
    // has been set yet, so 1 stands in.
    const double ratio = on ? std::pow (2.0, -3.0 / 12.0) : (vco2TuneSaved > 0.0 ? vco2TuneSaved : 1.0);
    // Written directly rather than through setOscillatorTune, which would replace the saved tune
    // with the held ratio.
    synth->setOscillatorTune (1, ratio);
    tuneFactor[1] = ratio;
    updatePitch (1);
    synth->setVcfRouting (1, on ? 1 : 0);

    // The flag makes a repeated call leave the route alone, so the keyboard source is neither
    // connected nor released twice.
    if (on && vco2KeyTrack != 0)
    {
        disconnectOnAllVoices (T::vco2Pitch, S::keyboard);
        vco2KeyTrack = 0;
    }
    else if (! on && vco2KeyTrack == 0)
    {
        connectOnAllVoices (T::vco2Pitch, S::keyboard, RouteClass::bipolar, pitchRouteScale);
        vco2KeyTrack = 1;
    }
}

void VoiceEngine::setFilterInputRouting (int32_t index, int32_t on)
{
    struct OscillatorRoute
    {
        int32_t target, source;
        int32_t VoiceEngine::*flag;
    };
    // Indexed by FilterInput, so the rows must follow the enum's order. The serial value
    // vcf1IntoVcf2 has no row and is handled apart below.
    static constexpr OscillatorRoute routes[] {
        { T::vcf1Audio, S::vco1Level, &VoiceEngine::vco1ToVcf1 }, { T::vcf2Audio, S::vco1Level, &VoiceEngine::vco1ToVcf2 },
        { T::vcf1Audio, S::vco2Level, &VoiceEngine::vco2ToVcf1 }, { T::vcf2Audio, S::vco2Level, &VoiceEngine::vco2ToVcf2 },
        { T::vcf1Audio, S::vco3Level, &VoiceEngine::vco3ToVcf1 }, { T::vcf2Audio, S::vco3Level, &VoiceEngine::vco3ToVcf2 },
    };

    if (index < vco1IntoVcf1 || index > vcf1IntoVcf2)
        return;

    const auto level = (float) routeLevel;
    // One flag covers the left and right routes, so they must always be connected and removed
    // together. Neither lambda tests the flag; the callers do.
    auto connectVcf1Output = [&]
    {
        connectOnAllVoices (T::leftMixVcf1, S::vcf1, RouteClass::signal, level);
        connectOnAllVoices (T::rightMixVcf1, S::vcf1, RouteClass::signal, level);
        vcf1ToOutput = 1;
    };
    auto disconnectVcf1Output = [&]
    {
        disconnectOnAllVoices (T::leftMixVcf1, S::vcf1);
        disconnectOnAllVoices (T::rightMixVcf1, S::vcf1);
        vcf1ToOutput = 0;
    };

    if (index != vcf1IntoVcf2)
    {
        const auto& route = routes[index];
        int32_t& flag = this->*route.flag;
        // Acts only on a change, so repeating a request takes no further use of the oscillator's
        // level source.
        if (on != 0 && flag == 0)
        {
            connectOnAllVoices (route.target, route.source, RouteClass::signal, level);
            flag = 1;
        }
        else if (on == 0 && flag != 0)
        {
            disconnectOnAllVoices (route.target, route.source);
            flag = 0;
        }
    }
    else if (on != 0)
    {
        // Serial: VCF1 feeds VCF2 instead of the output stage.
        if (vcf1ToOutput != 0)
            disconnectVcf1Output();
        if (vcf1ToVcf2 == 0)
        {
            connectOnAllVoices (T::vcf2Audio, S::vcf1, RouteClass::signal, level);
            vcf1ToVcf2 = 1;
        }
    }
    else
    {
        if (vcf1ToVcf2 != 0)
        {
            disconnectOnAllVoices (T::vcf2Audio, S::vcf1);
            vcf1ToVcf2 = 0;
        }
        // Leaving serial mode sends VCF1 back to the output even if no oscillator feeds it; the
        // last step of this method then removes the routes again.
        if (vcf1ToOutput == 0)
            connectVcf1Output();
    }

    // A filter reaches the output stage only while something feeds it.
    const bool vcf2Fed = vco1ToVcf2 != 0 || vco2ToVcf2 != 0 || vco3ToVcf2 != 0 || vcf1ToVcf2 != 0;
    // The serial link counts as a feed. With only VCO1 into VCF1, switching serial on removes
    // VCF1's mix routes, joins it to VCF2 and then connects VCF2 to the output.
    if (vcf2Fed && vcf2ToOutput == 0)
    {
        connectOnAllVoices (T::leftMixVcf2, S::vcf2, RouteClass::signal, level);
        connectOnAllVoices (T::rightMixVcf2, S::vcf2, RouteClass::signal, level);
        vcf2ToOutput = 1;
    }
    else if (! vcf2Fed && vcf2ToOutput != 0)
    {
        disconnectOnAllVoices (T::leftMixVcf2, S::vcf2);
        disconnectOnAllVoices (T::rightMixVcf2, S::vcf2);
        vcf2ToOutput = 0;
    }

    // Runs after the link flags are settled. On return VCF1 reaches the output exactly when an
    // oscillator feeds it and it is not in series with VCF2.
    const bool vcf1Fed = vco1ToVcf1 != 0 || vco2ToVcf1 != 0 || vco3ToVcf1 != 0;
    if (vcf1Fed)
    {
        if (vcf1ToVcf2 == 0 && vcf1ToOutput == 0)
            connectVcf1Output();
    }
    else if (vcf1ToOutput != 0)
    {
        disconnectVcf1Output();
    }
}

void VoiceEngine::setFilterParams (int32_t filter, int32_t type, double cutoff, double resonance, double keyTrack,
                                   double envAmount, double pan)
{
    if ((filter != 0 && filter != 1) || type < VoiceFilter::lowpass || type > VoiceFilter::notch)
        return;

    (filter == 0 ? vcf1Cutoff : vcf2Cutoff) = cutoff;
    synth->setFilterControl (filter, type, cutoff, resonance, keyTrack, envAmount, pan);

    const int32_t cutoffTarget = filter == 0 ? T::vcf1Cutoff : T::vcf2Cutoff;
    const int32_t envelopePath = filter == 0 ? S::vcf1EnvelopePath : S::vcf2EnvelopePath;
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        getFilter (filter, v).setParams ((float) cutoff, (float) resonance, type, 1.0f);
        // The envelope route always has its full scale of 96; envAmount itself goes only to the
        // block engine, through setFilterControl above.
        setRouteAmount (cutoffTarget, envelopePath, 0, (float) filterEnvScale, v);
        // Key tracking is scaled by 48, so 0.5 sets a route amount of 24.
        setRouteAmount (cutoffTarget, S::keyTrack, 0, (float) (keyTrack * keyTrackScale), v);
    }
    synth->setFilterControlValue (filter, pan);
}

void VoiceEngine::setVcf2Follow (int32_t on)
{
    on = on != 0 ? 1 : 0;
    if (on != vcf2FollowsVcf1)
    {
        // The reference is taken only on the change from off to on. Taking it on each call would
        // move it whenever the switch is sent again after VCF1's cutoff has changed.
        if (on != 0)
            vcf1CutoffAtFollow = vcf1Cutoff;
        vcf2FollowsVcf1 = on;
    }
    synth->setGlobalSwitch (on);
}

void VoiceEngine::setEnvelope (int32_t envelope, double attack, double decay, double sustain, double release)
{
    if (envelope < 0 || envelope > 2)
        return;
    for (int32_t v = 0; v < voiceCount; ++v)
    {
        // The four slots are attack, decay, sustain and release, in that order. Each voice has its
        // own record, and the block engine is given the same values so that both sides agree.
        float* record = adsr[v][envelope];
        record[0] = (float) attack;
        record[1] = (float) decay;
        record[2] = (float) sustain;
        record[3] = (float) release;
        synth->setEnvelope (envelope, v, attack, decay, sustain, release, 0);
    }
}
