/*
 * Gathers one global part, one noise source and a fixed array of voices behind a single set of
 * calls. Inline members mostly forward straight to the global part or the noise source, while
 * members that fan out over voices or patch routes are defined out of line. Parameter setters push
 * their values into the blocks at once and keep here what a later call must compare with or pass
 * on, such as the tempo, the arpeggiator switch and the LFO trigger flags. That state is plain
 * data without locks, so it relies on the thread rule below.
 */
#pragma once

#include "GlobalPart.h"
#include "NoiseGenerator.h"
#include "SharedTables.h"
#include "SynthVoice.h"

// The block engine behind the SynthEngine facade: the shared tables, the
// global part, the noise source and 16 voices, the engine-level port ids no
// single voice owns, the default patch and the per-block steps.
// Single-threaded: every call runs on the audio thread or while no block
// renders.
class SynthEngineImpl
{
public:
    // getVoice masks its index with 15, which matches a count of 16; changing engineVoiceCount
    // means changing that mask as well.
    static constexpr int32_t voiceCount = engineVoiceCount;

    SynthEngineImpl();
    ~SynthEngineImpl();
    // Deleting the copy operations also keeps the compiler from generating moves, so an engine
    // cannot change its address while pointers from getOutput are in use.
    SynthEngineImpl (const SynthEngineImpl&) = delete;
    SynthEngineImpl& operator= (const SynthEngineImpl&) = delete;

    // Life cycle (not on the audio thread, except setSampleRate between blocks).
    void setConfiguration (int32_t externalFilters, int32_t externalOscillators) noexcept;
    int32_t prepare (double sampleRate);
    void reserveSampleRate (double maxSampleRate);
    void setSampleRate (double sampleRate) noexcept;
    void releaseBuffers();
    void reset() noexcept;

    // Per internal block, in this order: handleNoteEvent for the queued
    // notes, beginBlock, per voice updateVoiceState and setVoiceEnabled,
    // renderNoise, per voice renderVoice, endBlock.
    void handleNoteEvent (const NoteEvent& event) noexcept { globalPart.handleNoteEvent (event); }
    void beginBlock() noexcept { globalPart.beginBlock (0); }
    // Sets the noise source's own flag for this voice and leaves the SynthVoice untouched, so it
    // has to run before renderNoise to count in the same block.
    void setVoiceEnabled (int32_t voice, int32_t on) noexcept { noise.setVoiceEnabled (voice, on); }
    void updateVoiceState (int32_t voice) noexcept;
    void renderNoise() noexcept;
    void renderVoice (int32_t voice) noexcept;
    void renderVoices() noexcept;
    void endBlock() noexcept { globalPart.endBlock(); }

    // Queries.
    static int32_t getPortCount() noexcept { return enginePortCount; }
    int32_t getBlockSize() const noexcept { return blockSize; }
    int32_t getArpStep() const noexcept { return globalPart.getArpStep (0); }
    int32_t isVoiceActive (int32_t voice) const noexcept;
    int32_t isVoiceSounding (int32_t voice) const noexcept;

    // Controllers.
    void setPolyAftertouch (float value, int32_t note, int32_t channel) noexcept;
    void setChannelAftertouch (float value, int32_t channel) noexcept { globalPart.setChannelAftertouch (value, channel); }
    void setPitchBend (float value, int32_t channel) noexcept { globalPart.setPitchBend (value, channel); }
    void setModWheel (float value, int32_t channel) noexcept { globalPart.setModWheel (value, channel); }
    void setBreath (float value, int32_t channel) noexcept { globalPart.setBreath (value, channel); }
    void setExpression (float value, int32_t channel) noexcept { globalPart.setExpression (value, channel); }
    void setSustainPedal (int32_t down) noexcept { globalPart.setSustain (down, -1, -1); }
    // A value other than 0 or 1 is dropped and the mode in force stays.
    void setHoldMode (int32_t value) noexcept
    {
        if (value == 0 || value == 1)   // classic, stack
            globalPart.setHoldMode (value);
    }
    // Stores the value and tells no block. setArpeggiator and setVoiceParams pass the stored tempo
    // on when they are called, so a new tempo has to be set before them.
    void setTempo (double bpm) noexcept { tempo = bpm; }
    double getTempo() const noexcept { return tempo; }

    // Ports, by engine id. Output ids without an owner give null; input ids
    // without an owner are ignored; voice must be 0..15.
    PortRecord* getOutput (int32_t outputId, int32_t voice) noexcept;
    const PortRecord* peekOutput (int32_t outputId, int32_t voice) const noexcept;
    void connect (int32_t inputId, uint32_t outputId, const PortRecord* source, int32_t voice, uint32_t sourceKind, uint32_t addFlag) noexcept;
    void setAmount (int32_t inputId, uint32_t outputId, uint32_t offset, float amount, int32_t voice) noexcept;
    void disconnect (int32_t inputId, uint32_t outputId, int32_t voice) noexcept;
    void releaseSource (int32_t outputId, int32_t voice) noexcept;
    const ModInput* findInput (int32_t inputId, int32_t voice) const noexcept;

    // patchRoute takes the action as a plain int32_t, which this unscoped enum converts to without
    // a cast.
    enum RouteAction : int32_t { disconnectRoute = 0, connectRoute = 1, amountRoute = 2 };
    // voice >= 0: that voice; -1: all 16; -n: voices 0 .. n-1.
    void patchRoute (int32_t action, int32_t outputId, int32_t inputId, float amount, int32_t offset,
                     int32_t voice, uint32_t sourceKind, uint32_t addFlag) noexcept;

    // Parameter setters.
    void setArpeggiator (int32_t on, int32_t mode, int32_t hold, int32_t octaves, double rate, int32_t sync,
                         float division, double length1, double length2) noexcept;
    void setArpSteps (int32_t lastStep, int32_t step1, int32_t step2, int32_t step3, int32_t step4, int32_t step5) noexcept;
    void setEnvelope (int32_t eg, int32_t voice, double attack, double decay, double sustain, double release, int32_t restart) noexcept;
    void initEnvelopes (int32_t eg, int32_t voice, int32_t attackTwoPole, int32_t decayTwoPole, int32_t releaseTwoPole,
                        double attackOvershoot, double decayUndershoot, double releaseUndershoot, double threshold) noexcept;
    void setGlobalSwitch (int32_t) noexcept {}
    void setFilterControl (int32_t filter, int32_t type, double cutoff, double resonance, double keyTrack, double envAmount, double pan) noexcept;
    // signal 0..2 picks the slot in both mix blocks, and pan runs from -1 to 1. Slot 2 is also
    // written by setNoiseParams, so the later of the two calls wins there.
    void setFilterControlValue (int32_t signal, double pan) noexcept;
    void setGlide (double time, int32_t mode, int32_t curve) noexcept;
    void setPlayMode (int32_t kind, int32_t value) noexcept;
    // Any lfo other than 0 means the second LFO. mono matters for that one alone; it chooses which
    // source triggers it.
    void setVoiceParams (int32_t lfo, int32_t wave, double rate, double delay, int32_t syncOn, double syncMultiplier,
                         int32_t trigger, int32_t mono) noexcept;
    void setLfoValue (int32_t lfo, double value) noexcept;
    void setMasterTune (double) noexcept {}
    void setNoiseParams (int32_t type, double lpf, double lpQ, double hpf, double hpQ, double levelDb, double pan) noexcept;
    void setOscillatorRouting (int32_t mode, double value) noexcept;
    void setSourceRouting (int32_t, int32_t) noexcept {}
    void setVcfRouting (int32_t, int32_t) noexcept {}
    void setOscillatorLevel (int32_t osc, double dB) noexcept;
    void setOscillatorWave (int32_t, double) noexcept {}
    void setOscillatorRange (int32_t, int32_t) noexcept {}
    void setOscillatorTune (int32_t, double) noexcept {}
    void setOscillatorParam (int32_t, double) noexcept {}
    void setOscillatorWidth (int32_t, double) noexcept {}

    // Parts, for tests and the voice engine's taps.
    GlobalPart& getGlobalPart() noexcept { return globalPart; }
    const GlobalPart& getGlobalPart() const noexcept { return globalPart; }
    NoiseGenerator& getNoise() noexcept { return noise; }
    const NoiseGenerator& getNoise() const noexcept { return noise; }
    // The mask wraps the index instead of rejecting it: 16 gives voice 0 and -1 gives voice 15.
    // Callers that need a range check must make it themselves.
    SynthVoice& getVoice (int32_t v) noexcept { return voices[v & 15]; }
    const SynthVoice& getVoice (int32_t v) const noexcept { return voices[v & 15]; }
    // The three trigger getters report which routes setVoiceParams has patched, not the raw
    // parameter. With trigger and mono both on for the second LFO, the global flag is 1 and the
    // per-voice flag is 0.
    int32_t getLfo1TriggerOn() const noexcept { return lfo1TriggerOn; }
    int32_t getLfo2TriggerGlobal() const noexcept { return lfo2TriggerGlobal; }
    int32_t getLfo2TriggerPerVoice() const noexcept { return lfo2TriggerPerVoice; }
    int32_t getLfo2Mono() const noexcept { return lfo2Mono; }
    double getSampleRate() const noexcept { return sampleRate; }
    int32_t getExternalOscillators() const noexcept { return externalOscillators; }
    int32_t getExternalFilters() const noexcept { return externalFilters; }

private:
    static bool validVoice (int32_t v) noexcept { return v >= 0 && v < voiceCount; }
    // voice >= 0: that voice (if it exists); -1: all; -n: voices 0 .. n-1.
    template <typename Fn>
    void forVoices (int32_t voice, Fn&& fn) noexcept
    {
        // A number past the last voice calls nothing. setEnvelope and initEnvelopes depend on this
        // when they pass voiceCount itself.
        if (voice >= 0)
        {
            if (voice < voiceCount)
                fn (voice);
            return;
        }
        // -4 visits voices 0..3, and -20 is cut down to all 16 so the index stays inside the
        // array.
        const int32_t count = voice == -1 ? voiceCount : (-voice < voiceCount ? -voice : voiceCount);
        for (int32_t v = 0; v < count; ++v)
            fn (v);
    }

    // Declared first, so the tables are constructed before the parts below and destroyed after
    // them.
    SharedTables::Handle tables;
    GlobalPart globalPart;
    NoiseGenerator noise;
    SynthVoice voices[voiceCount];

    // The trigger flags mirror routes that are patched now. Change a flag and its route together,
    // or setVoiceParams will skip a needed patch or repeat one.
    int32_t lfo1TriggerOn = 0;
    // After setVoiceParams has handled the second LFO, at most one of this flag and the next is
    // set.
    int32_t lfo2TriggerGlobal = 0;
    int32_t lfo2TriggerPerVoice = 0;
    int32_t lfo2Mono = 0;
    double sampleRate = 44100.0;
    int32_t blockSize = engineBlockSize;
    double tempo = 120.0;
    int32_t externalOscillators = 0;
    int32_t externalFilters = 0;
    // The last on value given to setArpeggiator, kept so that its switching steps run on a change
    // and not with each parameter update.
    int32_t arpSwitch = 0;
};
