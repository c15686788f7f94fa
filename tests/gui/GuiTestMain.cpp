#include "helpers/TestHome.h"
#include "controls/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace vimbo::test { void prepareBareXServer(); }

// The GUI tests' process: HOME in a temporary folder before JUCE starts, the
// GUI initialised, and the pixel font installed as the default sans-serif
// face, as the plug-in window does.
int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-gui-test");
    vimbo::test::redirectHome (home);

    vimbo::test::prepareBareXServer();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        vimbo::installPixelFont (juce::LookAndFeel::getDefaultLookAndFeel());

        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();

        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
    }

    home.deleteRecursively();
    return result;
}
