// The voice engine's parameter setters and modulation-matrix routes.
#include "engine/voice/VoiceEngine.h"
#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SynthEngineImpl.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr double basePitch = 261.62;
    // Added to a source's own number to form the id of a matrix connection: LFO1 is 25 + 1197 =
    // 1222. Routes with different ids can then sit side by side in one input list.
    constexpr int32_t matrixExtra = 7 * 171;

    // Matrix route indices (the processor's route tables give these).
    constexpr int32_t velo = 4, at = 5, wheel = 7, eg3 = 3, lfo1 = 14, arp = 15, lfo2 = 16, breath = 18, polyAt = 19;
    constexpr int32_t vco1Tune = 1, vco1Pwm = 2, vcf1Freq = 11, masterTune = 43;

    struct VoiceEngineSetters : ::testing::Test
    {
        void SetUp() override
        {
            // The random state is reset before the engine is built, so draws made during
            // construction repeat from test to test as well.
            EngineRandom::resetForTesting();
            engine = std::make_unique<VoiceEngine>();
            engine->prepare (44100.0);
            // The engine ends up at 48000 Hz, which is the rate that the render lengths below are
            // counted in: 4800 samples are a tenth of a second.
            engine->setSampleRate (rate);
        }

        // Finds only the first match, so a route connected twice looks normal here; count() is
        // what reveals duplicates.
        const ModSlot* slot (const ModInput& input, uint32_t id) const
        {
            for (int32_t i = 0; i < input.count; ++i)
                if (input.slots[i].sourceId == id)
                    return &input.slots[i];
            return nullptr;
        }

        int count (const ModInput& input, uint32_t id) const
        {
            int n = 0;
            for (int32_t i = 0; i < input.count; ++i)
                n += input.slots[i].sourceId == id ? 1 : 0;
            return n;
        }

        // Translates an engine target number to an input id and looks that up for one voice. A
        // missing input records a failure and yields the empty list, so the caller can go on
        // reading a count of 0. ASSERT_NE can't be used because the function returns a value.
        const ModInput& facadeInput (int32_t engineTarget, int32_t voice) const
        {
            const auto* input = engine->getSynth().getImpl().findInput (SynthEngine::targetToInputId (engineTarget), voice);
            EXPECT_NE (input, nullptr) << engineTarget;
            return input != nullptr ? *input : empty;
        }

        VoiceOscillator& osc (int32_t o, int32_t v) { return engine->getOscillator (o, v); }
        SynthVoice& voice (int32_t v) { return engine->getSynth().getImpl().getVoice (v); }

        // Sends one three-byte MIDI message; 0x90 is note on and 0xB0 is control change, both on
        // the first channel.
        void send (uint8_t status, int d1, int d2)
        {
            const uint8_t bytes[3] { status, (uint8_t) d1, (uint8_t) d2 };
            engine->handleMidiMessage (bytes, 0);
        }

        // The audio is dropped: the tests call this only to move the engine forward in time before
        // they read its state.
        void render (int samples)
        {
            std::vector<double> l ((size_t) samples), r ((size_t) samples);
            engine->renderBlock (l.data(), r.data(), false, samples);
        }

        // As a member it covers SetUp and the test body, and being declared before the engine it
        // is also destroyed after it.
        juce::ScopedNoDenormals noDenormals;
        std::unique_ptr<VoiceEngine> engine;
        ModInput empty;
    };

    // Uses the same rounded semitone ratio as the master tune test below. One semitone gives 100,
    // an octave practically 1200.
    double cents (double ratio) { return 100.0 * std::log (ratio) / std::log (1.059463094); }
}

//==============================================================================
TEST_F (VoiceEngineSetters, MatrixAmountsAreScaledByTheirTargetsFactor)
{
    // The range runs past both ends of the listed targets on purpose: any number without a special
    // factor, -1 included, must pass its amount through unchanged. These are engine target
    // numbers, not the matrix route indices above: route index 11, VCF1's cutoff, is scaled by 96
    // although target 11 here has factor 1.
    for (int32_t target = -1; target <= 62; ++target)
    {
        double factor = 1.0;
        if (target == 1 || target == 5 || target == 45 || target == 46)
            factor = 96.0;
        else if (target == 8 || target == 15 || target == 21 || target == 51 || target == 52 || target == 61)
            factor = 48.0;
        else if (target == 10 || target == 16)
            factor = 0.5;
        EXPECT_FLOAT_EQ (engine->scaleModAmount (target, 0.5f), (float) (0.5 * factor)) << target;
    }
}

TEST_F (VoiceEngineSetters, AMatrixRouteConnectsOnceAndItsAmountMovesOnlyThroughSetModRoute)
{
    const uint32_t id = 25 + matrixExtra;   // LFO1, class 2

    engine->updateModRoute (lfo1, vcf1Freq, 0.5f, 1);
    engine->updateModRoute (lfo1, vcf1Freq, 0.9f, 1);   // unchanged state: nothing, not even the amount
    for (int v = 0; v < 16; ++v)
    {
        const auto& cutoff = engine->getFilter (0, v).cutoffIn;
        ASSERT_EQ (count (cutoff, id), 1) << v;
        // 0.5 times the cutoff's factor of 96. Had the second call taken effect, this would be
        // 86.4.
        EXPECT_FLOAT_EQ (slot (cutoff, id)->amount, 48.0f);
        EXPECT_EQ (slot (cutoff, id)->sourceKind, 2u);
    }
    EXPECT_EQ (engine->isRouteApplied (lfo1, vcf1Freq), 1);

    // setModRoute changes the amount of a route that is already connected: 0.25 x 96 = 24.
    engine->setModRoute (lfo1, vcf1Freq, 0.25f);
    EXPECT_FLOAT_EQ (slot (engine->getFilter (0, 9).cutoffIn, id)->amount, 24.0f);

    // State 0 disconnects the route, and it must go from all 16 voices, not just from the sounding
    // ones.
    engine->applyModRoute (lfo1, vcf1Freq, 0.0, 0);
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ (count (engine->getFilter (0, v).cutoffIn, id), 0) << v;
    EXPECT_EQ (engine->isRouteApplied (lfo1, vcf1Freq), 0);

    engine->updateModRoute (lfo1, vco1Pwm, 0.5f, 1);
    // Pulse width has a factor of 0.5, so 0.5 becomes 0.25.
    EXPECT_FLOAT_EQ (slot (osc (0, 3).pwmInput, id)->amount, 0.25f);

    // Master tune lands in all three pitch lists, keyed one port count up.
    engine->updateModRoute (lfo1, masterTune, 1.0f, 1);
    for (int v = 0; v < 16; ++v)
        for (int o = 0; o < 3; ++o)
        {
            // The extra 171 keeps a source's master tune route apart from its direct route to the
            // same oscillator. Without it, LFO1 on both "VCO1 Tune" and "M Tune" would share one
            // id in VCO1's list.
            const auto* s = slot (osc (o, v).pitchInput, id + 171);
            ASSERT_NE (s, nullptr) << o << " " << v;
            EXPECT_FLOAT_EQ (s->amount, 48.0f);
        }

    // Indices outside the tables or without an engine number do nothing.
    const auto before = osc (0, 0).pitchInput.count;
    // Sources -1, 0 and 20 are paired with a valid target, and targets 0, 44 and -3 with a valid
    // source, so each bad index is tested alone. Both setters must ignore them.
    for (const auto& [s, t] : { std::pair { -1, 1 }, { 20, 1 }, { 0, 1 }, { lfo1, 0 }, { lfo1, 44 }, { lfo1, -3 } })
    {
        engine->updateModRoute (s, t, 1.0f, 1);
        engine->setModRoute (s, t, 1.0f);
    }
    EXPECT_EQ (osc (0, 0).pitchInput.count, before);
}

// VCO1's pitch list takes the most routes: keyboard, pitch bend, exponential
// FM, every matrix source allowed on "VCO1 Tune" and on "M Tune". All of them
// connect, and the last one connected is heard.
TEST_F (VoiceEngineSetters, EveryPitchRouteOfVco1ConnectsAndTheLastIsHeard)
{
    // One voice per note means no unison spread, so the pitch measured later is the plain note.
    engine->setPlayMode (3, 1, 1.0);
    engine->setOscillatorTune (0, 1.0);
    // Mode 0 connects exponential FM, which takes up a slot, and depth 0 keeps it from moving the
    // pitch.
    engine->setOscillatorRouting (0, 0.0);
    // An amount of 0 still connects, because the state argument decides that. These seven routes
    // and the eight below, plus keyboard, bend and FM, make 18.
    for (const int32_t source : { velo, lfo1, lfo2, at, eg3, arp, polyAt })
        engine->updateModRoute (source, vco1Tune, 0.0f, 1);
    // The wheel comes last so that it gets the final free slot, and it alone has an amount: 0.25 x
    // 48 = 12 semitones.
    for (const int32_t source : { velo, lfo1, lfo2, at, breath, eg3, arp, wheel })
        engine->updateModRoute (source, masterTune, source == wheel ? 0.25f : 0.0f, 1);

    // The list is exactly full, so one more source allowed on either tune target would need a
    // larger maxModConnections.
    ASSERT_EQ (maxModConnections, 18);
    EXPECT_EQ (osc (0, 0).pitchInput.count, 18);
    // The two fixed routes plus the eight from master tune; the FM route and the "VCO1 Tune"
    // routes belong to VCO1 alone.
    EXPECT_EQ (osc (1, 0).pitchInput.count, 10);   // keyboard, bend, master tune
    EXPECT_NE (slot (osc (0, 0).pitchInput, 15 + matrixExtra + 171), nullptr);   // the wheel's, last

    // The wheel (12 semitones at full travel) moves VCO1 an octave.
    send (0x90, 60, 100);
    render (4096);
    auto& part = engine->getSynth().getImpl().getGlobalPart();
    int v = 0;
    // Searches for the voice that took the note. Stopping at 15 keeps the index valid even if none
    // is gated.
    while (v < 15 && ! part.isVoiceGated (v))
        ++v;
    // Read before the wheel moves, so the later check is a ratio and doesn't depend on the note's
    // absolute pitch.
    const double rest = osc (0, v).frequencyHz;
    send (0xB0, 1, 127);
    render (9600);
    EXPECT_NEAR (rest, basePitch, 0.5);
    EXPECT_NEAR (osc (0, v).frequencyHz / rest, 2.0, 0.01);
}

//==============================================================================
TEST_F (VoiceEngineSetters, RangeTuneMasterTuneAndDetuneSetTheBaseFrequency)
{
    // Choice c stands for a factor of 2 to the power c - 3, so choice 3 is the untransposed range.
    const double factors[] { 0.125, 0.25, 0.5, 1.0, 2.0, 4.0 };
    for (int choice = 0; choice < 6; ++choice)
    {
        engine->setOscillatorRange (1, choice);
        EXPECT_DOUBLE_EQ (engine->getRangeFactor (1), factors[choice]);
        EXPECT_FLOAT_EQ (osc (1, 5).baseFrequency, (float) (basePitch * factors[choice])) << choice;
    }

    engine->setOscillatorRange (0, 4);
    engine->setOscillatorTune (0, 1.5);
    engine->setMasterTune (-12.0);
    // The first argument is a voice, not an oscillator: voice 7 of all three oscillators is raised
    // by 1 percent while voice 0 stays as it was.
    engine->setOscillatorParam (7, 1.01);
    const double master = std::pow (1.059463094, -12.0);
    // All the factors multiply: 1.5 x 261.62 x 2 x 0.5 is about 392.4 Hz, and voice 7 gets 1.01
    // times that. VCO3 has neither tune nor range set, so only master tune and detune act on it.
    EXPECT_FLOAT_EQ (osc (0, 0).baseFrequency, (float) (1.5 * basePitch * 2.0 * master));
    EXPECT_FLOAT_EQ (osc (0, 7).baseFrequency, (float) (1.5 * basePitch * 2.0 * master * 1.01));
    EXPECT_FLOAT_EQ (osc (2, 7).baseFrequency, (float) (basePitch * master * 1.01));

    // Choices and oscillators outside their ranges change nothing.
    engine->setOscillatorRange (0, 6);
    engine->setOscillatorRange (0, -1);
    engine->setOscillatorRange (3, 0);
    engine->setOscillatorTune (-1, 3.0);
    engine->setOscillatorParam (16, 3.0);
    EXPECT_DOUBLE_EQ (engine->getRangeFactor (0), 2.0);
    EXPECT_FLOAT_EQ (osc (0, 7).baseFrequency, (float) (1.5 * basePitch * 2.0 * master * 1.01));
}

TEST_F (VoiceEngineSetters, UnisonSpreadsEachNotesVoicesByTheDetune)
{
    // One case: the play mode, voices per note and detune amount, then the offsets expected for
    // voices 0 to 3.
    struct Row { int mode; int perNote; double amount; double cents[4]; };
    // Even voices go down and odd ones up by the same amount. In poly mode the second pair has
    // weight 0.92, so 20 cents become 18.4; at half detune 0.5^1.4 = 0.379 gives 7.58, and 0.92 of
    // that is 6.97.
    const Row rows[] {
        { 3, 2, 1.0, { -20.0, 20.0, -18.4, 18.4 } },     // poly: the group weights
        { 2, 2, 1.0, { -20.0, 20.0, -20.0, 20.0 } },     // mono: weight 1
        { 3, 2, 0.5, { -7.579, 7.579, -6.972, 6.972 } },     // 0.5^1.4 x 20
        { 3, 1, 1.0, { 0.0, 0.0, 0.0, 0.0 } },           // one voice per note: no spread
    };

    for (const auto& row : rows)
    {
        engine->setVoiceDetune (row.amount);
        engine->setPlayMode (row.mode, row.perNote, 0.5);
        for (int v = 0; v < 4; ++v)
            EXPECT_NEAR (cents (engine->getVoiceDetune (v)), row.cents[v], 0.01) << row.mode << " " << row.amount << " " << v;
        // The third argument of setPlayMode is the output level, which must be taken over along
        // with the mode.
        EXPECT_EQ (engine->pendingOutputLevel, 0.5);
    }

    // A later detune change spreads at once; a bad play mode changes nothing.
    engine->setPlayMode (3, 2, 0.7);
    // Here the detune comes after the play mode, the reverse of the loop above, so either setter
    // has to recompute the spread by itself.
    engine->setVoiceDetune (1.0);
    // Voice 15 is odd, so it goes up, and its group has weight 0.82: 16.4 cents.
    EXPECT_NEAR (cents (engine->getVoiceDetune (15)), 20.0 * 0.82, 0.01);
    // A bad mode or zero voices per note rejects the whole call, level included, so 0.7 survives
    // instead of 1.0.
    engine->setPlayMode (7, 1, 1.0);
    engine->setPlayMode (3, 0, 1.0);
    EXPECT_EQ (engine->pendingOutputLevel, 0.7);
    EXPECT_NEAR (cents (engine->getVoiceDetune (15)), 20.0 * 0.82, 0.01);
}

TEST_F (VoiceEngineSetters, Vco2KeyOffHoldsItAt220HertzAndGivesTheTuneAndKeyboardBack)
{
    const uint32_t keyboard = 12;
    engine->setOscillatorTune (1, 2.0);
    EXPECT_FLOAT_EQ (osc (1, 0).baseFrequency, (float) (2.0 * basePitch));

    engine->setVco2KeyOff (true);
    for (int v = 0; v < 16; ++v)
    {
        // The fixed 220 Hz replaces the tuned 523.24 Hz. With the keyboard route removed as well,
        // played notes no longer transpose VCO2.
        EXPECT_NEAR (osc (1, v).baseFrequency, 220.0, 0.01);
        EXPECT_EQ (slot (osc (1, v).pitchInput, keyboard), nullptr);
        EXPECT_NE (slot (osc (0, v).pitchInput, keyboard), nullptr);   // VCO1 still follows the keys
    }
    EXPECT_EQ (engine->getRouteFlags().vco2KeyTrack, 0);

    // A tune change while key-off is on replaces the ratio (and is the one restored).
    engine->setOscillatorTune (1, 1.5);
    EXPECT_FLOAT_EQ (osc (1, 0).baseFrequency, (float) (1.5 * basePitch));
    engine->setVco2KeyOff (true);   // repeating connects or disconnects nothing
    engine->setVco2KeyOff (false);
    engine->setVco2KeyOff (false);
    for (int v = 0; v < 16; ++v)
    {
        EXPECT_FLOAT_EQ (osc (1, v).baseFrequency, (float) (1.5 * basePitch));
        // Exactly one connection: the second switch-off must not add the keyboard again, which
        // would double the tracking.
        ASSERT_EQ (count (osc (1, v).pitchInput, keyboard), 1);
        EXPECT_FLOAT_EQ (slot (osc (1, v).pitchInput, keyboard)->amount, 48.0f);
    }
}

// Switching key-off off before any tune was sent has no tune to give back:
// VCO2 plays at its untuned pitch with the keyboard, never at 0 Hz.
TEST_F (VoiceEngineSetters, Vco2KeyOffWithNoTuneSavedFallsBackToTheUntunedPitch)
{
    for (const bool wasOn : { false, true })
    {
        SCOPED_TRACE (wasOn ? "on, then off" : "off only");
        // Called by hand to get a fresh engine for each pass; otherwise the second pass would
        // start with what the first one left behind.
        SetUp();
        if (wasOn)
            engine->setVco2KeyOff (true);
        engine->setVco2KeyOff (false);
        for (int v = 0; v < 16; ++v)
        {
            // With nothing saved the tune has to count as 1, since a saved value of 0 would
            // multiply the pitch down to 0 Hz.
            EXPECT_FLOAT_EQ (osc (1, v).baseFrequency, (float) basePitch);
            EXPECT_EQ (count (osc (1, v).pitchInput, 12), 1);
        }
    }
}

TEST_F (VoiceEngineSetters, ExponentialAndLinearFmExcludeEachOther)
{
    const uint32_t fmPath = 22;
    // The repeats check that a mode already set connects nothing twice, the changes check both
    // directions, and the invalid 2 at the end must leave exponential FM from the preceding 0 in
    // place.
    for (const int mode : { 0, 0, 1, 1, 0, 2 })
    {
        engine->setOscillatorRouting (mode, 0.3);
        const bool exponential = mode != 1;   // mode 2 leaves the last routing
        for (int v = 0; v < 16; ++v)
        {
            EXPECT_EQ (count (osc (0, v).pitchInput, fmPath), exponential ? 1 : 0) << mode;
            EXPECT_EQ (count (osc (0, v).linearFmInput, fmPath), exponential ? 0 : 1) << mode;
        }
        const auto& input = exponential ? osc (0, 4).pitchInput : osc (0, 4).linearFmInput;
        EXPECT_FLOAT_EQ (slot (input, fmPath)->amount, 48.0f);
        // The depth sits in a gain stage ahead of the route, so the route's own amount stays at 48
        // in both modes.
        EXPECT_FLOAT_EQ (voice (4).gainBlock (2).getStageTarget (0), 0.3f);   // the depth, in the FM path
        EXPECT_EQ (engine->getRouteFlags().fmExpConnected, exponential ? 1 : 0);
        EXPECT_EQ (engine->getRouteFlags().fmLinConnected, exponential ? 0 : 1);
    }
}

// Which of the voice's filters reach the output stage (engine targets 27/30
// for VCF1, 28/31 for VCF2), and what feeds VCF2.
TEST_F (VoiceEngineSetters, FilterRoutingKeepsEveryFedFilterAndOnlyThoseOnTheOutput)
{
    // The output-stage inputs of one filter take nothing else.
    auto outputs = [this] (int32_t filterOutput)
    {
        // Filter outputs have source ids 10 for VCF1 and 11 for VCF2. Each filter feeds two
        // output-stage inputs, so the sum is 2 when it is heard and 0 when it isn't. Voice 6
        // stands in for all voices.
        return facadeInput (filterOutput == 10 ? 27 : 28, 6).count + facadeInput (filterOutput == 10 ? 30 : 31, 6).count;
    };
    // Source 10 here means that VCF1 feeds VCF2 in series, and 19 is VCO1. VCO2 and VCO3 follow as
    // 20 and 21 in the checks below.
    auto vcf2Input = [this] (uint32_t source) { return count (engine->getFilter (1, 6).audioIn, source); };

    // Only VCO3 into VCF1, then the serial switch.
    engine->setFilterInputRouting (0, 0);
    // Switches 0, 2 and 4 put VCO1, VCO2 and VCO3 into VCF1, switch 1 puts VCO1 into VCF2, and
    // switch 6 selects series or parallel.
    engine->setFilterInputRouting (2, 0);
    EXPECT_EQ (outputs (10), 2);
    EXPECT_EQ (outputs (11), 0);
    // In series VCF1 is heard only through VCF2, so it must leave the output at the moment VCF2
    // joins it; otherwise its signal would arrive by two ways.
    engine->setFilterInputRouting (6, 1);
    EXPECT_EQ (outputs (10), 0);
    EXPECT_EQ (vcf2Input (10), 1);
    EXPECT_EQ (outputs (11), 2);

    // Nothing into VCF1 any more: it still feeds VCF2 in series.
    engine->setFilterInputRouting (4, 0);
    EXPECT_EQ (count (engine->getFilter (0, 6).audioIn, 21), 0);
    EXPECT_EQ (outputs (11), 2);

    // Parallel again, with VCO1 into VCF2 only: VCF1 has no input and leaves the output.
    engine->setFilterInputRouting (1, 1);
    engine->setFilterInputRouting (6, 0);
    // Switching to parallel a second time must neither remove anything more nor bring a route
    // back.
    engine->setFilterInputRouting (6, 0);
    EXPECT_EQ (outputs (10), 0);
    EXPECT_EQ (vcf2Input (10), 0);
    EXPECT_EQ (vcf2Input (19), 1);
    EXPECT_EQ (outputs (11), 2);

    // VCO2 back into VCF1: VCF1 returns to the output; VCO1 leaves VCF2, which then leaves it.
    engine->setFilterInputRouting (2, 1);
    // The repeated call must not connect VCO2 twice; the count of 1 below confirms it.
    engine->setFilterInputRouting (2, 1);
    engine->setFilterInputRouting (1, 0);
    EXPECT_EQ (outputs (10), 2);
    EXPECT_EQ (outputs (11), 0);
    EXPECT_EQ (count (engine->getFilter (0, 6).audioIn, 20), 1);

    // The flags are kept next to the real connections, so both have to tell the same story after
    // this chain of changes.
    const auto flags = engine->getRouteFlags();
    EXPECT_EQ (flags.vcf1ToOutput, 1);
    EXPECT_EQ (flags.vcf2ToOutput, 0);
    EXPECT_EQ (flags.vcf1ToVcf2, 0);
    EXPECT_EQ (flags.vco2ToVcf1, 1);

    // Indices outside 0..6 change nothing.
    engine->setFilterInputRouting (7, 1);
    engine->setFilterInputRouting (-1, 0);
    EXPECT_EQ (outputs (10), 2);
}

TEST_F (VoiceEngineSetters, FilterParamsReachTheFilterTheRoutesAndTheBlockEngine)
{
    // After filter, type, cutoff and resonance come key tracking 0.5, envelope depth 0.25 and pan
    // -0.5, each checked below where it ends up.
    engine->setFilterParams (1, 2, 800.0, 0.3, 0.5, 0.25, -0.5);
    for (int v = 0; v < 16; ++v)
    {
        const auto& cutoff = engine->getFilter (1, v).cutoffIn;
        EXPECT_FLOAT_EQ (slot (cutoff, 29)->amount, 96.0f);   // VCF2 envelope path
        EXPECT_FLOAT_EQ (slot (cutoff, 27)->amount, 24.0f);   // key tracking x 48
        // The depth is set as a gain stage ahead of the route, so the envelope route's own amount
        // remains 96.
        EXPECT_FLOAT_EQ (voice (v).gainBlock (4).getStageTarget (0), 0.25f);
        // The left side is (1 - pan) / 2 and the right (1 + pan) / 2, so the two sum to 1.
        EXPECT_FLOAT_EQ (voice (v).mixBlock (0).getValueTarget (1), 0.75f);   // pan -0.5: left 0.75
        EXPECT_FLOAT_EQ (voice (v).mixBlock (1).getValueTarget (1), 0.25f);
    }

    // A filter type or filter outside its range changes nothing.
    engine->setFilterParams (1, 4, 100.0, 0.0, 0.0, 0.9, 0.0);
    engine->setFilterParams (2, 0, 100.0, 0.0, 0.0, 0.9, 0.0);
    EXPECT_FLOAT_EQ (voice (0).gainBlock (4).getStageTarget (0), 0.25f);
    EXPECT_FLOAT_EQ (slot (engine->getFilter (1, 0).cutoffIn, 27)->amount, 24.0f);
}

TEST_F (VoiceEngineSetters, Vcf2FollowTakesItsReferenceOnlyWhenItSwitchesOn)
{
    engine->setFilterParams (0, 0, 800.0, 0.0, 0.0, 0.0, 0.0);
    engine->setVcf2Follow (1);
    // VCF1 moves while follow is already on, so the reference stays at the 800 Hz it had at the
    // switch. Retaking it here would cancel the offset that VCF2 is meant to follow.
    engine->setFilterParams (0, 0, 1200.0, 0.0, 0.0, 0.0, 0.0);
    engine->setVcf2Follow (1);
    EXPECT_EQ (engine->getVcf2Follow(), 1);
    EXPECT_EQ (engine->getVcf2Reference(), 800.0);

    // Only a change from off to on takes a new reference, which now finds VCF1 at 1200 Hz.
    engine->setVcf2Follow (0);
    engine->setVcf2Follow (1);
    EXPECT_EQ (engine->getVcf2Reference(), 1200.0);

    // VCF2 follows: its cutoff is VCF1's minus the reference plus its own.
    engine->setFilterParams (1, 0, 300.0, 0.0, 0.0, 0.0, 0.0);
    // Gives VCF2 an input by sending VCO1 into it, before its cutoff is read from a sounding
    // voice.
    engine->setFilterInputRouting (1, 1);
    send (0x90, 60, 100);
    render (4800);
    // This local hides the fixture's voice() helper for the rest of the test.
    int voice = 0;
    while (voice < 15 && engine->getSynth().isVoiceSounding (voice) == 0)
        ++voice;
    ASSERT_NE (engine->getSynth().isVoiceSounding (voice), 0);
    const auto& first = engine->getFilter (0, voice);
    const auto& second = engine->getFilter (1, voice);
    EXPECT_TRUE (second.isExternalCutoff());
    // With VCF1 resting at 1200 Hz this comes to VCF2's own 300 Hz, and any movement of VCF1 is
    // added in Hz, not as a ratio.
    EXPECT_NEAR (second.getCurrentCutoff(), first.getCutoffAt (0) - 1200.0 + 300.0, 1.0);
}

TEST_F (VoiceEngineSetters, EnvelopesPitchBendAndOscillatorSettingsReachEveryVoice)
{
    engine->setEnvelope (1, 100.0, 200.0, 0.5, 300.0);
    engine->setEnvelope (3, 1.0, 1.0, 1.0, 1.0);   // no such envelope: nothing
    for (int v = 0; v < 16; ++v)
    {
        const float* record = engine->getEnvelopeRecord (v, 1);
        EXPECT_EQ (record[0], 100.0f);
        EXPECT_EQ (record[1], 200.0f);
        EXPECT_EQ (record[2], 0.5f);
        EXPECT_EQ (record[3], 300.0f);
        // Envelope 2 still has its initial first value: neither the call for envelope 1 nor the
        // rejected one for 3, which would have left 1.0, may write here.
        EXPECT_EQ (engine->getEnvelopeRecord (v, 2)[0], 0.01f);
    }

    // The range goes in directly as semitones, without the factor of 48 that matrix pitch routes
    // get.
    engine->setPitchBendRange (7.0f);
    for (int v = 0; v < 16; ++v)
        for (int o = 0; o < 3; ++o)
            EXPECT_FLOAT_EQ (slot (osc (o, v).pitchInput, 17)->amount, 7.0f);

    engine->setOscillatorFlag (2, false);
    // After the oscillator come sync and retrigger. VCO2 gets both and VCO3 only retrigger, so
    // swapped arguments would show up.
    engine->setOscillatorMode (0, 1, 1);   // VCO1 has no mode
    engine->setOscillatorMode (1, 1, 1);
    engine->setOscillatorMode (2, 0, 1);
    engine->setOscillatorWidth (1, 0.3);
    engine->setOscillatorWave (0, 0.66);
    for (int v = 0; v < 16; ++v)
    {
        EXPECT_EQ (osc (2, v).enabled, 0);
        EXPECT_EQ (osc (1, v).enabled, 1);
        EXPECT_EQ (osc (0, v).sync, 0);
        EXPECT_EQ (osc (0, v).retrigger, 0);
        EXPECT_EQ (osc (1, v).sync, 1);
        EXPECT_EQ (osc (1, v).retrigger, 1);
        EXPECT_EQ (osc (2, v).retrigger, 1);
        EXPECT_FLOAT_EQ (osc (1, v).width, 0.3f);
        EXPECT_FLOAT_EQ (osc (0, v).wave, 0.66f);
        // The new wave is marked as changed, and no block has been rendered since.
        EXPECT_EQ (osc (0, v).waveChanged, 1);
    }
}

TEST_F (VoiceEngineSetters, KeyHoldHoldsTheSustainAndGivesThePedalsStateBack)
{
    auto& part = engine->getSynth().getImpl().getGlobalPart();
    // One action per row and the sustain state expected after it; -1 leaves that control
    // untouched.
    struct Step { const char* what; int pedal; int keyHold; int sustain; };
    // While key hold is on the pedal is still tracked but has no effect. Releasing it must restore
    // the pedal's present position, not the one from when key hold began: in the first round the
    // pedal went up meanwhile, so sustain ends, and in the second it is still down, so sustain
    // stays.
    const Step steps[] {
        { "pedal down", 127, -1, 1 },
        { "key hold on", -1, 1, 1 },
        { "pedal up under key hold", 0, -1, 1 },
        { "key hold off: the pedal is up", -1, 0, 0 },
        { "pedal down again", 127, -1, 1 },
        { "key hold on", -1, 1, 1 },
        { "key hold off: the pedal is still down", -1, 0, 1 },
        { "pedal up", 0, -1, 0 },
    };
    for (const auto& step : steps)
    {
        if (step.pedal >= 0)
            send (0xB0, 64, step.pedal);
        if (step.keyHold >= 0)
            engine->setKeyHold (step.keyHold != 0);
        render (64);
        // The engine and the global part each report a sustain state, and the two must agree after
        // every step.
        EXPECT_EQ (engine->getSustainOn(), step.sustain) << step.what;
        EXPECT_EQ (part.getSustainActive(), step.sustain) << step.what;
    }
}
