#pragma once

#include "engine/blocks/EngineNumbering.h"
#include "engine/blocks/NoteEvent.h"
#include "engine/blocks/PortModel.h"
#include "engine/blocks/SynthEngine.h"
#include "engine/voice/FilterLaneBank.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceOscillator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

// The engine record the processor owns: MIDI intake into a per-block event
// list, the note ring that hands notes to the block engine, and the render
// loop that cuts every host block into fixed internal blocks, plus the
// per-voice oscillators and filters.
//
// Single-threaded: every call comes from the audio thread, or while no block
// renders. Requests from other threads (panic among them) reach it through
// the processor.
class VoiceEngine
{
public:
    static constexpr int32_t voiceCount = 16;
    static constexpr int32_t eventListSize = 128;            // the last slot is never read
    static constexpr int32_t maxEventsPerBlock = eventListSize - 1;
    static constexpr int32_t noteRingSize = 64;
    static constexpr int32_t bufferBlocks = 3;               // internal buffers hold 3 internal blocks
    static constexpr int32_t matrixSourceCount = 20;
    static constexpr int32_t matrixTargetCount = 44;
    static constexpr float defaultGainSmoothMs = 70.0f;

    // Where the display signals of voice 0 go (VCO1, VCO2, VCO3, LFO1, LFO2);
    // null entries are skipped.
    using Displays = std::array<double*, 5>;

    VoiceEngine();
    ~VoiceEngine();

    VoiceEngine (const VoiceEngine&) = delete;
    VoiceEngine& operator= (const VoiceEngine&) = delete;

    //==========================================================================
    // Life cycle (while no block renders, except setSampleRate, see below).

    // Sizes the buffers and builds the fixed per-voice patch. Returns 0.
    int32_t prepare (double sampleRate);

    // Moves every part to a new rate. Allocates only for a rate above every
    // rate seen before, so once the processor has passed its largest rate it
    // may call this from the audio thread between blocks.
    void setSampleRate (double sampleRate);

    // Frees the buffers; nothing may render afterwards.
    void releaseResources();

    // Panic: every note silenced and every voice restarted; the samples
    // already rendered into the current internal block still play out, and
    // events already handed in for the next block still take effect.
    void reset() noexcept;

    //==========================================================================
    // Audio road (audio thread).

    // One MIDI message of up to three bytes (status byte first) at a sample
    // offset of the current block, at the rate the engine renders at.
    void handleMidiMessage (const uint8_t* bytes, int32_t sampleOffset);

    // Renders numSamples samples into left and, when right is not null,
    // right. Takes any length: it has no buffer that depends on it.
    void renderBlock (double* left, double* right, bool isPlaying, int32_t numSamples);

    // For a block that is not rendered (the processor's bypass): consumes the
    // block's events so nothing piles up; the first such block silences every
    // note, so nothing held across the bypass hangs or plays out afterwards.
    void skipBlock (bool isPlaying);

    // Renders min (numSamples, internal block) samples and returns that count.
    int32_t renderSegment (double* left, double* right, const Displays& displays, int32_t numSamples, int32_t channels);

    // Delivers numSamples (at most one internal block) from the internal
    // buffers, rendering a new internal block first when too few wait.
    void pullFromInternalBuffer (double* left, double* right, const Displays& displays, int32_t numSamples);

    // Renders exactly one internal block to the given positions.
    void renderInternalBlock (double* left, double* right, const Displays& displays);

    // Appends a note to the ring: gate 1 a note-on, 0 a note-off; note -1
    // with gate 0 releases every note.
    void pushNoteEvent (int32_t note, int32_t gate, int32_t channel, int32_t velocity);

    //==========================================================================
    // Routing primitives, each on one voice. Engine sources 0..31, engine
    // targets 0..61; the voice engine's own objects answer sources 5..11 and
    // targets 0..22 and 61, the block engine everything else.
    const PortRecord* getSourceRecord (int32_t source, int32_t voice);
    void releaseSource (int32_t source, int32_t voice);
    void connectRoute (int32_t target, int32_t source, int32_t extra, const PortRecord* record, int32_t voice, int32_t routeClass);
    void setRouteAmount (int32_t target, int32_t source, int32_t extra, float amount, int32_t voice);
    void disconnectRoute (int32_t target, int32_t source, int32_t extra, int32_t voice);

    // The output's DC blocker: a one-pole high-pass run in place over x with
    // its own state; a state that turns non-finite restarts from silence.
    static void blockDc (double* x, int32_t n, double& state, double c, double ic) noexcept;
    // Its pole: the -3 dB corner sits near 11.7 Hz at every rate.
    static double dcCoefficientFor (double sampleRate) noexcept { return std::pow (10.0, -32.0 / sampleRate); }

    // Modulation-matrix routes, in route indices (source 0..19, target 0..43).
    // An index outside the tables, or one that names no engine number, does
    // nothing.
    float scaleModAmount (int32_t engineTarget, float amount) const;
    void setModRoute (int32_t matrixSource, int32_t matrixTarget, float amount);
    // Connects or disconnects on all voices when the state differs from the
    // applied one; an unchanged state does nothing, not even the amount.
    void updateModRoute (int32_t matrixSource, int32_t matrixTarget, float amount, int32_t connected);
    void applyModRoute (int32_t matrixSource, int32_t matrixTarget, double amount, int32_t connected);

    // Engine source and target of a matrix route index, or -1.
    static int32_t matrixSourceToEngine (int32_t matrixSource) noexcept;
    static int32_t matrixTargetToEngine (int32_t matrixTarget) noexcept;

    //==========================================================================
    // What setFilterInputRouting joins: an oscillator into a filter, or VCF1
    // into VCF2 (the filters in series).
    enum FilterInput : int32_t
    {
        vco1IntoVcf1, vco1IntoVcf2, vco2IntoVcf1, vco2IntoVcf2, vco3IntoVcf1, vco3IntoVcf2, vcf1IntoVcf2
    };
    // setOscillatorRouting's FM: VCO2 into VCO1's pitch, or into its linear-FM input.
    enum FmMode : int32_t { exponentialFm = 0, linearFm = 1 };
    // The play modes of setPlayMode that the instrument uses.
    enum PlayMode : int32_t { monoMode = 2, polyMode = 3 };

    // Parameter setters (osc 0..2 is VCO1..VCO3, filter 0..1 is VCF1, VCF2).
    // Each acts on all 16 voices and forwards what the block engine needs; a
    // choice or index outside its range changes nothing.
    void setOscillatorRange (int32_t osc, int32_t choice);          // 0..5: x0.125 .. x4
    void setOscillatorTune (int32_t osc, double ratio);
    void setMasterTune (double semitones);
    void setOscillatorParam (int32_t voice, double ratio);          // one voice's detune ratio
    void setVoiceDetune (double amount);                            // unison spread, 0..1
    void setPlayMode (int32_t mode, int32_t voicesPerNote, double level);
    void setPitchBendRange (float semitones);
    void setOscillatorLevel (int32_t osc, double dB);
    void setOscillatorFlag (int32_t osc, bool on);
    void setOscillatorMode (int32_t osc, int32_t sync, int32_t retrigger);  // VCO2 and VCO3 only
    void setOscillatorWidth (int32_t osc, double width);
    void setOscillatorWave (int32_t osc, double wave);
    void setOscillatorRouting (int32_t fmMode, double fmAmount);   // an FmMode
    void setVco2KeyOff (bool on);
    void setFilterInputRouting (int32_t index, int32_t on);        // a FilterInput
    void setFilterParams (int32_t filter, int32_t type, double cutoff, double resonance, double keyTrack,
                          double envAmount, double pan);
    void setVcf2Follow (int32_t on);
    void setEnvelope (int32_t envelope, double attack, double decay, double sustain, double release);
    void setVcoRetrigger (bool on) noexcept { vco2Retrigger = on ? 1 : 0; }

    // Key hold (the arpeggiator's): while on, the sustain stays down whatever
    // the pedal does; turning it off gives the pedal's own state back.
    void setKeyHold (bool on);

    //==========================================================================
    SynthEngine& getSynth() noexcept { return *synth; }
    const SynthEngine& getSynth() const noexcept { return *synth; }

    // osc 0..2 (VCO1..VCO3), filter 0..1 (VCF1, VCF2), voice 0..15.
    VoiceOscillator& getOscillator (int32_t osc, int32_t voice) noexcept { return *oscillators (osc)[(size_t) (voice & 15)]; }
    VoiceFilter& getFilter (int32_t filter, int32_t voice) noexcept { return *(filter == 0 ? vcf1 : vcf2)[(size_t) (voice & 15)]; }

    // State, for the tests and the benchmark.
    int32_t getInternalBlockSize() const noexcept { return internalBlockSize; }
    int32_t getEventCount() const noexcept { return eventCount; }
    int32_t getPendingNotes() const noexcept { return (ringWrite - ringRead + noteRingSize) % noteRingSize; }
    int32_t getBufferedSamples() const noexcept { return bufferedSamples; }
    int32_t getSustainOn() const noexcept { return sustainOn; }
    bool isPedalDown() const noexcept { return pedalDown; }
    bool isKeyHoldOn() const noexcept { return keyHold; }
    double getRangeFactor (int32_t osc) const noexcept { return rangeFactor[osc % 3]; }
    double getTuneFactor (int32_t osc) const noexcept { return tuneFactor[osc % 3]; }
    double getMasterTuneFactor() const noexcept { return masterTuneFactor; }
    double getVoiceDetune (int32_t voice) const noexcept { return voiceDetune[voice & 15]; }
    double getVcf2Reference() const noexcept { return vcf1CutoffAtFollow; }
    int32_t getVcf2Follow() const noexcept { return vcf2FollowsVcf1; }
    int32_t isRouteApplied (int32_t matrixSource, int32_t matrixTarget) const noexcept
    {
        return (matrixSource >= 0 && matrixSource < matrixSourceCount && matrixTarget >= 0 && matrixTarget < matrixTargetCount)
                   ? routeApplied[matrixSource][matrixTarget] : 0;
    }
    const float* getEnvelopeRecord (int32_t voice, int32_t envelope) const noexcept { return adsr[voice & 15][envelope % 3]; }

    // The setters' route flags, in one copy.
    struct RouteFlags
    {
        int32_t vcf1ToOutput, vcf2ToOutput, vcf1ToVcf2;
        int32_t vco1ToVcf1, vco1ToVcf2, vco2ToVcf1, vco2ToVcf2, vco3ToVcf1, vco3ToVcf2;
        int32_t vco2KeyTrack, fmExpConnected, fmLinConnected;
    };
    RouteFlags getRouteFlags() const noexcept
    {
        return { vcf1ToOutput, vcf2ToOutput, vcf1ToVcf2, vco1ToVcf1, vco1ToVcf2, vco2ToVcf1, vco2ToVcf2,
                 vco3ToVcf1, vco3ToVcf2, vco2KeyTrack, fmExpConnected, fmLinConnected };
    }
    double getSampleRate() const noexcept { return sampleRate; }
    double getDcCoefficient() const noexcept { return dcCoef; }
    float getGainCoefficient() const noexcept { return gainCoef; }
    float getGain() const noexcept { return gain; }
    double getOutputLevel() const noexcept { return outputLevel; }

    std::unique_ptr<SynthEngine> synth;
    // Each filter slot's lanes (voice v in lane v), declared before the
    // filters that use them.
    std::array<std::unique_ptr<FilterLaneBank>, 2> filterLanes;
    std::array<std::unique_ptr<VoiceFilter>, voiceCount> vcf1, vcf2;
    std::array<std::unique_ptr<VoiceOscillator>, voiceCount> vco1, vco2, vco3;
    double tempo = 120.0;

    // Written by the setters: the level that takes over at the next note-on,
    // and whether every note-on restarts the VCO2 phases.
    double pendingOutputLevel = 1.0;
    uint8_t vco2Retrigger = 0;

private:
    struct NoteRingEntry
    {
        int32_t note = -1;
        int32_t gate = 0;
        int32_t velocity = 0;
        int32_t channel = -1;
    };

    void resetVoices() noexcept;
    void clearNoteRing() noexcept;
    void drainNoteRing() noexcept;
    void appendEvent (int32_t note, int32_t velocity, int32_t sustain, int32_t offset, int32_t channel) noexcept;
    void applyEvent (int32_t index) noexcept;
    void applyLostEvents() noexcept;
    void setSustain (int32_t down) noexcept;
    void clearLostEvents() noexcept;
    void runVoices() noexcept;
    void followVcf1 (int32_t voice) noexcept;
    ModInput* localInput (int32_t target, int32_t voice) noexcept;
    std::array<std::unique_ptr<VoiceOscillator>, voiceCount>& oscillators (int32_t osc) noexcept
    {
        return osc == 0 ? vco1 : (osc == 1 ? vco2 : vco3);
    }
    template <typename Fn> void forEachOscillator (Fn&& fn)
    {
        for (auto* bank : { &vco1, &vco2, &vco3 })
            for (auto& o : *bank)
                fn (*o);
    }
    template <typename Fn> void forEachFilter (Fn&& fn)
    {
        for (auto* bank : { &vcf1, &vcf2 })
            for (auto& f : *bank)
                fn (*f);
    }
    void buildFixedPatch (int32_t voice);
    void updatePitch (int32_t osc) noexcept;
    void updateVoicePitch (int32_t voice) noexcept;
    void applySustain() noexcept;
    // One route on every voice: a connect takes a use of the source and sets
    // the amount, a disconnect gives the use back.
    void connectOnAllVoices (int32_t target, int32_t source, int32_t routeClass, float amount);
    void disconnectOnAllVoices (int32_t target, int32_t source);
    void setCoefficients() noexcept;

    //==========================================================================
    // Fixed per-voice patch and the state the setters work on.
    float adsr[voiceCount][3][4] {};

    int32_t vcf2FollowsVcf1 = 0;
    double vcf1CutoffAtFollow = 500.0;
    double vcf1Cutoff = 500.0;
    double vcf2Cutoff = 500.0;

    double rangeFactor[3] { 1.0, 1.0, 1.0 };
    double tuneFactor[3] { 1.0, 1.0, 1.0 };
    double masterTuneFactor = 1.0;
    double baseFrequency = 261.62;
    double voiceDetune[voiceCount] {};

    double detuneAmount = 0.0;
    int32_t voicesPerNote = 1;
    int32_t playMode = 3;

    double keyTrackScale = 48.0;
    double filterEnvScale = 96.0;
    double routeLevel = 1.0;

    int32_t vcf1ToOutput = 0, vcf2ToOutput = 0, vcf1ToVcf2 = 0;
    int32_t vco1ToVcf1 = 0, vco1ToVcf2 = 0, vco2ToVcf1 = 0, vco2ToVcf2 = 0, vco3ToVcf1 = 0, vco3ToVcf2 = 0;
    int32_t vco2KeyTrack = 0;
    double vco2TuneSaved = 0.0;
    int32_t fmExpConnected = 0, fmLinConnected = 0;

    int32_t routeApplied[matrixSourceCount][matrixTargetCount] {};
    int32_t portCount = 171;

    //==========================================================================
    // Audio road.
    NoteRingEntry ring[noteRingSize];
    int32_t ringWrite = 0;
    int32_t ringRead = 0;

    double outputLevel = 1.0;
    int32_t internalBlockSize = 44;
    int32_t wasPlaying = 0;
    int32_t outputChannels = 2;
    int32_t sustainOn = 0;
    bool pedalDown = false;              // the MIDI pedal's last state
    bool keyHold = false;

    int32_t eventNote[eventListSize] {};
    int32_t eventVelocity[eventListSize] {};
    int32_t eventOffset[eventListSize] {};
    int32_t eventChannel[eventListSize] {};
    int32_t eventSustain[eventListSize] {};
    int32_t eventCount = 0;
    int32_t eventRead = 0;

    // Events that found the list full: every note-off, the last all-notes-off
    // and the last pedal state are kept and applied after the listed events,
    // so an overfull block drops note-ons but never leaves a note hanging.
    static constexpr int8_t noLostEvent = -2;
    std::array<int8_t, 128> lostNoteOffChannel {};
    int32_t lostAllNotesOffChannel = noLostEvent;
    int32_t lostSustain = -1;
    bool anyLostEvent = false;

    std::vector<double> bufL, bufR;
    std::array<std::vector<double>, 5> bufDisplay;   // VCO1, VCO2, VCO3, LFO1, LFO2
    int32_t bufferedSamples = 0;
    int32_t bufferReadPos = 0;

    double dcStateL = 0.0, dcStateR = 0.0;
    // Set by a reset: once the samples rendered before it have played, the
    // DC filter starts again from rest, so nothing of the old sound decays on.
    bool dcClearPending = false;
    double dcCoef = 0.0;
    double dcInputCoef = 1.0;

    const float* voiceOutL[voiceCount] {};
    const float* voiceOutR[voiceCount] {};
    std::vector<float> mixL, mixR;

    float gain = 1.0f;
    float gainCoef = 0.0f;
    float gainSmoothMs = defaultGainSmoothMs;

    double sampleRate = 44100.0;
    double largestRate = 0.0;            // the largest rate the parts are sized for
    bool skipping = false;               // the last block was skipped, not rendered
};
