// The embedded pixel font: it loads, carries every glyph the editor prints,
// is the default sans-serif face for plain and bold, and draws on whole
// pixels at its grid height.

#include "GuiTest.h"

#include "controls/EmbeddedArt.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    class PixelFontTest : public GuiTest {};

    juce::Path outlineOf (juce::Typeface& face, juce::juce_wchar character)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
        juce::Path path;
        if (glyphs.size() == 1)
            face.getOutlineForGlyph (glyphs[0], path);
        return path;
    }

    juce::Array<juce::juce_wchar> requiredCharacters()
    {
        juce::Array<juce::juce_wchar> chars;
        for (juce::juce_wchar c = 0x21; c <= 0x7e; ++c)
            chars.add (c);
        // The Latin-1 letters.
        for (juce::juce_wchar c = 0xc0; c <= 0xff; ++c)
            if (c != 0xd7 && c != 0xf7)
                chars.add (c);
        for (juce::juce_wchar c : { 0xaa, 0xb5, 0xba, 0x2713, 0x2714, 0x2718, 0x2605, 0x2606 })
            chars.add (c);
        return chars;
    }

    TEST_F (PixelFontTest, EveryRequiredGlyphHasAnOutline)
    {
        auto face = createPixelTypeface();
        ASSERT_NE (face, nullptr);

        for (auto c : requiredCharacters())
            EXPECT_FALSE (outlineOf (*face, c).isEmpty()) << "U+" << juce::String::toHexString ((int) c);

        // A character the font lacks draws nothing, rather than a box.
        EXPECT_TRUE (outlineOf (*face, 0x4e00).isEmpty());
        EXPECT_TRUE (outlineOf (*face, ' ').isEmpty());
        EXPECT_GT (face->getStringWidth (" "), 0.0f);
    }

    TEST_F (PixelFontTest, SymbolsComeFromOnePlaceAsSingleCharacters)
    {
        const std::pair<juce::String, juce::juce_wchar> cases[] {
            { symbols::tick(), 0x2713 }, { symbols::heavyTick(), 0x2714 }, { symbols::cross(), 0x2718 },
            { symbols::star(), 0x2605 }, { symbols::hollowStar(), 0x2606 },
        };
        for (const auto& [text, code] : cases)
        {
            EXPECT_EQ (text.length(), 1);
            EXPECT_EQ (text[0], code);
        }
    }

    TEST_F (PixelFontTest, IsTheDefaultSansSerifFaceForPlainAndBold)
    {
        auto& laf = juce::LookAndFeel::getDefaultLookAndFeel();
        const auto plain = laf.getTypefaceForFont (pixelFont (17.0f));
        const auto bold = laf.getTypefaceForFont (pixelFont (17.0f, true));
        ASSERT_NE (plain, nullptr);
        EXPECT_EQ (plain->getName(), "Vimbo Pixel");
        EXPECT_EQ (plain.get(), bold.get()) << "one face for plain and bold";

        // The helper keeps heights in JUCE's range instead of asserting.
        EXPECT_FLOAT_EQ (pixelFont (0.0f).getHeight(), 0.1f);
        EXPECT_FLOAT_EQ (pixelFont (1.0e6f).getHeight(), 10000.0f);
        EXPECT_TRUE (pixelFont (12.0f, true).isBold());
    }

    TEST_F (PixelFontTest, DrawsWholePixelsAtItsGridHeight)
    {
        // 13 pixels high = one font pixel per screen pixel; cap top 3 rows down.
        juce::Image image (juce::Image::RGB, 40, 20, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            g.setColour (juce::Colours::white);
            g.setFont (pixelFont (13.0f));
            g.drawSingleLineText ("H", 2, 10);   // baseline at y = 10, so caps span rows 3 to 9
        }
        savePng (image, "H");

        auto level = [&] (int x, int y) { return image.getPixelAt (x, y).getRed(); };
        for (int y = 3; y <= 9; ++y)
        {
            EXPECT_EQ (level (2, y), 255) << "left stem, row " << y;
            EXPECT_EQ (level (6, y), 255) << "right stem, row " << y;
        }
        EXPECT_EQ (level (4, 6), 255) << "crossbar";
        EXPECT_EQ (level (4, 5), 0);
        EXPECT_EQ (level (3, 9), 0);
        EXPECT_EQ (level (2, 2), 0) << "nothing above the cap height";
        EXPECT_EQ (level (7, 6), 0) << "nothing right of the glyph";
    }
}
