#pragma once

#include "NoteEvent.h"
#include "PortModel.h"

#include <cstdint>
#include <memory>

class SynthEngineImpl;

// The only door into the block engine. It forwards every call to its
// implementation; its own work is turning the engine's modulation numbering
// (sources 0..31, targets 3..60) into the port ids of the block voices.
// Single-threaded like the rest of the engine, except getArpStep, which any
// thread may read.
class SynthEngine
{
public:
    SynthEngine();
    ~SynthEngine();

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    // Numbering: output id of an engine source, input id of an engine target
    // (-1 for numbers that name none).
    static int32_t sourceToOutputId (int32_t source) noexcept;
    static int32_t targetToInputId (int32_t target) noexcept;

    // Life cycle (not on the audio thread, except setSampleRate between blocks).
    void prepare (double sampleRate, int externalFilters, int externalOscillators);
    // Sizes the buffers that depend on the rate for rates up to maxSampleRate,
    // so a later setSampleRate never allocates.
    void reserveSampleRate (double maxSampleRate);
    void setSampleRate (double sampleRate);
    void releaseBuffers();
    int getPortCount() const noexcept;
    int getBlockSize() const noexcept;
    int getArpStep() const noexcept;
    void reset();

    // Per internal block, in this order: handleNoteEvent for the queued
    // notes, beginBlock, per voice updateVoiceState and setVoiceEnabled,
    // renderNoise, per voice renderVoice (after the voice's own oscillators
    // and filters) or renderVoices for all of them, endBlock.
    void handleNoteEvent (NoteEvent event);
    void beginBlock();
    void setVoiceEnabled (int voice, int on);
    void updateVoiceState (int voice);
    void renderNoise();
    void renderVoice (int voice);
    void renderVoices();   // renderVoice for every voice, in order
    void endBlock();
    int isVoiceActive (int voice) const noexcept;
    int isVoiceSounding (int voice) const noexcept;

    // Modulation routes by engine numbers. An unlisted target is ignored; an
    // unlisted source still connects, keyed by -1 plus the offset, with the
    // caller's own record.
    void connectModulation (int target, int source, int offset, const PortRecord* port, int voice, int sourceKind);
    void disconnectModulation (int target, int source, int offset, int voice);
    void setModulationAmount (int target, int source, int offset, float amount, int voice);
    // Takes a use of a source's output (null for unlisted sources).
    PortRecord* getOutput (int source, int voice);
    void releaseSource (int source, int voice);
    // Looks at a source's output without taking a use (display taps).
    const PortRecord* peekOutput (int source, int voice) const noexcept;

    // Controllers.
    void setPolyAftertouch (float value, int note, int channel);
    void setChannelAftertouch (float value, int channel);
    void setPitchBend (float value, int channel);
    void setModWheel (float value, int channel);
    void setBreath (float value, int channel);
    void setExpression (float value, int channel);
    void setSustainPedal (int down);
    void setHoldMode (int value);
    void setTempo (double bpm);

    // Parameter setters.
    void setArpeggiator (int on, int mode, int hold, int octaves, double rate, int sync, float division,
                         double length1, double length2);
    void setArpSteps (int lastStep, int step1, int step2, int step3, int step4, int step5);
    void setEnvelope (int eg, int voice, double attack, double decay, double sustain, double release, int restart);
    void initEnvelopes (int eg, int voice, int attackTwoPole, int decayTwoPole, int releaseTwoPole,
                        double attackOvershoot, double decayUndershoot, double releaseUndershoot, double threshold);
    void setGlobalSwitch (int on);
    void setFilterControl (int filter, int type, double cutoff, double resonance, double keyTrack, double envAmount, double pan);
    void setFilterControlValue (int signal, double pan);
    void setGlide (double time, int mode, int curve);
    void setPlayMode (int kind, int value);
    void setVoiceParams (int lfo, int wave, double rate, double delay, int syncOn, double syncMultiplier, int trigger, int mono);
    void setLfoValue (int lfo, double value);
    void setMasterTune (double semitones);
    void setNoiseParams (int type, double lpf, double lpQ, double hpf, double hpQ, double levelDb, double pan);
    void setOscillatorRouting (int mode, double value);
    void setSourceRouting (int slot, int on);
    void setVcfRouting (int mode, int on);
    void setOscillatorLevel (int osc, double dB);
    void setOscillatorWave (int osc, double wave);
    void setOscillatorRange (int osc, int choice);
    void setOscillatorTune (int osc, double value);
    void setOscillatorParam (int voice, double value);
    void setOscillatorWidth (int osc, double width);

    // The implementation, for tests and benchmarks.
    SynthEngineImpl& getImpl() noexcept { return *impl; }
    const SynthEngineImpl& getImpl() const noexcept { return *impl; }

private:
    std::unique_ptr<SynthEngineImpl> impl;
};
