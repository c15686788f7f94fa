/*
 * Drives one EnvelopeBlock sample by sample and compares its output with times and levels computed
 * from ideal one-pole curves. A rig owns the envelope and its gate and trigger sources, runs whole
 * blocks and appends the four outputs to growing vectors, so a vector index is a time in samples
 * since the rig was built. The tests set times and levels, start a note, run enough blocks and
 * then search the raw output for the sample where a stage ends. Expected sample counts come from
 * stepping the same recurrence in double precision, with a tolerance of about one sample where
 * rounding may move the end. Modulation tests connect further sources and read back the
 * coefficient, level or depth the block worked out.
 */
#include "BlockTestSources.h"

#include "engine/blocks/EnvelopeBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vimbo::test;

namespace
{
    // At this rate 1 ms is 48 samples, which is where the literal 48.0 in the tests comes from;
    // changing the rate means changing those too.
    constexpr double rate = 48000.0;
    constexpr int block = engineBlockSize;
    // Distance from a stage's end level at which the stage counts as done. The rig passes it to
    // the envelope and the expected counts use the same value, so both must stay equal or the
    // predicted end samples drift apart.
    constexpr double threshold = 1e-4;

    // One envelope as a voice holds it: gate and trigger from the test, the
    // shape the voice engine sets (single-pole stages, attack aimed at 1.8 x
    // peak, decay and release 0.02 below their end levels), every output read
    // each block.
    struct Rig
    {
        // Flushes denormals for as long as the rig lives, because exponential falls towards zero
        // can otherwise reach very small, slow values.
        juce::ScopedNoDenormals noDenormals;
        EnvelopeBlock eg;
        TestSource gate, trigger;
        std::vector<float> out[4];   // raw, scaled, bipolar, bipolar scaled
        // An alias of the first output vector, so it grows with it. It must be declared after the
        // array it refers to.
        std::vector<float>& raw = out[0];
        int lastState = EnvelopeBlock::idle;

        explicit Rig (bool takeRaw = true)
        {
            // Memory and rate are set up before the shape and the connections. The numbers 109 and
            // 108 are the ids of the gate and trigger connections; a test that removes the trigger
            // has to pass 108 again.
            eg.allocate ((float) rate, block);
            eg.setShape (0, 0, 0, 0, 0, 1.8, 0.02, 0.02, threshold);
            eg.setAdditiveMode (1);
            eg.connect (EnvelopeBlock::gateIn, gate.get(), 109, 0, 0);
            eg.connect (EnvelopeBlock::triggerIn, trigger.get(), 108, 0, 0);
            // Asking for an output registers a user of it, and without a user the envelope does
            // not run. Passing false leaves the rig without one.
            if (takeRaw)
                eg.getOutput (EnvelopeBlock::rawOut);
        }

        void run (int blocks = 1)
        {
            for (int b = 0; b < blocks; ++b)
            {
                // One state is returned per block, so a stage that begins and ends inside a single
                // block can go unseen here; tests of short stages look at the samples instead.
                lastState = eg.processBlock();
                for (int p = 0; p < 4; ++p)
                {
                    // Peeking reads the buffer without registering a user, so recording the four
                    // outputs does not switch on the derived ones.
                    const float* x = eg.peekOutput (EnvelopeBlock::rawOut + p)->buffer;
                    out[p].insert (out[p].end(), x, x + block);
                }
                // Cleared after the first block, so a run of many blocks still delivers a single
                // trigger. The gate, and sources a test adds itself, keep their values.
                trigger.set (0.0f);   // a trigger lasts one block
            }
        }

        void noteOn (float gateLevel = 1.0f)
        {
            // The note's first block is rendered here, so a following run (n) gives n + 1 blocks
            // since the note-on.
            gate.set (gateLevel);
            trigger.set (1.0f);
            run();
        }

        // Renders nothing: the envelope sees the low gate in the next block. Taking now() straight
        // afterwards therefore gives the index of the first sample of the key-off block.
        void noteOff() { gate.set (0.0f); }
        int now() const { return (int) raw.size(); }

        // Runs until the envelope reports the state; false after limit blocks.
        bool runUntil (int state, int limit = 100000)
        {
            // At least one block is rendered before the state is compared, so a state reached
            // earlier does not end the loop by itself.
            for (int b = 0; b < limit; ++b)
            {
                run();
                if (lastState == state)
                    return true;
            }
            return false;
        }

        // An exact comparison is enough because the envelope writes the peak itself once it is
        // within the threshold. The result is -1 if the peak was not reached.
        int peakIndex (float peak = 1.0f) const { return firstIndex (raw, 0, [=] (float v) { return v >= peak; }); }
    };

    // Samples the attack needs from the floor to its peak.
    int attackSamples (double ms, double peak = 1.0)
    {
        // The curve aims at 1.8 x peak and is cut off at the peak, which makes an attack shorter
        // than its nominal time: 100 ms is 4800 samples per time constant, and ln (1.8 / 0.8001) =
        // 0.811 of that gives about 3892 samples.
        return onePoleSamples (0.0, 1.8 * peak, coefficientFor (ms, rate), [=] (double y) { return y > peak - threshold; });
    }

    // Samples a fall from level to the end level (0.02 below it) needs.
    int fallSamples (double ms, double from, double end)
    {
        // Aiming below the end level lets the curve cross it in finite time. From 0.9 to 0 with 10
        // ms, ln (0.92 / 0.0201) = 3.82 time constants of 480 samples give about 1836 samples.
        return onePoleSamples (from, end - 0.02, coefficientFor (ms, rate), [=] (double y) { return y < end + threshold; });
    }
}

//==============================================================================
TEST (EnvelopeBlock, AttackReachesItsPeakInItsCurvesTime)
{
    for (double ms : { 0.5, 1.0, 10.0, 100.0, 1000.0 })
    {
        Rig rig;
        rig.eg.setAttack ((float) ms);
        rig.eg.setSustain (1.0f);
        rig.noteOn();
        // The time in blocks plus a margin for the floor block, the delay sample and rounding
        // down. The peak comes after about 0.81 of the set time, so it lies inside the run even
        // for the shortest attack.
        rig.run ((int) (ms * 48.0 / block) + 4);

        // A start from idle holds the floor for one block, then one sample of
        // delay; the attack's first sample follows at index 45.
        for (int i = 0; i <= block; ++i)
            ASSERT_EQ (rig.raw[(size_t) i], 0.0f) << ms << " ms, sample " << i;

        // The n-th attack sample sits at index block + n, since the first one is at block + 1.
        const int n = attackSamples (ms);
        EXPECT_NEAR (rig.peakIndex(), block + n, 1) << ms << " ms";

        // On the way the curve is the exponential aimed at 1.8.
        const int k = n / 2;
        // After k steps the distance to the target has shrunk by (1 - c) to the power k, which
        // gives the closed form to compare with. Half way through the attack the curve is well
        // away from both ends, so a wrong target or coefficient shows.
        const double c = coefficientFor (ms, rate);
        EXPECT_NEAR (rig.raw[(size_t) (block + k)], 1.8 * (1.0 - std::pow (1.0 - c, k)), 2e-4) << ms << " ms";
    }

    // ln (1.8 / 0.8) time constants: 100 ms reaches the peak after about 81 ms.
    Rig rig;
    rig.eg.setAttack (100.0f);
    rig.eg.setSustain (1.0f);
    rig.noteOn();
    rig.run (100);
    EXPECT_NEAR ((rig.peakIndex() - block) / 48.0, 100.0 * std::log (1.8 / (0.8 + threshold)), 0.05);
}

TEST (EnvelopeBlock, DecayEndsAtTheSustainLevelAndHoldsIt)
{
    for (double ms : { 1.0, 50.0, 400.0 })
    {
        Rig rig;
        // At 0.001 ms the coefficient is practically 1, so the first attack sample already
        // overshoots and is held to the peak. The decay then starts from a known index and from
        // exactly 1.
        rig.eg.setAttack (0.001f);
        rig.eg.setDecay ((float) ms);
        rig.eg.setSustain (0.25f);
        rig.noteOn();
        // Six time constants cover the decay from 1 to 0.25, which takes ln (0.77 / 0.0201) = 3.65
        // of them, and leave some sustain to check.
        rig.run ((int) (ms * 48.0 * 6.0 / block) + 8);

        const int peak = rig.peakIndex();
        ASSERT_GT (peak, 0);
        const int n = fallSamples (ms, 1.0, 0.25);
        // Equality finds the sample on which the level is set to the sustain value; the samples of
        // the curve before it still lie above.
        const int end = firstIndex (rig.raw, peak, [] (float v) { return v == 0.25f; });
        EXPECT_NEAR (end, peak + n, 1) << ms << " ms";

        // One time constant into the decay the level is 1/e of the way down
        // to 0.23.
        const int tau = (int) std::lround (ms * 48.0);
        // Makes sure the sample one time constant in still belongs to the decay; after its end the
        // comparison below would read the sustain level.
        ASSERT_LT (tau, n);
        EXPECT_NEAR (rig.raw[(size_t) (peak + tau)], 0.23 + 0.77 / std::exp (1.0), 2e-3) << ms << " ms";

        for (size_t i = (size_t) end; i < rig.raw.size(); ++i)
            ASSERT_EQ (rig.raw[i], 0.25f) << ms << " ms, sample " << i;
        EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain);
    }
}

TEST (EnvelopeBlock, SustainAtOneEndsTheDecayOnTheFirstSampleAfterTheAttack)
{
    Rig rig;
    rig.eg.setAttack (10.0f);
    rig.eg.setDecay (500.0f);
    rig.eg.setSustain (1.0f);
    rig.noteOn();
    rig.run (40);

    const int peak = rig.peakIndex();
    ASSERT_GT (peak, 0);
    // The decay starts at its own end level, so its first sample already meets the end condition.
    // Without that the output would dip towards 0.98 with the 500 ms decay before returning to 1.
    for (size_t i = (size_t) peak; i < rig.raw.size(); ++i)
        ASSERT_EQ (rig.raw[i], 1.0f) << i;
    EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain);
}

TEST (EnvelopeBlock, ReleaseFallsToTheFloorAndFinishes)
{
    for (double ms : { 10.0, 100.0, 1000.0 })
    {
        Rig rig;
        rig.eg.setAttack (0.001f);
        rig.eg.setDecay (1.0f);
        rig.eg.setSustain (0.6f);
        rig.eg.setRelease ((float) ms);
        rig.noteOn();
        rig.run (10);
        // The release is predicted from 0.6, so the decay must be over before the key goes up.
        ASSERT_EQ (rig.lastState, EnvelopeBlock::sustain);

        rig.noteOff();
        const int keyOff = rig.now();
        // The longest case falls for ln (0.62 / 0.0201) = 3.43 s, about 3740 blocks, which the
        // limit of 6000 covers.
        ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 6000));

        const int n = fallSamples (ms, 0.6, 0.0);
        const int end = firstIndex (rig.raw, keyOff, [] (float v) { return v == 0.0f; });
        // The first falling sample is written at keyOff itself, so the n-th one is at keyOff + n -
        // 1. In the decay the count starts one sample after the peak, hence no - 1 there.
        EXPECT_NEAR (end, keyOff + n - 1, 1) << ms << " ms";

        const int tau = (int) std::lround (ms * 48.0);
        EXPECT_NEAR (rig.raw[(size_t) (keyOff + tau - 1)], -0.02 + 0.62 / std::exp (1.0), 2e-3) << ms << " ms";

        // A finished envelope writes its outputs once more and then rests.
        rig.run (3);
        EXPECT_EQ (rig.lastState, EnvelopeBlock::finished);
        for (size_t i = (size_t) end; i < rig.raw.size(); ++i)
            ASSERT_EQ (rig.raw[i], 0.0f) << ms << " ms, sample " << i;
    }

    // 100 ms from full level: ln (1.02 / 0.0201) time constants, about 393 ms.
    Rig rig;
    rig.eg.setAttack (0.001f);
    rig.eg.setSustain (1.0f);
    rig.eg.setRelease (100.0f);
    rig.noteOn();
    rig.run (4);
    rig.noteOff();
    const int keyOff = rig.now();
    ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 1000));
    const int end = firstIndex (rig.raw, keyOff, [] (float v) { return v == 0.0f; });
    EXPECT_NEAR ((end - keyOff) / 48.0, 100.0 * std::log (1.02 / (0.02 + threshold)), 0.05);
}

TEST (EnvelopeBlock, TimesAreClampedWhenSet)
{
    EnvelopeBlock eg;
    eg.allocate ((float) rate, block);
    // Pairs a setter with its getter through member pointers, so one loop covers the three times.
    // The stored value is the lower limit when the input is below it: 0.001 ms for the attack, 0.1
    // ms for the decay and 10 ms for the release.
    struct Case { void (EnvelopeBlock::*set) (float); float (EnvelopeBlock::*get)() const; float in, stored; };
    const Case cases[] = {
        { &EnvelopeBlock::setAttack, &EnvelopeBlock::getAttackMs, 0.0f, 0.001f },
        { &EnvelopeBlock::setAttack, &EnvelopeBlock::getAttackMs, -5.0f, 0.001f },
        { &EnvelopeBlock::setAttack, &EnvelopeBlock::getAttackMs, 0.5f, 0.5f },
        { &EnvelopeBlock::setDecay, &EnvelopeBlock::getDecayMs, 0.0f, 0.1f },
        { &EnvelopeBlock::setDecay, &EnvelopeBlock::getDecayMs, 3.0f, 3.0f },
        { &EnvelopeBlock::setRelease, &EnvelopeBlock::getReleaseMs, 5.0f, 10.0f },
        { &EnvelopeBlock::setRelease, &EnvelopeBlock::getReleaseMs, 50.0f, 50.0f },
    };
    for (const auto& c : cases)
    {
        (eg.*c.set) (c.in);
        EXPECT_EQ ((eg.*c.get)(), c.stored) << c.in;
    }
}

//==============================================================================
TEST (EnvelopeBlock, TriggerWithTheGateLowRunsAttackAndDecayThenReleases)
{
    // A gate of 0.3 is too low to count as a key press but high enough to keep one held. Since no
    // key was pressed, both levels must behave as a key that is already up.
    for (float gateLevel : { 0.0f, 0.3f })
    {
        Rig rig;
        rig.eg.setAttack (1.0f);
        rig.eg.setDecay (5.0f);
        rig.eg.setSustain (0.5f);
        rig.eg.setRelease (10.0f);
        rig.noteOn (gateLevel);
        ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 200)) << gateLevel;

        // It reached the peak, fell to the sustain level and left it at once.
        EXPECT_GT (rig.peakIndex(), 0);
        // The search starts at the peak because the attack passes 0.5 on its way up.
        const int atSustain = firstIndex (rig.raw, rig.peakIndex(), [] (float v) { return v == 0.5f; });
        ASSERT_GT (atSustain, 0);
        // The sustain level lasts two samples, the one that ends the decay and one more, before
        // the release begins to fall.
        EXPECT_EQ (rig.raw[(size_t) atSustain + 1], 0.5f);
        EXPECT_LT (rig.raw[(size_t) atSustain + 2], 0.5f);
    }
}

TEST (EnvelopeBlock, GateBetweenTheThresholdsKeepsTheKeyHeld)
{
    Rig rig;
    rig.eg.setAttack (1.0f);
    rig.eg.setSustain (0.7f);
    rig.noteOn();
    rig.run (10);
    ASSERT_EQ (rig.lastState, EnvelopeBlock::sustain);

    // The gate has hysteresis: these levels would not start a note, yet they keep a held one.
    // Release comes between 0.11, which still holds, and 0.09, which does not.
    for (float g : { 0.39f, 0.25f, 0.11f })
    {
        rig.gate.set (g);
        rig.run (5);
        EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain) << g;
    }

    rig.gate.set (0.09f);
    rig.run();
    EXPECT_EQ (rig.lastState, EnvelopeBlock::release);
}

TEST (EnvelopeBlock, AGateAloneStartsAndReleases)
{
    Rig rig;
    // Without a trigger connection the rising gate has to start the note by itself. A level of
    // 0.35 does not do it and 0.5 does.
    rig.eg.disconnect (EnvelopeBlock::triggerIn, 108);
    rig.eg.setAttack (1.0f);
    rig.eg.setSustain (0.7f);

    rig.gate.set (0.35f);
    rig.run (3);
    EXPECT_EQ (rig.lastState, EnvelopeBlock::idle);
    EXPECT_EQ (rig.eg.takeStartedFlag(), 0);

    rig.gate.set (0.5f);
    rig.run (10);
    // Reading the flag clears it, so the second call in a row returns 0 although the note is still
    // sounding.
    EXPECT_EQ (rig.eg.takeStartedFlag(), 1);
    EXPECT_EQ (rig.eg.takeStartedFlag(), 0);
    EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain);

    rig.gate.set (0.2f);
    rig.run (3);
    EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain);

    rig.gate.set (0.0f);
    EXPECT_TRUE (rig.runUntil (EnvelopeBlock::finished, 100));
}

TEST (EnvelopeBlock, DisconnectingAControlInputReleasesTheKey)
{
    Rig rig;
    rig.eg.setAttack (1.0f);
    rig.eg.setSustain (0.7f);
    rig.noteOn();
    rig.run (10);
    ASSERT_EQ (rig.lastState, EnvelopeBlock::sustain);

    // No connection has this id and the gate still stands at 1. The call alone lets go of the key,
    // so rewiring a control input during a note sends it into its release.
    rig.eg.disconnect (EnvelopeBlock::unusedIn, 12345);
    rig.run();
    EXPECT_EQ (rig.lastState, EnvelopeBlock::release);
}

TEST (EnvelopeBlock, ARetriggerContinuesFromTheCurrentLevel)
{
    Rig rig;
    rig.eg.setAttack (20.0f);
    rig.eg.setSustain (0.8f);
    rig.eg.setRelease (200.0f);
    rig.noteOn();
    rig.run (40);
    rig.noteOff();
    // 100 blocks are 4400 samples, 91.7 ms of a 200 ms time constant. From the sustain level 0.8
    // that leaves -0.02 + 0.82 exp (-0.458), about 0.50, far enough from both the floor and the
    // peak to tell a continued level from a restart.
    rig.run (100);
    ASSERT_EQ (rig.lastState, EnvelopeBlock::release);
    const float level = rig.raw.back();
    ASSERT_GT (level, 0.1f);
    ASSERT_LT (level, 0.6f);

    const int at = rig.now();
    rig.noteOn();
    EXPECT_EQ (rig.eg.takeStartedFlag(), 1);

    // One sample of delay at the level, then the attack rises from there.
    EXPECT_FLOAT_EQ (rig.raw[(size_t) at], level);
    // With a 20 ms attack one block is too short to reach the peak from this level, so the rise
    // must be strict to the end of the block.
    for (int i = 1; i < block; ++i)
        ASSERT_GT (rig.raw[(size_t) (at + i)], rig.raw[(size_t) (at + i - 1)]) << i;
    EXPECT_EQ (rig.lastState, EnvelopeBlock::attack);
}

TEST (EnvelopeBlock, ANoteAfterIdleStartsFromZeroOneBlockLater)
{
    Rig rig;
    rig.eg.setAttack (1.0f);
    rig.eg.setSustain (0.5f);
    rig.eg.setRelease (10.0f);
    rig.noteOn();
    rig.run (4);
    rig.noteOff();
    ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 100));
    rig.eg.forceIdle (1);   // what the voice does once EG1 has finished
    rig.run();
    EXPECT_EQ (rig.lastState, EnvelopeBlock::idle);

    const int at = rig.now();
    rig.noteOn();
    // Starting from idle spends a whole block at zero in the delay state, unlike a retrigger,
    // which keeps its level and rises within the same block.
    EXPECT_EQ (rig.lastState, EnvelopeBlock::delay);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (rig.raw[(size_t) (at + i)], 0.0f) << i;
    rig.run();
    // The one sample of delay, still at the floor, comes before the first attack sample.
    EXPECT_EQ (rig.raw[(size_t) (at + block)], 0.0f);
    EXPECT_GT (rig.raw[(size_t) (at + block + 1)], 0.0f);
}

//==============================================================================
TEST (EnvelopeBlock, TimeInputsScaleByEightOctavesPerUnitWithinTheirLimits)
{
    // The sum is the source value times the connection's amount, and the time is multiplied by 2
    // to the power 8 x sum: 0.125 doubles it and -0.25 divides it by 4. The expected time already
    // includes the limits.
    struct Case { int port; float baseMs; float sum; double expectMs; };
    const Case cases[] = {
        { EnvelopeBlock::attackIn, 100.0f, 0.125f, 200.0 },
        { EnvelopeBlock::attackIn, 100.0f, -0.25f, 100.0 / 4.0 },
        { EnvelopeBlock::attackIn, 1.0f, -1.0f, 0.1 },         // 1/256 ms, raised to 0.1
        { EnvelopeBlock::decayIn, 100.0f, -1.0f, 100.0 / 256.0 },
        { EnvelopeBlock::decayIn, 10.0f, -1.0f, 0.3 },         // raised to 0.3
        { EnvelopeBlock::releaseIn, 10.0f, -1.0f, 0.3 },
        { EnvelopeBlock::releaseIn, 1000.0f, 0.5f, 16000.0 },
        { EnvelopeBlock::releaseIn, 10000.0f, 1.0f, 20000.0 },  // lowered to 20 s
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.eg.setAttack (c.baseMs);
        rig.eg.setDecay (c.baseMs);
        // The setter holds the release at 10 ms or more, but modulation is limited separately and
        // may take it down to 0.3 ms, as the case with base 10 and sum -1 shows.
        rig.eg.setRelease (c.baseMs);
        TestSource mod;
        // Dividing by the amount of 0.5 set below makes value x amount come out as the wanted sum.
        mod.set (c.sum / 0.5f);
        rig.eg.connect (c.port, mod.get(), 7, 0, 0);
        rig.eg.setAmount (c.port, 7, 0.5f);
        // The coefficients are worked out while a block is processed, so one block has to run
        // before they are read.
        rig.noteOn();

        const float got = c.port == EnvelopeBlock::attackIn ? rig.eg.getAttackCoefNow()
                        : c.port == EnvelopeBlock::decayIn  ? rig.eg.getDecayCoefNow()
                                                            : rig.eg.getReleaseCoefNow();
        EXPECT_NEAR (got, coefficientFor (c.expectMs, rate), coefficientFor (c.expectMs, rate) * 1e-5)
            << c.port << " " << c.baseMs << " " << c.sum;
    }

    // A sum of zero keeps the time as set, even with connections.
    Rig rig;
    rig.eg.setAttack (40.0f);
    TestSource mod;
    mod.set (1.0f);
    // No amount is set for this connection, and the source at 1 then contributes nothing.
    rig.eg.connect (EnvelopeBlock::attackIn, mod.get(), 7, 0, 0);
    rig.noteOn();
    EXPECT_NEAR (rig.eg.getAttackCoefNow(), coefficientFor (40.0, rate), 1e-9);
}

TEST (EnvelopeBlock, AModulatedAttackTakesItsScaledTime)
{
    Rig plain;
    plain.eg.setAttack (50.0f);
    plain.eg.setSustain (1.0f);
    plain.noteOn();
    plain.run (200);

    Rig modulated;
    modulated.eg.setAttack (50.0f);
    modulated.eg.setSustain (1.0f);
    TestSource mod;
    mod.set (0.25f);
    modulated.eg.connect (EnvelopeBlock::attackIn, mod.get(), 7, 0, 0);
    modulated.eg.setAmount (EnvelopeBlock::attackIn, 7, 0.5f);   // sum 0.125: one octave
    modulated.noteOn();
    modulated.run (200);

    // The floor block at the start has a fixed length and does not scale with the attack time, so
    // it is taken off both indices before dividing.
    const double ratio = (modulated.peakIndex() - block) / (double) (plain.peakIndex() - block);
    EXPECT_NEAR (ratio, 2.0, 0.01);
}

// The amount rule as it stands, quirks included: a kind-1 connection adds
// 2v - 1 and ignores its own amount, any other adds v x a, and the sum is
// weighted by the amount of the last connection in the list. So a kind-0 or
// kind-2 connection with a non-negative source can only raise the depth
// (clamped at 1), even with a negative amount.
TEST (EnvelopeBlock, AmountRuleKeepsItsQuirks)
{
    struct Conn { uint32_t kind; float amount; float value; };
    struct Case { std::vector<Conn> conns; float expected; };
    // The last two cases hold the same two connections in opposite order. Their contributions add
    // up to -0.75 both times, but the weight is the last amount: 0.5 gives 1 - 0.375 = 0.625 and
    // 0.25 gives 1 - 0.1875 = 0.8125.
    const Case cases[] = {
        { {}, 1.0f },
        { { { 0, 0.5f, 1.0f } }, 1.0f },          // 1 + 0.25, clamped
        { { { 0, -0.5f, 1.0f } }, 1.0f },         // 1 + (-0.5)(-0.5): a negative amount raises
        { { { 2, -0.8f, 0.5f } }, 1.0f },
        { { { 0, -0.5f, -1.0f } }, 0.75f },       // only a negative source lowers
        { { { 0, 0.5f, -1.0f } }, 0.75f },        // and equally for either sign of amount
        { { { 1, 0.5f, 0.2f } }, 0.7f },          // 1 + 0.5 (2 x 0.2 - 1)
        { { { 1, -0.5f, 0.2f } }, 1.0f },         // 1 + 1.3, clamped
        { { { 1, 1.0f, 0.0f } }, 0.0f },          // 1 - 1
        { { { 1, 2.0f, 0.0f } }, 0.0f },          // never below 0
        { { { 0, 0.25f, -1.0f } }, 0.9375f },     // 1 + 0.25 (-0.25)
        { { { 0, 0.25f, -1.0f }, { 1, 0.5f, 0.25f } }, 0.625f },   // 1 + 0.5 (-0.25 - 0.5)
        { { { 1, 0.5f, 0.25f }, { 0, 0.25f, -1.0f } }, 0.8125f },  // 1 + 0.25 (-0.5 - 0.25)
    };

    for (size_t n = 0; n < std::size (cases); ++n)
    {
        const auto& c = cases[n];
        Rig rig;
        // The scaled outputs stay at zero until they have a user, so both are requested before the
        // note.
        rig.eg.getOutput (EnvelopeBlock::scaledOut);
        rig.eg.getOutput (EnvelopeBlock::bipolarScaledOut);
        rig.eg.setAttack (0.001f);
        rig.eg.setSustain (1.0f);

        // Held through pointers because a source cannot be copied and its record points into its
        // own buffer; the addresses given to connect stay valid while the vector grows.
        std::vector<std::unique_ptr<TestSource>> sources;
        for (size_t k = 0; k < c.conns.size(); ++k)
        {
            sources.push_back (std::make_unique<TestSource>());
            sources.back()->set (c.conns[k].value);
            // Ids must differ between connections, since setAmount finds its connection by port
            // and id.
            const auto id = (uint32_t) (500 + k);
            rig.eg.connect (EnvelopeBlock::amountIn, sources.back()->get(), id, c.conns[k].kind, 0);
            rig.eg.setAmount (EnvelopeBlock::amountIn, id, c.conns[k].amount);
        }

        rig.noteOn();
        rig.run (3);
        ASSERT_EQ (rig.lastState, EnvelopeBlock::sustain) << "case " << n;
        EXPECT_NEAR (rig.eg.getAmountNow(), c.expected, 1e-6f) << "case " << n;
        EXPECT_NEAR (rig.out[1].back(), c.expected, 1e-6f) << "case " << n;   // scaled = 1 x amount
        EXPECT_NEAR (rig.out[3].back(), c.expected, 1e-6f) << "case " << n;   // (2 x 1 - 1) x amount
    }
}

TEST (EnvelopeBlock, PeakAndSustainInputsScaleTheirLevels)
{
    // Kind 0 multiplies the base by 1 + v a, kind 1 by 2 v a. For example, 0.8 with kind 1, amount
    // 1 and value 0.25 becomes 0.8 x 0.5 = 0.4. For the peak the base is the fixed level 1 and is
    // not set anywhere.
    struct Case { int port; float base; uint32_t kind; float amount; float value; float expected; };
    const Case cases[] = {
        { EnvelopeBlock::peakIn, 1.0f, 0, 0.5f, -1.0f, 0.5f },
        { EnvelopeBlock::peakIn, 1.0f, 0, 1.0f, 0.5f, 1.5f },       // the peak may rise above 1
        { EnvelopeBlock::peakIn, 1.0f, 1, 0.5f, 0.0f, 0.0f },       // 2 v a - 1 = -1
        { EnvelopeBlock::sustainIn, 0.8f, 0, 1.0f, 1.0f, 1.0f },    // 1.6, lowered to 1
        { EnvelopeBlock::sustainIn, 0.8f, 1, 0.5f, 1.0f, 0.8f },    // 2 x 1 x 0.5 - 1 = 0
        { EnvelopeBlock::sustainIn, 0.8f, 1, 1.0f, 0.25f, 0.4f },
        { EnvelopeBlock::sustainIn, 0.8f, 0, 1.0f, -2.0f, 0.0f },   // never below 0
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.eg.setAttack (0.001f);
        rig.eg.setDecay (1.0f);
        // In the peak cases a low sustain of 0.2 keeps the peak visible as the largest sample.
        // When the peak is scaled to 0 the largest sample is the sustain level instead, hence the
        // maximum in the check.
        rig.eg.setSustain (c.port == EnvelopeBlock::sustainIn ? c.base : 0.2f);
        TestSource mod;
        mod.set (c.value);
        rig.eg.connect (c.port, mod.get(), 9, c.kind, 0);
        rig.eg.setAmount (c.port, 9, c.amount);
        rig.noteOn();
        rig.run (20);

        if (c.port == EnvelopeBlock::peakIn)
        {
            EXPECT_FLOAT_EQ (rig.eg.getPeakNow(), c.expected) << c.amount << " " << c.value;
            EXPECT_FLOAT_EQ (*std::max_element (rig.raw.begin(), rig.raw.end()), std::max (c.expected, 0.2f));
        }
        else
        {
            EXPECT_FLOAT_EQ (rig.eg.getSustainNow(), c.expected) << c.amount << " " << c.value;
            EXPECT_FLOAT_EQ (rig.raw.back(), c.expected);
        }
    }
}

TEST (EnvelopeBlock, AHoldInputKeepsThePeakForItsTime)
{
    Rig rig;
    rig.eg.setAttack (0.001f);
    rig.eg.setDecay (5.0f);
    rig.eg.setSustain (0.0f);
    TestSource mod;
    // A hold input of 1 stands for 1000 ms, so this value gives 15.625 x 48 = 750 samples. The 21
    // blocks rendered last 924 samples, enough to see the peak being left.
    mod.set (1.0f / 64.0f);   // 1000 / 64 = 15.625 ms
    rig.eg.connect (EnvelopeBlock::holdIn, mod.get(), 3, 0, 0);
    rig.eg.setAmount (EnvelopeBlock::holdIn, 3, 1.0f);
    rig.noteOn();
    rig.run (20);

    EXPECT_EQ (rig.eg.getHoldSamples(), 750);
    const int peak = rig.peakIndex();
    const int leaves = firstIndex (rig.raw, peak, [] (float v) { return v < 1.0f; });
    EXPECT_NEAR (leaves - peak, 750, 1);
}

TEST (EnvelopeBlock, KillFallsToTheFloorInTenMilliseconds)
{
    Rig rig;
    TestSource kill;
    rig.eg.connect (EnvelopeBlock::killIn, kill.get(), 4, 0, 0);
    rig.eg.setAttack (0.001f);
    rig.eg.setSustain (0.9f);
    // A release of 5 s makes the two falls easy to tell apart: had the kill used the release time,
    // the run below would hit its limit.
    rig.eg.setRelease (5000.0f);
    rig.noteOn();
    rig.run (10);

    kill.set (1.0f);
    const int at = rig.now();
    rig.run();
    EXPECT_EQ (rig.lastState, EnvelopeBlock::killed);
    // Ten milliseconds is the time constant, not the length: from 0.9 the fall takes 3.82 of them,
    // about 38 ms or 42 blocks. The gate stays high throughout, so the kill overrides a held key.
    ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 100));
    const int end = firstIndex (rig.raw, at, [] (float v) { return v == 0.0f; });
    EXPECT_NEAR (end, at + fallSamples (10.0, 0.9, 0.0) - 1, 1);
}

//==============================================================================
TEST (EnvelopeBlock, DerivedOutputsFollowTheRawOutputForTheirUsersOnly)
{
    Rig rig;
    rig.eg.getOutput (EnvelopeBlock::bipolarOut);
    rig.eg.getOutput (EnvelopeBlock::bipolarScaledOut);
    TestSource mod;
    mod.set (0.25f);   // kind 1: depth 1 + (2 x 0.25 - 1) = 0.5
    rig.eg.connect (EnvelopeBlock::amountIn, mod.get(), 5, 1, 0);
    rig.eg.setAmount (EnvelopeBlock::amountIn, 5, 1.0f);
    rig.eg.setAttack (5.0f);
    rig.eg.setSustain (0.6f);
    rig.eg.setRelease (10.0f);
    rig.noteOn();
    rig.run (20);
    rig.noteOff();
    // Two blocks are 88 samples of a 10 ms release, so the envelope is still falling and the depth
    // of 0.5 still applies to the recorded samples.
    rig.run (2);

    for (size_t i = 0; i < rig.raw.size(); ++i)
    {
        const float r = rig.raw[i];
        ASSERT_FLOAT_EQ (rig.out[2][i], 2.0f * r - 1.0f) << i;
        ASSERT_FLOAT_EQ (rig.out[3][i], (2.0f * r - 1.0f) * 0.5f) << i;
        ASSERT_EQ (rig.out[1][i], 0.0f) << i;   // scaled has no user
    }

    // Once finished, the outputs are written at rest: the bipolar scaled one
    // at minus the unmodulated depth.
    ASSERT_TRUE (rig.runUntil (EnvelopeBlock::finished, 100));
    // This block is rendered after the finished state was reported, so the last samples are the
    // resting values.
    rig.run();
    EXPECT_EQ (rig.raw.back(), 0.0f);
    EXPECT_EQ (rig.out[1].back(), 0.0f);
    EXPECT_EQ (rig.out[2].back(), -1.0f);
    EXPECT_EQ (rig.out[3].back(), -1.0f);
}

TEST (EnvelopeBlock, WithoutUsersItStaysIdleAndAfterTheLastOneItSnapsBack)
{
    // With no output in use, the gate and trigger of a note are ignored and no start is reported.
    Rig rig (false);
    rig.eg.setAttack (1.0f);
    rig.eg.setSustain (1.0f);
    rig.noteOn();
    rig.run (5);
    EXPECT_EQ (rig.lastState, EnvelopeBlock::idle);
    EXPECT_EQ (rig.eg.takeStartedFlag(), 0);
    for (float v : rig.raw)
        ASSERT_EQ (v, 0.0f);

    rig.eg.getOutput (EnvelopeBlock::scaledOut);
    // The first note's trigger was cleared after its block, so the note is played again now that
    // there is a user.
    rig.noteOn();
    rig.run (5);
    EXPECT_EQ (rig.lastState, EnvelopeBlock::sustain);
    // A user of the scaled output alone is enough for the raw output to be computed too, since the
    // others are derived from it.
    EXPECT_EQ (rig.raw.back(), 1.0f);

    // Giving up the last output drops the level to zero within one block, with no release curve,
    // even though the gate is still high.
    rig.eg.releaseSource (EnvelopeBlock::scaledOut);
    rig.run();
    EXPECT_EQ (rig.lastState, EnvelopeBlock::idle);
    EXPECT_EQ (rig.raw.back(), 0.0f);
    EXPECT_EQ (rig.eg.getLevel(), 0.0);
}

TEST (EnvelopeBlock, TheTimeScaleStretchesEveryTime)
{
    Rig plain;
    plain.eg.setAttack (200.0f);
    plain.eg.setSustain (1.0f);
    plain.noteOn();
    plain.run (300);

    Rig scaled;
    scaled.eg.setTimeScale (-0.5f);   // 1 + 0.1 x -0.5 = 0.95
    scaled.eg.setAttack (200.0f);
    scaled.eg.setSustain (1.0f);
    scaled.noteOn();
    scaled.run (300);

    EXPECT_FLOAT_EQ (scaled.eg.getSamplesPerMs(), 48.0f * 0.95f);
    // The scale changes the number of samples per millisecond, so the attack shortens in the same
    // proportion. The floor block keeps its length and is subtracted first.
    const double ratio = (scaled.peakIndex() - block) / (double) (plain.peakIndex() - block);
    EXPECT_NEAR (ratio, 0.95, 0.002);
}
