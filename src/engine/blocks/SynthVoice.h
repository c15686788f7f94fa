/*
 * Declares a voice that owns its processing blocks as direct members and offers one interface to
 * wire, set, gate and run them. Port calls such as connect and getOutput carry integer ids, for
 * which the private resolve functions describe a target: a block kind, an instance of it and a
 * port there. Settings take a plain block index instead of an id. The gate and activity flags sit
 * beside the blocks as integers and are read back through getters. The block accessors return
 * references into the voice, which are good only while it lives.
 */
#pragma once

#include "EnvelopeBlock.h"
#include "GainBlock.h"
#include "LfoBlock.h"
#include "OscControlBlock.h"
#include "OutputMixBlock.h"
#include "VoiceBlockM10.h"
#include "VoiceBlockM11.h"
#include "VoiceBlockM3.h"
#include "VoiceBlockM5.h"
#include "VoiceBlockM6.h"
#include "VoiceBlockM9.h"

// One voice of the block engine: a fixed set of blocks joined by integer
// port ids. Input ids address a block input, output ids a block output; ids
// that name no block of the voice are ignored (outputs give null).
class SynthVoice
{
public:
    static constexpr int32_t gainBlockCount = 7;
    static constexpr int32_t maxOutputId = 168;

    // Member initialisers set up the voice's own state: the gate and activity flags start at 0,
    // the master tune at ratio 1 and offset 0.
    SynthVoice() noexcept = default;
    // Connections hold raw pointers to source records (VoiceBlockM9 keeps one in its slot), so the
    // slots of a copied voice would still point at the sources of the first.
    SynthVoice (const SynthVoice&) = delete;
    SynthVoice& operator= (const SynthVoice&) = delete;

    // Ports.
    int32_t connect (int32_t inputId, uint32_t outputId, const PortRecord* source, uint32_t sourceKind, uint32_t addFlag) noexcept;
    // The pair of inputId and outputId names the connection, as in connect and disconnect.
    void setAmount (int32_t inputId, uint32_t outputId, uint32_t offset, float amount) noexcept;
    void disconnect (int32_t inputId, uint32_t outputId) noexcept;
    PortRecord* getOutput (int32_t outputId) noexcept;
    void releaseSource (int32_t outputId) noexcept;

    // Looks at a port without counting a use (tests, display taps).
    const ModInput* findInput (int32_t inputId) const noexcept;
    const PortRecord* peekOutput (int32_t outputId) const noexcept;

    // Gate.
    void setGate (int32_t on) noexcept;
    void requestGate (int32_t on) noexcept;
    // Stores the flag and nothing more: gate and heldGate keep their values here.
    void setGateLocked (int32_t locked) noexcept { gateLocked = locked; }

    // Envelopes (eg 0..2).
    void setEnvelopeSustain (int32_t eg, float v) noexcept;
    void setEnvelopeShape (int32_t eg, int32_t attackTwoPole, int32_t decayTwoPole, int32_t releaseTwoPole, int32_t a, int32_t b,
                           double attackOvershoot, double decayUndershoot, double releaseUndershoot, double threshold) noexcept;
    void setEnvelopeRestart (int32_t eg, int32_t flag) noexcept;
    void setEnvelopeAdditive (int32_t eg, int32_t flag) noexcept;
    void setEnvelopeAttack (int32_t eg, float ms) noexcept;
    void setEnvelopeDecay (int32_t eg, float ms) noexcept;
    void setEnvelopeRelease (int32_t eg, float ms) noexcept;

    // LFOs (lfo 0..1).
    void setLfoTimes (int32_t lfo, float delayMs, float fadeMs) noexcept;
    void setLfoRate (int32_t lfo, float rate, double syncMultiplier) noexcept;
    void setLfoTempo (int32_t lfo, int32_t syncOn, float bpm) noexcept;
    void setLfoFlags (int32_t lfo, int32_t sine, int32_t tri, int32_t sawDown, int32_t sawUp, int32_t square, int32_t random) noexcept;
    void setLfoShape (int32_t lfo, float width, float value) noexcept;
    void setLfoSync (int32_t lfo, const LfoBlock::SharedState& state) noexcept;
    // Returned by value, so the caller gets its own object, of the type setLfoSync takes for
    // another LFO or voice.
    LfoBlock::SharedState getLfoSync (int32_t lfo) const noexcept;
    void processLfo (int32_t lfo) noexcept;
    void processLfos() noexcept;   // processLfo (0), then (1)
    static void processLfosOfTwo (SynthVoice& a, SynthVoice& b) noexcept;   // a's, then b's

    // Oscillator-control settings (oscillator 0 only; they reach no output).
    void setOscPitchBase (int32_t osc, float v) noexcept;
    void setOscPitchScale (int32_t osc, float v) noexcept;
    void setOscPitchMode (int32_t osc, int32_t mode) noexcept;
    void setOscWave (int32_t osc, float v, float a, float b) noexcept;
    void setOscWidth (int32_t osc, float v) noexcept;
    // A reference to an array of exactly nine floats: an array of another length or a bare pointer
    // does not compile.
    void setOscShape (int32_t osc, const float (&values)[9]) noexcept;
    void setOscOption (int32_t osc, float v, float a) noexcept;
    void setMasterTune (float ratio, float offset) noexcept;

    // Level stages.
    void setGainValue (int32_t block, float value, int32_t stage) noexcept;
    void setGainModes (int32_t block, int32_t flag, int32_t multiplicative) noexcept;
    void setMixValue (int32_t block, float value, int32_t index) noexcept;
    void setMixModes (int32_t block, int32_t flag, int32_t multiplicative) noexcept;

    // The arguments after slot follow the order of VoiceBlockM10::setFilter, which ignores its
    // third float.
    void setM10Value (int32_t slot, float cutoff, float resonance, float unused, int32_t type, float level, float option, int32_t flag) noexcept;
    void setFollowSwitch (int32_t on) noexcept { followSwitch = on; }

    // Life cycle.
    void setSampleRate (float sampleRate) noexcept;
    void allocate (float sampleRate, const SharedTable* sineTable) noexcept;
    void free() noexcept;
    void applyDrift (float amount) noexcept;
    int32_t updateState() noexcept;
    void render() noexcept;
    void reset() noexcept;

    int32_t getGate() const noexcept { return gate; }
    int32_t getActive() const noexcept { return active; }
    int32_t getWasActive() const noexcept { return wasActive; }
    int32_t getHeldGate() const noexcept { return heldGate; }
    int32_t isEnvelopeRunning() const noexcept { return envelopeRunning; }

    // Direct access to the blocks, for the engine's setters and for tests.
    GainBlock& gainBlock (int32_t k) noexcept { return gains[k]; }
    // None of these accessors checks k, and an index outside the array is undefined behaviour:
    // 0..6 for gains, 0..1 for mixes and LFOs, 0..2 for envelopes.
    OutputMixBlock& mixBlock (int32_t k) noexcept { return mixes[k]; }
    EnvelopeBlock& envelope (int32_t k) noexcept { return envelopes[k]; }
    LfoBlock& lfoBlock (int32_t k) noexcept { return lfos[k]; }
    // The const overloads let code that holds a const voice read the blocks without being able to
    // change them.
    const GainBlock& gainBlock (int32_t k) const noexcept { return gains[k]; }
    const OutputMixBlock& mixBlock (int32_t k) const noexcept { return mixes[k]; }
    const EnvelopeBlock& envelope (int32_t k) const noexcept { return envelopes[k]; }
    const LfoBlock& lfoBlock (int32_t k) const noexcept { return lfos[k]; }
    // This block and M10 are handed out read-only, so changes to them go through the voice's own
    // setters.
    const OscControlBlock& oscControl() const noexcept { return osc; }
    const VoiceBlockM10& m10() const noexcept { return blockM10; }

private:
    // The LFOs of a voice that sounds nothing smooth their outputs the cheap way.
    void markLfosQuiet() noexcept;

    // Where an input id lands: one block, one of its input ports.
    enum class BlockKind : int32_t { none, osc, gain, m3, mix, m5, m6, envelope, lfo, m9, m10, m11 };
    // Built with its defaults, a target has kind none and so names no block. The instance matters
    // for the kinds held in arrays (gain, mix, envelope, lfo); the others have a single member.
    struct InputTarget
    {
        BlockKind kind = BlockKind::none;
        int32_t instance = 0;
        int32_t port = 0;
        bool takesAmount = true;
    };
    struct OutputTarget
    {
        BlockKind kind = BlockKind::none;
        int32_t instance = 0;
        int32_t port = 0;
    };

    // Both resolvers are static and see no voice, so an id cannot lead to different places
    // depending on a voice's settings.
    static InputTarget resolveInput (int32_t inputId) noexcept;
    static OutputTarget resolveOutput (int32_t outputId) noexcept;

    void switchStages (int32_t on) noexcept;

    // In construction order.
    GainBlock gains[gainBlockCount];
    // Moving a member here changes the construction order and, in reverse, the destruction order:
    // blockM10 is destroyed first and gains last.
    VoiceBlockM3 blockM3;
    OutputMixBlock mixes[2];
    VoiceBlockM5 blockM5;
    VoiceBlockM6 blockM6;
    EnvelopeBlock envelopes[3];
    // The setOsc methods have a parameter of the same name, which hides this member: a definition
    // that keeps that name must write this->osc to reach the block.
    OscControlBlock osc;
    LfoBlock lfos[2];
    VoiceBlockM11 blockM11;
    // Its connect returns 1 when it replaced a held connection, and 0 for the first one or for a
    // port other than 0.
    VoiceBlockM9 blockM9;
    VoiceBlockM10 blockM10;

    int32_t gate = 0;
    int32_t active = 0;
    int32_t wasActive = 0;
    int32_t heldGate = 0;
    int32_t gateLocked = 0;
    int32_t envelopeRunning = 0;
    int32_t followSwitch = 0;
    float masterTuneRatio = 1.0f, masterTuneOffset = 0.0f;
};
