#include "helpers/TestHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace vimbo::test { void prepareBareXServer(); }

int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-host");
    vimbo::test::redirectHome (home);

    // The editor tests open windows: the bare server needs the window
    // manager's atoms before JUCE (the host's and the plug-in's) opens it.
    vimbo::test::prepareBareXServer();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
