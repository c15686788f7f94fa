// The popup-menu look: item and separator sizes from the font height, the
// font shrunk to the item area while the sub-menu arrow keeps the full
// font's size, inactive items at half alpha, and a real menu compared with
// its reference.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/looks/PopupMenuLookAndFeel.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    // Calls the look's size and drawing methods directly, then checks the numbers they return and
    // the pixels they leave. The drawing tests go through drawItem(), which paints one item on a
    // transparent image, so that whatever has alpha came from the look. The last test opens a real
    // menu on the desktop and compares its window with a stored picture. Each test makes its own
    // look and sets menuFontHeight before using it, because the sizes and the drawing depend on
    // it.
    class PopupMenuLookAndFeelTest : public GuiTest {};

    // The text width as JUCE lays out a plain attributed string.
    float layoutWidth (const juce::String& text)
    {
        juce::AttributedString s;
        s.append (text);
        juce::TextLayout layout;
        // The width limit is far beyond the test texts, so nothing wraps and getWidth() is the
        // length of a single line. No font is given, so the default one is measured.
        layout.createLayout (s, 100000.0f);
        return layout.getWidth();
    }

    TEST_F (PopupMenuLookAndFeelTest, ItemSizesFollowTheFontHeightAndSeparatorsAreFixed)
    {
        PopupMenuLookAndFeel look;
        for (float fontHeight : { 10.0f, 18.0f, 32.7f, 60.0f })
            for (int standard : { 0, 12, 25, 40 })
                for (const char* text : { "", "Oversampling", "MIDI Forget tk_vmb_vco1tune_s" })
                {
                    SCOPED_TRACE (juce::String (fontHeight) + " / " + juce::String (standard) + " / " + text);
                    look.menuFontHeight = fontHeight;
                    // Starting at -1 shows up a call that leaves either result unset.
                    int w = -1, h = -1;
                    // The second argument marks a separator: text, font height and standard height
                    // must then have no effect.
                    look.getIdealPopupMenuItemSize (text, true, standard, w, h);
                    EXPECT_EQ (w, 50);
                    EXPECT_EQ (h, 8);

                    look.getIdealPopupMenuItemSize (text, false, standard, w, h);
                    // The standard height is a lower limit. A font height of 18 needs 10.8,
                    // rounded up to 11, so a standard of 0 gives 11 and a standard of 12 gives 12.
                    EXPECT_EQ (h, juce::jmax ((int) std::ceil (fontHeight * 0.6f), standard));
                    // A text 80 wide at font height 18 gives 80 * 18 * 0.035 + 30 = 80.4, rounded
                    // up to 81. The first product is taken in float and then widened; rounding up
                    // can turn a tiny difference in precision into a whole pixel, so the order of
                    // the casts matters.
                    EXPECT_EQ (w, (int) std::ceil ((double) (fontHeight * layoutWidth (text)) * 0.035 + 30.0));
                    if (juce::String (text).isEmpty())
                    {
                        // With no text the first term is 0 and just the fixed 30 remains.
                        EXPECT_EQ (w, 30);
                    }
                }

        look.menuFontHeight = 32.7f;
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize ("Oversampling", false, 0, w, h);
        // 32.7 * 0.6 = 19.62, rounded up to 20.
        EXPECT_EQ (h, 20) << "at the window's design height";
        // The font the look reports keeps the full height; the shrinking belongs to drawing an
        // item.
        EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 32.7f);
    }

    //==========================================================================
    // One item drawn white on a transparent picture.
    juce::Image drawItem (PopupMenuLookAndFeel& look, juce::Rectangle<int> area, const juce::String& text,
                          bool active, bool highlighted, bool subMenu)
    {
        // The image starts out clear and is as large as the area but has its origin at 0, 0, so
        // callers pass areas that start there too.
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        // The null text colour leaves the look to its own colour ids, which the tests set
        // beforehand.
        look.drawPopupMenuItem (g, area, false, active, highlighted, false, subMenu, text, {}, nullptr, nullptr);
        return image;
    }

    // Grows a rectangle pixel by pixel around whatever reaches minAlpha, which leaves faint
    // antialiased edges out. The first hit replaces the empty rectangle; with no hit the result
    // stays empty.
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, int minAlpha = 100)
    {
        juce::Rectangle<int> ink;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= minAlpha)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
        return ink;
    }

    TEST_F (PopupMenuLookAndFeelTest, TheFontShrinksToTheItemButTheArrowKeepsTheFullFontsSize)
    {
        PopupMenuLookAndFeel look;
        look.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
        look.menuFontHeight = 32.7f;
        const juce::Rectangle<int> area (0, 0, 300, 20);

        // "H" fills its cap height: drawn in the item and in the shrunk font.
        const auto item = drawItem (look, area, "H", true, false, false);
        juce::Image expected (juce::Image::ARGB, 300, 20, true);
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colours::white);
            // The 20-pixel item less a pixel above and below leaves 18, and 18 / 1.3 is about
            // 13.8, far below the full 32.7.
            g.setFont (pixelFont (18.0f / 1.3f));
            g.drawFittedText ("H", { 0, 0, 300, 20 }, juce::Justification::centredLeft, 1);
        }
        // Heights alone are compared, so the item's text may be indented differently from the
        // plain drawing.
        EXPECT_NEAR (inkBounds (item, area).getHeight(), inkBounds (expected, expected.getBounds()).getHeight(), 1);

        // The arrow alone, at the right end: 0.27 of the full font's ascent
        // tall, plus the stroke.
        const auto arrow = drawItem (look, area, {}, true, false, true);
        const float arrowH = 0.27f * pixelFont (32.7f).getAscent();
        // A lower threshold than for text, because a thin stroke can be faint at its edges.
        const auto ink = inkBounds (arrow, area, 40);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GT (ink.getX(), 280);
        EXPECT_GE ((float) ink.getHeight(), arrowH);
        EXPECT_LE ((float) ink.getHeight(), arrowH + 3.0f);
        // Checks the test itself: if the two fonts gave arrows within the 3 pixels allowed for the
        // stroke, the limits above could not tell them apart.
        EXPECT_GT (arrowH, 0.27f * pixelFont (18.0f / 1.3f).getAscent() + 3.0f) << "distinguishable from a shrunk arrow";
    }

    TEST_F (PopupMenuLookAndFeelTest, InactiveItemsDrawAtHalfAlphaWithoutTheHighlight)
    {
        PopupMenuLookAndFeel look;
        look.setColour (juce::PopupMenu::textColourId, juce::Colours::white);
        look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff2050a0));
        look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::yellow);
        look.menuFontHeight = 30.0f;
        const juce::Rectangle<int> area (0, 0, 300, 40);

        for (bool highlighted : { false, true })
        {
            SCOPED_TRACE (highlighted);
            const auto inactive = drawItem (look, area, "HHHH", false, highlighted, false);
            // The sampled pixel lies to the right of the short text near the item's top edge, so
            // alpha there could come only from a background fill.
            EXPECT_EQ (pixelAt (inactive, 150, 2).getAlpha(), 0) << "no highlight fill";
            const int strongest = brightestChannel (inactive, area);
            int alpha = 0;
            // Used for its walk over the pixels, not its count: the callback records the highest
            // alpha and returns false each time.
            countPixels (inactive, area, [&] (juce::Colour c) { alpha = juce::jmax (alpha, (int) c.getAlpha()); return false; });
            // Half of 255 is 127.5, so 128 with one step of tolerance for rounding.
            EXPECT_NEAR (alpha, 128, 1) << "half the text colour's alpha";
            EXPECT_EQ (strongest, 255) << "white, unpremultiplied";
        }

        const auto active = drawItem (look, area, "HHHH", true, true, false);
        EXPECT_EQ (pixelAt (active, 150, 2), juce::Colour (0xff2050a0)) << "the highlight fills the item less a pixel";
        EXPECT_EQ (pixelAt (active, 150, 0).getAlpha(), 0);
        // Only pixels the glyphs cover completely are exactly yellow; edge pixels blend with the
        // highlight and do not count.
        EXPECT_GT (countPixels (active, area, [] (juce::Colour c) { return c == juce::Colours::yellow; }), 20);
    }

    //==========================================================================
    juce::Component* findMenuWindow (const juce::Component& except)
    {
        // Searches the desktop from the highest index down, passing over the given component and
        // hidden ones. The result is null when no other window is showing, so the caller checks
        // it.
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != &except && c->isShowing())
                return c;
        return nullptr;
    }

    TEST_F (PopupMenuLookAndFeelTest, ARealMenuAtTheWindowsFontHeightMatchesItsReference)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        Stage stage (200, 100);
        OnDesktop desk (stage);

        PopupMenuLookAndFeel look;
        look.menuFontHeight = 32.7f;

        juce::PopupMenu factor;
        factor.addItem (11, "2x", true, true);
        factor.addItem (12, "4x", true, false);

        juce::PopupMenu menu;
        menu.setLookAndFeel (&look);
        // A sub-menu is handed over by value, so its look has to be set before addSubMenu() takes
        // it.
        factor.setLookAndFeel (&look);
        menu.addSubMenu ("Oversampling", factor);
        menu.addItem (2, "Show guides", true, true);
        menu.addSeparator();
        // A disabled item puts the half-alpha drawing into the reference as well.
        menu.addItem (3, "Set default size", false, false);
        menu.addItem (4, "About");

        // The window is up at once; no messages run before the picture, so
        // a focus change on the shared test display cannot dismiss it.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 200, 1, 1 }));

        auto* window = findMenuWindow (stage);
        ASSERT_NE (window, nullptr);
        const auto picture = snapshot (*window, "settings-menu");
        EXPECT_TRUE (matchesReference (picture, "settings-menu"));

        // The menu window draws with the local look, so it is dismissed and given time to close
        // before that look goes out of scope.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
    }
}
