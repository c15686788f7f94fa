#include "engine/voice/VoiceEngine.h"
#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SynthEngineImpl.h"
#include "helpers/AllocationCounter.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;

    struct Midi
    {
        uint8_t bytes[3];
        int32_t offset;
    };

    Midi noteOn (int note, int velocity = 100, int offset = 0, int channel = 0)
    {
        return { { (uint8_t) (0x90 | channel), (uint8_t) note, (uint8_t) velocity }, offset };
    }

    Midi noteOff (int note, int offset = 0) { return { { 0x80, (uint8_t) note, 0 }, offset }; }
    Midi controller (int number, int value, int offset = 0) { return { { 0xB0, (uint8_t) number, (uint8_t) value }, offset }; }

    // A prepared engine at 48 kHz whose random sequences start where those
    // of every other engine made this way start, so two of them render alike.
    std::unique_ptr<VoiceEngine> makeEngine (double sampleRate = rate)
    {
        EngineRandom::resetForTesting();
        auto engine = std::make_unique<VoiceEngine>();
        engine->prepare (44100.0);
        engine->setSampleRate (sampleRate);
        return engine;
    }

    // Until the parameter dispatch sends them, the oscillators have no wave
    // and no base pitch: give every one a sawtooth at the engine's base
    // frequency, as the default patch's parameters would.
    void voiceOscillators (VoiceEngine& engine)
    {
        for (int v = 0; v < 16; ++v)
            for (int osc = 0; osc < 3; ++osc)
            {
                engine.getOscillator (osc, v).setWave (0.0f);
                engine.getOscillator (osc, v).baseFrequency = 261.62f;
            }
    }

    void silenceNoise (VoiceEngine& engine) { engine.getSynth().setNoiseParams (0, 18000.0, 0.7, 10.0, 0.7, -200.0, 0.0); }

    GlobalPart& globalPart (VoiceEngine& engine) { return engine.getSynth().getImpl().getGlobalPart(); }
    bool isHeld (VoiceEngine& engine, int note) { return globalPart (engine).getNoteStamp (note) >= 0; }

    // Renders a stream in host blocks of blockSize, handing each event to the
    // block that holds its absolute position.
    std::vector<double> render (VoiceEngine& engine, const std::vector<Midi>& events, int total, int blockSize,
                                std::vector<double>* right = nullptr, bool stereo = true)
    {
        std::vector<double> left ((size_t) total);
        std::vector<double> r ((size_t) total);

        for (int start = 0; start < total; start += blockSize)
        {
            const int n = std::min (blockSize, total - start);
            for (const auto& e : events)
                if (e.offset >= start && e.offset < start + n)
                    engine.handleMidiMessage (e.bytes, e.offset - start);
            engine.renderBlock (left.data() + start, stereo ? r.data() + start : nullptr, false, n);
        }

        if (right != nullptr)
            *right = r;
        return left;
    }

    void send (VoiceEngine& engine, const Midi& m) { engine.handleMidiMessage (m.bytes, m.offset); }

    void renderSamples (VoiceEngine& engine, int n, bool isPlaying = false)
    {
        std::vector<double> l ((size_t) n), r ((size_t) n);
        engine.renderBlock (l.data(), r.data(), isPlaying, n);
    }

    int firstNonZero (const std::vector<double>& x)
    {
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] != 0.0)
                return (int) i;
        return -1;
    }

    int heldCount (VoiceEngine& engine)
    {
        int held = 0;
        for (int n = 0; n < 128; ++n)
            held += isHeld (engine, n) ? 1 : 0;
        return held;
    }
}

//==============================================================================
// Controllers reach the block engine at once, whatever their offset and channel.
TEST (VoiceEngineIntake, ControllersReachTheBlockEngine)
{
    juce::ScopedNoDenormals noDenormals;

    struct Case
    {
        uint8_t bytes[3];
        int source;       // engine source that carries the value
        float expected;
    };
    const Case cases[] = {
        { { 0xB5, 1, 127 }, 15, 1.0f },                          // mod wheel
        { { 0xB5, 11, 64 }, 16, 64.0f / 127.0f },                // expression
        { { 0xB5, 2, 32 }, 30, 32.0f / 127.0f },                 // breath
        { { 0xD5, 100, 0 }, 14, 100.0f / 127.0f },               // channel pressure
        { { 0xA5, 60, 127 }, 14, 1.0f },                         // poly pressure also moves channel pressure
        { { 0xE5, 0x00, 0x40 }, 17, 0.0f },                      // bend centre
        { { 0xE5, 0x7F, 0x7F }, 17, 1.0f - 2.0f / 16384.0f },    // bend top
        { { 0xE5, 0x00, 0x00 }, 17, -1.0f },                     // bend bottom
    };

    for (const auto& c : cases)
    {
        auto engine = makeEngine();
        const PortRecord* out = engine->getSynth().getOutput (c.source, 0);
        ASSERT_NE (out, nullptr);

        engine->handleMidiMessage (c.bytes, 400);
        renderSamples (*engine, 48000);
        EXPECT_FLOAT_EQ (out->buffer[0], c.expected) << std::hex << (int) c.bytes[0] << " " << (int) c.bytes[1];
        EXPECT_EQ (engine->getEventCount(), 0);
    }
}

TEST (VoiceEngineIntake, NotesPedalAndAllNotesOff)
{
    auto engine = makeEngine();

    send (*engine, noteOn (60));
    send (*engine, noteOn (64));
    renderSamples (*engine, 100);
    EXPECT_TRUE (isHeld (*engine, 60));
    EXPECT_TRUE (isHeld (*engine, 64));

    // A note-on with velocity 0 is a note-off.
    send (*engine, noteOn (64, 0));
    renderSamples (*engine, 100);
    EXPECT_TRUE (isHeld (*engine, 60));
    EXPECT_FALSE (isHeld (*engine, 64));

    // The pedal is down from 64 on.
    send (*engine, controller (64, 64));
    renderSamples (*engine, 100);
    EXPECT_EQ (engine->getSustainOn(), 1);
    EXPECT_EQ (globalPart (*engine).getSustainActive(), 1);
    send (*engine, controller (64, 63));
    renderSamples (*engine, 100);
    EXPECT_EQ (engine->getSustainOn(), 0);
    EXPECT_EQ (globalPart (*engine).getSustainActive(), 0);

    // A release and a pedal press at one offset keep their order: the
    // released note is not caught by the pedal, the one still held is.
    send (*engine, noteOn (62));
    renderSamples (*engine, 100);
    send (*engine, noteOff (60));
    send (*engine, controller (64, 127));
    send (*engine, noteOff (62));
    renderSamples (*engine, 100);
    EXPECT_EQ (globalPart (*engine).getSustainCount(), 1);
    send (*engine, controller (64, 0));
    renderSamples (*engine, 100);
    EXPECT_EQ (heldCount (*engine), 0);

    // Every one of controllers 123 to 127 releases all notes; others do not.
    for (int number : { 123, 124, 125, 126, 127, 120, 7 })
    {
        send (*engine, noteOn (60));
        send (*engine, noteOn (67));
        renderSamples (*engine, 100);
        ASSERT_EQ (heldCount (*engine), 2);

        send (*engine, controller (number, 0));
        renderSamples (*engine, 100);
        EXPECT_EQ (heldCount (*engine), number >= 123 ? 0 : 2) << "controller " << number;

        send (*engine, controller (123, 0));
        renderSamples (*engine, 100);
    }

    // Clock and system messages do nothing.
    for (const uint8_t status : { uint8_t { 0xF8 }, uint8_t { 0xF0 }, uint8_t { 0xFE }, uint8_t { 0x40 } })
    {
        const uint8_t bytes[3] = { status, 60, 100 };
        engine->handleMidiMessage (bytes, 0);
    }
    EXPECT_EQ (engine->getEventCount(), 0);
}

// The gate travels beside the note, so the low notes are ordinary notes: the
// release of note 1 releases note 1 only (it used to read as "all notes").
TEST (VoiceEngineIntake, ReleasingNoteOneReleasesOnlyNoteOne)
{
    auto engine = makeEngine();
    globalPart (*engine).setKeyRange (0, 0, 127, -1);

    for (int note : { 60, 64, 1, 0 })
        send (*engine, noteOn (note));
    renderSamples (*engine, 100);
    for (int note : { 60, 64, 1, 0 })
        EXPECT_TRUE (isHeld (*engine, note)) << note;

    send (*engine, noteOff (1));
    renderSamples (*engine, 100);
    EXPECT_FALSE (isHeld (*engine, 1));
    EXPECT_TRUE (isHeld (*engine, 0));
    EXPECT_TRUE (isHeld (*engine, 60));
    EXPECT_TRUE (isHeld (*engine, 64));
}

TEST (VoiceEngineIntake, OutputLevelTakesOverAtTheNextNoteOnAndGlides)
{
    auto engine = makeEngine();
    engine->pendingOutputLevel = 0.5;
    renderSamples (*engine, 4800);
    EXPECT_EQ (engine->getOutputLevel(), 1.0);
    EXPECT_EQ (engine->getGain(), 1.0f);

    // Even a note-on of velocity 0 takes it over.
    send (*engine, noteOn (60, 0));
    EXPECT_EQ (engine->getOutputLevel(), 0.5);

    // 70 ms later the gain has covered 1 - 1/e of the way.
    renderSamples (*engine, 3360);
    EXPECT_NEAR (engine->getGain(), 0.5 + 0.5 * std::exp (-1.0), 1.0e-3);
    renderSamples (*engine, 48000);
    EXPECT_NEAR (engine->getGain(), 0.5, 5.0e-4) << "single precision settles within a few ulps / coefficient";
}

// A full list drops further events, but keeps the releases among them:
// an overfull block never leaves a note hanging.
TEST (VoiceEngineIntake, AnOverfullBlockLosesNoRelease)
{
    auto engine = makeEngine();
    for (int note = 20; note < 120; ++note)
        send (*engine, noteOn (note, 100, 0));
    for (int note = 20; note < 120; ++note)
        send (*engine, noteOff (note, 10));
    send (*engine, controller (64, 127, 20));
    EXPECT_EQ (engine->getEventCount(), VoiceEngine::maxEventsPerBlock);

    renderSamples (*engine, 512);
    EXPECT_EQ (heldCount (*engine), 0);
    EXPECT_EQ (engine->getSustainOn(), 1);

    // The pedal's last state among the lost events wins.
    for (int i = 0; i < 130; ++i)
        send (*engine, controller (64, i % 2 == 0 ? 0 : 127));
    send (*engine, controller (64, 0));
    renderSamples (*engine, 512);
    EXPECT_EQ (engine->getSustainOn(), 0);
}

//==============================================================================
// The ring never overwrites unread notes: a full ring goes to the block
// engine at once.
TEST (VoiceEngineNoteRing, ABurstLargerThanTheRingLosesNothing)
{
    auto engine = makeEngine();

    // 120 entries in one segment, between two drains.
    for (int note = 30; note < 90; ++note)
        send (*engine, noteOn (note));
    for (int note = 30; note < 90; ++note)
        send (*engine, noteOff (note));
    renderSamples (*engine, 44);
    EXPECT_EQ (heldCount (*engine), 0);
    EXPECT_EQ (engine->getPendingNotes(), 0);

    // Many tiny blocks served from samples already rendered push entries
    // for a long time before the next internal block drains them.
    std::vector<double> l (1), r (1);
    renderSamples (*engine, 1);   // leaves 43 samples waiting
    for (int block = 0; block < 40; ++block)
    {
        send (*engine, noteOn (40 + block));
        send (*engine, noteOn (100));
        send (*engine, noteOff (100));
        engine->renderBlock (l.data(), r.data(), false, 1);
    }
    EXPECT_EQ (engine->getBufferedSamples(), 3) << "no internal block ran meanwhile";
    renderSamples (*engine, 44);
    EXPECT_EQ (heldCount (*engine), 40);
    EXPECT_FALSE (isHeld (*engine, 100));
}

//==============================================================================
// 512 = 11 x 44 + 28: twelve internal blocks, 16 samples left waiting.
TEST (VoiceEngineSegments, HostBlocksCarryOverIntoInternalBlocks)
{
    auto engine = makeEngine();
    renderSamples (*engine, 512);
    EXPECT_EQ (engine->getBufferedSamples(), 16);

    // Two 32-sample blocks share one internal block: the second takes the
    // 12 waiting samples and 20 of a new one.
    auto other = makeEngine();
    renderSamples (*other, 32);
    EXPECT_EQ (other->getBufferedSamples(), 12);
    renderSamples (*other, 32);
    EXPECT_EQ (other->getBufferedSamples(), 24);
}

// An event takes effect at the first segment that starts at or after its
// offset; the last segment of a block takes every event left.
TEST (VoiceEngineSegments, EventsActAtTheNextSegmentStart)
{
    auto renderWithNoteAt = [] (int offset)
    {
        auto engine = makeEngine();
        return render (*engine, { noteOn (60, 100, offset) }, 2048, 512);
    };

    const auto at0 = renderWithNoteAt (0);
    const auto at100 = renderWithNoteAt (100);
    const auto at441 = renderWithNoteAt (441);

    EXPECT_EQ (at100, renderWithNoteAt (132));
    EXPECT_NE (at100, renderWithNoteAt (88));
    EXPECT_EQ (at441, renderWithNoteAt (484));
    EXPECT_EQ (at441, renderWithNoteAt (511));
    EXPECT_NE (at441, renderWithNoteAt (440));

    // Relative to a note at the block start the sound starts 132 and 484
    // samples later.
    ASSERT_GE (firstNonZero (at0), 0);
    EXPECT_EQ (firstNonZero (at100) - firstNonZero (at0), 132);
    EXPECT_EQ (firstNonZero (at441) - firstNonZero (at0), 484);
}

TEST (VoiceEngineSegments, OutputDoesNotDependOnTheHostBlockSize)
{
    // Events on points every block size shares (5632 = 11 x 512 = 128 x 44).
    const std::vector<Midi> events = {
        noteOn (60, 100, 0), noteOn (67, 80, 5632), controller (64, 127, 5632),
        noteOff (60, 11264), noteOff (67, 11264), controller (64, 0, 16896), noteOn (72, 127, 16896),
    };
    constexpr int total = 5632 * 4;

    std::vector<double> referenceRight;
    auto engine = makeEngine();
    voiceOscillators (*engine);
    const auto reference = render (*engine, events, total, 44, &referenceRight);
    ASSERT_GT (vimbo::test::rms (reference), 0.01);

    for (int blockSize : { 1, 32, 64, 128, 512 })
    {
        std::vector<double> right;
        auto e = makeEngine();
        voiceOscillators (*e);
        EXPECT_EQ (render (*e, events, total, blockSize, &right), reference) << blockSize;
        EXPECT_EQ (right, referenceRight) << blockSize;
    }
}

TEST (VoiceEngineSegments, MonoRendersTheLeftMix)
{
    const std::vector<Midi> events = { noteOn (60), noteOn (64, 90, 3000) };

    auto stereo = makeEngine();
    const auto left = render (*stereo, events, 9600, 256);

    auto mono = makeEngine();
    EXPECT_EQ (render (*mono, events, 9600, 256, nullptr, false), left);
}

TEST (VoiceEngineSegments, TransportStopReleasesAllNotesOnce)
{
    auto engine = makeEngine();
    send (*engine, noteOn (60));
    renderSamples (*engine, 256, true);
    renderSamples (*engine, 256, true);
    EXPECT_TRUE (isHeld (*engine, 60));

    renderSamples (*engine, 256, false);
    renderSamples (*engine, 256, false);
    EXPECT_FALSE (isHeld (*engine, 60));

    // A note played while stopped stays held through further stopped blocks.
    send (*engine, noteOn (62));
    for (int i = 0; i < 4; ++i)
        renderSamples (*engine, 256, false);
    EXPECT_TRUE (isHeld (*engine, 62));
}

//==============================================================================
namespace
{
    // The live connections of a list, as (source id, amount).
    std::vector<std::pair<uint32_t, float>> connections (const ModInput& input)
    {
        std::vector<std::pair<uint32_t, float>> list;
        for (int i = 0; i < input.count; ++i)
            list.emplace_back (input.slots[i].sourceId, input.slots[i].amount);
        return list;
    }

    bool listensTo (const ModInput* input, const PortRecord* record)
    {
        for (int i = 0; input != nullptr && i < input->count; ++i)
            if (input->slots[i].source == record)
                return true;
        return false;
    }
}

// Before any parameter arrives every voice plays VCO1, VCO2 and VCO3 through
// VCF1 into the output stage, with keyboard and pitch bend on the three
// oscillators and envelope and key tracking on both cutoffs; VCF2 is idle.
TEST (VoiceEnginePatch, PrepareBuildsTheFixedPatchOnEveryVoice)
{
    auto engine = makeEngine();
    auto& impl = engine->getSynth().getImpl();
    using Pairs = std::vector<std::pair<uint32_t, float>>;

    for (int v = 0; v < 16; ++v)
    {
        auto& vcf1 = engine->getFilter (0, v);
        auto& vcf2 = engine->getFilter (1, v);
        EXPECT_EQ (connections (vcf1.audioIn), (Pairs { { 19, 1.0f }, { 21, 1.0f }, { 20, 1.0f } })) << v;
        EXPECT_EQ (connections (vcf1.cutoffIn), (Pairs { { 28, 96.0f }, { 27, 48.0f } })) << v;
        EXPECT_EQ (connections (vcf2.cutoffIn), (Pairs { { 29, 96.0f }, { 27, 48.0f } })) << v;
        EXPECT_TRUE (vcf2.audioIn.isEmpty()) << v;

        for (int osc = 0; osc < 3; ++osc)
            EXPECT_EQ (connections (engine->getOscillator (osc, v).pitchInput), (Pairs { { 12, 48.0f }, { 17, 12.0f } }))
                << v << " " << osc;

        // VCF1 into both output mixes, VCF2 into neither.
        for (int input : { 132, 139 })
            EXPECT_TRUE (listensTo (impl.findInput (input, v), &vcf1.getOutput())) << v << " " << input;
        for (int input : { 134, 141 })
            EXPECT_FALSE (listensTo (impl.findInput (input, v), &vcf2.getOutput())) << v << " " << input;

        // The oscillators feed their level and FM paths.
        EXPECT_TRUE (listensTo (impl.findInput (96, v), &engine->getOscillator (0, v).getMainOutput())) << v;
        EXPECT_TRUE (listensTo (impl.findInput (99, v), &engine->getOscillator (2, v).getMainOutput())) << v;
        EXPECT_TRUE (listensTo (impl.findInput (81, v), &engine->getOscillator (1, v).getMainOutput())) << v;
        EXPECT_TRUE (listensTo (impl.findInput (87, v), &engine->getOscillator (1, v).getMainOutput())) << v;
    }
}

// Through the whole patch a held A4 sounds at 440 Hz and a full bend up
// raises it by just under 12 semitones; VCF2 stays silent.
TEST (VoiceEnginePatch, KeyboardAndBendReachThePitchThroughTheWholeVoice)
{
    juce::ScopedNoDenormals noDenormals;

    auto pitchOf = [] (std::vector<Midi> events)
    {
        auto engine = makeEngine();
        voiceOscillators (*engine);
        silenceNoise (*engine);
        const auto out = render (*engine, events, 96000, 512);
        for (int v = 0; v < 16; ++v)
            for (int i = 0; i < 44; ++i)
                EXPECT_EQ (engine->getFilter (1, v).getOutputBuffer()[i], 0.0f);

        const std::vector<double> tail (out.begin() + 48000, out.end());
        const auto spectrum = vimbo::test::powerSpectrum (tail, rate, 32768);
        size_t loudest = 1;
        for (size_t k = 2; k < spectrum.power.size(); ++k)
            if (spectrum.power[k] > spectrum.power[loudest])
                loudest = k;
        return std::make_pair ((double) loudest * spectrum.binHz, vimbo::test::rms (tail));
    };

    const auto [a4, level] = pitchOf ({ noteOn (69) });
    EXPECT_NEAR (a4, 440.0, 1.5);
    EXPECT_GT (level, 0.1);

    const auto [bent, _] = pitchOf ({ noteOn (69), { { 0xE0, 0x7F, 0x7F }, 0 } });
    EXPECT_NEAR (bent, 440.0 * std::pow (2.0, (1.0 - 2.0 / 16384.0)), 1.5);
}

// The master-tune target lands in all three pitch lists under its own key,
// so its amount and its removal reach it and a VCO1-tune route from the same
// source stays apart.
TEST (VoiceEnginePatch, MasterTuneRoutesKeepTheirOwnKey)
{
    auto engine = makeEngine();
    constexpr int lfo1 = 25, matrixExtra = 7 * 171;
    const auto* record = engine->getSourceRecord (lfo1, 3);
    ASSERT_NE (record, nullptr);

    engine->connectRoute (8, lfo1, matrixExtra, record, 3, 2);
    engine->setRouteAmount (8, lfo1, matrixExtra, 12.0f, 3);
    engine->connectRoute (61, lfo1, matrixExtra, record, 3, 2);
    engine->setRouteAmount (61, lfo1, matrixExtra, 48.0f, 3);

    using Pairs = std::vector<std::pair<uint32_t, float>>;
    const uint32_t key = lfo1 + matrixExtra, masterKey = key + 171;
    EXPECT_EQ (connections (engine->getOscillator (0, 3).pitchInput),
               (Pairs { { 12, 48.0f }, { 17, 12.0f }, { key, 12.0f }, { masterKey, 48.0f } }));
    for (int osc : { 1, 2 })
        EXPECT_EQ (connections (engine->getOscillator (osc, 3).pitchInput),
                   (Pairs { { 12, 48.0f }, { 17, 12.0f }, { masterKey, 48.0f } })) << osc;
    EXPECT_EQ (connections (engine->getOscillator (1, 2).pitchInput), (Pairs { { 12, 48.0f }, { 17, 12.0f } }))
        << "other voices untouched";

    engine->disconnectRoute (61, lfo1, matrixExtra, 3);
    EXPECT_EQ (connections (engine->getOscillator (0, 3).pitchInput), (Pairs { { 12, 48.0f }, { 17, 12.0f }, { key, 12.0f } }));
    for (int osc : { 1, 2 })
        EXPECT_EQ (connections (engine->getOscillator (osc, 3).pitchInput), (Pairs { { 12, 48.0f }, { 17, 12.0f } })) << osc;
}

TEST (VoiceEnginePatch, IdleVoicesSwitchTheirOscillatorsAndFiltersOff)
{
    auto engine = makeEngine();
    // Voices whose five objects run; each voice runs all five or none.
    auto runningVoices = [&]
    {
        int running = 0;
        for (int v = 0; v < 16; ++v)
        {
            int active = 0;
            for (int osc = 0; osc < 3; ++osc)
                active += engine->getOscillator (osc, v).isActive() ? 1 : 0;
            for (int f = 0; f < 2; ++f)
                active += engine->getFilter (f, v).isActive() ? 1 : 0;

            const bool sounding = engine->getSynth().isVoiceSounding (v) != 0;
            EXPECT_EQ (active, sounding ? 5 : 0) << "voice " << v;
            running += active == 5 ? 1 : 0;
        }
        return running;
    };

    renderSamples (*engine, 512);
    EXPECT_EQ (runningVoices(), 0) << "voice 0 is no exception";

    for (int note : { 60, 64, 67, 72 })
        send (*engine, noteOn (note));
    renderSamples (*engine, 512);
    EXPECT_GE (runningVoices(), 4);

    send (*engine, controller (123, 0));
    renderSamples (*engine, 10 * 48000);
    EXPECT_EQ (runningVoices(), 0);
}

TEST (VoiceEnginePatch, Vco2RetriggerRestartsEveryVco2AtEachNoteOn)
{
    auto engine = makeEngine();
    for (int retrigger : { 0, 1 })
    {
        engine->vco2Retrigger = (uint8_t) retrigger;
        for (int velocity : { 100, 0 })
        {
            send (*engine, noteOn (60, velocity));
            for (int v = 0; v < 16; ++v)
            {
                EXPECT_EQ (engine->getOscillator (1, v).retriggerMark, retrigger) << v;
                EXPECT_EQ (engine->getOscillator (0, v).retriggerMark, 0) << v;
            }
            renderSamples (*engine, 512);
            // Taken by the next block of every running voice (an idle one
            // starts from its reset state anyway).
            int running = 0;
            for (int v = 0; v < 16; ++v)
            {
                if (engine->getOscillator (1, v).isActive())
                {
                    ++running;
                    EXPECT_EQ (engine->getOscillator (1, v).retriggerMark, 0) << "taken by the next block, voice " << v;
                }
            }
            if (velocity > 0)
            {
                EXPECT_GT (running, 0);
            }
        }
    }
}

//==============================================================================
namespace
{
    // Gain of the DC blocker at frequency hz, from its transfer function
    // H(z) = c (1 - 1/z) / (1 - c/z).
    double dcBlockerGain (double c, double hz, double sampleRate)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz / sampleRate;
        const std::complex<double> zInv = std::polar (1.0, -w);
        return std::abs (c * (1.0 - zInv) / (1.0 - c * zInv));
    }

    double dcBlockerCorner (double c, double sampleRate)
    {
        double lo = 0.1, hi = 100.0;
        for (int i = 0; i < 60; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (dcBlockerGain (c, mid, sampleRate) < std::sqrt (0.5) ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    }
}

TEST (VoiceEngineOutput, DcBlockerCornerAndLevelSmoothingKeepTheirTimesAtEveryRate)
{
    for (double sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        auto engine = makeEngine (sampleRate);
        const double c = engine->getDcCoefficient();
        EXPECT_NEAR (dcBlockerCorner (c, sampleRate), 11.7, 0.1) << sampleRate;

        // The same corner measured on the blocker itself.
        const auto input = vimbo::test::sine (11.7, sampleRate, (size_t) (4.0 * sampleRate));
        auto output = input;
        double state = 0.0;
        VoiceEngine::blockDc (output.data(), (int32_t) output.size(), state, c, 1.0 - c);
        EXPECT_NEAR (vimbo::test::toDb (vimbo::test::amplitudeAt (output, (size_t) sampleRate, 11.7, sampleRate)),
                     -3.0, 0.1) << sampleRate;

        const double samplesFor70ms = 0.07 * sampleRate;
        EXPECT_NEAR (engine->getGainCoefficient(), 1.0 - std::exp (-1.0 / samplesFor70ms), 1.0e-7) << sampleRate;
    }
}

TEST (VoiceEngineOutput, DcBlockerRemovesAConstantAndNeverLatchesABadValue)
{
    const double c = VoiceEngine::dcCoefficientFor (48000.0);
    std::vector<double> x (48000, 0.25);
    double state = 0.0;
    VoiceEngine::blockDc (x.data(), (int32_t) x.size(), state, c, 1.0 - c);
    EXPECT_EQ (x.front(), 0.25 * c);
    EXPECT_LT (std::abs (x.back()), 1.0e-9);

    std::vector<double> bad (44, 0.1);
    bad[10] = std::numeric_limits<double>::quiet_NaN();
    VoiceEngine::blockDc (bad.data(), 44, state, c, 1.0 - c);
    EXPECT_TRUE (std::isfinite (state));
    EXPECT_TRUE (vimbo::test::allFinite (bad));

    std::vector<double> next (44, 0.1);
    VoiceEngine::blockDc (next.data(), 44, state, c, 1.0 - c);
    EXPECT_TRUE (vimbo::test::allFinite (next));
    EXPECT_NEAR (next[0], 0.1 * c, 1.0e-12);
}

// A voice that turns non-finite gives silence, not NaN, and the engine plays
// again from the next note.
TEST (VoiceEngineOutput, NonFiniteVoicesDoNotLatch)
{
    juce::ScopedNoDenormals noDenormals;
    auto engine = makeEngine();
    send (*engine, noteOn (60));
    renderSamples (*engine, 4800);

    engine->getSynth().setFilterControlValue (2, std::numeric_limits<double>::quiet_NaN());
    std::vector<double> r;
    const auto during = render (*engine, {}, 4800, 480, &r);
    EXPECT_TRUE (vimbo::test::allFinite (during));
    EXPECT_TRUE (vimbo::test::allFinite (r));
    EXPECT_FALSE (isHeld (*engine, 60));

    engine->getSynth().setFilterControlValue (2, 0.0);
    const auto after = render (*engine, { noteOn (62) }, 9600, 480, &r);
    EXPECT_TRUE (vimbo::test::allFinite (after));
    EXPECT_GT (vimbo::test::rms (after.data() + 4800, 4800), 0.01);
}

//==============================================================================
// Panic silences every note and restarts every voice at once; what was
// already rendered into the internal block still plays out, and events handed
// in afterwards still take effect. (Panic from another thread reaches the
// engine through the processor.)
TEST (VoiceEngineReset, SilencesEveryNoteButNotWhatWasRendered)
{
    auto engine = makeEngine();
    send (*engine, noteOn (60));
    send (*engine, noteOn (64));
    renderSamples (*engine, 110 * 44 - 24);   // leaves 24 samples waiting
    ASSERT_EQ (engine->getBufferedSamples(), 24);
    ASSERT_TRUE (isHeld (*engine, 60));

    engine->reset();
    EXPECT_EQ (heldCount (*engine), 0);

    std::vector<double> r;
    const auto out = render (*engine, {}, 480, 480, &r);
    EXPECT_EQ (heldCount (*engine), 0);

    EXPECT_GT (vimbo::test::peakAbs (out.data(), 24), 0.01);
    EXPECT_LT (vimbo::test::peakAbs (out.data() + 24, out.size() - 24), 1.0e-3) << "only the DC blocker's tail";

    engine->reset();
    send (*engine, noteOn (67));
    renderSamples (*engine, 100);
    EXPECT_TRUE (isHeld (*engine, 67));
}

//==============================================================================
// A skipped (bypassed) block consumes its events; the first one silences
// what sounds, so nothing hangs and no backlog fires afterwards.
TEST (VoiceEngineSkip, SkippedBlocksConsumeTheirEventsAndReleaseHeldNotes)
{
    auto engine = makeEngine();
    send (*engine, noteOn (60));
    renderSamples (*engine, 4800);
    ASSERT_TRUE (isHeld (*engine, 60));

    send (*engine, noteOff (60));
    send (*engine, noteOn (72));
    send (*engine, controller (64, 127));
    engine->skipBlock (false);
    EXPECT_EQ (engine->getEventCount(), 0);
    EXPECT_EQ (heldCount (*engine), 0);
    EXPECT_EQ (engine->getSustainOn(), 1) << "the pedal keeps its state";

    for (int i = 0; i < 50; ++i)
    {
        send (*engine, noteOn (50 + i % 20));
        engine->skipBlock (false);
    }
    EXPECT_EQ (engine->getEventCount(), 0);

    const auto after = render (*engine, {}, 4800, 480);
    EXPECT_EQ (heldCount (*engine), 0);
    EXPECT_EQ (vimbo::test::peakAbs (after), 0.0);

    const auto next = render (*engine, { noteOn (64) }, 4800, 480);
    EXPECT_GT (vimbo::test::rms (next), 0.01);
}

//==============================================================================
TEST (VoiceEngineRealTime, RenderingAndRateChangesDoNotAllocate)
{
    juce::ScopedNoDenormals noDenormals;
    auto engine = makeEngine();
    engine->setSampleRate (4 * 48000.0);   // the processor's largest rate comes first

    std::vector<double> l (4 * 512), r (4 * 512);
    size_t allocations = 0;
    {
        vimbo::test::ScopedAllocationCounter counter;
        engine->setSampleRate (48000.0);
        for (int block = 0; block < 100; ++block)
        {
            const auto m = block % 2 == 0 ? noteOn (40 + block % 30) : noteOff (40 + (block - 1) % 30);
            engine->handleMidiMessage (m.bytes, block % 512);
            engine->renderBlock (l.data(), r.data(), block < 50, block % 3 == 0 ? 4 * 512 : 300);
            if (block == 60)
            {
                engine->setSampleRate (96000.0);
                engine->reset();
            }
            if (block == 70)
                engine->skipBlock (false);
        }
        engine->setSampleRate (4 * 48000.0);
        engine->renderBlock (l.data(), nullptr, false, 4 * 512);
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
}
