/*
 * Checks LFO blocks on their own and inside a prepared synth: rates, wave shapes, modulation,
 * triggers, fades, and whether the paired and quiet paths agree with the plain one. The fixture
 * allocates one block, takes its main output and offers a block-rate source. Tests connect that
 * source to an input, write constBuffer[0], run processBlock and then read the getters or output
 * buffers, in that order. The synth tests set parameters with setVoiceParams and look into single
 * voices. The comparison tests reset EngineRandom before constructing each side, so that both
 * start from the same phase.
 */
#include "BlockEngineHelpers.h"

#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/LfoBlock.h"
#include "engine/blocks/SharedTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

using vimbo::test::makePreparedSynth;
using vimbo::test::runBlock;
using vimbo::test::runBlocks;

namespace
{
    // The numbers matter beyond this enum: the synth tests pass them straight to setVoiceParams,
    // while the block tests turn them into the flags of setWaves.
    enum Wave { triangle = 0, sine = 1, square = 2, randomWave = 3 };

    // One LFO block on its own at 48 kHz, its main output taken.
    struct LfoBlockFixture : ::testing::Test
    {
        // Declared before lfo, so it is constructed first and destroyed last, and outlives the
        // block that was given a table in SetUp.
        SharedTables::Handle tables;
        LfoBlock lfo;
        // Fetched once in SetUp and read again after each block, so the tests rely on the record
        // staying at the same address while its buffer is rewritten.
        const PortRecord* main = nullptr;
        // Starts at 0, so a newly connected input is at rest. The tests write only element 0,
        // because constSource is block-rate.
        float constBuffer[44] {};
        PortRecord constSource;

        void SetUp() override
        {
            lfo.allocate (48000.0f, SharedTables::getTable (0), 44);
            main = lfo.getOutput (LfoBlock::mainOut);
            constSource.kind = PortRecord::perBlock;
            constSource.buffer = constBuffer;
        }

        void setWave (int wave)
        {
            // The comparisons switch on exactly one flag. The two zeros between triangle and
            // square stay off in all these tests.
            lfo.setWaves (wave == sine, wave == triangle, 0, 0, wave == square, wave == randomWave);
        }

        // Block values of the main output's last sample.
        std::vector<float> run (int blocks)
        {
            // One value per block makes this the output sampled at 48000 / 44, about 1091 values
            // per second.
            std::vector<float> values;
            for (int b = 0; b < blocks; ++b)
            {
                lfo.processBlock();
                values.push_back (main->buffer[43]);
            }
            return values;
        }

        // Counts upward zero crossings, which gives one per period for a wave that rises through
        // zero once. At 3 Hz, 20000 blocks last 18.33 s and hold about 55 crossings. One crossing
        // more or less at the ends shifts the result by 0.055 Hz, within the caller's tolerance of
        // 0.1.
        static double crossingsPerSecond (const std::vector<float>& v, double blockSeconds)
        {
            int up = 0;
            for (size_t i = 1; i < v.size(); ++i)
                up += (v[i - 1] < 0.0f && v[i] >= 0.0f) ? 1 : 0;
            return up / ((double) v.size() * blockSeconds);
        }
    };

    constexpr double blockSeconds = 44.0 / 48000.0;
}

TEST_F (LfoBlockFixture, FourWavesRunAtTheFreeRate)
{
    for (int wave : { triangle, sine, square, randomWave })
    {
        // A new block for each wave, so no phase or smoothing carries over from the wave before.
        LfoBlock fresh;
        fresh.allocate (48000.0f, SharedTables::getTable (0), 44);
        const auto* out = fresh.getOutput (LfoBlock::mainOut);
        fresh.setWaves (wave == sine, wave == triangle, 0, 0, wave == square, wave == randomWave);
        fresh.setRate (2.0f * 3.0f, 1.0);   // the engine passes twice the rate parameter

        std::vector<float> values;
        float lo = 1.0f, hi = -1.0f;
        int changes = 0;
        for (int b = 0; b < 20000; ++b)
        {
            fresh.processBlock();
            // The b > 0 test must come first: back() on an empty vector is undefined.
            if (b > 0 && out->buffer[43] != values.back())
                ++changes;
            values.push_back (out->buffer[43]);
            lo = std::min (lo, out->buffer[43]);
            hi = std::max (hi, out->buffer[43]);
        }
        EXPECT_LE (hi, 1.0f) << wave;
        EXPECT_GE (lo, -1.0f) << wave;

        if (wave == randomWave)
        {
            // The random wave holds one value per period (then glides 8 ms).
            EXPECT_GT (hi - lo, 0.2f);
        }
        else
        {
            EXPECT_NEAR (crossingsPerSecond (values, blockSeconds), 3.0, 0.1) << wave;
            // The main output glides with 8 ms, which rounds the peaks.
            EXPECT_GT (hi, 0.85f) << wave;
            EXPECT_LT (lo, -0.85f) << wave;
        }
    }
}

TEST_F (LfoBlockFixture, RandomWaveChangesOncePerPeriod)
{
    LfoBlock fresh;
    fresh.allocate (48000.0f, SharedTables::getTable (0), 44);
    // Changes are counted by exact inequality, which needs an output that holds still within a
    // period. The main output glides and would differ in many blocks after each new value.
    const auto* raw = fresh.getOutput (LfoBlock::randomRawOut);
    fresh.setRate (2.0f * 4.0f, 1.0);
    int changes = 0;
    float last = raw->buffer[0];
    // 10 s are 10909 blocks, and 4 Hz over 10 s gives 40 periods. The tolerance of 1 covers a
    // start phase that lies anywhere in a period.
    const int blocks = (int) (10.0 / blockSeconds);
    for (int b = 0; b < blocks; ++b)
    {
        fresh.processBlock();
        changes += raw->buffer[0] != last ? 1 : 0;
        last = raw->buffer[0];
    }
    EXPECT_NEAR (changes, 40, 1);
}

TEST_F (LfoBlockFixture, FreeRateIsTheParameterTimesTheVoiceDetune)
{
    lfo.setRate (2.0f * 5.0f, 1.0);
    EXPECT_FLOAT_EQ (lfo.getFreeRate(), 5.0f);
    lfo.setDetune (0.5f);
    // The detune depends on the block's own random start, so the expected value is computed from
    // it. A random start of 0.5 would give 1 - 0.5 x 0.5 x 0.2 = 0.95, and a free rate of 4.75 Hz.
    EXPECT_FLOAT_EQ (lfo.getDetune(), 1.0f - 0.5f * (float) lfo.getRandomStart() * 0.2f);
    EXPECT_FLOAT_EQ (lfo.getFreeRate(), 5.0f * lfo.getDetune());
    // getFreeRate follows the setters at once, while getRate is read only after a block has run.
    lfo.processBlock();
    EXPECT_FLOAT_EQ (lfo.getRate(), 5.0f * lfo.getDetune());
}

TEST_F (LfoBlockFixture, SyncedRateFollowsTheTempo)
{
    struct Case { float bpm; double multiplier; float hz; };
    // The expected rate is bpm / 60 times the multiplier, and a negative multiplier divides by its
    // size: 120 bpm is 2 Hz, which -2 turns into 1 Hz. The rate of 1.0 set below would run free at
    // 0.5 Hz, a value no case expects, so a block that ignored the sync would fail.
    for (const auto c : { Case { 120.0f, 1.0, 2.0f }, Case { 90.0f, 1.0, 1.5f }, Case { 120.0f, 2.0, 4.0f },
                          Case { 120.0f, -2.0, 1.0f }, Case { 60.0f, 0.25, 0.25f } })
    {
        lfo.setRate (1.0f, c.multiplier);
        lfo.setSync (1, c.bpm);
        lfo.processBlock();
        EXPECT_FLOAT_EQ (lfo.getRate(), c.hz) << c.bpm << " " << c.multiplier;
    }
    // A zero tempo cannot stop the ramp or divide by zero.
    lfo.setSync (1, 0.0f);
    lfo.processBlock();
    EXPECT_GT (lfo.getRate(), 0.0f);
    EXPECT_TRUE (std::isfinite (main->buffer[0]));
}

TEST_F (LfoBlockFixture, SyncedRateThroughTheEngineFollowsATempoResend)
{
    auto synth = makePreparedSynth();
    auto& impl = synth->getImpl();
    synth->getOutput (25, 0);
    synth->setVoiceParams (0, sine, 2.0, 0.0, 1, 1.0, 0, 0);
    runBlock (*synth);
    EXPECT_FLOAT_EQ (impl.getVoice (0).lfoBlock (0).getRate(), 2.0f);

    synth->setTempo (90.0);
    // The same parameters are sent again after the tempo change, and the rate becomes 90 / 60 =
    // 1.5 Hz. What setTempo does without this resend is not tested.
    synth->setVoiceParams (0, sine, 2.0, 0.0, 1, 1.0, 0, 0);
    runBlock (*synth);
    EXPECT_FLOAT_EQ (impl.getVoice (0).lfoBlock (0).getRate(), 1.5f);
}

TEST_F (LfoBlockFixture, RateModulationInSemitonesWithinItsLimits)
{
    lfo.setRate (2.0f * 2.0f, 1.0);
    lfo.connect (LfoBlock::rateIn, &constSource, 7, 0, 0);
    lfo.setAmount (LfoBlock::rateIn, 7, 1.0f);

    struct Case { float semitones; float hz; };
    // The rate is 2 Hz x 2^(semitones / 12), reached within one block without a glide. 48
    // semitones give 2 x 16 = 32 Hz; 96 would give 512 Hz, so the last case checks the upper limit
    // of 50 Hz.
    for (const auto c : { Case { 12.0f, 4.0f }, Case { -12.0f, 1.0f }, Case { 48.0f, 32.0f }, Case { 96.0f, 50.0f } })
    {
        constBuffer[0] = c.semitones;
        lfo.processBlock();
        EXPECT_NEAR (lfo.getRate(), c.hz, c.hz * 1e-4) << c.semitones;
    }
    constBuffer[0] = 0.0f;
    lfo.disconnect (LfoBlock::rateIn, 7);
    lfo.processBlock();
    EXPECT_FLOAT_EQ (lfo.getRate(), 2.0f);
}

TEST_F (LfoBlockFixture, DepthModulationByItsRule)
{
    lfo.setDepth (0.5f);
    lfo.processBlock();
    EXPECT_FLOAT_EQ (lfo.getDepthNow(), 0.5f);

    // One source of kind 0 at 0.8 with amount 0.5: depth glides to 0.5 + 0.4.
    constBuffer[0] = 0.8f;
    lfo.connect (LfoBlock::depthIn, &constSource, 3, 0, 0);
    lfo.setAmount (LfoBlock::depthIn, 3, 0.5f);
    // 500 blocks are about 0.46 s, enough for the glide to settle within the tolerance. Reading
    // after one block would catch it on its way.
    for (int i = 0; i < 500; ++i)
        lfo.processBlock();
    EXPECT_NEAR (lfo.getDepthNow(), 0.9f, 1e-4);

    // A negative amount on a kind-2 source gives |a| x (1 - value), negated.
    lfo.disconnect (LfoBlock::depthIn, 3);
    lfo.connect (LfoBlock::depthIn, &constSource, 4, 2, 0);
    lfo.setAmount (LfoBlock::depthIn, 4, -0.5f);
    constBuffer[0] = 0.0f;   // value = 1 - max (0, 0) = 1, then -(1 - 1) = 0
    for (int i = 0; i < 500; ++i)
        lfo.processBlock();
    EXPECT_NEAR (lfo.getDepthNow(), 0.5f, 1e-4);

    // With no depth left the smoothed depth ends at exactly 0.
    lfo.setDepth (0.0f);
    lfo.setAmount (LfoBlock::depthIn, 4, 1.0f);
    constBuffer[0] = -0.5f;   // kind 2: max (0, v + 0.5) = 0
    // About 2.75 s. The checks below ask for exactly 0, so a smoother that kept a tiny remainder
    // would fail, in the depth as well as in the output.
    for (int i = 0; i < 3000; ++i)
        lfo.processBlock();
    EXPECT_EQ (lfo.getDepthNow(), 0.0f);
    EXPECT_EQ (main->buffer[43], 0.0f);
}

TEST_F (LfoBlockFixture, WidthModulationSkewsTheTriangle)
{
    setWave (triangle);
    auto* tri = lfo.getOutput (LfoBlock::triangleOut);
    lfo.setRate (2.0f * 1.0f, 1.0);
    lfo.connect (LfoBlock::widthIn, &constSource, 9, 0, 0);
    lfo.setAmount (LfoBlock::widthIn, 9, 1.0f);
    constBuffer[0] = 0.3f;   // width 0.8: rises over 80 % of the period

    int rising = 0, total = 0;
    float last = 0.0f;
    // Four periods at 1 Hz. The share of rising steps equals the width, so about 3490 of 4362
    // steps should rise.
    for (int b = 0; b < (int) (4.0 / blockSeconds); ++b)
    {
        lfo.processBlock();
        if (b > 0)
        {
            rising += tri->buffer[0] > last ? 1 : 0;
            ++total;
        }
        last = tri->buffer[0];
    }
    EXPECT_NEAR ((double) rising / total, 0.8, 0.02);
}

TEST_F (LfoBlockFixture, TriangleStaysWithinUnityAtFastRates)
{
    setWave (triangle);
    auto* tri = lfo.getOutput (LfoBlock::triangleOut);
    // One block at 47 Hz moves the phase by 0.043 of a period and the triangle by up to 0.17, so
    // its corners mostly fall inside a block. A ramp that turned only at block ends could
    // overshoot 1. The long run puts the corners at many positions within a block.
    for (float hz : { 47.0f, 40.0f, 31.3f })
    {
        lfo.setRate (2.0f * hz, 1.0);
        float peak = 0.0f;
        for (int b = 0; b < 20000; ++b)
        {
            lfo.processBlock();
            peak = std::max (peak, std::abs (tri->buffer[0]));
            peak = std::max (peak, std::abs (main->buffer[43]));
        }
        EXPECT_LE (peak, 1.0f) << hz;
        EXPECT_GT (peak, 0.9f) << hz;
    }

    // At slow rates the triangle is the plain ramp: one block moves it by
    // 4 x rate x block time.
    lfo.setRate (2.0f * 0.5f, 1.0);
    // This block takes up the new rate, so the first step measured below lies wholly at 0.5 Hz.
    lfo.processBlock();
    float previous = tri->buffer[0];
    int exact = 0;
    for (int b = 0; b < 200; ++b)
    {
        lfo.processBlock();
        const float step = std::abs (tri->buffer[0] - previous);
        exact += std::abs (step - (float) (4.0 * 0.5 * blockSeconds)) < 1e-5f ? 1 : 0;
        previous = tri->buffer[0];
    }
    // 200 blocks last 0.18 s, less than half of the 2 s period, so at most one corner falls among
    // them. Its step is shorter than the plain 0.00183, and the margin of 10 allows for it.
    EXPECT_GE (exact, 190);
}

TEST_F (LfoBlockFixture, TriggerRestartsThePhase)
{
    setWave (sine);
    auto* sineOut = lfo.getOutput (LfoBlock::sineRawOut);
    lfo.setRate (2.0f * 1.0f, 1.0);
    lfo.connect (LfoBlock::triggerIn, &constSource, 116, 0, 0);
    // Moves the phase about 0.3 of a period away from the start while the trigger stays low, so
    // the 1 that follows is a rising edge and a missing restart would show.
    run (333);
    constBuffer[0] = 1.0f;
    lfo.processBlock();
    constBuffer[0] = 0.0f;
    // Phase 0, then one block of 1 Hz.
    EXPECT_NEAR (sineOut->buffer[0], std::sin (2.0 * 3.141592653589793 * blockSeconds), 1e-4);
    const auto state = lfo.getSharedState();
    EXPECT_EQ (state.rising, 0);
    EXPECT_EQ (state.squareLevel, 1);
}

TEST_F (LfoBlockFixture, GateFadesInAfterEveryNoteOn)
{
    setWave (sine);
    lfo.setDelay (0.0f, 100.0f);
    lfo.connect (LfoBlock::gateIn, &constSource, 109, 0, 0);
    constBuffer[0] = 1.0f;
    lfo.processBlock();
    // One block's step of a one-pole fade with a time constant of 100 ms: 44 of 4800 samples give
    // 1 - exp(-0.00917), about 0.0091.
    const double coef = 1.0 - std::exp (-44.0 / (48.0 * 100.0));
    EXPECT_NEAR (lfo.getFade(), coef, 1e-6);

    const int blocks100ms = (int) std::lround (0.1 / blockSeconds);
    // Starts at 1 because one block has already run. After 109 blocks in all, about one time
    // constant, the fade stands near 0.632.
    for (int b = 1; b < blocks100ms; ++b)
        lfo.processBlock();
    EXPECT_NEAR (lfo.getFade(), 1.0 - std::exp (-1.0), 0.01);

    // Gate off, then on again: the fade restarts from 0.
    constBuffer[0] = 0.0f;
    // The low gate needs a block of its own. If 0 were overwritten by 1 before processBlock, the
    // block would see no new note.
    lfo.processBlock();
    constBuffer[0] = 1.0f;
    lfo.processBlock();
    EXPECT_NEAR (lfo.getFade(), coef, 1e-6);
}

TEST_F (LfoBlockFixture, UnusedBlockZeroesItsOutputsOnce)
{
    setWave (sine);
    run (100);
    // Without this check the test would also pass for an output that had been 0 all along.
    ASSERT_NE (main->buffer[43], 0.0f);
    // Gives back the output SetUp took, the only one taken in this test, so nothing uses the block
    // any more. The record stays readable through main.
    lfo.releaseSource (LfoBlock::mainOut);
    lfo.processBlock();
    EXPECT_EQ (main->buffer[0], 0.0f);
    EXPECT_EQ (main->buffer[43], 0.0f);
}

//==============================================================================
TEST (LfoBlockVoices, LfoOneRunsInPhaseAcrossVoicesLfoTwoOnlyWhenMono)
{
    for (int mono : { 0, 1 })
    {
        auto synth = makePreparedSynth();
        auto& impl = synth->getImpl();
        for (int v = 0; v < 16; ++v)
        {
            synth->getOutput (25, v);
            synth->getOutput (26, v);
        }
        synth->setVoiceParams (0, sine, 2.0 * 3.0, 0.0, 0, 1.0, 0, 0);
        synth->setVoiceParams (1, sine, 2.0 * 3.0, 0.0, 0, 1.0, 0, mono);
        runBlocks (*synth, 50);

        const auto lfo1 = impl.getVoice (0).getLfoSync (0);
        const auto lfo2 = impl.getVoice (0).getLfoSync (1);
        // Counts voices 1 to 15 whose phase equals that of voice 0 exactly. Mono expects all 15;
        // otherwise even one match fails.
        int lfo2Same = 0;
        for (int v = 1; v < 16; ++v)
        {
            EXPECT_EQ (impl.getVoice (v).getLfoSync (0).sinePhase, lfo1.sinePhase) << v;
            lfo2Same += impl.getVoice (v).getLfoSync (1).sinePhase == lfo2.sinePhase ? 1 : 0;
        }
        EXPECT_EQ (lfo2Same, mono != 0 ? 15 : 0) << "mono " << mono;
    }
}

TEST (LfoBlockVoices, KeyTriggerRoutesFollowTheMonoSwitch)
{
    auto synth = makePreparedSynth();
    auto& impl = synth->getImpl();

    synth->setVoiceParams (0, sine, 2.0, 0.0, 0, 1.0, 1, 0);
    EXPECT_EQ (impl.getLfo1TriggerOn(), 1);
    EXPECT_EQ (impl.getVoice (7).findInput (296)->slots[0].sourceId, 116u);

    synth->setVoiceParams (1, sine, 2.0, 0.0, 0, 1.0, 1, 0);
    EXPECT_EQ (impl.getVoice (7).findInput (301)->count, 1);
    EXPECT_EQ (impl.getVoice (7).findInput (301)->slots[0].sourceId, 108u);

    // Turning mono on must replace source 108 with 116. The count of 1 shows that the old route
    // has gone and was not merely joined by the new one.
    synth->setVoiceParams (1, sine, 2.0, 0.0, 0, 1.0, 1, 1);
    EXPECT_EQ (impl.getVoice (7).findInput (301)->count, 1);
    EXPECT_EQ (impl.getVoice (7).findInput (301)->slots[0].sourceId, 116u);
    EXPECT_EQ (impl.getLfo2TriggerPerVoice(), 0);
    EXPECT_EQ (impl.getLfo2TriggerGlobal(), 1);

    // Mono stays on here, so the empty list comes from the trigger switch alone.
    synth->setVoiceParams (1, sine, 2.0, 0.0, 0, 1.0, 0, 1);
    EXPECT_EQ (impl.getVoice (7).findInput (301)->count, 0);
    synth->setVoiceParams (0, sine, 2.0, 0.0, 0, 1.0, 0, 0);
    EXPECT_EQ (impl.getVoice (7).findInput (296)->count, 0);

    // A note restarts LFO1 of the voices through the note-on strobe.
    synth->setVoiceParams (0, sine, 2.0, 0.0, 0, 1.0, 1, 0);
    synth->getOutput (25, 0);
    // Lets the phase run on before the note, so the small phase expected below can only come from
    // a restart.
    runBlocks (*synth, 77);
    vimbo::test::noteOn (*synth, 60);
    synth->beginBlock();
    synth->updateVoiceState (0);
    synth->renderVoice (0);
    // The phase counts 8192 units per period, and this synth runs at 44.1 kHz, unlike the 48 kHz
    // blocks above. One block at 1 Hz therefore advances it by 8192 x 44 / 44100, about 8.17.
    const double expectedPhase = 8192.0 * (44.0 / 44100.0) * impl.getVoice (0).lfoBlock (0).getRate();
    EXPECT_NEAR (impl.getVoice (0).getLfoSync (0).sinePhase, expectedPhase, 0.01);
}

// Two voices' LFO pairs side by side give what each pair gives on its own,
// bit for bit, over a table of waves, rates, widths, depths, delays and
// fades, trigger and gate inputs, rate and depth modulation, an LFO whose
// main output nobody takes and LFO1's main output into LFO2's depth.
TEST (LfoBlockPairs, TwoPairsSideBySideMatchEachPairAlone)
{
    juce::ScopedNoDenormals noDenormals;
    SharedTables::Handle tables;

    struct Settings
    {
        int wave;
        float rate, width, depth, delayMs, fadeMs;
        // readsFirst counts only for the second LFO of a pair. It takes the first one's main
        // output even where that one's mainTaken is false.
        bool gated, triggered, rateModulated, mainTaken, readsFirst;
    };
    // These rates go to setRate without doubling, so 5.3 means a free rate of about 2.65 Hz.
    const Settings cases[] = {
        { sine, 5.3f, 0.5f, 1.0f, 0.0f, 0.0f, false, false, false, true, false },
        { triangle, 0.7f, 0.2f, 0.6f, 0.0f, 0.0f, false, false, true, true, false },
        { square, 12.0f, 0.8f, 1.0f, 20.0f, 100.0f, true, false, false, true, false },
        { randomWave, 40.0f, 0.5f, 0.9f, 0.0f, 30.0f, true, true, false, true, false },
        { sine, 2.0f, 0.5f, 0.3f, 0.0f, 0.0f, false, true, true, false, false },
        { triangle, 3.1f, 0.6f, 1.0f, 0.0f, 0.0f, false, false, false, true, true },
    };

    // A source whose first value changes from block to block.
    struct Changing
    {
        float buffer[44] {};
        PortRecord record;
        // The record points into this object's own buffer. A copy would still point to the
        // original's buffer, so instances are passed by reference.
        Changing() { record.kind = PortRecord::perBlock; record.buffer = buffer; }
        void set (float v) { std::fill (std::begin (buffer), std::end (buffer), v); }
    };

    struct Voice
    {
        LfoBlock lfos[2];
        // Indexed by LFO, then by main, triangle and sine output. Null marks an output that was
        // not taken.
        const PortRecord* outs[2][3] {};
    };

    auto configure = [&] (Voice& v, const Settings& first, const Settings& second, Changing& gate, Changing& trigger,
                          Changing& rateMod)
    {
        const Settings* s[2] { &first, &second };
        for (int k = 0; k < 2; ++k)
        {
            auto& lfo = v.lfos[k];
            lfo.allocate (48000.0f, SharedTables::getTable (0), 44);
            lfo.setWaves (s[k]->wave == sine, s[k]->wave == triangle, 0, 0, s[k]->wave == square, s[k]->wave == randomWave);
            lfo.setRate (s[k]->rate, 1.0);
            lfo.setWidth (s[k]->width);
            lfo.setDepth (s[k]->depth);
            lfo.setDelay (s[k]->delayMs, s[k]->fadeMs);
            if (s[k]->mainTaken)
                v.outs[k][0] = lfo.getOutput (LfoBlock::mainOut);
            v.outs[k][1] = lfo.getOutput (LfoBlock::triangleOut);
            v.outs[k][2] = lfo.getOutput (LfoBlock::sineOut);
            if (s[k]->gated)
                lfo.connect (LfoBlock::gateIn, &gate.record, 1, 0, 0);
            if (s[k]->triggered)
                lfo.connect (LfoBlock::triggerIn, &trigger.record, 2, 0, 0);
            if (s[k]->rateModulated)
            {
                lfo.connect (LfoBlock::rateIn, &rateMod.record, 3, 0, 0);
                lfo.setAmount (LfoBlock::rateIn, 3, 0.5f);
            }
        }
        // Comes after the loop because both LFOs must be allocated first. Both render paths must
        // then show the second LFO the same values of the first, or the bit comparison fails.
        if (second.readsFirst)
        {
            v.outs[0][0] = v.lfos[0].getOutput (LfoBlock::mainOut);
            v.lfos[1].connect (LfoBlock::depthIn, v.outs[0][0], 4, 0, 0);
            v.lfos[1].setAmount (LfoBlock::depthIn, 4, 0.7f);
        }
    };

    const int n = (int) std::size (cases);
    for (int c = 0; c < n * n; ++c)
    {
        const Settings& first = cases[c % n];
        // With six cases, c runs through all 36 ordered pairs once, equal ones included. The + 1
        // only shifts the order, so c = 0 pairs case 0 with case 1.
        const Settings& second = cases[(c / n + 1) % n];
        Changing gate, trigger, rateMod;

        // Voices 0 and 1 run pair by pair, voices 2 and 3 (the same
        // settings and the same random start phases) side by side.
        EngineRandom::resetForTesting();
        Voice alone[2];
        EngineRandom::resetForTesting();
        Voice paired[2];
        Voice* voices[4] { &alone[0], &alone[1], &paired[0], &paired[1] };
        // Voice 1 of each group gets the two settings swapped, so the side-by-side call handles
        // different waves and inputs at the same position of its two pairs. For c = 0 these are
        // sine with triangle and triangle with sine.
        for (int v = 0; v < 4; ++v)
            configure (*voices[v], v % 2 == 0 ? first : second, v % 2 == 0 ? second : first, gate, trigger, rateMod);

        for (int b = 0; b < 300; ++b)
        {
            // The gate is high for 80 of every 120 blocks, so 300 blocks hold three note-ons. The
            // trigger fires in blocks 0, 70, 140, 210 and 280, partly while the gate is low.
            gate.set (b % 120 < 80 ? 1.0f : 0.0f);
            trigger.set (b % 70 == 0 ? 1.0f : 0.0f);
            rateMod.set (0.3f * std::sin (0.05f * (float) b));

            LfoBlock::processPair (alone[0].lfos[0], alone[0].lfos[1]);
            LfoBlock::processPair (alone[1].lfos[0], alone[1].lfos[1]);
            LfoBlock::processTwoPairs (paired[0].lfos[0], paired[0].lfos[1], paired[1].lfos[0], paired[1].lfos[1]);

            for (int v = 0; v < 2; ++v)
                for (int k = 0; k < 2; ++k)
                    for (int o = 0; o < 3; ++o)
                    {
                        const auto* one = alone[v].outs[k][o];
                        const auto* two = paired[v].outs[k][o];
                        ASSERT_EQ (one == nullptr, two == nullptr);
                        if (one == nullptr)
                            continue;
                        // Comparing bytes also tells 0.0 from -0.0, which == would accept.
                        for (int i = 0; i < 44; ++i)
                            ASSERT_EQ (std::memcmp (&one->buffer[i], &two->buffer[i], sizeof (float)), 0)
                                << "case " << c << " block " << b << " voice " << v << " lfo " << k << " output " << o;
                    }
        }
    }
}

// A quiet voice's LFO smooths in closed form: every sample of its main
// output stays within rounding of the exact recurrence's, and once the voice
// sounds again the two agree to within a few ulps.
TEST_F (LfoBlockFixture, QuietSmoothingFollowsTheExactOne)
{
    for (int wave : { triangle, sine, square, randomWave })
    {
        // The same start phase for both.
        EngineRandom::resetForTesting();
        LfoBlock exact;
        // The reset has to come between the two constructions. Without it cheap would draw the
        // next random start, and the two outputs would differ in phase throughout.
        EngineRandom::resetForTesting();
        LfoBlock cheap;
        for (auto* l : { &exact, &cheap })
        {
            l->allocate (48000.0f, SharedTables::getTable (0), 44);
            l->setWaves (wave == sine, wave == triangle, 0, 0, wave == square, wave == randomWave);
            l->setRate (2.0f * 7.0f, 1.0);
        }
        const auto* exactOut = exact.getOutput (LfoBlock::mainOut);
        const auto* cheapOut = cheap.getOutput (LfoBlock::mainOut);

        float worstQuiet = 0.0f, worstAfter = 0.0f;
        for (int b = 0; b < 4000; ++b)
        {
            const bool quiet = b < 2000;
            cheap.setQuiet (quiet);
            exact.processBlock();
            cheap.processBlock();
            for (int i = 0; i < 44; ++i)
            {
                const float d = std::abs (exactOut->buffer[i] - cheapOut->buffer[i]);
                // Blocks 2000 to 2010 enter neither maximum, which leaves the two smoothers time
                // to converge after the switch before the tighter limit applies.
                if (quiet)
                    worstQuiet = std::max (worstQuiet, d);
                else if (b > 2010)
                    worstAfter = std::max (worstAfter, d);
            }
        }
        EXPECT_LT (worstQuiet, 3e-5f) << wave;   // a sample off would be 5e-3
        EXPECT_LT (worstAfter, 1e-6f) << wave;
    }
}
