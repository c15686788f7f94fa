// How the looks cut their strips: frame counts and sizes per style, a second
// cut in front of the first, rows beyond the last whole frame, strips that do
// not decode, and one decoded strip shared by every look of a style.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/looks/ButtonLAF.h"
#include "controls/looks/SliderLAF.h"
#include "controls/looks/StripFrames.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    namespace marker = art::marker;

    class StripFramesTest : public GuiTest {};

    // Looks that take a strip the style tables do not hold.
    struct TestKnobLook : public LAFs::SliderLAF
    {
        // Style 0 draws no art of its own as a knob, which the undecodable-strip test below
        // checks, so whatever a test sees comes from the strip passed in. The base constructor has
        // finished before loadStrip runs, and a later cut goes in front, so this strip's frames
        // start at index 0.
        TestKnobLook (const juce::Image& image, int count) : SliderLAF (0, steppedSwitch)
        {
            loadStrip (image, count);
        }
    };

    struct TestButtonLook : public LAFs::ButtonLAF
    {
        TestButtonLook (const juce::Image& image, int count) : ButtonLAF (0, false)
        {
            loadStrip (image, count);
        }
    };

    // Returns the address of an image's top-left pixel. For a clipped image that address lies
    // inside the parent's pixels, so equal addresses mean shared memory and not merely equal
    // content. The BitmapData is gone on return: compare the pointer, but do not read through it.
    const void* pixelsOf (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        return data.data;
    }

    // Checks a run of count frames that starts at index first. The marker index counts from the
    // start of the strip, not of the array: with first = 101, frame 101 must carry marker 0 of id.
    // A failing ASSERT leaves this helper only, and the calling test carries on.
    void expectFramesOf (const juce::Array<juce::Image>& frames, int first, art::Id id, int count)
    {
        const auto& e = art::entry (id);
        for (int i = 0; i < count; ++i)
        {
            // getReference does not extend the array, and JUCE checks its index by assertion only,
            // so callers first assert that the array holds at least first + count frames.
            const auto& f = frames.getReference (first + i);
            ASSERT_TRUE (f.isValid()) << "frame " << first + i;
            EXPECT_EQ (f.getWidth(), e.width);
            EXPECT_EQ (f.getHeight(), e.frameHeight());
            ASSERT_EQ (markerAt (f, 1, 1), marker::code (id, i)) << "frame " << first + i;
        }
    }

    // Null images still take a slot in the array, so this count can equal frames.size() when there
    // is nothing to draw.
    int nullFrames (const juce::Array<juce::Image>& frames)
    {
        return (int) std::count_if (frames.begin(), frames.end(), [] (const juce::Image& f) { return f.isNull(); });
    }

    TEST_F (StripFramesTest, EveryButtonStyleCutsItsStripIntoFramesOfItsSize)
    {
        // The range runs over styles with and without a strip, and the table decides which branch
        // applies. The test thus compares the look with the table and does not check the table
        // itself. A strip added for a style up to 40 is covered without a change here.
        for (int style = 0; style <= 40; ++style)
        {
            SCOPED_TRACE (style);
            // The constructor alone has to cut the strip, as nothing else is called before the
            // frames are read.
            const LAFs::ButtonLAF look (style, false);
            if (const auto strip = art::buttonStrip (style))
            {
                EXPECT_EQ (look.getFrameCount(), strip->frames);
                ASSERT_EQ (look.getFrames().size(), strip->frames);
                expectFramesOf (look.getFrames(), 0, strip->id, strip->frames);
            }
            else
            {
                EXPECT_EQ (look.getFrameCount(), 2) << "text, invisible and unlisted styles keep two";
                EXPECT_TRUE (look.getFrames().isEmpty()) << "and load nothing";
            }
        }
    }

    TEST_F (StripFramesTest, EveryKnobStyleCutsItsStripOrSplitsItsCells)
    {
        // A strip is asked for first, then cells. A style with neither falls to the last branch,
        // which expects placeholders only.
        for (int style = 0; style <= 30; ++style)
        {
            SCOPED_TRACE (style);
            const LAFs::SliderLAF look (style, LAFs::SliderLAF::knob);
            if (const auto strip = art::knobStrip (style))
            {
                EXPECT_EQ (look.getFrameCount(), strip->frames);
                EXPECT_EQ (look.getPositions(), strip->frames);
                ASSERT_EQ (look.getFrames().size(), strip->frames);
                expectFramesOf (look.getFrames(), 0, strip->id, strip->frames);
            }
            else if (const auto cells = art::knobCells (style))
            {
                EXPECT_EQ (look.getFrameCount(), cells->frames);
                EXPECT_EQ (look.getPositions(), cells->frames);
                EXPECT_EQ (look.getFrames().size(), cells->frames);
                // A look built from cells has one slot per position, but each slot is null: its
                // pictures are in the cell images checked next.
                EXPECT_EQ (nullFrames (look.getFrames()), cells->frames);
                for (int k = 1; k <= cells->count; ++k)
                {
                    // getCellImages counts cells from 1 while the table's array counts from 0, so
                    // cell 1 is images[0].
                    const auto id = cells->images[(size_t) k - 1];
                    const auto& e = art::entry (id);
                    for (int half = 0; half < 2; ++half)
                    {
                        // Each cell's art is cut into two halves of e.height / 2 rows, and the
                        // marker index tells them apart. Swapped halves would pass the size checks
                        // and fail on the marker.
                        const auto& image = look.getCellImages (k)[(size_t) half];
                        ASSERT_TRUE (image.isValid()) << "cell " << k;
                        EXPECT_EQ (image.getWidth(), e.width);
                        EXPECT_EQ (image.getHeight(), e.height / 2);
                        EXPECT_EQ (markerAt (image, 1, 1), marker::code (id, half)) << "cell " << k;
                    }
                }
                // Cells past the style's own count, up to maxCells, have to stay null so that
                // nothing is drawn for them.
                for (int k = cells->count + 1; k <= LAFs::SliderLAF::maxCells; ++k)
                    EXPECT_TRUE (look.getCellImages (k)[0].isNull()) << "cell " << k;
            }
            else
            {
                // With no art at all the knob keeps 100 null frames, unlike the button above,
                // which loads an empty array.
                EXPECT_EQ (look.getFrameCount(), 100);
                EXPECT_EQ (look.getFrames().size(), 100);
                EXPECT_EQ (nullFrames (look.getFrames()), 100);
            }
        }
    }

    TEST_F (StripFramesTest, ASecondCutPutsTheNewFramesFirstAndTheOldOnesAfter)
    {
        LAFs::SliderLAF knob (2, LAFs::SliderLAF::knob);
        knob.loadKnobImage (1);
        // Both strips have 101 frames: style 1 takes indices 0 to 100 and pushes style 2, cut by
        // the constructor, to 101 to 201. The size is asserted first because the helper reads by
        // index.
        ASSERT_EQ (knob.getFrames().size(), 202);
        expectFramesOf (knob.getFrames(), 0, art::knobStrip (1)->id, 101);
        expectFramesOf (knob.getFrames(), 101, art::knobStrip (2)->id, 101);

        LAFs::ButtonLAF button (9, false);
        button.loadImage (6);
        ASSERT_EQ (button.getFrames().size(), 4);
        expectFramesOf (button.getFrames(), 0, art::buttonStrip (6)->id, 2);
        expectFramesOf (button.getFrames(), 2, art::buttonStrip (9)->id, 2);
    }

    TEST_F (StripFramesTest, RowsBeyondTheLastWholeFrameNeverShow)
    {
        // 23 rows in four frames: frames of 5 rows, the last 3 rows red.
        juce::Image strip (juce::Image::ARGB, 10, 23, true);
        // Whole-number division gives each frame one flat grey: rows 0 to 4 get 0.0, rows 15 to 19
        // get 0.6. The brightest grey is thus about 153 of 255, well under the red level of 200
        // that the count below looks for.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 10; ++x)
                strip.setPixelAt (x, y, y >= 20 ? juce::Colours::red : juce::Colour::greyLevel ((float) (y / 5) * 0.2f));

        juce::Array<juce::Image> frames;
        strips::insertFrames (frames, strip, 4);
        ASSERT_EQ (frames.size(), 4);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (frames[i].getBounds(), juce::Rectangle<int> (0, 0, 10, 5));
            EXPECT_EQ (pixelAt (frames[i], 0, 0), pixelAt (strip, 0, i * 5)) << "frame " << i << " starts at row " << i * 5;
        }

        // Drawn by a look at its last position, at native and double size.
        TestKnobLook look (strip, 4);
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        // Four values for four frames, so value 3 selects frame 3, rows 15 to 19. That is the
        // frame next to the red rows, where reading one row too far would show.
        slider.setRange (0.0, 3.0, 1.0);
        slider.setValue (3.0);
        slider.setLookAndFeel (&look);
        for (float size : { 10.0f, 20.0f })
        {
            slider.setSize ((int) size, (int) size);
            // The look holds its image size apart from the slider's own, so both are changed
            // together.
            look.setImageBounds (size, size);
            const auto picture = render (slider);
            // The frame is a single grey, so its colour is the same at double size. Smoothing that
            // took in row 20 would blend red into the lower edge.
            EXPECT_EQ (pixelAt (picture, 1, 1), pixelAt (strip, 1, 15));
            EXPECT_EQ (countPixels (picture, picture.getBounds(), [] (juce::Colour c) { return c.getRed() > 200; }), 0);
        }
        // JUCE asserts in the LookAndFeel destructor if a component still refers to it, so the
        // slider lets go first.
        slider.setLookAndFeel (nullptr);
    }

    TEST_F (StripFramesTest, StripsThatDoNotDecodeOrStylesWithoutArtDrawNothing)
    {
        // A resource whose first bytes are damaged. (A PNG broken further in
        // cannot be tried here: JUCE 7.0.5 built on the system libpng jumps
        // into a dead stack frame on any libpng error.)
        const char garbage[] = "\x89PNX\r\n\x1a\n and nothing a decoder understands";
        const auto undecodable = juce::ImageCache::getFromMemory (garbage, (int) sizeof (garbage));
        // The rest of the test is about a null image, so it stops here if a decoder accepts these
        // bytes.
        ASSERT_TRUE (undecodable.isNull());

        juce::Array<juce::Image> frames;
        strips::insertFrames (frames, undecodable, 3);
        // A null strip still yields the requested number of slots, which keeps frame indices in
        // range for the looks.
        EXPECT_EQ (nullFrames (frames), 3);
        const auto halves = strips::splitStateImage (undecodable);
        EXPECT_TRUE (halves[0].isNull() && halves[1].isNull());

        // The desk and the event driver are built on the stage, so they are declared after it and
        // destroyed before it.
        Stage stage (200, 100);
        OnDesktop desk (stage);
        EventDriver events (stage);

        TestKnobLook brokenKnob (undecodable, 5);
        LAFs::SliderLAF styleZero (0, LAFs::SliderLAF::knob), unlisted (13, LAFs::SliderLAF::steppedSwitch);
        // The cast gives the list one element type, since TestKnobLook* and SliderLAF* would not
        // deduce to a common one.
        for (auto* look : { (LAFs::SliderLAF*) &brokenKnob, &styleZero, &unlisted })
        {
            juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            slider.setRange (0.0, 4.0, 1.0);
            slider.setLookAndFeel (look);
            slider.setBounds (0, 0, 60, 60);
            look->setImageBounds (60.0f, 60.0f);
            stage.addAndMakeVisible (slider);

            // First, middle and last position, so that no frame index brings up a picture.
            for (double v : { 0.0, 2.0, 4.0 })
            {
                slider.setValue (v);
                EXPECT_TRUE (isTransparent (render (slider))) << v;
            }
            events.click (slider, { 30.0f, 30.0f });  // still works as a control
            stage.removeChildComponent (&slider);
            slider.setLookAndFeel (nullptr);
        }

        TestButtonLook brokenButton (undecodable, 2);
        juce::ToggleButton button;
        button.setLookAndFeel (&brokenButton);
        button.setBounds (100, 0, 50, 50);
        stage.addAndMakeVisible (button);
        EXPECT_TRUE (isTransparent (render (button)));
        events.click (button, { 25.0f, 25.0f });
        // The toggle shows that the click arrived although nothing is drawn. The button is
        // rendered before and after it, which covers both the off and the on frame.
        EXPECT_TRUE (button.getToggleState());
        EXPECT_TRUE (isTransparent (render (button)));
        stage.removeChildComponent (&button);
        button.setLookAndFeel (nullptr);
    }

    TEST_F (StripFramesTest, LooksOfOneStyleShareOneDecodedStrip)
    {
        const LAFs::SliderLAF a (3, LAFs::SliderLAF::knob), b (3, LAFs::SliderLAF::knob);
        const auto strip = art::image (art::knobStrip (3)->id);
        // Kept for the whole loop because getLinePointer works out its addresses from this object.
        const juce::Image::BitmapData stripPixels (strip, juce::Image::BitmapData::readOnly);
        for (int i : { 0, 80, 160 })
        {
            // Indexing returns a copy of the juce::Image, but copies refer to the same pixels, so
            // the addresses can still be compared.
            EXPECT_EQ (pixelsOf (a.getFrames()[i]), pixelsOf (b.getFrames()[i])) << i;
            // Frames are 125 rows high, so frame 80 has to begin at row 10000 of the strip. A
            // copied frame would have an address elsewhere.
            EXPECT_EQ (pixelsOf (a.getFrames()[i]), stripPixels.getLinePointer (i * 125)) << "a view into the cached strip";
        }

        const LAFs::ButtonLAF c (26, false), d (26, false);
        // Frame 1 rather than 0, so the comparison covers an address inside the strip and not just
        // its start.
        EXPECT_EQ (pixelsOf (c.getFrames()[1]), pixelsOf (d.getFrames()[1]));
    }
}
