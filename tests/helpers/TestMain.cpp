#include "TestHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

#include <optional>

namespace
{
    // Every test runs in a HOME of its own, so the files one test leaves
    // (presets, MIDI maps, settings) never reach another, whatever the order.
    class FreshHomePerTest final : public ::testing::EmptyTestEventListener
    {
        void OnTestStart (const ::testing::TestInfo&) override { home.emplace(); }
        void OnTestEnd (const ::testing::TestInfo&) override { home.reset(); }

        std::optional<vimbo::test::ScopedTemporaryHome> home;
    };
}

// The process runs with HOME in a temporary folder of its own before JUCE or
// any processor exists (suite set-ups run there), and each test in a fresh one.
int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-test");
    vimbo::test::redirectHome (home);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
