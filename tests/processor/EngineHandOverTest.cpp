// The hand-over's own rules; what crosses through it is tested with the
// processor (ParameterDispatchTest, DispatchThreadingTest, OversamplingTest).
#include "processor/EngineHandOver.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST (EngineHandOver, PendingMarksAreTakenOnceInGroupOrderThenRouteOrder)
{
    EngineHandOver handOver;
    ASSERT_FALSE (handOver.hasPending());

    // Marked out of order and with eg1 twice: taking must sort the groups and report a repeated
    // one once.
    for (const auto group : { DispatchGroup::plate, DispatchGroup::eg1, DispatchGroup::vcf1, DispatchGroup::eg1 })
        handOver.markGroup (group);
    // 63 and 64 are neighbours on either side of a multiple of 64, where marks packed into 64-bit
    // words would move on to the next word.
    for (const int route : { 200, 3, 64, 63, 3 })
        handOver.markRoute (route);
    EXPECT_TRUE (handOver.hasPending());

    std::vector<DispatchGroup> groups;
    std::vector<int> routes;
    // Clears both lists first, so empty lists after the second call mean that nothing was reported
    // again.
    auto take = [&]
    {
        groups.clear();
        routes.clear();
        handOver.takePending ([&] (DispatchGroup g) { groups.push_back (g); }, [&] (int r) { routes.push_back (r); });
    };

    take();
    EXPECT_EQ (groups, (std::vector<DispatchGroup> { DispatchGroup::eg1, DispatchGroup::vcf1, DispatchGroup::plate }));
    EXPECT_EQ (routes, (std::vector<int> { 3, 63, 64, 200 }));
    EXPECT_FALSE (handOver.hasPending());

    take();
    EXPECT_TRUE (groups.empty());
    EXPECT_TRUE (routes.empty());

    // The highest valid route index. clearPending drops the mark without handing it to a callback.
    handOver.markRoute (numModAmountParameters - 1);
    handOver.clearPending();
    EXPECT_FALSE (handOver.hasPending());
}

// Two instances may render on one audio thread, one after the other: each
// scope makes the thread the owner of its own hand-over's engine only.
TEST (EngineHandOver, TheOwnerScopeBelongsToOneHandOverAndNests)
{
    EngineHandOver a, b;
    EXPECT_FALSE (a.ownsEngine());

    {
        const EngineHandOver::OwnerScope outer (a);
        EXPECT_TRUE (a.ownsEngine());
        EXPECT_FALSE (b.ownsEngine());

        {
            // The inner scope takes the thread over from a; its end gives ownership back to a
            // instead of leaving the thread without one.
            const EngineHandOver::OwnerScope inner (b);
            EXPECT_TRUE (b.ownsEngine());
            EXPECT_FALSE (a.ownsEngine());
        }
        EXPECT_TRUE (a.ownsEngine());

        // Starts as true, so the check fails unless the thread really ran and stored false. The
        // join makes reading it afterwards free of a race.
        bool elsewhere = true;
        std::thread ([&] { elsewhere = a.ownsEngine(); }).join();
        EXPECT_FALSE (elsewhere) << "another thread owns nothing";
    }
    EXPECT_FALSE (a.ownsEngine());
}

TEST (EngineHandOver, OversamplingSettingsRequestAChangeOnlyWhenTheyMove)
{
    EngineHandOver handOver;
    // Sets the starting point without making a request, which is why the first step, with equal
    // values, expects none.
    handOver.noteOversamplingSettings (2.0f, 0);

    struct Step { float factor; int32_t mode; bool requested; };
    // The steps move nothing, the factor alone, nothing again, the mode alone, then both at once,
    // which still makes a single request.
    const Step steps[] {
        { 2.0f, 0, false }, { 4.0f, 0, true }, { 4.0f, 0, false }, { 4.0f, 2, true }, { 2.0f, 1, true },
    };
    for (const auto& step : steps)
    {
        handOver.pickUpOversamplingSettings (step.factor, step.mode);
        EXPECT_EQ (handOver.takeOversamplingRequest(), step.requested) << step.factor << " " << step.mode;
        EXPECT_FALSE (handOver.takeOversamplingRequest()) << "taken once";
        EXPECT_EQ (handOver.getOsFactorSetting(), step.factor);
        EXPECT_EQ (handOver.getForceOsModeSetting(), step.mode);
    }
}
