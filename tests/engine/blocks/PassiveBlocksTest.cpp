/*
 * Checks the blocks of a voice that accept connections and settings yet put out silence. A table
 * gives the voice-wide ids of their ports, and the tests go through SynthVoice with those ids,
 * reading back what an input stored or what an output holds. Further tests cover ids that reach no
 * block, the oscillator control ports with rules of their own, and settings addressed to other
 * instances. The last one repeats the silence check inside a playing synth.
 */
#include "BlockTestSources.h"
#include "BlockEngineHelpers.h"

#include "engine/blocks/SynthVoice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vimbo::test;

namespace
{
    struct PassiveBlock
    {
        const char* name;
        std::vector<int> inputs;
        int output;
        int capacity;   // live connections an input keeps
    };

    // M9 is the one entry with a single slot, where a second connection takes the place of the
    // first. The oscillator control's ids 3 to 8 are left out because they do not follow the
    // common rule; a separate test covers them.
    const PassiveBlock passiveBlocks[] = {
        { "M3", { 101, 102, 103, 104, 105 }, 49, maxModConnections },
        { "M5", { 173, 174, 175, 176, 177, 178, 179, 180, 181 }, 61, maxModConnections },
        { "M6", { 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203 }, 63, maxModConnections },
        { "M9", { 325 }, 155, 1 },
        { "M10", { 328, 329, 330, 331 }, 158, maxModConnections },
        { "M11", { 357, 358 }, 167, maxModConnections },
        { "oscillator control", { 0, 1, 2, 9, 10 }, 0, maxModConnections },
    };

    // A missing record or buffer counts as failure, so an output that does not exist cannot pass
    // for a silent one.
    bool allZero (const PortRecord* r)
    {
        if (r == nullptr || r->buffer == nullptr)
            return false;
        for (int i = 0; i < engineBlockSize; ++i)
            if (r->buffer[i] != 0.0f)
                return false;
        return true;
    }
}

TEST (PassiveBlocks, EveryInputKeepsItsConnectionsAndAmounts)
{
    SynthVoice voice;
    TestSource a, b;

    for (const auto& block : passiveBlocks)
    {
        for (int id : block.inputs)
        {
            // Fetched once and read after each change below, so it must point at the voice's live
            // input.
            const auto* in = voice.findInput (id);
            ASSERT_NE (in, nullptr) << block.name << " " << id;
            EXPECT_EQ (voice.connect (id, 7, a.get(), 1, 0), 0) << block.name << " " << id;
            voice.connect (id, 8, b.get(), 2, 1);
            // On the single-slot input source 7 has already been replaced, so this amount must not
            // disturb the connection to 8.
            voice.setAmount (id, 7, 0, 0.5f);

            if (block.capacity == 1)
            {
                // The newer connection replaces the one it held.
                ASSERT_EQ (in->count, 1) << block.name;
                EXPECT_EQ (in->slots[0].sourceId, 8u);
                EXPECT_EQ (in->slots[0].source, b.get());
            }
            else
            {
                ASSERT_EQ (in->count, 2) << block.name << " " << id;
                EXPECT_EQ (in->slots[0].sourceId, 7u);
                EXPECT_EQ (in->slots[0].amount, 0.5f);
                EXPECT_EQ (in->slots[1].sourceKind, 2u);
                EXPECT_EQ (in->slots[1].addFlag, 1u);
            }

            // On the single-slot input the second call names a source that is no longer there; the
            // count must stay at 0.
            voice.disconnect (id, 8);
            voice.disconnect (id, 7);
            EXPECT_EQ (in->count, 0) << block.name << " " << id;
        }
    }
}

TEST (PassiveBlocks, OutputsAreZeroedBuffers)
{
    SynthVoice voice;
    TestSource a;
    // A constant 1 at amount 1 would show at once if an input leaked through to an output.
    a.set (1.0f);

    for (const auto& block : passiveBlocks)
    {
        // Inputs fed and settings made change nothing a reader sees.
        for (int id : block.inputs)
        {
            voice.connect (id, 7, a.get(), 1, 0);
            voice.setAmount (id, 7, 0, 1.0f);
        }

        auto* out = voice.getOutput (block.output);
        ASSERT_NE (out, nullptr) << block.name;
        EXPECT_TRUE (allZero (out)) << block.name;
        EXPECT_EQ (voice.peekOutput (block.output), out) << block.name;
        voice.releaseSource (block.output);
        // One use was taken and two are given back, so the count must not go below zero.
        voice.releaseSource (block.output);   // stays at 0
        EXPECT_TRUE (allZero (voice.peekOutput (block.output))) << block.name;
    }

    // The table lists only output 0 of the oscillator control; this covers its other five as well.
    for (int id = 0; id <= 5; ++id)
        EXPECT_TRUE (allZero (voice.getOutput (id))) << "oscillator control output " << id;
}

TEST (PassiveBlocks, IdsOfInstancesAVoiceDoesNotHoldReachNoBlock)
{
    SynthVoice voice;
    TestSource a;

    // Both ends are included. The gaps belong to blocks the voice does hold: 61 and 63, for
    // example, are the outputs of M5 and M6.
    const std::pair<int, int> outputRanges[] = { { 6, 35 }, { 50, 54 }, { 57, 60 }, { 62, 62 }, { 64, 64 },
                                                 { 156, 157 }, { 159, 159 }, { 168, 168 } };
    for (const auto& [first, last] : outputRanges)
        for (int id = first; id <= last; ++id)
        {
            EXPECT_EQ (voice.getOutput (id), nullptr) << id;
            EXPECT_EQ (voice.peekOutput (id), nullptr) << id;
            // Releasing an id without a block must do no harm.
            voice.releaseSource (id);
        }

    const std::pair<int, int> inputRanges[] = { { 11, 60 }, { 106, 130 }, { 145, 172 }, { 182, 190 }, { 204, 216 },
                                                { 326, 327 }, { 332, 335 }, { 359, 360 } };
    for (const auto& [first, last] : inputRanges)
        for (int id = first; id <= last; ++id)
        {
            // The return value is 0 here as well, just as for an accepted connection, so the
            // lookup below is what shows that nothing was stored.
            EXPECT_EQ (voice.connect (id, 7, a.get(), 0, 0), 0) << id;
            EXPECT_EQ (voice.findInput (id), nullptr) << id;
        }
}

TEST (PassiveBlocks, OscillatorControlPortsKeepWhatTheyAccept)
{
    SynthVoice voice;
    TestSource plain;
    PortRecord sync;
    sync.type = PortRecord::syncType;

    // Port 6 (id 7) holds a sync record only; port 14 (id 8) any record with
    // its connected flag; ports 15..18 (ids 3..6) take nothing.
    voice.connect (7, 5, plain.get(), 0, 0);
    EXPECT_EQ (voice.oscControl().getSyncInput(), nullptr);
    // The same port and id as the refused attempt; the record's type alone makes the difference.
    voice.connect (7, 5, &sync, 0, 0);
    EXPECT_EQ (voice.oscControl().getSyncInput(), &sync);
    voice.disconnect (7, 5);
    EXPECT_EQ (voice.oscControl().getSyncInput(), nullptr);

    voice.connect (8, 6, plain.get(), 0, 0);
    EXPECT_EQ (voice.oscControl().getDirectInput(), plain.get());
    EXPECT_EQ (voice.oscControl().isDirectInputConnected(), 1);
    voice.disconnect (8, 6);
    EXPECT_EQ (voice.oscControl().getDirectInput(), nullptr);
    EXPECT_EQ (voice.oscControl().isDirectInputConnected(), 0);

    for (int id : { 3, 4, 5, 6 })
    {
        EXPECT_EQ (voice.connect (id, 5, plain.get(), 0, 0), 0);
        EXPECT_EQ (voice.findInput (id), nullptr) << id;
    }
}

TEST (PassiveBlocks, SettingsAreStoredForTheFirstInstanceOnly)
{
    SynthVoice voice;

    // The calls for instances 1 and 2 come later and carry other values, so they would overwrite
    // these if the index were ignored.
    voice.setOscWave (0, 2.0f, 0.25f, 0.75f);
    voice.setOscWidth (0, 0.3f);
    voice.setOscWave (1, 9.0f, 0.0f, 0.0f);
    voice.setOscWidth (2, 0.9f);
    EXPECT_EQ (voice.oscControl().getWave(), 2.0f);
    EXPECT_EQ (voice.oscControl().getWidth(), 0.3f);

    voice.setM10Value (0, 1200.0f, 0.4f, 99.0f, 2, 0.8f, 0.5f, 1);
    voice.setM10Value (1, 50.0f, 0.9f, 0.0f, 3, 0.1f, 1.0f, 0);
    const auto& f = voice.m10().getFilter();
    EXPECT_EQ (f.cutoff, 1200.0f);
    EXPECT_EQ (f.resonance, 0.4f);
    EXPECT_EQ (f.type, 2);
    EXPECT_EQ (f.level, 0.8f);
    // The option is stored rescaled: 0 to 1 maps to 0.1 to 9.0, and 0.5 becomes 4.55.
    EXPECT_FLOAT_EQ (f.option, 0.5f * 8.9f + 0.1f);
    EXPECT_EQ (f.flag, 1);
}

TEST (PassiveBlocks, OutputsStayZeroWhileTheVoicesPlay)
{
    juce::ScopedNoDenormals noDenormals;
    auto synth = makePreparedSynth();
    auto& impl = synth->getImpl();
    // Four notes for sixteen voices, so the check below sees both sounding and idle ones.
    for (int n = 60; n < 64; ++n)
        noteOn (*synth, n);
    runBlocks (*synth, 8);

    for (int v = 0; v < 16; ++v)
        for (const auto& block : passiveBlocks)
            EXPECT_TRUE (allZero (impl.getVoice (v).peekOutput (block.output))) << block.name << " voice " << v;
}
