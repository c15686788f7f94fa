// The arpeggiator display: the lamp of the reported step and no other, the
// switch never consulted, the halves drawn unscaled at the design size, the
// processor's step as the default source, and the reference pictures.

#include "ScopeTestSupport.h"

#include "controls/ArtCatalogue.h"
#include "controls/EmbeddedArt.h"
#include "controls/scopes/ARP_Display.h"

#include <climits>
#include <set>

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    using namespace vimbo::test::scopes;
    using art::Id;

    class ARP_DisplayTest : public ProcessorScopeTest {};

    // Index 0 is the upper half of the lamp art, the dark one, and index 1 the lower, lit one. The
    // unscaled test below clips the same halves at rows 0 and 34.
    const int darkMarker = art::marker::code (Id::arpLamp, 0);
    const int litMarker = art::marker::code (Id::arpLamp, 1);

    // The marker of each cell's half, read at its top-left corner.
    std::vector<int> cellMarkers (const juce::Image& image)
    {
        std::vector<int> markers;
        // The cell width comes from the picture: 360 pixels over five cells gives 72, so markers
        // are read at x = 1, 73, 145, 217 and 289.
        const int cell = image.getWidth() / ARP_Display::numCells;
        for (int i = 0; i < ARP_Display::numCells; ++i)
            markers.push_back (markerAt (image, i * cell + 1, 1));
        return markers;
    }

    std::vector<int> expectedMarkers (int step)
    {
        // A step that matches no cell, such as -1 or 5, yields five dark markers, so out-of-range
        // steps need no case of their own.
        std::vector<int> markers;
        for (int i = 0; i < ARP_Display::numCells; ++i)
            markers.push_back (i == step ? litMarker : darkMarker);
        return markers;
    }

    TEST_F (ARP_DisplayTest, OnlyTheLampOfTheReportedStepIsLitWhateverTheSwitch)
    {
        ARP_Display display (processor, 474.0f, 1198.0f, 360.0f, 34.0f);
        display.setSize (360, 34);
        int step = 0;
        // The source refers to the local step, so the loops below move the lamp by assigning to
        // it, without installing a new source.
        display.setStepSource ([&step] { return step; });

        for (const bool arpOn : { false, true })
        {
            setRaw (tk_vmb_arpon_b, arpOn ? 1.0f : 0.0f);
            // The five valid steps, then both neighbours of the range and the extremes of int.
            // With the extremes, arithmetic on an unchecked step could overflow or wrap onto a
            // real cell.
            for (const int s : { 0, 1, 2, 3, 4, -1, 5, 100, INT_MIN, INT_MAX })
            {
                SCOPED_TRACE (testing::Message() << "step " << s << (arpOn ? ", arpeggiator on" : ", arpeggiator off"));
                step = s;
                tick (display, ARP_Display::repaintTimerId);
                EXPECT_EQ (cellMarkers (render (display)), expectedMarkers (s));
            }
        }

        // Steps 0 to 2 only, as with three steps: the last two lamps stay dark.
        for (int s = 0; s < 9; ++s)
        {
            step = s % 3;
            // There is no tick here: painting asks the step source itself, so a render alone has
            // to show the new step.
            const auto markers = cellMarkers (render (display));
            EXPECT_EQ (markers[3], darkMarker);
            EXPECT_EQ (markers[4], darkMarker);
            EXPECT_EQ (markers[(size_t) step], litMarker);
        }
    }

    TEST_F (ARP_DisplayTest, HalvesAreDrawnUnscaledAtTheDesignSize)
    {
        ARP_Display display (processor, 474.0f, 1198.0f, 360.0f, 34.0f);
        display.setSize (360, 34);
        display.setStepSource ([] { return 3; });
        const auto image = render (display);

        // Converted to ARGB before clipping, so that the reference halves have a known pixel
        // format for the comparison.
        const auto lamp = art::image (Id::arpLamp).convertedToFormat (juce::Image::ARGB);
        const auto dark = lamp.getClippedImage ({ 0, 0, 72, 34 });
        const auto lit = lamp.getClippedImage ({ 0, 34, 72, 34 });
        for (int i = 0; i < ARP_Display::numCells; ++i)
        {
            SCOPED_TRACE (i);
            const auto cell = image.getClippedImage ({ 72 * i, 0, 72, 34 });
            // A difference of one level is let through for rounding in the drawing. Scaled or
            // shifted art would differ by far more at its edges.
            EXPECT_LE (compareImages (cell, i == 3 ? lit : dark, 0).largest, 1);
        }
        // The design bounds are those given to the constructor, position included, while setSize
        // only set the component's own size.
        EXPECT_EQ (display.getDesignBounds(), juce::Rectangle<float> (474.0f, 1198.0f, 360.0f, 34.0f));
    }

    TEST_F (ARP_DisplayTest, ByDefaultItShowsTheStepTheEngineTriggered)
    {
        // The processor has to know its sample rate and block size before the first processBlock.
        processor.prepareToPlay (48000.0, 512);
        setRaw (tk_vmb_arpon_b, 1.0f);
        setRaw (tk_vmb_arprate_s, 12.0f);
        setRaw (tk_vmb_arplaststep_s, 4.0f);

        // No step source is set on this display, so it has to follow the processor.
        ARP_Display display (processor, 474.0f, 1198.0f, 360.0f, 34.0f);
        display.setSize (360, 34);

        juce::AudioBuffer<float> buffer (2, 512);
        std::set<int> seen;
        // Stops as soon as four different steps were seen. The limit of 400 blocks of 512 samples
        // is about 4.3 seconds at 48 kHz, so a stuck arpeggiator ends the loop and fails the count
        // below instead of hanging.
        for (int block = 0; block < 400 && seen.size() < 4; ++block)
        {
            juce::MidiBuffer midi;
            // The two notes start in the first block and get no note-off, so they stay held while
            // the arpeggiator runs.
            if (block == 0)
            {
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
            }
            // processBlock works in place, so without this the last block's output would be fed
            // back as input.
            buffer.clear();
            processor.processBlock (buffer, midi);

            // Read once after the block, so the range checks, the set and the expected picture all
            // use the same step.
            const int step = processor.getArpStep();
            ASSERT_GE (step, 0);
            ASSERT_LT (step, 4) << "four steps";
            seen.insert (step);
            tick (display, ARP_Display::repaintTimerId);
            ASSERT_EQ (cellMarkers (render (display)), expectedMarkers (step)) << "block " << block;
        }
        EXPECT_EQ (seen.size(), 4u) << "the lit lamp walked through the four steps";
        processor.releaseResources();
    }

    TEST_F (ARP_DisplayTest, PicturesMatchTheReferencesAtFullAndHalfSize)
    {
        // At half size each cell is 36 by 17 pixels, so these pictures also cover the scaled
        // drawing that the marker tests leave out.
        for (const auto size : { juce::Point<int> (360, 34), juce::Point<int> (180, 17) })
        {
            std::vector<juce::Image> pictures;
            ARP_Display display (processor, 474.0f, 1198.0f, 360.0f, 34.0f);
            display.setSize (size.x, size.y);
            for (const int step : { -1, 0, 2, 4 })
            {
                // Captured by value, with a new source for each picture. Step -1 gives the picture
                // with all lamps dark.
                display.setStepSource ([step] { return step; });
                pictures.push_back (render (display));
            }
            const auto name = "arp-display-" + juce::String (size.x) + "x" + juce::String (size.y);
            const auto picture = sheet (pictures);
            // Saved before the comparison, so the picture is written even when it does not match.
            savePng (picture, name);
            EXPECT_TRUE (matchesReference (picture, name));
        }
    }
}
