#include "helpers/TestHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-host");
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
