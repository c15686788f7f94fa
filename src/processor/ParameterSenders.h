#pragma once

#include "processor/DispatchGroup.h"

#include <cstdint>

class DspUnit;
class EngineHandOver;
class SynthEngine;
class VoiceEngine;

// What each dispatch group sends the engine: one sender per module, each
// with its own value shaping (curves, fallbacks for choices outside their
// range, the replacements of disabled knobs). Every value comes from the
// hand-over's cache. Runs on the thread that owns the engine.
class ParameterSenders
{
public:
    ParameterSenders (VoiceEngine& engine, DspUnit& reverb, const EngineHandOver& handOver) noexcept;

    void send (DispatchGroup group);

    // 1 while VCF2's cutoff follows VCF1's (VCF1 into VCF2 set to follow).
    int32_t getVcfFollowState() const noexcept { return vcfFollowState; }

private:
    float value (int fixedIndex) const noexcept;
    int choice (int fixedIndex) const noexcept;
    bool enabled (int knobFlag) const noexcept;

    void sendEnvelope (int envelope, int attack, int decay, int sustain, int release);
    void sendOscillatorRange (int osc, int range);
    void sendOscillatorGain (int osc, int gain, int knobFlag);
    void sendOscillatorTune (int osc, int tune);
    void sendOscillatorWidth (int osc, int width);
    void sendOscillatorWave (int osc, int wave);
    void sendFilterInput (int32_t input, int toggle);
    void sendFm();
    void sendVco2Mode();
    void sendVco2Retrigger();
    void sendVco2KeyOff();
    void sendVco3Trigger();
    void sendVco3Shape();
    void sendFilter (int filter, int type, int cutoff, int resonance, int keyTrack, int envelope, int pan,
                     int keyTrackFlag, int envelopeFlag);
    void sendVcf1();
    void sendVcf2();
    void sendNoise();
    void sendArpeggiator();
    void sendArpSteps();
    void sendLfo (int lfo, int wave, int rate, int delay, int depth, int sync, int trigger, int depthFlag, int mono);
    void sendGlide();
    void sendPlayMode();
    void sendVoiceDetune();
    void sendMasterTune();
    void sendPitchBendRange();
    void sendPlate();

    VoiceEngine& engine;
    SynthEngine& synth;
    DspUnit& reverb;
    const EngineHandOver& values;
    const double semitoneRatio;
    int32_t vcfFollowState = 0;
};
