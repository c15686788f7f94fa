// The embedded artwork: every image at its size and frame layout, the style
// tables, the frame markers, the page images' transparency, and the review
// sheets written as artefacts.

#include "GuiTest.h"

#include "controls/EmbeddedArt.h"
#include "editor/PanelLayout.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    using art::Id;

    class ArtworkTest : public GuiTest {};

    // Cuts one frame from a strip of equal frames stacked downwards. A strip 112 high with 2
    // frames gives frames of 56 rows, and index 1 starts at row 56. The clipped image shares the
    // strip's pixels instead of copying them. The division drops any remainder, so the height must
    // be a multiple of the frame count.
    juce::Image frame (const juce::Image& strip, int frames, int index)
    {
        const int fh = strip.getHeight() / frames;
        return strip.getClippedImage ({ 0, index * fh, strip.getWidth(), fh });
    }

    TEST_F (ArtworkTest, EveryImageDecodesAtItsSizeAndIsSharedByTheCache)
    {
        for (const auto& e : art::catalogue)
        {
            SCOPED_TRACE (e.file);
            const auto r = art::resource (e.id);
            // Both assertions stop the test before the decoder is handed a missing or empty
            // resource.
            ASSERT_NE (r.data, nullptr);
            ASSERT_GT (r.size, 0);

            const auto image = juce::ImageCache::getFromMemory (r.data, r.size);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), e.width);
            EXPECT_EQ (image.getHeight(), e.height);
            EXPECT_EQ (image.getHeight() % e.frames, 0) << "frames from the top, no leftover rows";
            // Comparing two images compares the pixel data they refer to, not their pictures, so a
            // second decode of the same resource would fail here even though it looks identical.
            EXPECT_EQ (art::image (e.id), image) << "one decoded image per resource";
        }
    }

    // The sizes the looks expect of each style's artwork.
    struct StyleCase { int style; int width, height, frames; };

    TEST_F (ArtworkTest, ButtonStylesLoadStripsOfTheirSizes)
    {
        // Width and height are those of the whole strip, not of one frame: style 10 is 208 high
        // with 4 frames, so each is 52 high.
        const StyleCase cases[] {
            { 6, 58, 112, 2 }, { 9, 78, 104, 2 }, { 10, 72, 208, 4 }, { 11, 62, 76, 2 }, { 24, 88, 96, 2 },
            { 25, 88, 96, 2 }, { 26, 54, 108, 2 }, { 28, 96, 96, 2 }, { 29, 57, 114, 2 }, { 30, 102, 100, 2 },
            { 31, 54, 108, 2 }, { 32, 45, 96, 2 }, { 33, 45, 90, 2 }, { 35, 112, 56, 2 }, { 36, 19, 110, 2 },
            { 37, 40, 200, 2 }, { 38, 54, 108, 2 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.style);
            const auto strip = art::buttonStrip (c.style);
            // An assertion rather than an expectation, because the lines below dereference the
            // optional.
            ASSERT_TRUE (strip.has_value());
            EXPECT_EQ (strip->frames, c.frames);
            const auto image = art::image (strip->id);
            EXPECT_EQ (image.getWidth(), c.width);
            EXPECT_EQ (image.getHeight(), c.height);
        }

        // Styles without a strip, among them a number far beyond the table: the lookup has to
        // answer with an empty optional for each.
        for (int style : { 0, 15, 16, 21, 22, 23, 34, 1, 99 })
            EXPECT_FALSE (art::buttonStrip (style).has_value()) << style;

        // Styles 26, 31 and 38 are three different images of one size.
        EXPECT_NE (art::buttonStrip (26)->id, art::buttonStrip (31)->id);
        EXPECT_NE (art::buttonStrip (31)->id, art::buttonStrip (38)->id);
    }

    TEST_F (ArtworkTest, KnobStylesLoadStripsOrCellsOfTheirSizes)
    {
        // As with the buttons, the height is the whole strip's: style 3 has 161 frames in 20125
        // rows, so one frame is 125 x 125.
        const StyleCase strips[] {
            { 1, 60, 3939, 101 }, { 2, 60, 3939, 101 }, { 3, 125, 20125, 161 }, { 4, 99, 13959, 141 },
            { 5, 99, 13959, 141 }, { 7, 51, 4131, 81 }, { 8, 51, 4131, 81 }, { 9, 110, 180, 2 },
            { 10, 110, 270, 3 }, { 11, 110, 270, 3 }, { 12, 110, 270, 3 }, { 15, 147, 588, 4 },
            { 17, 147, 735, 5 }, { 18, 147, 735, 5 }, { 19, 141, 48158, 121 }, { 20, 72, 198, 3 },
        };

        for (const auto& c : strips)
        {
            SCOPED_TRACE (c.style);
            const auto strip = art::knobStrip (c.style);
            ASSERT_TRUE (strip.has_value());
            EXPECT_EQ (strip->frames, c.frames);
            const auto image = art::image (strip->id);
            EXPECT_EQ (image.getWidth(), c.width);
            EXPECT_EQ (image.getHeight(), c.height);
        }

        // Pairs of one size are different images; style 11 reuses style 10's.
        EXPECT_NE (art::knobStrip (1)->id, art::knobStrip (2)->id);
        EXPECT_NE (art::knobStrip (4)->id, art::knobStrip (5)->id);
        EXPECT_NE (art::knobStrip (7)->id, art::knobStrip (8)->id);
        EXPECT_NE (art::knobStrip (10)->id, art::knobStrip (12)->id);
        EXPECT_NE (art::knobStrip (17)->id, art::knobStrip (18)->id);
        EXPECT_EQ (art::knobStrip (10)->id, art::knobStrip (11)->id);

        // A style of this kind has a set of separate images, count of them, instead of one strip.
        // Width and height describe each image in the set, and all images of a style must agree on
        // them.
        struct CellCase { int style, count, frames, width, height; };
        const CellCase cells[] { { 21, 5, 3, 72, 68 }, { 22, 3, 2, 84, 114 }, { 23, 3, 3, 72, 132 }, { 24, 2, 2, 72, 132 } };
        for (const auto& c : cells)
        {
            SCOPED_TRACE (c.style);
            const auto set = art::knobCells (c.style);
            ASSERT_TRUE (set.has_value());
            EXPECT_EQ (set->count, c.count);
            EXPECT_EQ (set->frames, c.frames);
            for (int k = 0; k < set->count; ++k)
            {
                const auto image = art::image (set->images[(size_t) k]);
                EXPECT_EQ (image.getWidth(), c.width);
                EXPECT_EQ (image.getHeight(), c.height);
            }
        }

        EXPECT_EQ (art::knobCells (21)->images[0], art::knobCells (21)->images[4]) << "one image in all five cells";
        EXPECT_NE (art::knobCells (22)->images[0], art::knobCells (22)->images[1]);
        EXPECT_EQ (art::knobCells (24)->images[1], art::knobCells (23)->images[1]) << "style 24 takes style 23's first two";

        // These styles have neither form of artwork, so both lookups must come back empty. A style
        // added to either table has to leave this list.
        for (int style : { 0, 6, 13, 14, 16, 25, 100 })
        {
            EXPECT_FALSE (art::knobStrip (style).has_value()) << style;
            EXPECT_FALSE (art::knobCells (style).has_value()) << style;
        }
    }

    TEST_F (ArtworkTest, EveryFrameCarriesItsMarkerAtNativeAndHalfSizeWithoutShowingIt)
    {
        for (const auto& e : art::catalogue)
        {
            if (! e.isMarked())
                continue;

            SCOPED_TRACE (e.file);
            const auto strip = art::image (e.id);
            for (int i = 0; i < e.frames; ++i)
            {
                const auto f = frame (strip, e.frames, i);
                // The marker's code depends on both the image and the frame index, so a swapped
                // strip or a frame cut at the wrong row reads as another number.
                const int expected = art::marker::code (e.id, i);
                ASSERT_EQ (markerAt (f, 1, 1), expected) << "frame " << i;
                // The drawn copy is half as large, so the marker is read from the origin with the
                // scale passed along. It has to survive the resampling, not just the copy at
                // native size.
                ASSERT_EQ (markerAt (drawScaled (f, 0.5f), 0, 0, 0.5f), expected) << "frame " << i << " at half size";

                // Drawn over any background, a marker pixel moves it by at
                // most its alpha (3 of 255): the window shows no dots where
                // frames begin.
                for (int y = 0; y < art::marker::patchSize; ++y)
                    for (int x = 0; x < art::marker::width; ++x)
                        ASSERT_LE (f.getPixelAt (x, y).getAlpha(), art::marker::alpha) << "frame " << i << " at " << x << ", " << y;
                // The frame is laid over plain white, where any darkening shows most. Even a black
                // marker pixel with an alpha of 3 takes a channel from 255 down to no less than
                // 252, and the darkest of the three channels is held to that limit.
                juce::Image white (juce::Image::ARGB, f.getWidth(), f.getHeight(), true);
                {
                    juce::Graphics g (white);
                    g.fillAll (juce::Colours::white);
                    g.drawImageAt (f, 0, 0);
                }
                const auto corner = white.getPixelAt (1, 1);
                EXPECT_GE (juce::jmin (corner.getRed(), corner.getGreen(), corner.getBlue()), 255 - art::marker::alpha) << "frame " << i;
            }
        }
    }

    TEST_F (ArtworkTest, OffAndOnFramesAndNeighbouringKnobFramesDiffer)
    {
        for (int style : { 6, 9, 10, 26, 33, 36 })
        {
            // Dereferenced without a check: each style in this list is also in the table of
            // ButtonStylesLoadStripsOfTheirSizes, which asserts that its strip exists.
            const auto s = *art::buttonStrip (style);
            const auto strip = art::image (s.id);
            EXPECT_NE (markerAt (frame (strip, s.frames, 0), 1, 1), markerAt (frame (strip, s.frames, 1), 1, 1)) << style;
        }

        const auto big = *art::knobStrip (3);
        const auto strip = art::image (big.id);
        // Codes of neighbouring frames must be exactly one apart, not merely different. The strip
        // has 161 frames, so 159 is the last index that still has a successor.
        for (int i : { 0, 70, 159 })
            EXPECT_EQ (markerAt (frame (strip, big.frames, i + 1), 1, 1) - markerAt (frame (strip, big.frames, i), 1, 1), 1);

        // The pictures differ too, not only the markers: the pointer moves.
        const auto first = frame (strip, big.frames, 0), last = frame (strip, big.frames, 160);
        // Samples every third pixel from 10 to 112 both ways, 35 x 35 = 1225 points, and wants
        // more than 20 of them to differ. Starting at 10 keeps the samples away from the corner
        // where the marker is read, so the markers cannot make up the difference.
        int differing = 0;
        for (int y = 10; y < 115; y += 3)
            for (int x = 10; x < 115; x += 3)
                differing += first.getPixelAt (x, y) != last.getPixelAt (x, y) ? 1 : 0;
        EXPECT_GT (differing, 20);
    }

    TEST_F (ArtworkTest, PageImagesAreOpaqueOnTheirSectionAndTransparentElsewhere)
    {
        for (auto id : { Id::overlayVco2, Id::overlayVco3 })
        {
            const auto image = art::image (id);
            EXPECT_EQ (pixelAt (image, 5, 5).getAlpha(), 0);
            EXPECT_EQ (pixelAt (image, 300, 40).getAlpha(), 0) << "the header row stays the background's";
            EXPECT_EQ (pixelAt (image, 390, 330).getAlpha(), 255);
            EXPECT_EQ (pixelAt (image, 120, 540).getAlpha(), 255);
        }

        // Everything left of the filter section has to be fully transparent, or this page would
        // cover the oscillator page drawn beneath it. A grid of 5 x 7 pixels stands in for a full
        // scan, and the first visible pixel ends the test.
        const auto vcf2 = art::image (Id::overlayVcf2);
        for (int y = 0; y < vcf2.getHeight(); y += 7)
            for (int x = 0; x < layout::vcfPageImageLeft; x += 5)
                ASSERT_EQ (pixelAt (vcf2, x, y).getAlpha(), 0) << x << ", " << y;
        EXPECT_EQ (pixelAt (vcf2, 1000, 330).getAlpha(), 255);

        // Outside its section the page image adds nothing to the background.
        const auto background = art::image (Id::background);
        EXPECT_EQ (pixelAt (background, 1000, 330).getAlpha(), 255);
        // The area holds 110 x 40 = 4400 pixels; more than 50 must differ, which leaves room for
        // stray differences without accepting an unchanged copy of the background.
        int differing = 0;   // filter 2 prints no routing switch labels
        for (int y = 430; y < 470; ++y)
            for (int x = 979; x < 1089; ++x)
                differing += pixelAt (vcf2, x, y) != pixelAt (background, x, y) ? 1 : 0;
        EXPECT_GT (differing, 50);
    }

    //==========================================================================
    // Review sheets: a contact sheet of every image and the panel as the
    // window shows it with each page image, at the window's design size.
    juce::Image contactSheet()
    {
        // The sheet is laid out in two passes: the first measures the cells and finds the total
        // height, the second creates the image and draws. The width is fixed and the height
        // follows from the content.
        constexpr int width = 2600, pad = 16;
        std::vector<std::pair<juce::String, std::vector<juce::Image>>> rows;

        for (const auto& e : art::catalogue)
        {
            if (e.layout == art::Layout::panel)
                continue;
            const auto strip = art::image (e.id);
            // Strips of up to five frames are shown whole. Longer ones give their first, middle
            // and last frame: for 161 frames these are 0, 80 and 160.
            std::vector<juce::Image> shown;
            if (e.frames <= 5)
                for (int i = 0; i < e.frames; ++i)
                    shown.push_back (frame (strip, e.frames, i));
            else
                for (int i : { 0, (e.frames - 1) / 2, e.frames - 1 })
                    shown.push_back (frame (strip, e.frames, i));
            rows.push_back ({ e.file, shown });
        }

        // Lay the strips out in flowing cells, then the panel pictures and the font.
        struct Cell { juce::String label; std::vector<juce::Image> images; int w, h; };
        std::vector<Cell> cells;
        // A cell is as wide as its frames with 6 pixels after each, but at least 180 to give the
        // label room, and 26 higher than its tallest frame. Two frames of 58 x 56 need 2 x 64 =
        // 128, so the cell becomes 180 x 82.
        for (auto& [label, images] : rows)
        {
            int w = 0, h = 0;
            for (auto& im : images) { w += im.getWidth() + 6; h = juce::jmax (h, im.getHeight()); }
            cells.push_back ({ label, images, juce::jmax (w, 180), h + 26 });
        }

        int x = pad, y = pad, rowH = 0;
        std::vector<juce::Point<int>> at;
        for (auto& c : cells)
        {
            // A cell that would cross the right margin starts a new row below the tallest cell of
            // the row just ended. The wrap has to come before the position is stored, since the
            // entries of at belong to the cells by index.
            if (x + c.w > width - pad) { x = pad; y += rowH + pad; rowH = 0; }
            at.push_back ({ x, y });
            x += c.w + pad;
            rowH = juce::jmax (rowH, c.h);
        }
        // The loop adds a row's height when the next row starts, so the last row still has to be
        // added here.
        y += rowH + pad;

        const int panelsTop = y;
        const int height = panelsTop + 300 + 160;
        juce::Image sheet (juce::Image::ARGB, width, height, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff2c2f33));
        g.setFont (pixelFont (13.0f));

        for (size_t i = 0; i < cells.size(); ++i)
        {
            g.setColour (juce::Colours::white);
            g.drawText (cells[i].label, at[i].x, at[i].y, cells[i].w, 18, juce::Justification::left);
            int cx = at[i].x;
            for (auto& im : cells[i].images)
            {
                // The label takes the top 18 rows of the cell, so the frames start at 22.
                g.drawImageAt (im, cx, at[i].y + 22);
                cx += im.getWidth() + 6;
            }
        }

        int px = pad;
        for (auto id : { Id::background, Id::overlayVco2, Id::overlayVco3, Id::overlayVcf2, Id::modMatrixBackground, Id::logo })
        {
            const auto im = art::image (id);
            // Pictures are shrunk to a height of 260 but never enlarged: one 520 high is drawn at
            // half size, one 200 high stays as it is.
            const float scale = juce::jmin (1.0f, 260.0f / (float) im.getHeight());
            const int w = (int) ((float) im.getWidth() * scale);
            const int h = (int) ((float) im.getHeight() * scale);
            g.setColour (juce::Colours::white);
            g.drawText (art::entry (id).file, px, panelsTop, 400, 18, juce::Justification::left);
            g.drawImage (im, { (float) px, (float) panelsTop + 22.0f, (float) w, (float) h });
            px += w + pad;
        }

        // Font specimen at whole-pixel sizes.
        const juce::String specimen[] {
            "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789",
            "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
            juce::String (juce::CharPointer_UTF8 ("\xc3\x80\xc3\x81\xc3\x82\xc3\x83\xc3\x84\xc3\x85\xc3\x86\xc3\x87\xc3\x88\xc3\x89\xc3\x8a\xc3\x8b \xc3\x91\xc3\x96\xc3\x98\xc3\x9c\xc3\x9f \xc3\xa0\xc3\xa1\xc3\xa2\xc3\xa4\xc3\xa5\xc3\xa6\xc3\xa7\xc3\xa8\xc3\xa9\xc3\xaa\xc3\xab\xc3\xaf\xc3\xb1\xc3\xb6\xc3\xb8\xc3\xbc\xc3\xbf")),
            symbols::tick() + " " + symbols::heavyTick() + " " + symbols::cross() + " " + symbols::star() + " " + symbols::hollowStar(),
        };
        int sy = panelsTop + 300;
        for (const auto& line : specimen)
        {
            // Each line is drawn twice on one baseline, at size 26 on the left and at 13 from the
            // middle of the 2600 wide sheet, so the two sizes can be compared side by side.
            g.setColour (juce::Colours::white);
            g.setFont (pixelFont (26.0f));
            g.drawSingleLineText (line, pad, sy + 22);
            g.setFont (pixelFont (13.0f));
            g.drawSingleLineText (line, pad + 1300, sy + 22);
            sy += 34;
        }
        return sheet;
    }

    // Page 1 of either section is part of the background and adds no image; the other pages are
    // drawn over it. The numbers are not checked, so an unknown page also shows the background.
    juce::Image windowPicture (int vcoPage, int vcfPage)
    {
        // As the window paints at its design size (1033 x 654).
        juce::Image out (juce::Image::ARGB, 1033, 654, true);
        juce::Graphics g (out);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (art::image (Id::background), { 0.0f, 0.0f, 1033.0f, 654.0f });
        // The fractions cancel out to an area of 354 x 284 at the top left of the window.
        const juce::Rectangle<float> vcoArea (0.0f, 0.0f, 1033.0f * 354.0f / 1033.0f, 654.0f * 284.0f / 654.0f);
        if (vcoPage == 2) g.drawImage (art::image (Id::overlayVco2), vcoArea);
        if (vcoPage == 3) g.drawImage (art::image (Id::overlayVco3), vcoArea);
        // Drawn last and from the left edge, across the oscillator section too. The page shown
        // there stays visible because this image is transparent left of its own section.
        if (vcfPage == 2) g.drawImage (art::image (Id::overlayVcf2), { 0.0f, 0.0f, 678.0f, 286.0f });
        return out;
    }

    //==========================================================================
    // The printed labels' ink: the panels print them in one dim grey.
    bool isLabelInk (juce::Colour c)
    {
        // Each channel may be off by 3 to allow for blended edges; red, 0x9a or 154, passes from
        // 151 to 157. The channels are widened to int before the subtraction, so a darker pixel
        // gives a negative difference and does not wrap round.
        const juce::Colour ink (0xff9aa1aa);
        return std::abs (c.getRed() - ink.getRed()) <= 3 && std::abs (c.getGreen() - ink.getGreen()) <= 3
            && std::abs (c.getBlue() - ink.getBlue()) <= 3;
    }

    // Pairs a panel's controls with the image that carries its printed labels. The panel is held
    // by reference, so it has to outlive the table.
    struct PrintedPanel { const layout::Panel& panel; Id image; };
    const PrintedPanel printedPanels[] {
        { layout::vco1Panel, Id::background }, { layout::vco2Panel, Id::overlayVco2 }, { layout::vco3Panel, Id::overlayVco3 },
        { layout::vcf1Panel, Id::background }, { layout::vcf2Panel, Id::overlayVcf2 }, { layout::noisePanel, Id::background },
        { layout::lfo1Panel, Id::background }, { layout::arpPanel, Id::background },
    };

    TEST_F (ArtworkTest, NoPrintedLabelLiesUnderASmallKnob)
    {
        // The small screw knobs sit beside flip switches, whose position
        // labels reach outwards: none may end under a knob's face.
        for (const auto& p : printedPanels)
        {
            const auto image = art::image (p.image);
            for (const auto& c : p.panel.controls)
            {
                if (c.kind != layout::Kind::knob || (c.style != 7 && c.style != 8))
                    continue;
                SCOPED_TRACE (juce::String (p.panel.name) + " " + c.id);
                // One frame of these knob strips is 51 x 51, since 4131 rows hold 81 frames, so
                // the centre lies 25.5 below the control's top. Across, it is a fraction of the
                // image's width, because the screw need not sit in the middle.
                const float cx = (float) c.rect.x + (float) c.imageW * layout::screwAnchorX, cy = (float) c.rect.y + 25.5f;
                // Counts label-coloured pixels within a radius of 20 around the centre. The loops
                // run over the enclosing square and the distance test drops its corners, where a
                // label may lie.
                int ink = 0;
                for (int y = (int) cy - 20; y <= (int) cy + 20; ++y)
                    for (int x = (int) cx - 20; x <= (int) cx + 20; ++x)
                        if (juce::Point<float> ((float) x, (float) y).getDistanceFrom ({ cx, cy }) <= 20.0f
                            && isLabelInk (image.getPixelAt (x, y)))
                            ++ink;
                EXPECT_EQ (ink, 0);
            }
        }
    }

    TEST_F (ArtworkTest, LabelsOfASelectorSideBySideKeepAGlyphsSpaceApart)
    {
        // The arpeggiator's mode: UP, UP/DN and DN over a flip switch.
        const auto image = art::image (Id::background);
        // The band is in the image's own pixels and has to enclose the three labels and nothing
        // else in the label ink, or the word count below changes.
        const juce::Rectangle<int> band { 100, 1145, 160, 45 };
        std::vector<bool> inked;
        // Reduces the band to one flag per column: a column counts as inked as soon as one of its
        // pixels has the label colour, and the scan down it stops there.
        for (int x = band.getX(); x < band.getRight(); ++x)
        {
            bool any = false;
            for (int y = band.getY(); y < band.getBottom() && ! any; ++y)
                any = isLabelInk (image.getPixelAt (x, y));
            inked.push_back (any);
        }

        // Words: inked columns with gaps of at most one letter spacing (2).
        std::vector<juce::Range<int>> words;
        for (int x = 0; x < (int) inked.size(); ++x)
        {
            if (! inked[(size_t) x])
                continue;
            // The end of a range is one past its last inked column. With column 10 inked the end
            // is 11, so ink at 14, after three blank columns, still joins the word, while ink at
            // 15 starts a new one.
            if (! words.empty() && x - words.back().getEnd() <= 3)
                words.back().setEnd (x + 1);
            else
                words.push_back ({ x, x + 1 });
        }
        // The slash belongs to the middle label, so UP/DN has to come out as one word. The loop
        // below measures the gaps between neighbours and means something only if there are exactly
        // three words.
        ASSERT_EQ (words.size(), 3u);
        for (size_t k = 1; k < words.size(); ++k)
            EXPECT_GE (words[k].getStart() - words[k - 1].getEnd(), 12) << "gap " << k;
    }

    TEST_F (ArtworkTest, WritesTheReviewSheets)
    {
        const auto sheet = contactSheet();
        const auto file = savePng (sheet, "contact-sheet");
        EXPECT_TRUE (file.existsAsFile());

        // One picture for each page image, with the other section left on page 1, and one with
        // both sections on page 1.
        const struct { const char* name; int vco, vcf; } pages[] {
            { "panel-vco1-vcf1", 1, 1 }, { "panel-vco2", 2, 1 }, { "panel-vco3", 3, 1 }, { "panel-vcf2", 1, 2 }
        };
        for (const auto& p : pages)
        {
            const auto picture = windowPicture (p.vco, p.vcf);
            EXPECT_TRUE (savePng (picture, p.name).existsAsFile());
            // The width is the window's design width; a picture at another scale could not be
            // compared with the window pixel by pixel.
            EXPECT_EQ (picture.getWidth(), 1033);
        }
    }
}
