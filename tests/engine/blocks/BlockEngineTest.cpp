/*
 * Tests the block engine around the arpeggiator: the numbering of sources and targets, the
 * modulation connections in each voice, the passage of a note through one block, and the sine
 * table and random sequences that engines share. Routing tests connect through SynthEngine with
 * source and target numbers, then look up the resulting slots through SynthEngineImpl by input id.
 * Note tests follow the order beginBlock, updateVoiceState, renderNoise, renderVoice, endBlock.
 * The shared table and random state belong to the process, so those tests depend on earlier
 * engines being gone or on resetForTesting being called first.
 */
#include "BlockEngineHelpers.h"

#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SharedTables.h"
#include "helpers/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using vimbo::test::makePreparedSynth;
using vimbo::test::runBlock;
using vimbo::test::runBlocks;

namespace
{
    // The -1 that sourceToOutputId gives for a source without an output, seen as unsigned. Adding
    // an offset wraps round: noSource + 1197 is 1196.
    constexpr uint32_t noSource = 0xffffffffu;

    // Sums in double so that small samples are not lost. n must be above zero, as it divides the
    // sum.
    float rms (const float* buffer, int n)
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += (double) buffer[i] * buffer[i];
        return (float) std::sqrt (sum / n);
    }
}

//==============================================================================
TEST (BlockEngineNumbering, EverySourceMapsToItsOutputId)
{
    // The position is the source number. The -1 entries, 5 to 11 and 18, are the sources for which
    // getOutput returns null.
    const int expected[32] = { 55, 56, 66, 70, 74, -1, -1, -1, -1, -1, -1, -1, 112, 110, 107, 89,
                               92, 91, -1, 47, 42, 48, 44, 169, 120, 127, 132, 113, 45, 46, 94, 103 };
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (SynthEngine::sourceToOutputId (s), expected[s]) << "source " << s;

    for (int s : { -1, 32, 1000, -100000 })
        EXPECT_EQ (SynthEngine::sourceToOutputId (s), -1) << "source " << s;
}

TEST (BlockEngineNumbering, EveryTargetMapsToItsInputId)
{
    const std::pair<int, int> listed[] = {
        { 3, 89 }, { 7, 92 }, { 23, 96 }, { 24, 99 }, { 25, 81 }, { 26, 87 }, { 27, 132 }, { 28, 134 },
        { 29, 136 }, { 30, 139 }, { 31, 141 }, { 32, 143 }, { 33, 95 }, { 34, 80 }, { 35, 98 }, { 36, 83 },
        { 37, 90 }, { 38, 93 }, { 39, 371 }, { 40, 372 }, { 41, 373 }, { 42, 370 }, { 43, 293 }, { 44, 298 },
        { 45, 364 }, { 46, 365 }, { 47, 86 }, { 48, 228 }, { 49, 240 }, { 50, 252 }, { 51, 292 }, { 52, 297 },
        { 53, 366 }, { 54, 367 }, { 55, 222 }, { 56, 234 }, { 57, 246 }, { 58, 223 }, { 59, 235 }, { 60, 247 }
    };

    // Runs past both ends of the list and over its gaps, such as 4 to 6 and 8 to 22, where the
    // answer must be -1.
    for (int t = -5; t <= 70; ++t)
    {
        int expected = -1;
        for (const auto& [target, input] : listed)
            if (target == t)
                expected = input;
        EXPECT_EQ (SynthEngine::targetToInputId (t), expected) << "target " << t;
    }
}

//==============================================================================
struct BlockEngineFixture : ::testing::Test
{
    // Must stay declared before impl: members are initialised in this order, and impl is taken
    // from the engine made here.
    std::unique_ptr<SynthEngine> synth = makePreparedSynth();
    SynthEngineImpl& impl = synth->getImpl();

    float foreignBuffer[44] {};
    // A source that no engine owns. Its buffer belongs to the fixture, so it stays valid for as
    // long as synth may hold a pointer to it.
    PortRecord foreign;

    void SetUp() override { foreign.buffer = foreignBuffer; }
};

TEST_F (BlockEngineFixture, VoiceEngineSourcesAndTheUnusedSourceHaveNoOutput)
{
    // The same sources that map to -1 in the numbering table.
    for (int s : { 5, 6, 7, 8, 9, 10, 11, 18 })
    {
        EXPECT_EQ (synth->getOutput (s, 3), nullptr) << "source " << s;
        synth->releaseSource (s, 3);   // does nothing, must not crash
    }
    // The port count also serves as the key offset of target 42, so changing it moves those keys
    // as well.
    EXPECT_EQ (synth->getPortCount(), 171);
    EXPECT_EQ (synth->getBlockSize(), 44);
}

TEST_F (BlockEngineFixture, ForeignSourceConnectsKeyedByMinusOnePlusOffset)
{
    // Target 23 is input 96 and source 5 has no output id, so the slot is keyed by -1 plus the
    // offset. The voice is 2.
    synth->connectModulation (23, 5, 0, &foreign, 2, 0);
    const auto* in = impl.findInput (96, 2);
    ASSERT_NE (in, nullptr);
    ASSERT_EQ (in->count, 1);
    EXPECT_EQ (in->slots[0].sourceId, noSource);
    EXPECT_EQ (in->slots[0].source, &foreign);
    // A new connection has no effect until its amount is set.
    EXPECT_EQ (in->slots[0].amount, 0.0f);

    synth->setModulationAmount (23, 5, 0, 1.0f, 2);
    EXPECT_EQ (in->slots[0].amount, 1.0f);

    // A matrix-style offset keeps it apart from the fixed route.
    synth->connectModulation (23, 5, 1197, &foreign, 2, 0);
    EXPECT_EQ (in->slots[1].sourceId, noSource + 1197u);
    synth->disconnectModulation (23, 5, 0, 2);
    // The later connection moves down into slot 0, so a slot index must not be kept across a
    // disconnect.
    ASSERT_EQ (in->count, 1);
    EXPECT_EQ (in->slots[0].sourceId, noSource + 1197u);
}

// One target feeds two inputs, 137 and 144. Source 25 is output 127, and the route is keyed as 127
// + 171 = 298, which is beyond every real output id and cannot be mistaken for a direct connection
// from 127.
TEST_F (BlockEngineFixture, TargetFortyTwoAddressesTheSourceOnePortCountAbove)
{
    auto* lfo = synth->getOutput (25, 0);
    ASSERT_NE (lfo, nullptr);
    synth->connectModulation (42, 25, 0, lfo, 0, 2);

    for (int input : { 137, 144 })
    {
        const auto* in = impl.findInput (input, 0);
        ASSERT_NE (in, nullptr);
        ASSERT_EQ (in->count, 2) << input;   // EG1 from the default patch, then the route
        EXPECT_EQ (in->slots[1].sourceId, 127u + 171u);
        EXPECT_EQ (in->slots[1].sourceKind, 2u);
    }

    // A single call has to reach both inputs, and the disconnect below has to clear both while
    // leaving the default envelope connection.
    synth->setModulationAmount (42, 25, 0, 0.75f, 0);
    EXPECT_EQ (impl.findInput (137, 0)->slots[1].amount, 0.75f);
    EXPECT_EQ (impl.findInput (144, 0)->slots[1].amount, 0.75f);

    synth->disconnectModulation (42, 25, 0, 0);
    for (int input : { 137, 144 })
    {
        const auto* in = impl.findInput (input, 0);
        ASSERT_EQ (in->count, 1);
        EXPECT_EQ (in->slots[0].sourceId, 65u);
    }
}

// Each pan target drives a left and a right mix input with opposite signs, so 0.5 raises one side
// by as much as it lowers the other.
TEST_F (BlockEngineFixture, PanRoutesGiveTheRightMixTheNegatedAmount)
{
    struct Case { int target; int left; int right; };
    for (const auto c : { Case { 39, 131, 138 }, Case { 40, 133, 140 }, Case { 41, 135, 142 } })
    {
        synth->connectModulation (c.target, 25, 0, synth->getOutput (25, 1), 1, 2);
        synth->setModulationAmount (c.target, 25, 0, 0.5f, 1);
        EXPECT_EQ (impl.findInput (c.left, 1)->slots[0].amount, 0.5f) << c.target;
        EXPECT_EQ (impl.findInput (c.right, 1)->slots[0].amount, -0.5f) << c.target;

        // This call takes the input id, 371 to 373, and the output id 127, where the calls above
        // take the target and source numbers.
        impl.disconnect (c.target == 39 ? 371 : c.target == 40 ? 372 : 373, 127, 1);
        EXPECT_EQ (impl.findInput (c.left, 1)->count, 0);
        EXPECT_EQ (impl.findInput (c.right, 1)->count, 0);
    }
}

// A list has room for maxModConnections live entries plus one spare slot. Connections beyond the
// limit overwrite the spare and are left out of count.
TEST_F (BlockEngineFixture, PortListsKeepAtMostTheLiveConnections)
{
    auto& voice = impl.getVoice (4);
    const auto* in = voice.findInput (222);   // EG1 attack time
    ASSERT_NE (in, nullptr);

    // Three more than fit: the last live key is 1000 + maxModConnections - 1, and the last of the
    // rejected ones ends up in the spare slot.
    for (int i = 0; i < maxModConnections + 3; ++i)
        voice.connect (222, (uint32_t) (1000 + i), &foreign, 0, 0);
    EXPECT_EQ (in->count, maxModConnections);
    EXPECT_EQ (in->slots[maxModConnections - 1].sourceId, (uint32_t) (1000 + maxModConnections - 1));
    // The spare slot holds the newest rejected connection.
    EXPECT_EQ (in->slots[maxModConnections].sourceId, (uint32_t) (1000 + maxModConnections + 2));

    // Two slots of one source: one amount sets both, one disconnect removes both.
    voice.disconnect (222, 1000);
    voice.disconnect (222, 1001);
    // Connecting the same source twice is not merged; it takes two slots.
    voice.connect (222, 7, &foreign, 0, 0);
    voice.connect (222, 7, &foreign, 0, 0);
    voice.setAmount (222, 7, 0, 0.3f);
    int matches = 0;
    for (int i = 0; i < in->count; ++i)
        if (in->slots[i].sourceId == 7u)
        {
            EXPECT_EQ (in->slots[i].amount, 0.3f);
            ++matches;
        }
    EXPECT_EQ (matches, 2);
    voice.disconnect (222, 7);
    for (int i = 0; i < in->count; ++i)
        EXPECT_NE (in->slots[i].sourceId, 7u);
}

// The gate connections of the default patch keep amount 0 even when one is set, so a gate cannot
// be scaled by mistake.
TEST_F (BlockEngineFixture, ControlInputsIgnoreAmounts)
{
    auto& voice = impl.getVoice (0);
    voice.setAmount (217, 109, 0, 0.9f);   // EG1 gate
    EXPECT_EQ (voice.findInput (217)->slots[0].amount, 0.0f);
    voice.setAmount (295, 109, 0, 0.9f);   // LFO1 gate
    EXPECT_EQ (voice.findInput (295)->slots[0].amount, 0.0f);
}

// An envelope is active while at least one user has asked for its output. A surplus release must
// leave the count at 0, or the next request would not bring it back to 1.
TEST_F (BlockEngineFixture, UseCountsNeverGoBelowZero)
{
    auto& voice = impl.getVoice (5);
    auto& eg3 = voice.envelope (2);
    ASSERT_EQ (eg3.getUseCount (25), 0);

    voice.releaseSource (74);
    EXPECT_EQ (eg3.getUseCount (25), 0);
    EXPECT_FALSE (eg3.isActive());

    // getOutput is more than a lookup: it adds a use and thereby activates the envelope. Each call
    // needs its own releaseSource.
    ASSERT_NE (voice.getOutput (74), nullptr);
    EXPECT_EQ (eg3.getUseCount (25), 1);
    EXPECT_TRUE (eg3.isActive());
    voice.releaseSource (74);
    // The second release has no matching request.
    voice.releaseSource (74);
    EXPECT_EQ (eg3.getUseCount (25), 0);
    EXPECT_FALSE (eg3.isActive());
}

// Voice and engine are asked separately, as each answers for its own set of ids. Id 65 is valid,
// so the two calls with voice 16 and -1 fail on the voice number alone.
TEST_F (BlockEngineFixture, IdsOutsideThePortSpaceGiveNull)
{
    auto& voice = impl.getVoice (0);
    for (int id : { -1, 6, 41, 50, 57, 62, 64, 77, 137, 154, 156, 169, 170, 200, 100000 })
        EXPECT_EQ (voice.getOutput (id), nullptr) << id;
    for (int id : { 93, 96, 102, 104, 111, 122, 170 })
        EXPECT_EQ (impl.getOutput (id, 0), nullptr) << id;
    EXPECT_EQ (impl.getOutput (65, 16), nullptr);
    EXPECT_EQ (impl.getOutput (65, -1), nullptr);

    // Inputs that name no block are ignored.
    for (int id : { 11, 79, 106, 145, 204, 253, 302, 326, 359, 400 })
    {
        voice.connect (id, 1, &foreign, 0, 0);
        EXPECT_EQ (voice.findInput (id), nullptr) << id;
    }
}

TEST_F (BlockEngineFixture, DefaultPatchHoldsItsConnectionsAndUses)
{
    for (int v = 0; v < 16; ++v)
    {
        const auto& voice = impl.getVoice (v);
        const auto& gp = impl.getGlobalPart();

        // The gate inputs must point at the gate output of their own voice, not merely carry the
        // right id.
        for (int in : { 217, 229, 241, 295, 300 })
        {
            const auto* list = voice.findInput (in);
            ASSERT_EQ (list->count, 1) << in;
            EXPECT_EQ (list->slots[0].sourceId, 109u);
            EXPECT_EQ (list->slots[0].source, gp.peekVoiceOutput (GlobalPart::gateOut, v));
        }
        for (int in : { 218, 230, 242 })
        {
            const auto* list = voice.findInput (in);
            ASSERT_EQ (list->count, 1) << in;
            EXPECT_EQ (list->slots[0].sourceId, 108u);
            EXPECT_EQ (list->slots[0].source, gp.peekVoiceOutput (GlobalPart::triggerOut, v));
        }

        // These connections start at full amount, unlike ones made later, which start at 0.
        struct Row { int input; uint32_t source; uint32_t kind; };
        for (const auto r : { Row { 137, 65, 1 }, Row { 144, 65, 1 }, Row { 84, 169, 0 }, Row { 136, 43, 0 }, Row { 143, 43, 0 } })
        {
            const auto* list = voice.findInput (r.input);
            ASSERT_EQ (list->count, 1) << r.input;
            EXPECT_EQ (list->slots[0].sourceId, r.source) << r.input;
            EXPECT_EQ (list->slots[0].amount, 1.0f) << r.input;
            EXPECT_EQ (list->slots[0].sourceKind, r.kind) << r.input;
        }

        // The connections in the default patch count as uses, so the first envelope runs without
        // anyone calling getOutput.
        EXPECT_EQ (voice.envelope (0).getUseCount (24), 1);
        EXPECT_EQ (voice.gainBlock (1).getUseCount(), 1);
        EXPECT_EQ (voice.getGate(), 0);

        // Gains and mix levels start at unity; blocks 2, 3, 4 add their modulation.
        for (int b = 0; b < 7; ++b)
        {
            for (int stage : { 0, 6, 7 })
                EXPECT_EQ (voice.gainBlock (b).getStageTarget (stage), 1.0f);
            EXPECT_EQ (voice.gainBlock (b).isMultiplicative(), (b == 2 || b == 3 || b == 4) ? 0 : 1);
        }
        for (int m = 0; m < 2; ++m)
            for (int index : { 0, 1, 2, 6, 7 })
                EXPECT_EQ (voice.mixBlock (m).getValueTarget (index), 1.0f);
    }

    // Sixteen uses for sixteen voices: each voice counts once, although the default patch connects
    // source 43 to two of its inputs.
    EXPECT_EQ (impl.getNoise().getVoiceOutputUses(), 16);
    EXPECT_EQ (impl.getNoise().getGain(), 1.5f);
    EXPECT_EQ (impl.getGlobalPart().getVoiceCount(), 16);
    EXPECT_EQ (impl.getGlobalPart().getPlayMode(), 0);
}

// Takes one note through the calls by hand to fix when each piece of state changes.
TEST_F (BlockEngineFixture, CallingOrderCarriesANoteThroughOneBlock)
{
    auto& gp = impl.getGlobalPart();
    vimbo::test::noteOn (*synth, 60);

    // The note reaches the allocator at once, the voice graph at beginBlock.
    const int v = 1;   // rotating allocation starts after the cursor
    EXPECT_EQ (gp.getVoiceNote (v), 60);

    synth->beginBlock();
    EXPECT_EQ (gp.peekVoiceOutput (GlobalPart::triggerOut, v)->buffer[0], 1.0f);
    EXPECT_EQ (gp.peekVoiceOutput (GlobalPart::gateOut, v)->buffer[43], 1.0f);
    // beginBlock only writes the gate and trigger buffers. The voice becomes active when
    // updateVoiceState reads them.
    EXPECT_EQ (synth->isVoiceActive (v), 0);

    synth->updateVoiceState (v);
    EXPECT_EQ (synth->isVoiceActive (v), 1);
    EXPECT_EQ (synth->isVoiceSounding (v), 1);

    for (int i = 0; i < 16; ++i)
        if (i != v)
            synth->updateVoiceState (i);
    synth->renderNoise();
    for (int i = 0; i < 16; ++i)
        synth->renderVoice (i);
    // endBlock clears the trigger, so anything that needs it has to read it earlier in the same
    // block.
    synth->endBlock();

    // The trigger lasts one internal block, the gate as long as the key.
    EXPECT_EQ (gp.peekVoiceOutput (GlobalPart::triggerOut, v)->buffer[0], 0.0f);
    EXPECT_EQ (gp.peekVoiceOutput (GlobalPart::gateOut, v)->buffer[0], 1.0f);
    EXPECT_EQ (synth->isVoiceActive (v), 1);
    for (int i = 0; i < 16; ++i)
    {
        if (i != v)
        {
            EXPECT_EQ (synth->isVoiceActive (i), 0) << i;
        }
    }
}

TEST_F (BlockEngineFixture, ANoteSoundsThroughTheVoiceOutputsAndEndsWithTheKey)
{
    // The default patch leaves the noise at full level into both mixes; the
    // voice engine takes the two mix outputs as the voice's signals.
    const auto* left = synth->getOutput (0, 1);
    const auto* right = synth->getOutput (1, 1);
    ASSERT_NE (left, nullptr);
    ASSERT_NE (right, nullptr);

    vimbo::test::noteOn (*synth, 64);
    runBlocks (*synth, 4);
    EXPECT_GT (rms (left->buffer, 44), 0.01f);
    EXPECT_GT (rms (right->buffer, 44), 0.01f);

    vimbo::test::noteOff (*synth, 64);
    // 200 blocks are 8800 samples, about 200 ms, which leaves the release time to finish. The
    // level must then be exactly zero, so an idle voice may not leave old samples in its buffer.
    runBlocks (*synth, 200);
    EXPECT_EQ (synth->isVoiceActive (1), 0);
    EXPECT_EQ (rms (left->buffer, 44), 0.0f);
}

// Blocks run before the reset so that the voices are really sounding, and after it so that a voice
// that restarted by itself would be noticed.
TEST_F (BlockEngineFixture, ResetSilencesEveryVoiceWithoutTouchingThePatch)
{
    for (int n = 60; n < 64; ++n)
        vimbo::test::noteOn (*synth, n);
    runBlocks (*synth, 2);
    synth->reset();
    runBlocks (*synth, 2);

    for (int v = 0; v < 16; ++v)
    {
        EXPECT_EQ (synth->isVoiceActive (v), 0) << v;
        EXPECT_EQ (impl.getVoice (v).findInput (137)->count, 1);
    }
    EXPECT_EQ (impl.getGlobalPart().getHeldCount(), 0);
}

TEST_F (BlockEngineFixture, RenderingAndRoutingAllocateNothing)
{
    synth->setPlayMode (3, 1);
    for (int v = 0; v < 16; ++v)
    {
        // Requests the voice outputs before counting starts; from the counter on, no call may
        // allocate.
        synth->getOutput (0, v);
        synth->getOutput (1, v);
    }

    vimbo::test::ScopedAllocationCounter allocations;

    synth->setNoiseParams (2, 12000.0, 0.707, 40.0, 0.707, -6.0, 0.2);
    synth->setVoiceParams (0, 1, 4.0, 20.0, 0, 1.0, 1, 0);
    synth->setVoiceParams (1, 3, 6.0, 0.0, 1, 2.0, 1, 1);
    // Covers a change of each kind while notes play: noise, voice settings, arpeggiator, glide,
    // wheels and routing. The 300 blocks last about 300 ms, so the 8 Hz arpeggiator takes more
    // than one step.
    synth->setArpeggiator (1, 2, 0, 2, 8.0, 0, 1.0f, 1.0, 0.5);
    synth->setArpSteps (4, 2, 1, 0, 1, 2);
    synth->setGlide (50.0, 2, 1);
    for (int n = 48; n < 70; n += 3)
        vimbo::test::noteOn (*synth, n);
    synth->setModWheel (0.5f, -1);
    synth->setPitchBend (-0.3f, -1);
    synth->connectModulation (45, 25, 1197, synth->getOutput (25, 2), 2, 2);
    synth->setModulationAmount (45, 25, 1197, 24.0f, 2);
    runBlocks (*synth, 300);

    synth->setNoiseParams (3, 9000.0, 1.0, 30.0, 0.707, -3.0, 0.0);
    // A change of sample rate during play must not allocate either. 2500 blocks at 88.2 kHz are
    // about 1.25 seconds.
    synth->setSampleRate (88200.0);
    runBlocks (*synth, 2500);
    synth->setSampleRate (44100.0);
    synth->setArpeggiator (0, 2, 0, 2, 8.0, 0, 1.0f, 1.0, 0.5);
    runBlocks (*synth, 1200);
    synth->disconnectModulation (45, 25, 1197, 2);
    synth->releaseSource (25, 2);
    synth->reset();
    runBlocks (*synth, 10);

    EXPECT_EQ (allocations.count(), 0u);
}

//==============================================================================
TEST (BlockEngineSharedTables, SineTableHoldsOnePeriodAndAGuardPoint)
{
    // The table exists only while something holds a reference, so the handle has to come before
    // getTable.
    SharedTables::Handle handle;
    const auto* table = SharedTables::getTable (0);
    ASSERT_NE (table, nullptr);
    EXPECT_EQ (table->size, 8192);
    EXPECT_EQ (table->mask, 8191);
    // Index 2048 is a quarter of the period, where the sine peaks, and 4096 is half of it, where
    // it crosses zero. The extra entry at 8192 repeats the first, so interpolation can read one
    // past the last index without wrapping.
    EXPECT_EQ (table->data[2048], 1.0);
    EXPECT_NEAR (table->data[4096], 0.0, 1e-15);
    EXPECT_EQ (table->data[8192], table->data[0]);
    EXPECT_EQ (SharedTables::getTable (1), nullptr);
    EXPECT_EQ (SharedTables::getTable (-1), nullptr);
}

TEST (BlockEngineSharedTables, EnginesShareOneReferenceCountedTable)
{
    // Holds only if every engine from earlier tests has been destroyed.
    EXPECT_EQ (SharedTables::getReferenceCount(), 0);
    std::vector<double> first;
    {
        auto a = std::make_unique<SynthEngine>();
        auto b = std::make_unique<SynthEngine>();
        EXPECT_EQ (SharedTables::getReferenceCount(), 2);
        const auto* table = SharedTables::getTable (0);
        // Copies all 8193 values, guard point included, because the table goes away with the last
        // engine and the pointer would dangle.
        first.assign (table->data, table->data + 8193);

        a.reset();
        EXPECT_EQ (SharedTables::getReferenceCount(), 1);
        const auto* still = SharedTables::getTable (0);
        ASSERT_NE (still, nullptr);
        EXPECT_EQ (still->data[2048], 1.0);
        // The remaining engine must still be usable after the other has given up its reference.
        b->prepare (44100.0, 1, 1);
    }
    EXPECT_EQ (SharedTables::getReferenceCount(), 0);
    EXPECT_EQ (SharedTables::getTable (0), nullptr);

    SynthEngine again;
    const auto* rebuilt = SharedTables::getTable (0);
    ASSERT_NE (rebuilt, nullptr);
    // Compares exactly: a rebuilt table has to match the first bit for bit.
    EXPECT_TRUE (std::equal (first.begin(), first.end(), rebuilt->data));
}

// Repeats the race twenty times, as a single round could easily miss it. Each thread writes its
// own pointer, so the shared table and its count are all they compete for.
TEST (BlockEngineSharedTables, ConcurrentConstructionBuildsOneTable)
{
    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<SynthEngine> a, b;
        std::thread ta ([&] { a = std::make_unique<SynthEngine>(); });
        std::thread tb ([&] { b = std::make_unique<SynthEngine>(); });
        ta.join();
        tb.join();
        EXPECT_EQ (SharedTables::getReferenceCount(), 2);
        ASSERT_NE (SharedTables::getTable (0), nullptr);
        EXPECT_EQ (SharedTables::getTable (0)->data[2048], 1.0);
        a.reset();
        b.reset();
        EXPECT_EQ (SharedTables::getReferenceCount(), 0);
    }
}

TEST (BlockEngineSharedTables, ReverbGainConstants)
{
    // Decibels to amplitude: 10^(4/20) is 1.5849 and 10^(-4/20) is 0.6310.
    EXPECT_FLOAT_EQ (gainPlus4dB, 1.5848932f);
    EXPECT_FLOAT_EQ (gainMinus4dB, 0.63095737f);
}

//==============================================================================
TEST (BlockEngineRandom, SequencesStartFromTheirLoadTimeState)
{
    // Puts the process-wide sequences back to their start; otherwise the values would depend on
    // which tests ran before.
    EngineRandom::resetForTesting();
    const double v1 = EngineRandom::nextVoiceValue();
    // Each draw is a step x -> 3.99996 * x * (1 - x) from 0.2, so the first is 3.99996 * 0.16 =
    // 0.6399936.
    EXPECT_DOUBLE_EQ (v1, 3.99996 * 0.2 * 0.8);
    EXPECT_DOUBLE_EQ (EngineRandom::nextVoiceValue(), 3.99996 * v1 * (1.0 - v1));

    // Starts from 0.2 even after two voice draws, so the LFO has a state of its own. The factor is
    // a float widened to double, and the expected value must be formed the same way.
    EXPECT_DOUBLE_EQ (EngineRandom::nextLfoStart(), (double) 3.996f * 0.2 * 0.8);

    EXPECT_EQ (EngineRandom::nextNoiseInstance(), 1);
    EXPECT_EQ (EngineRandom::nextNoiseInstance(), 2);
}

// If both threads read the same state before either wrote it back, a value would appear twice and
// a later one would be missing.
TEST (BlockEngineRandom, DrawsFromTwoThreadsFormOneSequence)
{
    constexpr int perThread = 5000;
    EngineRandom::resetForTesting();

    std::vector<double> a, b;
    std::thread ta ([&] { for (int i = 0; i < perThread; ++i) a.push_back (EngineRandom::nextVoiceValue()); });
    std::thread tb ([&] { for (int i = 0; i < perThread; ++i) b.push_back (EngineRandom::nextVoiceValue()); });
    ta.join();
    tb.join();

    // Replaying the map sequentially reaches the same state, and every value
    // drawn is one of its steps, drawn once.
    std::vector<double> sequence;
    double x = 0.2;
    for (int i = 0; i < 2 * perThread; ++i)
    {
        // The limits keep the state off 0 and 1, from which the map would stay at 0 for good.
        x = std::clamp (3.99996 * x * (1.0 - x), 1e-13, 0.9999999999999);
        sequence.push_back (x);
    }
    std::vector<double> drawn (a);
    drawn.insert (drawn.end(), b.begin(), b.end());
    // How the threads interleave is unknown, so both lists are sorted and compared as sets of
    // values. The comparison is exact, so the replay has to use the same arithmetic as the engine.
    std::sort (drawn.begin(), drawn.end());
    std::sort (sequence.begin(), sequence.end());
    EXPECT_EQ (drawn, sequence);
}

TEST (BlockEngineRandom, NoiseInstancesSeedDifferentChaosStates)
{
    EngineRandom::resetForTesting();
    // Construction order decides the seeds: the first engine takes instance 1 and the second 2,
    // and each is divided by 1000 in float. The reset has to come first, because every engine
    // built earlier has moved the counter on.
    SynthEngine first;
    SynthEngine second;
    EXPECT_DOUBLE_EQ (first.getImpl().getNoise().getChaosState(), (double) (1.0f / 1000.0f));
    EXPECT_DOUBLE_EQ (second.getImpl().getNoise().getChaosState(), (double) (2.0f / 1000.0f));
}
