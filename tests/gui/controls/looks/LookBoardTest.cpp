// A board of every button style off and on and every knob style at its
// first, middle and last frame, each at native and at half size, drawn by
// the real looks on real controls: saved for a person to look at and
// compared with its committed reference.

#include "gui/controls/ControlTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "controls/looks/ButtonLAF.h"
#include "controls/looks/SliderLAF.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    // Builds one tall component by walking the style numbers in order, asking the embedded art for
    // the size of a style's images and adding a cell of real controls for it. The add methods
    // reserve their space through cell(), which moves a cursor shared with newRow(), and then give
    // each variant its own look. The cursor's final position sets the board's height. The test
    // binds the looks before taking the picture.
    class LookBoard : public juce::Component
    {
    public:
        LookBoard()
        {
            // The opaque promise holds because paint() fills the whole board before it draws the
            // captions.
            setOpaque (true);

            for (int style = 0; style <= 40; ++style)
            {
                // The strip is asked for first, so the sizes written out below serve just the
                // listed styles that have none. A style with neither gets no cell and no caption.
                if (const auto strip = art::buttonStrip (style))
                    addButtons (style, art::entry (strip->id).width, art::entry (strip->id).frameHeight());
                else if (style == 15 || style == 16 || style == 21 || style == 22 || style == 23)
                    addButtons (style, 120, 32);
                else if (style == 0 || style == 34)
                    addButtons (style, 60, 32);
            }
            newRow();

            for (int style = 0; style <= 30; ++style)
            {
                if (const auto strip = art::knobStrip (style))
                    addKnobs (style, art::entry (strip->id).width, art::entry (strip->id).frameHeight(), strip->frames);
                else if (const auto cells = art::knobCells (style))
                    addCells (style, *cells);
            }
            // Moves the cursor below the last row, so cursor.y can serve as the height. A last row
            // at y 10 with height 52 gives 10 + 52 + 10 = 72; without this call that row would be
            // cut off.
            newRow();
            setSize (width, cursor.y);
        }

        ~LookBoard() override
        {
            // The controls still exist here, so they let go of their looks before the looks are
            // destroyed.
            for (auto* c : getChildren())
                c->setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff2c2f33));
            g.setColour (juce::Colours::white);
            g.setFont (pixelFont (16.0f));
            for (const auto& [text, area] : captions)
                g.drawText (text, area, juce::Justification::centredLeft);
        }

    private:
        static constexpr int width = 1800, gap = 10, captionHeight = 20;

        // Reserves a cell of the given content size, starting a new row when full.
        juce::Point<int> cell (const juce::String& caption, int w, int h)
        {
            // The right margin is kept free: the limit is 1800 - 10 = 1790, so at x 1700 a cell 90
            // wide stays and one 91 wide wraps.
            if (cursor.x + w > width - gap)
                newRow();
            const juce::Point<int> at (cursor.x, cursor.y + captionHeight);
            captions.push_back ({ caption, { cursor.x, cursor.y, juce::jmax (w, 60), captionHeight } });
            // Narrow content still takes 60 pixels, which leaves its caption legible.
            cursor.x += juce::jmax (w, 60) + 2 * gap;
            rowHeight = juce::jmax (rowHeight, h + captionHeight);
            return at;
        }

        void newRow()
        {
            // Uses the finished row's height, so it has to come before the reset to 0.
            cursor = { gap, cursor.y + rowHeight + gap };
            rowHeight = 0;
        }

        void addButtons (int style, int w, int h)
        {
            const int hw = w / 2, hh = h / 2;
            // Four buttons in a line: two native, two half size and three gaps. A width of 120
            // asks for 240 + 120 + 30 = 390.
            auto at = cell ("button " + juce::String (style), 2 * w + 2 * hw + 3 * gap, h);
            int x = at.x;
            for (auto [bw, bh] : { std::pair { w, h }, std::pair { hw, hh } })
                for (bool on : { false, true })
                {
                    // The array owns the look and stores a pointer to it, so the reference stays
                    // valid as the array grows.
                    auto& look = *buttonLooks.add (new LAFs::ButtonLAF (style, false));
                    auto& button = *buttons.add (new juce::ToggleButton ("Text"));
                    button.setLookAndFeel (&look);
                    button.setToggleState (on, juce::dontSendNotification);
                    button.setBounds (x, at.y, bw, bh);
                    look.setImageBounds ((float) bw, (float) bh);
                    addAndMakeVisible (button);
                    x += bw + gap;
                }
        }

        juce::Slider& addSlider (LAFs::SliderLAF& look, double min, double max, double value, juce::Rectangle<int> r)
        {
            auto& slider = *sliders.add (new juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag,
                                                           juce::Slider::NoTextBox));
            // Range before value, since a slider clips the value to the range in force. Interval 0
            // keeps it continuous, so 0.5 is not rounded to a step.
            slider.setRange (min, max, 0.0);
            slider.setValue (value);
            slider.setLookAndFeel (&look);
            slider.setBounds (r);
            look.setImageBounds ((float) r.getWidth(), (float) r.getHeight());
            addAndMakeVisible (slider);
            return slider;
        }

        void addKnobs (int style, int w, int h, int frames)
        {
            const int hw = w / 2, hh = h / 2;
            auto at = cell ("knob " + juce::String (style) + " (" + juce::String (frames) + ")", 3 * w + 3 * hw + 5 * gap, h);
            int x = at.x;
            for (auto [kw, kh] : { std::pair { w, h }, std::pair { hw, hh } })
                for (double proportion : { 0.0, 0.5, 1.0 })
                {
                    auto& look = *sliderLooks.add (new LAFs::SliderLAF (style, LAFs::SliderLAF::knob));
                    look.showValueBox = false;
                    addSlider (look, 0.0, 1.0, proportion, { x, at.y, kw, kh });
                    x += kw + gap;
                }
        }

        void addCells (int style, const art::Cells& cells)
        {
            const auto& e = art::entry (cells.images[0]);
            // The cells lie side by side, with the first image's width taken for them all. Half
            // the image's height is one cell's height.
            const int w = e.width * cells.count, h = e.height / 2;
            const int hw = w / 2, hh = h / 2;
            auto at = cell ("cells " + juce::String (style), 3 * w + 3 * hw + 5 * gap, h);
            int x = at.x;
            // First, middle and last cell, counted from 1: three cells give 1, 2, 3 and four give
            // 1, 2, 4.
            for (auto [cw, ch] : { std::pair { w, h }, std::pair { hw, hh } })
                for (int value : { 1, (cells.count + 1) / 2, cells.count })
                {
                    auto& look = *sliderLooks.add (new LAFs::SliderLAF (style, LAFs::SliderLAF::cellSelector));
                    look.showValueBox = false;
                    // The range starts at 0, below the first cell's number, so value 1 stands for
                    // the first cell.
                    addSlider (look, 0.0, (double) cells.count, (double) value, { x, at.y, cw, ch });
                    x += cw + gap;
                }
        }

        // Looks first, so the controls go before them.
        juce::OwnedArray<LAFs::ButtonLAF> buttonLooks;
        juce::OwnedArray<LAFs::SliderLAF> sliderLooks;
        juce::OwnedArray<juce::ToggleButton> buttons;
        juce::OwnedArray<juce::Slider> sliders;
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
        juce::Point<int> cursor { gap, gap };
        int rowHeight = 0;
    };

    class LookBoardTest : public GuiTest {};

    TEST_F (LookBoardTest, EveryStyleDrawnByItsLookMatchesTheReference)
    {
        LookBoard board;
        bindLooks (board);
        const auto picture = snapshot (board, "look-board");
        EXPECT_TRUE (matchesReference (picture, "look-board"));
    }
}
