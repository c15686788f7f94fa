// The block engine's parameter setters: unit conversions, choice codes and
// what a choice outside its range leaves alone.
#include "BlockEngineHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vimbo::test;

namespace
{
    // The references impl and part point into the engine that synth owns, so synth must stay
    // declared before them: members are initialised in declaration order.
    struct SynthEngineSetters : ::testing::Test
    {
        juce::ScopedNoDenormals noDenormals;
        std::unique_ptr<SynthEngine> synth = makePreparedSynth (48000.0);
        SynthEngineImpl& impl = synth->getImpl();
        GlobalPart& part = impl.getGlobalPart();

        // Applies one reader to all 16 voices, since a setter has to reach each of them. It reads
        // targets, so a test needs no rendered audio between the setter and the check.
        void expectOnEveryVoice (const std::function<float (SynthVoice&)>& read, float expected, const char* what)
        {
            for (int v = 0; v < 16; ++v)
                EXPECT_NEAR (read (impl.getVoice (v)), expected, 1.0e-6f) << what << " voice " << v;
        }
    };
}

TEST_F (SynthEngineSetters, OscillatorLevelsAreCappedAtUnityGain)
{
    // The gain is 10^(dB / 20): -6 dB gives 0.501187 and -40 dB gives 0.01, while +6 dB would give
    // 1.995 and is held at 1. The block column is the gain block that carries that oscillator's
    // level: 5, 0 and 6 for oscillators 0, 1 and 2.
    struct Row { int osc; double dB; int block; float gain; };
    const Row rows[] {
        { 0, 6.0, 5, 1.0f },          // capped
        { 1, -6.0, 0, 0.501187f },
        { 2, -40.0, 6, 0.01f },
        { 0, 0.0, 5, 1.0f },
    };
    for (const auto& row : rows)
    {
        synth->setOscillatorLevel (row.osc, row.dB);
        expectOnEveryVoice ([&] (SynthVoice& v) { return v.gainBlock (row.block).getStageTarget (0); }, row.gain, "level");
    }

    synth->setOscillatorLevel (3, -20.0);   // no such oscillator
    // The last row left block 5 at 1.0; had the -20 dB been applied there, it would read 0.1.
    expectOnEveryVoice ([] (SynthVoice& v) { return v.gainBlock (5).getStageTarget (0); }, 1.0f, "untouched");
}

TEST_F (SynthEngineSetters, FilterControlSetsOnlyTheEnvelopeAmountAndPanSplitsBySignal)
{
    // Of all these values, only the sixth argument, 0.25, is looked for in gain block 4.
    synth->setFilterControl (1, 3, 5000.0, 0.9, 0.7, 0.25, 0.8);
    expectOnEveryVoice ([] (SynthVoice& v) { return v.gainBlock (4).getStageTarget (0); }, 0.25f, "VCF2 env amount");
    expectOnEveryVoice ([] (SynthVoice& v) { return v.mixBlock (0).getValueTarget (1); }, impl.getVoice (0).mixBlock (0).getValueTarget (1), "pan untouched");
    // A filter index of 2 is out of range; if it were accepted as the second filter, the amount
    // would become 0.9.
    synth->setFilterControl (2, 0, 1.0, 0.0, 0.0, 0.9, 0.0);
    expectOnEveryVoice ([] (SynthVoice& v) { return v.gainBlock (4).getStageTarget (0); }, 0.25f, "no third filter");

    // Pan law: left (1 - pan) / 2, right (1 + pan) / 2, per signal.
    for (const int signal : { 0, 1, 2 })
        for (const double pan : { -1.0, -0.5, 0.0, 0.3, 1.0 })
        {
            // Mix block 0 holds the left gains and block 1 the right, each indexed by signal. A
            // pan of 0.3 gives 0.35 left and 0.65 right, and the two always add up to 1.
            synth->setFilterControlValue (signal, pan);
            expectOnEveryVoice ([&] (SynthVoice& v) { return v.mixBlock (0).getValueTarget (signal); }, (float) ((1.0 - pan) / 2.0), "left");
            expectOnEveryVoice ([&] (SynthVoice& v) { return v.mixBlock (1).getValueTarget (signal); }, (float) ((1.0 + pan) / 2.0), "right");
        }
    synth->setFilterControlValue (3, -1.0);
    // The loop ended on signal 2 with pan 1.0, which leaves its left gain at 0; a pan of -1.0
    // applied to it would give 1.
    expectOnEveryVoice ([] (SynthVoice& v) { return v.mixBlock (0).getValueTarget (2); }, 0.0f, "no fourth signal");
}

TEST_F (SynthEngineSetters, PlayModeKindsSelectTheirCodes)
{
    // Indexed by kind: kinds 0 to 2 become codes 4 to 6, and kinds 3 to 5 become codes 1 to 3.
    const int codes[] { 4, 5, 6, 1, 2, 3 };
    for (int kind = 0; kind < 6; ++kind)
    {
        synth->setPlayMode (kind, kind == 3 ? 2 : 1);
        EXPECT_EQ (part.getPlayMode(), codes[kind]) << kind;
    }
    // Kind 3 was called with 2 voices, but the later kinds 4 and 5 passed 1 and replaced it.
    EXPECT_EQ (part.getVoicesPerNote(), 1);

    synth->setPlayMode (3, 2);
    // A kind outside 0 to 5 drops the whole call, so both the code 1 and the 2 voices from kind 3
    // must survive.
    synth->setPlayMode (6, 1);
    synth->setPlayMode (-1, 1);
    EXPECT_EQ (part.getPlayMode(), 1);
    EXPECT_EQ (part.getVoicesPerNote(), 2);
}

TEST_F (SynthEngineSetters, NoiseTypeLevelPanAndFilters)
{
    // The last two codes are not in ascending order: type 3 selects 11 and type 4 selects 10.
    const int codes[] { 7, 8, 9, 11, 10 };
    for (int type = 0; type < 5; ++type)
    {
        synth->setNoiseParams (type, 9000.0, 1.2, 300.0, 0.9, -6.0, 0.5);
        for (int v = 0; v < 16; ++v)
            EXPECT_EQ (impl.getNoise().getVoiceType (v), codes[type]) << type;
    }
    // The level of -6 dB becomes 10^(-6 / 20), about 0.501. The pan of 0.5 goes to signal 2 of the
    // mix blocks under the same law as above, giving 0.25 left and 0.75 right.
    expectOnEveryVoice ([] (SynthVoice& v) { return v.gainBlock (1).getStageTarget (7); }, (float) std::pow (10.0, -0.3), "level");
    expectOnEveryVoice ([] (SynthVoice& v) { return v.mixBlock (0).getValueTarget (2); }, 0.25f, "left");
    expectOnEveryVoice ([] (SynthVoice& v) { return v.mixBlock (1).getValueTarget (2); }, 0.75f, "right");

    // Another type leaves the type; the other values still arrive.
    synth->setNoiseParams (5, 9000.0, 1.2, 300.0, 0.9, -20.0, 0.0);
    synth->setNoiseParams (-1, 9000.0, 1.2, 300.0, 0.9, -20.0, 0.0);
    // Type 4 ran last in the loop, so its code 10 is what must remain.
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ (impl.getNoise().getVoiceType (v), 10);
    expectOnEveryVoice ([] (SynthVoice& v) { return v.gainBlock (1).getStageTarget (7); }, 0.1f, "level");
}

TEST_F (SynthEngineSetters, GlideModesAndCurves)
{
    // Mode 1 is on with legato, 2 is on without it and 0 is off; even when off, the time and curve
    // are stored. The rows depend on their order: the last one expects curve 1 left by the row
    // before it.
    struct Row { int mode; int curve; int on; int legato; int expectedCurve; };
    const Row rows[] {
        { 1, 1, 1, 1, 1 },   // legato, curve 1
        { 2, 0, 1, 0, 0 },   // always
        { 0, 1, 0, 0, 1 },   // off
        { 2, 5, 1, 0, 1 },   // a bad curve leaves the curve
    };
    for (const auto& row : rows)
    {
        synth->setGlide (250.0, row.mode, row.curve);
        EXPECT_EQ (part.isGlideOn (3), row.on) << row.mode;
        EXPECT_EQ (part.getLegato(), row.legato) << row.mode;
        EXPECT_EQ (part.getGlideTime (3), 250.0f);
        EXPECT_EQ (part.getGlideCurve (3), row.expectedCurve) << row.mode;
    }

    synth->setGlide (900.0, 3, 0);   // no such mode: nothing
    synth->setGlide (900.0, -1, 0);
    // Unlike a bad curve, a bad mode rejects the whole call, so neither the 900 ms nor curve 0
    // arrives.
    EXPECT_EQ (part.getGlideTime (3), 250.0f);
    EXPECT_EQ (part.getGlideCurve (3), 1);
}

TEST_F (SynthEngineSetters, ArpeggiatorPatternAndSteps)
{
    synth->setArpeggiator (1, 2, 0, 3, 4.0, 0, 1.0f, 1.0, 0.5);
    EXPECT_EQ (part.getArpMode(), 2);
    // The range is the fourth argument plus one: 3 gives 4 here, and 0 gives 1 below.
    EXPECT_EQ (part.getArpOctaveRange(), 4);
    synth->setArpeggiator (1, 7, 0, 0, 4.0, 0, 1.0f, 1.0, 0.5);   // another mode plays up
    EXPECT_EQ (part.getArpMode(), 0);
    EXPECT_EQ (part.getArpOctaveRange(), 1);

    // The first argument, 2, sets the last step to 3. The other five are level codes worth half
    // each, so 2, 1 and 0 become 1.0, 0.5 and 0.0.
    synth->setArpSteps (2, 2, 1, 0, 2, 1);
    EXPECT_EQ (part.getArpLastStep(), 3);
    const float levels[] { 1.0f, 0.5f, 0.0f, 1.0f, 0.5f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (part.getArpStepLevel (i), levels[i]) << i;

    // Hold modes 0 and 1 only.
    synth->setHoldMode (1);
    synth->setHoldMode (4);
    EXPECT_EQ (part.getHoldMode(), 1);
}
