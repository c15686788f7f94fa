#include "XAtoms.h"
#include "helpers/TestHome.h"
#include "controls/EmbeddedArt.h"
#include "editor/FilePicker.h"
#include "editor/UrlLauncher.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

// The GUI tests' process: HOME in a temporary folder before JUCE starts, the
// GUI initialised, the pixel font installed as the default sans-serif face,
// as the plug-in window does, and a launcher and a file picker that open
// nothing.
int main (int argc, char** argv)
{
    const auto home = vimbo::test::makeTemporaryFolder ("vimbo-gui-test");
    vimbo::test::redirectHome (home);

    vimbo::test::prepareBareXServer();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        vimbo::installPixelFont (juce::LookAndFeel::getDefaultLookAndFeel());
        vimbo::test::keepFocusInProcess();

        // Tests never open anything on the desktop; a launch no test
        // captured is a failure.
        vimbo::setUrlLauncher ([] (const juce::URL& url)
        {
            ADD_FAILURE() << "launched " << url.toString (false);
            return false;
        });
        vimbo::setFilePicker ([] (const vimbo::FilePickerRequest& request, vimbo::FilePicked)
        {
            ADD_FAILURE() << "opened the file dialog " << request.title;
            return std::unique_ptr<juce::FileChooser>();
        });

        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();

        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
    }

    home.deleteRecursively();
    return result;
}
