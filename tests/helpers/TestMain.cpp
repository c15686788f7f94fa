#include "TestHome.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

// Every test process runs with HOME in a temporary folder of its own, before
// JUCE or any processor exists.
int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-test");
    vimbo::test::redirectHome (home);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
