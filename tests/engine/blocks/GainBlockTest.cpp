/*
 * Checks a gain block against closed-form values for its glides and its product of gains. The rig
 * feeds a constant 1 through the block by default, so an output sample reads directly as signal
 * amount times gain stages, with any modulation folded in. Settings made before the gate goes on
 * apply at once, while later ones glide, so the order of setup, gate and run decides what a test
 * measures. Rendered blocks are appended to one vector, which lets a test follow a glide across
 * block borders.
 */
#include "BlockTestSources.h"

#include "engine/blocks/GainBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = engineBlockSize;

    // Each coefficient is the share of the remaining distance covered in one step: a block for the
    // first, a sample for the other two. After k steps (1 - c)^k of the distance is left, the form
    // used by the expected values below.
    const double perBlock10ms = coefficientFor (10.0, rate, block);
    const double perSample10ms = coefficientFor (10.0, rate);
    const double perSample2ms = coefficientFor (2.0, rate);

    // One gain block with a test signal on its signal input (amount 1), its
    // output taken and its gate on.
    struct Rig
    {
        juce::ScopedNoDenormals noDenormals;
        GainBlock gain;
        TestSource signal;
        std::vector<float> out;

        explicit Rig (int multiplicative = 1, float signalValue = 1.0f)
        {
            gain.allocate ((float) rate, block);
            gain.setModes (1, multiplicative);
            signal.set (signalValue);
            gain.connect (GainBlock::signalIn, signal.get(), 1, 0, 0);
            gain.setAmount (GainBlock::signalIn, 1, 1.0f);
            // The gate is left off here, so a test can still change settings that its first gated
            // block takes without a glide.
            gain.getOutput();
        }

        void run (int blocks = 1)
        {
            for (int b = 0; b < blocks; ++b)
            {
                gain.processBlock();
                const float* x = gain.peekOutput().buffer;
                // Growing the vector may move its storage, so a pointer from lastBlock() or
                // out.data() holds only until the next run.
                out.insert (out.end(), x, x + block);
            }
        }

        // Both accessors need at least one run before them, because out starts empty.
        float last() const { return out.back(); }
        const float* lastBlock() const { return out.data() + out.size() - block; }
    };
}

TEST (GainBlock, WithoutASignalConnectionTheOutputIsSilent)
{
    Rig rig;
    rig.gain.setGate (1);
    rig.run();
    ASSERT_EQ (rig.last(), 1.0f);

    rig.gain.disconnect (GainBlock::signalIn, 1);
    rig.run();
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (rig.lastBlock()[i], 0.0f);

    // A block that nobody reads or that is not gated renders nothing.
    Rig unread;
    unread.gain.releaseSource();
    unread.gain.setGate (1);
    unread.run();
    EXPECT_EQ (unread.last(), 0.0f);
}

TEST (GainBlock, SignalAmountsGlidePerBlockAndTakeSmallStepsAtOnce)
{
    Rig rig;
    rig.gain.setGate (1);
    rig.run();
    ASSERT_EQ (rig.last(), 1.0f);

    rig.gain.setAmount (GainBlock::signalIn, 1, 0.5f);
    // The amount falls from 1 to 0.5, so after k blocks half of (1 - c)^k is left above the
    // target. Already the first block after the change has taken one step, hence k starts at 1.
    for (int k = 1; k <= 6; ++k)
    {
        rig.run();
        const double expected = 0.5 + 0.5 * std::pow (1.0 - perBlock10ms, k);
        EXPECT_NEAR (rig.lastBlock()[0], expected, 1e-5) << k;
        EXPECT_EQ (rig.lastBlock()[block - 1], rig.lastBlock()[0]) << "constant within a block";
    }

    rig.run (100);
    ASSERT_FLOAT_EQ (rig.last(), 0.5f);
    // A step of 0.00008 is too small to glide: the very next block has exactly the new value,
    // where a glide would have covered just part of it.
    rig.gain.setAmount (GainBlock::signalIn, 1, 0.50008f);
    rig.run();
    EXPECT_EQ (rig.last(), 0.50008f);
}

TEST (GainBlock, GateOnStartsAtTheTargetsAndGateOffSilencesAtOnce)
{
    Rig rig;
    rig.gain.setGain (0.25f, 0);
    rig.gain.setGain (0.5f, 6);
    rig.gain.setGain (0.8f, 7);
    rig.gain.setAmount (GainBlock::signalIn, 1, 0.5f);
    rig.run();
    EXPECT_EQ (rig.last(), 0.0f);

    rig.gain.setGate (1);
    rig.run();
    for (int i = 0; i < block; ++i)
        ASSERT_FLOAT_EQ (rig.lastBlock()[i], 0.5f * 0.25f * 0.5f * 0.8f) << i;

    rig.gain.setGate (0);
    // No block is run in between, so setGate (0) itself has to clear the buffer.
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (rig.gain.peekOutput().buffer[i], 0.0f) << i;

    // Changes made while the gate is off are not glided into at the next note.
    rig.gain.setGain (1.0f, 0);
    rig.gain.setGate (1);
    rig.run();
    // Stage 0 went from 0.25 to 1, so the product is 0.2 from the first block on. A glide would
    // still be near the old 0.05.
    EXPECT_FLOAT_EQ (rig.last(), 0.5f * 1.0f * 0.5f * 0.8f);
}

TEST (GainBlock, TheFirstTwoStagesGlidePerBlock)
{
    for (int stage : { 0, 6 })
    {
        Rig rig;
        rig.gain.setGate (1);
        rig.run();
        rig.gain.setGain (0.5f, stage);
        for (int k = 1; k <= 4; ++k)
        {
            rig.run();
            EXPECT_NEAR (rig.lastBlock()[0], 0.5 + 0.5 * std::pow (1.0 - perBlock10ms, k), 1e-5) << stage << " " << k;
            EXPECT_EQ (rig.lastBlock()[block - 1], rig.lastBlock()[0]);
        }
    }
}

TEST (GainBlock, TheThirdStageRampsPerSampleWhileItMoves)
{
    Rig rig;
    rig.gain.setGate (1);
    rig.run();
    rig.gain.setGain (0.5f, 7);
    rig.run (2);

    // Skips the settled block rendered before the change. The two blocks after it are checked as
    // one run, so a ramp that restarted at the block border would show.
    const float* x = rig.out.data() + block;
    for (int i = 0; i < 2 * block; ++i)
        ASSERT_NEAR (x[i], 0.5 + 0.5 * std::pow (1.0 - perSample10ms, i + 1), 1e-5) << i;

    // Within 0.0001 it lands on the target.
    rig.run (120);
    EXPECT_EQ (rig.last(), 0.5f);
    EXPECT_EQ (rig.gain.getStageGain (7), 0.5f);
}

TEST (GainBlock, ModulationCombinesByItsMode)
{
    struct Case { int multiplicative; int port; float amount; uint32_t kind; float value; float expected; };
    // u is the source value, raised by 0.5 unless the kind is 1. Kind 0 at value 0 gives u = 0.5,
    // and kind 2 at -0.5 gives u = 0. In the formulas a carries its sign: for a = -0.5 and u =
    // 0.5, 0.5 + 0.5 x 0.5 = 0.75. On the second stage, mode 1 adds the whole factor 0.75 to the
    // gain of 1, while mode 0 adds just u a = 0.25.
    const Case cases[] = {
        { 1, GainBlock::stage1ModIn, 1.0f, 1, 0.0f, 0.0f },       // a full route from a source at 0 silences
        { 1, GainBlock::stage1ModIn, 0.0f, 1, 0.0f, 1.0f },       // amount 0 leaves the gain
        { 1, GainBlock::stage1ModIn, 0.5f, 1, 0.5f, 0.75f },      // u a + 1 - a
        { 1, GainBlock::stage1ModIn, -0.5f, 1, 0.5f, 0.75f },     // (a + 1) - (1 - u) a
        { 1, GainBlock::stage1ModIn, -1.0f, 1, 0.25f, 0.75f },
        { 1, GainBlock::stage1ModIn, 1.0f, 0, 0.0f, 0.5f },       // kinds other than 1 are raised by 0.5
        { 1, GainBlock::stage1ModIn, 1.0f, 2, -0.5f, 0.0f },
        { 0, GainBlock::stage1ModIn, 0.5f, 1, 0.5f, 1.25f },      // additive: gain + u a
        { 0, GainBlock::stage1ModIn, 0.5f, 0, 0.5f, 1.5f },
        { 0, GainBlock::stage1ModIn, -1.0f, 1, 0.25f, 1.75f },    // gain - (1 - u) a
        { 1, GainBlock::stage2ModIn, 0.5f, 1, 0.5f, 1.75f },      // the second stage adds in either mode
        { 0, GainBlock::stage2ModIn, 0.5f, 1, 0.5f, 1.25f },
    };

    for (const auto& c : cases)
    {
        Rig rig (c.multiplicative);
        TestSource mod;
        mod.set (c.value);
        // The id 2 names this route in the later setAmount call; id 1 is the rig's own signal.
        rig.gain.connect (c.port, mod.get(), 2, c.kind, 0);
        rig.gain.setAmount (c.port, 2, c.amount);
        rig.gain.setGate (1);
        rig.run();
        for (int i = 0; i < block; ++i)
            ASSERT_NEAR (rig.lastBlock()[i], c.expected, 1e-6f)
                << "mode " << c.multiplicative << " port " << c.port << " amount " << c.amount << " kind " << c.kind;
    }

    // Two per-sample routes multiply (or add) sample by sample.
    for (int mode : { 1, 0 })
    {
        Rig rig (mode);
        TestSource a, b;
        for (int i = 0; i < block; ++i)
        {
            a.buffer[i] = (float) i / block;
            b.buffer[i] = 0.5f;
        }
        rig.gain.connect (GainBlock::stage1ModIn, a.get(), 2, 1, 0);
        rig.gain.connect (GainBlock::stage1ModIn, b.get(), 3, 1, 0);
        rig.gain.setAmount (GainBlock::stage1ModIn, 2, 1.0f);
        rig.gain.setAmount (GainBlock::stage1ModIn, 3, 1.0f);
        rig.gain.setGate (1);
        rig.run();
        for (int i = 0; i < block; ++i)
        {
            const float u = (float) i / block;
            // Multiplying gives the ramp times 0.5. Adding puts both sources on top of the gain of
            // 1, so the result runs from 1.5 up to just below 2.5.
            ASSERT_NEAR (rig.lastBlock()[i], mode == 1 ? u * 0.5f : 1.0f + u + 0.5f, 1e-6f) << mode << " " << i;
        }
    }
}

TEST (GainBlock, BlockRateModulationGlidesInOverTwoMilliseconds)
{
    Rig rig;
    TestSource mod (PortRecord::perBlock);
    mod.set (1.0f);
    rig.gain.connect (GainBlock::stage1ModIn, mod.get(), 2, 1, 0);
    rig.gain.setAmount (GainBlock::stage1ModIn, 2, 1.0f);
    rig.gain.setGate (1);
    // Lets the route settle at 1, so that the fall measured below starts from a known level.
    rig.run (40);
    ASSERT_NEAR (rig.last(), 1.0f, 1e-5f);

    mod.set (0.0f);
    rig.run();
    for (int i = 0; i < block; ++i)
        ASSERT_NEAR (rig.lastBlock()[i], std::pow (1.0 - perSample2ms, i + 1), 1e-5) << i;
    // The exponent block + 1 shows that the glide carries on from the last sample of the previous
    // block.
    rig.run();
    EXPECT_NEAR (rig.lastBlock()[0], std::pow (1.0 - perSample2ms, block + 1), 1e-5);
}

TEST (GainBlock, BlockRateSignalsGlideOntoTheSamplesOrGiveOneValue)
{
    Rig rig;
    TestSource control (PortRecord::perBlock);
    control.set (0.3f);
    rig.gain.connect (GainBlock::signalIn, control.get(), 5, 0, 0);
    rig.gain.setAmount (GainBlock::signalIn, 5, 1.0f);
    rig.gain.setGain (0.5f, 0);
    rig.gain.setGate (1);

    // Beside a per-sample source the block value glides in by the per-block
    // coefficient each sample, and then stands.
    rig.run();
    EXPECT_EQ (rig.gain.peekOutput().kind, PortRecord::perSample);
    for (int i = 0; i < block; ++i)
        ASSERT_NEAR (rig.lastBlock()[i], 0.5 * (1.0 + 0.3 * (1.0 - std::pow (1.0 - perBlock10ms, i + 1))), 1e-5) << i;
    // The glide lasts one block: from here the full 0.3 counts, whether or not the glide had
    // arrived, giving 0.5 x (1 + 0.3) = 0.65.
    rig.run();
    EXPECT_NEAR (rig.lastBlock()[0], 0.5 * 1.3, 1e-6);

    // Alone, it makes a block-rate output of one value.
    rig.gain.disconnect (GainBlock::signalIn, 1);
    rig.run();
    EXPECT_EQ (rig.gain.peekOutput().kind, PortRecord::perBlock);
    // With the constant 1 gone, 0.5 x 0.3 is left. Just the first sample is read, as a block-rate
    // output has one value.
    EXPECT_FLOAT_EQ (rig.lastBlock()[0], 0.15f);
}

TEST (GainBlock, AConnectionMadeWhileGatedGlidesIn)
{
    Rig rig;
    rig.gain.setGate (1);
    rig.run();
    TestSource second;
    second.set (1.0f);
    // Unlike the rig's own signal, this route is added after the gate went on, so its amount
    // climbs from 0 and the sum goes from 1 towards 2.
    rig.gain.connect (GainBlock::signalIn, second.get(), 6, 0, 0);
    rig.gain.setAmount (GainBlock::signalIn, 6, 1.0f);
    for (int k = 1; k <= 3; ++k)
    {
        rig.run();
        EXPECT_NEAR (rig.last(), 2.0 - std::pow (1.0 - perBlock10ms, k), 1e-5) << k;
    }
}

TEST (GainBlock, GainScaleShortensBothGlidedStages)
{
    Rig rig;
    rig.gain.setGainScale (2);   // 1 - 0.1 x 2
    rig.gain.setGate (1);
    rig.run();
    // The third stage is left unscaled: with three factors of 0.8 the result would be 0.512
    // instead of 0.64.
    EXPECT_FLOAT_EQ (rig.last(), 0.8f * 0.8f);
}
