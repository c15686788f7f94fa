/*
 * Checks how a voice's filter and noise signals are mixed, panned and scaled by the amplitude. Rig
 * drives a single mix block directly with test sources, for sample-exact arithmetic and connection
 * changes. EngineRig plays notes on a whole synth with a constant filter signal, so the output of
 * a voice's left and right mix blocks shows the pan and the envelope directly. The last test
 * follows the noise level through the gain block ahead of the mix.
 */
#include "BlockTestSources.h"
#include "BlockEngineHelpers.h"

#include "engine/blocks/OutputMixBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = engineBlockSize;

    // The share of the remaining distance that a 10 ms glide covers when it steps once per block.
    // The noise level test uses the per-sample counterpart.
    const double perBlock10ms = coefficientFor (10.0, rate, block);

    // One mix block with test signals on its three signal inputs and the
    // amplitude input (kind 1, as EG1 is connected), amounts 1.
    struct Rig
    {
        juce::ScopedNoDenormals noDenormals;
        OutputMixBlock mix;
        TestSource vcf1, vcf2, noise, amplitude;

        Rig()
        {
            mix.allocate ((float) rate, block);
            mix.setModes (1, 1);
            connect (OutputMixBlock::vcf1In, vcf1, 10, 0);
            connect (OutputMixBlock::vcf2In, vcf2, 11, 0);
            connect (OutputMixBlock::noiseIn, noise, 12, 0);
            connect (OutputMixBlock::amplitudeIn, amplitude, 65, 1);
            mix.getOutput();
        }

        // Port and id together name a connection, so the disconnects in the tests must repeat the
        // ids given in the constructor.
        void connect (int port, TestSource& s, uint32_t id, uint32_t kind)
        {
            mix.connect (port, s.get(), id, kind, 0);
            mix.setAmount (port, id, 1.0f);
        }

        // Returns the block's own buffer, not a copy, so the next run overwrites what the pointer
        // shows.
        const float* run()
        {
            mix.processBlock();
            return mix.peekOutput().buffer;
        }
    };

    // A block engine whose voices all hear a constant VCF1 signal, as the
    // voice engine connects its filter outputs, with the noise turned down.
    struct EngineRig
    {
        juce::ScopedNoDenormals noDenormals;
        std::unique_ptr<SynthEngine> synth = makePreparedSynth (rate);
        SynthEngineImpl& impl = synth->getImpl();
        TestSource vcf1;

        EngineRig()
        {
            vcf1.set (1.0f);
            for (int v = 0; v < 16; ++v)
            {
                // The voice engine reads both mix outputs of every voice.
                synth->getOutput (0, v);
                synth->getOutput (1, v);
                // The VCF1 input of the voice's left and right mix blocks. Both get the same
                // signal, so the pan alone decides how they differ.
                for (int input : { 132, 139 })
                {
                    impl.connect (input, 2000, vcf1.get(), v, 0, 0);
                    impl.setAmount (input, 2000, 0, 1.0f, v);
                }
            }
            // -400 dB is a gain of 1e-20, far below what a float near 1 can resolve.
            synth->setNoiseParams (0, 20000.0, 0.7, 20.0, 0.7, -400.0, 0.0);
            synth->setFilterControlValue (0, 0.0);
        }

        // The first note of a fresh engine goes to voice 1.
        const float* leftOf (int v) { return impl.peekOutput (55, v)->buffer; }
        const float* rightOf (int v) { return impl.peekOutput (56, v)->buffer; }
    };
}

//==============================================================================
TEST (OutputMixBlock, TheMixIsThePannedSignalsTimesTheAmplitudeSampleBySample)
{
    Rig rig;
    rig.mix.setValue (0.3f, 0);
    rig.mix.setValue (0.5f, 1);
    rig.mix.setValue (0.7f, 2);
    // Values 6 and 7 scale the amplitude, together 0.5 * 4 = 2. Values 0 to 2 are the gains of the
    // three signals.
    rig.mix.setValue (0.5f, 6);
    rig.mix.setValue (4.0f, 7);
    for (int i = 0; i < block; ++i)
    {
        rig.vcf1.buffer[i] = std::sin (0.3f * (float) i);
        rig.vcf2.buffer[i] = 0.25f;
        rig.noise.buffer[i] = (i % 3) - 1.0f;
        rig.amplitude.buffer[i] = (float) i / block;
    }
    // The gate opens after the values are set, and the first block is expected at their full size.
    // A change made while the gate is open glides instead.
    rig.mix.setGate (1);
    const float* out = rig.run();

    for (int i = 0; i < block; ++i)
    {
        const float mixed = 0.3f * rig.vcf1.buffer[i] + 0.5f * rig.vcf2.buffer[i] + 0.7f * rig.noise.buffer[i];
        ASSERT_NEAR (out[i], mixed * 0.5f * rig.amplitude.buffer[i] * 4.0f, 1e-6f) << i;
    }

    // Without an amplitude connection the output is the mix alone.
    rig.mix.disconnect (OutputMixBlock::amplitudeIn, 65);
    // The factors 0.5 and 4 drop out together with the amplitude.
    out = rig.run();
    EXPECT_NEAR (out[5], 0.3f * rig.vcf1.buffer[5] + 0.5f * 0.25f + 0.7f * rig.noise.buffer[5], 1e-6f);
}

TEST (OutputMixBlock, PanModulationScalesItsSignalOnly)
{
    Rig rig;
    TestSource pan;
    // The modulation rises across the block. At sample 22 it is 0.5 and the output 1 * 0.5 + 0.5 =
    // 1; if it reached VCF2 as well, the result would be 0.75.
    for (int i = 0; i < block; ++i)
        pan.buffer[i] = (float) i / block;
    rig.mix.connect (OutputMixBlock::panAModIn, pan.get(), 127, 1, 0);
    rig.mix.setAmount (OutputMixBlock::panAModIn, 127, 1.0f);
    rig.vcf1.set (1.0f);
    rig.vcf2.set (0.5f);
    rig.amplitude.set (1.0f);
    rig.mix.setGate (1);
    const float* out = rig.run();
    for (int i = 0; i < block; ++i)
        ASSERT_NEAR (out[i], pan.buffer[i] + 0.5f, 1e-6f) << i;
}

TEST (OutputMixBlock, ASignalThatLosesItsLastConnectionFallsSilent)
{
    Rig rig;
    rig.vcf1.set (1.0f);
    rig.vcf2.set (0.5f);
    rig.noise.set (0.25f);
    rig.amplitude.set (1.0f);
    rig.mix.setGate (1);
    EXPECT_FLOAT_EQ (rig.run()[0], 1.75f);

    // The lost 0.5 must be gone in the very next block, without a glide down: 1.75 - 0.5 = 1.25.
    rig.mix.disconnect (OutputMixBlock::vcf2In, 11);
    EXPECT_FLOAT_EQ (rig.run()[0], 1.25f);
    rig.mix.disconnect (OutputMixBlock::vcf1In, 10);
    rig.mix.disconnect (OutputMixBlock::noiseIn, 12);
    const float* out = rig.run();
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    // A new connection glides in; gate off zeroes the output at once.
    rig.connect (OutputMixBlock::vcf1In, rig.vcf1, 10, 0);
    // The gain starts again from 0 and has taken one step towards 1, so the output equals the
    // coefficient itself.
    EXPECT_NEAR (rig.run()[0], perBlock10ms, 1e-6);
    rig.mix.setGate (0);
    EXPECT_EQ (rig.mix.peekOutput().buffer[0], 0.0f);
    rig.run();
    EXPECT_EQ (rig.mix.peekOutput().buffer[0], 0.0f);
}

//==============================================================================
TEST (OutputMixBlock, PansSplitTheVoiceBetweenItsTwoBlocks)
{
    struct Case { double pan; float left; float right; };
    // The split is linear: left is (1 - pan) / 2 and right (1 + pan) / 2, so 0.5 gives 0.25 and
    // 0.75. A new engine per case keeps the note on voice 1.
    for (const auto c : { Case { -1.0, 1.0f, 0.0f }, Case { 0.0, 0.5f, 0.5f }, Case { 0.5, 0.25f, 0.75f }, Case { 1.0, 0.0f, 1.0f } })
    {
        EngineRig rig;
        rig.synth->setFilterControlValue (0, c.pan);
        noteOn (*rig.synth, 60);   // voice 1
        runBlocks (*rig.synth, 6);
        // EG1 sits at its sustain of 1; the note took the pans at once.
        EXPECT_NEAR (rig.leftOf (1)[block - 1], c.left, 1e-6f) << c.pan;
        EXPECT_NEAR (rig.rightOf (1)[block - 1], c.right, 1e-6f) << c.pan;
    }
}

TEST (OutputMixBlock, APanChangeGlidesOverTenMillisecondsPerBlock)
{
    EngineRig rig;
    noteOn (*rig.synth, 60);
    runBlocks (*rig.synth, 6);
    ASSERT_NEAR (rig.leftOf (1)[0], 0.5f, 1e-6f);

    rig.synth->setFilterControlValue (0, -1.0);
    for (int k = 1; k <= 5; ++k)
    {
        runBlock (*rig.synth);
        // The targets are 1 on the left and 0 on the right, both starting from 0.5, and the
        // distance left shrinks by 1 - c per block. Sample 0 already shows the step because it is
        // taken before the block is mixed.
        EXPECT_NEAR (rig.leftOf (1)[0], 1.0 - 0.5 * std::pow (1.0 - perBlock10ms, k), 1e-5) << k;
        EXPECT_NEAR (rig.rightOf (1)[0], 0.5 * std::pow (1.0 - perBlock10ms, k), 1e-5) << k;
    }
}

TEST (OutputMixBlock, AnIdleVoiceGivesZerosOnBothOutputs)
{
    EngineRig rig;
    noteOn (*rig.synth, 60);
    runBlocks (*rig.synth, 6);
    // Proves that the voice sounded, so the zeros at the end come from its release.
    ASSERT_GT (rig.leftOf (1)[0], 0.4f);
    noteOff (*rig.synth, 60);
    runBlocks (*rig.synth, 40);
    // Forty blocks are about 37 ms; the voice has to be idle by then for the exact zeros to be
    // due.
    ASSERT_EQ (rig.synth->isVoiceActive (1), 0);
    for (int i = 0; i < block; ++i)
    {
        ASSERT_EQ (rig.leftOf (1)[i], 0.0f) << i;
        ASSERT_EQ (rig.rightOf (1)[i], 0.0f) << i;
    }
}

// The noise reaches the mix through gain block 1, whose third stage carries
// the noise level: a level change while a note holds ramps per sample.
TEST (OutputMixBlock, TheNoiseLevelRampsPerSample)
{
    juce::ScopedNoDenormals noDenormals;
    auto synth = makePreparedSynth (rate);
    auto& impl = synth->getImpl();
    synth->getOutput (0, 1);
    synth->setNoiseParams (0, 20000.0, 0.7, 20.0, 0.7, 0.0, 0.0);
    noteOn (*synth, 60);
    runBlocks (*synth, 6);

    synth->setNoiseParams (0, 20000.0, 0.7, 20.0, 0.7, -6.0, 0.0);
    const double level = std::pow (10.0, -6.0 * 0.05);
    // Stepped per sample, unlike the pans, which step per block.
    const double c = coefficientFor (10.0, rate);
    for (int k = 0; k < 3; ++k)
    {
        runBlock (*synth);
        const float* noise = impl.peekOutput (169, 1)->buffer;
        const float* scaled = impl.peekOutput (43, 1)->buffer;
        for (int i = 0; i < block; ++i)
        {
            // Dividing by a sample close to zero would magnify rounding past the tolerance.
            if (std::abs (noise[i]) < 1e-3f)
                continue;
            // The ramp runs from 1 to about 0.501. The + 1 is there because the first sample
            // already has one step behind it.
            const double expected = level + (1.0 - level) * std::pow (1.0 - c, k * block + i + 1);
            ASSERT_NEAR (scaled[i] / noise[i], expected, 1e-4) << k << " " << i;
        }
    }
}
