/*
 * Keeps the engine-wide playing state and turns it into outputs that voice blocks read through
 * PortRecord pointers. The controller, glide and arpeggiator setters store targets and settings,
 * and beginBlock works them in: the arpeggiator first, since its notes change the voices, then the
 * controllers, then the pitch, key tracking and velocity of each voice. endBlock drops the
 * one-block triggers, so readers have to run between the two calls. Taking an output raises its
 * use count where one is kept, and the smoothed controllers are computed only while a count is
 * above zero.
 */
#pragma once

#include "BlockPorts.h"
#include "NoteEvent.h"

#include <atomic>

class SynthVoice;

// The part of the block engine that exists once per engine: the table of
// held keys, sustain and key hold, the voice allocator with its play modes,
// the arpeggiator, glide and key tracking, and the smoothed MIDI
// controllers. Everything it publishes is a PortRecord of one value per
// block (kind perBlock) that the voice blocks read by output id.
//
// Most calls carry an instance index, as if the engine held an array of
// parts: -1 and 0 address this part, anything else does nothing.
class GlobalPart
{
public:
    static constexpr int32_t maxVoices = engineVoiceCount;
    static constexpr int32_t noteCount = 128;
    static constexpr int32_t sustainListSize = 127;
    static constexpr int32_t maxArpSteps = 32;

    // Global output indexes of getOutput.
    enum GlobalOutput : int32_t
    {
        // Global and per-voice kinds share one number space: getVoiceOutput, releaseOutput and
        // peekVoiceOutput treat 10 and above as global. A new per-voice kind must therefore stay
        // below 10.
        channelAftertouchOut = 10, modWheelOut = 11, modWheelBipolarOut = 12, pitchBendOut = 13,
        expressionOut = 14, breathOut = 15, sustainOut = 17, noteOnStrobeOut = 21, lastKeyOut = 22,
        lastVelocityOut = 23, keysDownOut = 24, stepLevelOut = 25
    };

    // Per-voice output kinds of getVoiceOutput.
    enum VoiceOutput : int32_t
    {
        polyAftertouchOut = 0, velocityOut = 2, triggerOut = 3, gateOut = 4,
        key0Out = 5, key1Out = 6, key2Out = 7, key3Out = 8
    };

    GlobalPart() noexcept;
    // Readers hold addresses of records that live inside this object. They would go on reading the
    // original if a copy took over the work.
    GlobalPart (const GlobalPart&) = delete;
    GlobalPart& operator= (const GlobalPart&) = delete;

    // Life cycle (not on the audio thread).
    void prepare (float sampleRate, int32_t blockSize, SynthVoice* voices) noexcept;
    void setSampleRate (float sampleRate) noexcept;
    void releaseBuffers() noexcept;

    // Set-up.
    void addVoice (int32_t index, int32_t voice) noexcept;
    void setKeyRange (int32_t index, int32_t lowest, int32_t highest, int32_t channel) noexcept;
    void setPlayMode (int32_t index, int32_t mode, int32_t voicesPerNote) noexcept;
    void setHoldMode (int32_t mode) noexcept { holdMode = mode; }

    // Notes and hold.
    void handleNoteEvent (const NoteEvent& event) noexcept;
    void setSustain (int32_t value, int32_t channel, int32_t index = 0) noexcept;
    void releaseSustained() noexcept;

    // Per internal block.
    void beginBlock (int32_t externalStep) noexcept;
    void endBlock() noexcept;
    void reset() noexcept;

    // Controllers (channel -1 = any).
    void setPitchBend (float value, int32_t channel) noexcept;
    void setModWheel (float value, int32_t channel) noexcept;
    void setExpression (float value, int32_t channel) noexcept;
    void setBreath (float value, int32_t channel) noexcept;
    void setChannelAftertouch (float value, int32_t channel) noexcept;
    void setPolyAftertouch (float value, int32_t note, int32_t channel) noexcept;

    // Glide and key tracking (voice -1 = every voice).
    void setGlide (float timeMs, int32_t enabled, int32_t legato, int32_t stepped, int32_t drone, int32_t index, int32_t voice) noexcept;
    void setGlideCurve (int32_t curve, int32_t index, int32_t voice) noexcept;
    void setKeyTrackSources (int32_t k0, int32_t k1, int32_t k2, int32_t k3, int32_t index, int32_t voice) noexcept;

    // Arpeggiator.
    void setArpEnabled (int32_t index, int32_t on) noexcept;
    void setArpPattern (int32_t index, int32_t variant, int32_t order, int32_t window, int32_t mode,
                        int32_t octaveRange, int32_t passes, int32_t upkeep) noexcept;
    // noteValue counts steps per beat when positive and beats per step when negative. It matters
    // only while sync is on and the tempo is not 0; otherwise rateHz sets the speed.
    void setArpTiming (int32_t index, double rateHz, double noteValue, double tempoBpm, int32_t sync,
                       float swing, float gate, int32_t keepNotes, float chordLength) noexcept;
    // lastStep acts as a length: 8 plays steps 0 to 7. A value of 0 makes the pattern as long as
    // the list of held notes, and a negative one turns the pattern off.
    void setArpLastStep (int32_t lastStep, int32_t index) noexcept;
    void setArpLevels (const float* levels, int32_t count, int32_t which, int32_t index) noexcept;
    // While this is 0 the internal clock stands still, and a step falls due in each block whose
    // externalStep is not 0.
    void setArpClockRunning (int32_t on) noexcept { clockRunning = on; }
    // Safe from any thread: the step last played.
    int32_t getArpStep (int32_t index = 0) const noexcept;

    // Outputs. getOutput and getVoiceOutput count a use where the output
    // keeps a count; releaseOutput gives it back. Unknown indexes give null.
    PortRecord* getOutput (int32_t outputIndex) noexcept;
    PortRecord* getVoiceOutput (int32_t kind, int32_t index, int32_t voice) noexcept;
    void releaseOutput (int32_t kind, int32_t index, int32_t voice) noexcept;
    // Looks without counting.
    const PortRecord* peekOutput (int32_t outputIndex) const noexcept;
    const PortRecord* peekVoiceOutput (int32_t kind, int32_t voice) const noexcept;
    int32_t getOutputUses (int32_t outputIndex) const noexcept;
    // The mask folds an index into 0 to 15, so 17 reads voice 1 and -1 reads voice 15. This getter
    // and the others with the same mask need maxVoices to be at least 16.
    int32_t getPolyAftertouchUses (int32_t voice) const noexcept { return polyAtUses[voice & 15]; }

    // State, for the engine and for tests.
    int32_t getPlayMode() const noexcept { return playMode; }
    int32_t getVoicesPerNote() const noexcept { return voicesPerNote; }
    int32_t getVoiceCount() const noexcept { return voiceCount; }
    int32_t getActiveNotes() const noexcept { return activeNotes; }
    int32_t getHeldCount() const noexcept { return heldCount; }
    int32_t getHeldListCount() const noexcept { return heldListCount; }
    int32_t getSustainCount() const noexcept { return sustainCount; }
    int32_t getSustainActive() const noexcept { return sustainActive; }
    int32_t getHoldMode() const noexcept { return holdMode; }
    int32_t getCursor() const noexcept { return cursor; }
    int32_t getVoiceNote (int32_t v) const noexcept { return voiceNote[v & 15]; }
    int32_t getVoiceVelocity (int32_t v) const noexcept { return voiceVelocity[v & 15]; }
    float getCurrentPitch (int32_t v) const noexcept { return currentPitch[v & 15]; }
    // Also -1 for a note outside the table, so a caller can test for a negative result without
    // checking the range first.
    int32_t getNoteStamp (int32_t note) const noexcept { return (note >= 0 && note < noteCount) ? noteStamp[note] : -1; }
    int32_t getHeldNote (int32_t i) const noexcept { return (i >= 0 && i < heldListCount) ? heldNote[i] : -1; }
    int32_t getArpActive() const noexcept { return arpActive; }
    int32_t getArpRequested() const noexcept { return arpRequested; }
    int32_t getArpCount() const noexcept { return arpCount; }
    int32_t getArpNoteSounding() const noexcept { return arpNoteSounding; }
    int32_t getGateBlocks() const noexcept { return gateBlocks; }
    double getFirstStepMs() const noexcept { return firstStepMs; }
    int32_t getLegato() const noexcept { return legato; }
    int32_t isGlideOn (int32_t v) const noexcept { return glideOn[v & 15]; }
    float getGlideRate (int32_t v) const noexcept { return glideRate[v & 15]; }
    bool isVoiceGated (int32_t v) const noexcept { return voiceGate[v & 15].buffer[0] != 0.0f; }
    float getGlideTime (int32_t v) const noexcept { return glideTime[v & 15]; }
    int32_t getGlideCurve (int32_t v) const noexcept { return glideCurve[v & 15]; }
    int32_t getArpMode() const noexcept { return arpMode; }
    int32_t getArpOctaveRange() const noexcept { return octaveRange; }
    int32_t getArpLastStep() const noexcept { return lastStep; }
    float getArpStepLevel (int32_t i) const noexcept { return (i >= 0 && i < maxArpSteps) ? stepLevels[i] : 0.0f; }

private:
    struct GlobalRecord
    {
        OutputPort port;
        // Number of readers. At 0 updateControllers stops computing a smoothed output, so each
        // counted getOutput needs its own releaseOutput.
        int32_t uses = 0;
        // Nonzero while the buffer still carries computed values. It lets the clean-up after the
        // last reader run once instead of in each block.
        int32_t written = 0;
        // When false, getOutput hands out the record without raising uses, and releaseOutput
        // leaves the count alone.
        bool counted = true;
    };

    static bool addresses (int32_t index) noexcept { return index == -1 || index == 0; }
    bool channelPasses (int32_t channel) const noexcept { return channelFilter < 0 || channel == channelFilter; }
    GlobalRecord* globalRecord (int32_t outputIndex) noexcept;
    OutputPort* voiceRecord (int32_t kind, int32_t voice) noexcept;

    // Notes and allocation.
    void noteOn (int32_t note, int32_t velocity, int32_t channel) noexcept;
    void noteOff (int32_t note, int32_t velocity) noexcept;
    bool anyVoiceHoldsANote() const noexcept;
    void noteReleased (const NoteEvent& event) noexcept;
    void clearKey (int32_t note) noexcept;
    void rebuildHeldList() noexcept;
    void renormaliseStamps() noexcept;
    void releaseSustainList() noexcept;
    void removeFromSustainList (int32_t note) noexcept;
    void clearSustainList() noexcept;
    int32_t chooseStealNote() noexcept;
    void assignVoice (int32_t voice, int32_t note, int32_t velocity) noexcept;
    void setVoiceGate (int32_t voice, int32_t on) noexcept;
    bool isFree (int32_t voice) const noexcept { return voiceGate[voice].buffer[0] == 0.0f; }
    bool allocatePoly (int32_t note, int32_t velocity) noexcept;
    void stealFor (int32_t note, int32_t velocity) noexcept;
    void noteOnMono (int32_t note, int32_t velocity) noexcept;
    int32_t findFreeRotating() noexcept;
    int32_t findFreeInWindow() noexcept;
    void arpKeyDown() noexcept;

    // Outputs, glide, controllers.
    void updateControllers() noexcept;
    void smoothController (GlobalRecord& rec, float& current, float target, float scale) noexcept;
    void updateVoices() noexcept;
    void updateKeyOutputs (float pitch, float target, int32_t voice) noexcept;
    void writeVelocity (int32_t voice) noexcept;
    void computeRates() noexcept;
    float glideRateFor (float timeMs, int32_t voice) const noexcept;

    // Arpeggiator.
    void runArpeggiator (int32_t externalStep) noexcept;
    void advanceArpNote() noexcept;
    void rearmClock() noexcept;
    void releaseArpNote() noexcept;
    void publishStep (int32_t step) noexcept;

    float sampleRate = 44100.0f;
    float samplesPerMs = 44.1f;
    float invSampleRate = 1.0f / 44100.0f;
    int32_t blockSize = engineBlockSize;

    // Below 0 all channels pass; otherwise a controller call must carry exactly this number.
    int32_t channelFilter = -1;
    // Both limits are inclusive. Poly aftertouch for a note outside them is dropped.
    int32_t highestNote = 127;
    int32_t lowestNote = 12;

    // Parallel arrays: entry i of each describes the same key, and only the first heldListCount
    // entries count.
    int32_t heldNote[noteCount] {}, heldStamp[noteCount] {}, heldVelocity[noteCount] {}, heldChannel[noteCount] {};
    int32_t heldListCount = 0;

    int32_t voiceCount = 0;
    int32_t voicesPerNote = 1;
    int32_t cursor = 0;
    // Voice numbers in the order the block loops visit them; only the first voiceCount entries are
    // valid. All other per-voice arrays are indexed by the voice number, not by the position in
    // this list.
    int32_t voiceList[maxVoices] {};
    int32_t voiceOrder[maxVoices] {};
    // In semitones on the MIDI note scale, fractional while a glide is under way.
    float currentPitch[maxVoices] {};
    float glidePitch[maxVoices] {};
    // Pitch at which the present glide began. A negative value marks it as not yet taken, and
    // updateVoices then fills it from currentPitch once the voice has a note.
    float glideStart[maxVoices] {};
    // Above 0 the voice has a note. A negative value keeps the pitch of a note that has ended: -60
    // still glides towards 60, but takes no new aftertouch.
    int32_t voiceNote[maxVoices] {};
    int32_t voiceVelocity[maxVoices] {};
    int32_t sortVoices = 1;
    int32_t windowBase = 0;
    SynthVoice* voices = nullptr;
    int32_t playMode = 0;
    int32_t activeNotes = 0;
    int32_t stampCounter = 0;
    int32_t heldCount = 0;

    // A negative stamp marks a key that is not down; the arpeggiator skips such keys when it hands
    // its notes back as a chord.
    int32_t noteStamp[noteCount] {};
    int32_t noteVelocity[noteCount] {};
    int32_t noteChannel[noteCount] {};

    int32_t holdMode = 1;
    int32_t sustainEnabled = 1;
    int32_t pedal = 0;
    int32_t sustainActive = 0;
    int32_t sustainPending = 0;
    int32_t sustainCount = 0;
    NoteEvent sustainList[sustainListSize] {};

    // Glide and key tracking.
    float glideBaseSamples[maxVoices] {};
    float glideBaseMs = 1.0f;
    int32_t glideOn[maxVoices] {};
    // Semitones moved per block. For glideCurve 1 it is rescaled by the size of the interval, so a
    // wide glide takes as long as a narrow one.
    float glideRate[maxVoices] {};
    float glideTime[maxVoices] {};
    int32_t glideCurve[maxVoices] {};
    // Raised by setGlide and consumed by the next updateVoices, which then resets the first voice
    // if no note is active.
    int32_t glideChanged = 0;
    float atCoef = 0.0f;
    float polyAtScale = 1.0f;
    int32_t legato = 0;

    // Targets are what the setters store; the current values follow them only while the output is
    // in use.
    float pbTarget = 0.0f, pbCurrent = 0.0f;
    float mwCurrent = 0.0f, mwTarget = 0.0f;
    float exprCurrent = 0.0f, exprTarget = 0.0f;
    float breathCurrent = 0.0f, breathTarget = 0.0f;
    float atTarget = 0.0f, atCurrent = 0.0f;
    float pbCoefSlow = 0.0f, pbCoefFast = 0.0f, ctlCoef = 0.0f;
    float mwScale = 1.0f;
    float velocityScale = 1.0f;

    // Output change per octave: 0.25 turns a note 12 semitones above the centre into 0.25.
    // keySlopeHigh takes over from the centre upwards where keyTwoSlope is set.
    double keySlopeLow[4] { 0.25, 0.25, 0.25, 0.25 };
    int32_t keyCentre[4] { 60, 60, 60, 60 };
    int32_t keyTwoSlope[4] {};
    double keySlopeHigh[4] { 0.25, 0.25, 0.25, 0.25 };
    // Chosen per output and voice: nonzero tracks the gliding pitch, 0 tracks the note the glide
    // is heading for.
    int32_t keyUseGlide[4][maxVoices] {};
    int32_t keyGlideEnabled = 1;

    // Global outputs.
    GlobalRecord modWheel, modWheelBipolar, pitchBend, expression, breath, sustain, channelAftertouch;
    GlobalRecord noteOnStrobe, lastKey, lastVelocity, keysDown, stepLevel;

    // Per-voice outputs.
    float polyAtTarget[maxVoices] {};
    float polyAtCurrent[maxVoices] {};
    OutputPort voicePolyAt[maxVoices];
    OutputPort voiceTrigger[maxVoices];
    OutputPort voiceGate[maxVoices];
    OutputPort voiceKey[4][maxVoices];
    OutputPort voiceVelocityOut[maxVoices];
    // Counted per voice, so only voices whose aftertouch is read pay for the smoothing.
    int32_t polyAtUses[maxVoices] {};
    int32_t polyAtWritten[maxVoices] {};

    // Arpeggiator.
    int32_t clockRunning = 1;
    int32_t arpRequested = 0;
    int32_t arpActive = 0;
    // Length of one block in ms, and so the time resolution of the arpeggiator clock. It follows
    // from blockSize and the sample rate and must be renewed when either changes.
    double blockMs = 1.0;
    double clockAcc = 0.0;
    double firstStepMs = 1.0;
    double secondStepMs = 1.0;
    // 0 waits for firstStepMs, any other value for secondStepMs. The two alternate, which is how
    // swing arises.
    int32_t clockPhase = 0;
    int32_t octave = 0;
    int32_t octaveRange = 1;
    // Tells advanceArpNote to begin the order afresh; it is cleared there once a note has been
    // chosen.
    int32_t restart = 1;
    // The note as played, octave shift included, because noteOff has to name the same number. -1
    // means none.
    int32_t arpNoteSounding = -1;
    // Blocks left before the sounding note is released. It is reloaded from gateBlocks with each
    // new note.
    int32_t gateCountdown = 0;
    int32_t gateBlocks = 0;
    float gateMs = 100.0f;
    int32_t arpMode = 0;
    int32_t timingBusy = 0;
    int32_t syncRestart = 0;
    // Position in the note list. It moves separately from stepIndex, so 8 step levels over 3 held
    // notes shift against each other from round to round.
    int32_t arpIndex = 0;
    int32_t descending = 0;
    int32_t listChanged = 0;
    // The arpeggiator's own copy of the held list. It is refreshed only at the start of a block,
    // so key changes cannot disturb a step that is being played.
    int32_t arpNote[noteCount] {}, arpVelocity[noteCount] {}, arpChannel[noteCount] {};
    int32_t arpCount = 0;
    float stepLevels[maxArpSteps] {};
    int32_t lastStep = -1;
    int32_t patternOn = 0;
    int32_t stepIndex = 0;
    int32_t displayStep = 0;
    std::atomic<int32_t> publishedStep { 0 };
    int32_t levelWritten = 0;
    int32_t prepared = 0;
};
