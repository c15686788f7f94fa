/*
 * Exercises the connection list of a modulation input: clearing, connecting, setting amounts by
 * source id and disconnecting. Results are checked by reading the slot array and the live count
 * directly, with slots below count being the live ones. The fixture clears the list against a
 * silent record before each test, so the first connect lands in slot 0.
 */
#include "engine/blocks/PortModel.h"

#include <gtest/gtest.h>

namespace
{
    struct PortModelFixture : ::testing::Test
    {
        // The records refer to these arrays and the list refers to the records, so all of them are
        // members of one fixture object and last for the whole test.
        float silentBuffer[44] {};
        float sourceBuffers[4][44] {};
        PortRecord silent;
        PortRecord sources[4];
        ModInput input;

        void SetUp() override
        {
            silent.buffer = silentBuffer;
            for (int i = 0; i < 4; ++i)
                sources[i].buffer = sourceBuffers[i];
            input.clear (&silent);
        }
    };
}

TEST_F (PortModelFixture, ClearedListPointsEverySlotAtTheSilentRecord)
{
    EXPECT_EQ (input.count, 0);
    // The loop also covers the spare slot at index maxModConnections, so that one has a source to
    // read too.
    for (const auto& slot : input.slots)
    {
        EXPECT_EQ (slot.source, &silent);
        EXPECT_EQ (slot.sourceId, 0xffffffffu);
        EXPECT_EQ (slot.amount, 0.0f);
    }
}

TEST_F (PortModelFixture, ConnectAppendsWithAmountZeroAndKeepsTheFlags)
{
    EXPECT_EQ (input.connect (42, &sources[0], 2, 1), 0);
    ASSERT_EQ (input.count, 1);
    EXPECT_EQ (input.slots[0].sourceId, 42u);
    EXPECT_EQ (input.slots[0].source, &sources[0]);
    EXPECT_EQ (input.slots[0].amount, 0.0f);
    EXPECT_EQ (input.slots[0].smoothedAmount, 0.0f);
    EXPECT_EQ (input.slots[0].sourceKind, 2u);
    EXPECT_EQ (input.slots[0].addFlag, 1u);
}

TEST_F (PortModelFixture, NullSourceIsNotConnected)
{
    // The return value is 0 here as well as for a successful connect; only count shows that
    // nothing was added.
    EXPECT_EQ (input.connect (42, nullptr, 0, 0), 0);
    EXPECT_EQ (input.count, 0);
    EXPECT_EQ (input.slots[0].source, &silent);
}

TEST_F (PortModelFixture, FullListKeepsItsLiveConnectionsAndOverwritesTheSpareSlot)
{
    for (int i = 0; i < maxModConnections; ++i)
        EXPECT_EQ (input.connect ((uint32_t) (100 + i), &sources[0], 0, 0), 0);
    EXPECT_EQ (input.count, maxModConnections);

    // A return of 1 means the list was full. The id still lands at index maxModConnections, one
    // past the live slots, and count does not move.
    EXPECT_EQ (input.connect (500, &sources[1], 0, 0), 1);
    EXPECT_EQ (input.count, maxModConnections);
    EXPECT_EQ (input.slots[maxModConnections].sourceId, 500u);

    // A second overflow reuses the same spare slot, so 501 replaces 500.
    EXPECT_EQ (input.connect (501, &sources[2], 0, 0), 1);
    EXPECT_EQ (input.count, maxModConnections);
    EXPECT_EQ (input.slots[maxModConnections].sourceId, 501u);

    for (int i = 0; i < maxModConnections; ++i)
        EXPECT_EQ (input.slots[i].sourceId, (uint32_t) (100 + i));
}

TEST_F (PortModelFixture, SetAmountReachesEveryMatchingSlotAndOnlyThose)
{
    // Connecting one id twice is allowed: ids 7, 8, 7 take slots 0, 1 and 2.
    input.connect (7, &sources[0], 0, 0);
    input.connect (8, &sources[1], 0, 0);
    input.connect (7, &sources[2], 0, 0);

    input.setAmount (7, 0.5f);
    EXPECT_EQ (input.slots[0].amount, 0.5f);
    EXPECT_EQ (input.slots[1].amount, 0.0f);
    EXPECT_EQ (input.slots[2].amount, 0.5f);

    // An amount for an output that is not connected changes nothing live,
    // and a later connect of it starts at 0.
    input.setAmount (9, 1.0f);
    input.connect (9, &sources[3], 0, 0);
    EXPECT_EQ (input.slots[3].amount, 0.0f);
}

TEST_F (PortModelFixture, DisconnectRemovesEveryMatchAndClosesTheGap)
{
    input.connect (1, &sources[0], 0, 0);
    input.connect (2, &sources[1], 0, 0);
    input.connect (1, &sources[2], 0, 0);
    input.connect (3, &sources[3], 0, 0);
    input.setAmount (3, 0.25f);

    // Ids 1, 2, 1, 3 become 2, 3 and the return value is the number removed. Order is kept, and id
    // 3 moves from slot 3 to slot 1 together with its source and its amount of 0.25.
    EXPECT_EQ (input.disconnect (1), 2);
    ASSERT_EQ (input.count, 2);
    EXPECT_EQ (input.slots[0].sourceId, 2u);
    EXPECT_EQ (input.slots[1].sourceId, 3u);
    EXPECT_EQ (input.slots[1].source, &sources[3]);
    EXPECT_EQ (input.slots[1].amount, 0.25f);

    EXPECT_EQ (input.disconnect (99), 0);
    EXPECT_EQ (input.count, 2);
}
