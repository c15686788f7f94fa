// The reference comparison that every screenshot test relies on: a real
// change on a flat area fails, anti-aliasing noise on edges passes, and a
// failure leaves the pictures a person needs.

#include "GuiTest.h"

namespace
{
    using namespace vimbo::test;

    juce::Image makeScene (float shift = 0.0f)
    {
        juce::Image image (juce::Image::ARGB, 200, 120, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202830));
        g.setColour (juce::Colour (0xffe0a040));
        g.fillEllipse (30.5f + shift, 20.5f + shift, 70.0f, 70.0f);
        g.setColour (juce::Colours::white);
        g.fillRect (120, 30, 60, 20);
        return image;
    }

    class ReferenceImageTest : public GuiTest
    {
    protected:
        juce::File references = home.folder().getChildFile ("references");
        juce::File artefacts = home.folder().getChildFile ("artefacts");

        void SetUp() override
        {
            ASSERT_FALSE (updatingReferences()) << "run this test without VIMBO_UPDATE_REFERENCES";
            ASSERT_TRUE (writePng (makeScene(), references.getChildFile ("scene.png")));
        }
    };

    TEST_F (ReferenceImageTest, TheSamePicturePassesAndLeavesNoArtefacts)
    {
        EXPECT_TRUE (vimbo::test::matchesReference (makeScene(), "scene", references, artefacts));
        EXPECT_FALSE (artefacts.getChildFile ("scene-diff.png").exists());
    }

    TEST_F (ReferenceImageTest, EdgeNoisePasses)
    {
        // The circle moved by most of a pixel: its whole rim changes
        // coverage, as a changed anti-aliasing would leave it...
        auto image = makeScene (0.7f);
        // ...and faint noise everywhere, within the channel bound
        juce::Random random (7);
        for (int i = 0; i < 3000; ++i)
        {
            const int x = random.nextInt (image.getWidth()), y = random.nextInt (image.getHeight());
            image.setPixelAt (x, y, image.getPixelAt (x, y).brighter (0.02f));
        }
        EXPECT_TRUE (vimbo::test::matchesReference (image, "scene", references, artefacts));
    }

    TEST_F (ReferenceImageTest, AChangedFlatPatchFailsWithDifferencePicture)
    {
        auto image = makeScene();
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff2a3440));  // a shade off the background, a 12 x 10 patch
        g.fillRect (10, 100, 12, 10);

        EXPECT_FALSE (vimbo::test::matchesReference (image, "scene", references, artefacts));
        const auto diff = loadPng (artefacts.getChildFile ("scene-diff.png"));
        ASSERT_TRUE (diff.isValid());
        EXPECT_EQ (diff.getPixelAt (15, 105), juce::Colours::red);
        EXPECT_NE (diff.getPixelAt (150, 10), juce::Colours::red);
        EXPECT_TRUE (artefacts.getChildFile ("scene-actual.png").existsAsFile());
    }

    TEST_F (ReferenceImageTest, ASizeChangeOrAMissingReferenceFails)
    {
        EXPECT_FALSE (vimbo::test::matchesReference (makeScene().rescaled (199, 120), "scene", references, artefacts));
        EXPECT_FALSE (vimbo::test::matchesReference (makeScene(), "absent", references, artefacts));
        EXPECT_TRUE (artefacts.getChildFile ("absent-actual.png").existsAsFile());
    }
}
