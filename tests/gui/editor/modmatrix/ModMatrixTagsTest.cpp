// The matrix panel's tags and source buttons: their order and texts, a tag
// click, a source-button click (which switches the panel only after the click
// has returned), rebuilding on new connections, the flowing layouts measured
// in the pixel font, and pictures of the panel in the main panel.

#include "ModMatrixTestSupport.h"

#include "controls/EmbeddedArt.h"
#include "editor/modmatrix/ModMatrixFlow.h"

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    // Puts connections into a real processor, shows them in a panel on the stage, and compares the
    // panel's two button lists with expected names and bounds. The fixture has no panel until
    // build() runs, so every helper that reads or clicks the panel needs build() first.
    // Connections live in the processor, so they outlast a rebuild of the panel, and flags set
    // before build() are in its first layout. A tag click fills the source buttons, and a
    // source-button click takes effect only once messages are pumped. The picture tests further
    // down compare snapshots with stored references instead.
    class ModMatrixTagsTest : public ModMatrixFixture {};

    // Bounds of a list's buttons, in order.
    std::vector<juce::Rectangle<int>> boundsOf (const ModMatrixButtonList& list)
    {
        // The bounds are relative to each button's parent, so tags come out in the coordinates of
        // the scrolled content and source buttons in those of the panel. The two kinds cannot be
        // compared with each other.
        std::vector<juce::Rectangle<int>> bounds;
        for (int i = 0; i < list.size(); ++i)
            bounds.push_back (list.getButton (i)->getBounds());
        return bounds;
    }

    // A button's width as the pixel font gives it, by the font's own measure.
    int fontWidth (const juce::String& text, float fontHeight, float scale)
    {
        // The scale is applied before the cast, and the cast drops the fraction. Callers therefore
        // allow a difference of one pixel.
        return (int) (vimbo::pixelFont (fontHeight).getStringWidthFloat (text) * scale);
    }

    bool overlapAny (const std::vector<juce::Rectangle<int>>& bounds)
    {
        // Each pair is compared once, because j starts after i and a rectangle never meets itself.
        // Rectangles that only share an edge do not intersect, so buttons standing flush would
        // still pass.
        for (size_t i = 0; i < bounds.size(); ++i)
            for (size_t j = i + 1; j < bounds.size(); ++j)
                if (bounds[i].intersects (bounds[j]))
                    return true;
        return false;
    }

    //==========================================================================
    TEST_F (ModMatrixTagsTest, TagsFollowTheRouteTableNotTheAlphabet)
    {
        build();
        // The order of the clicks is chosen on purpose. VCF1 comes first both by click and by
        // alphabet, so finding VCO1 in front can only come from the route table.
        toggleTarget ("VCF1 Freq");
        toggleTarget ("VCO1 Tune");
        EXPECT_EQ (tagNames(), (Names { "VCO1 Tune", "VCF1 Freq" }));

        const auto& tags = panel->getTargetTags();
        for (int i = 0; i < tags.size(); ++i)
        {
            auto* tag = tags.getButton (i);
            EXPECT_EQ (tag->getButtonText(), tag->getName());
            EXPECT_EQ (tag->getParentComponent(), &panel->getTagsContent());
            EXPECT_TRUE (tag->isVisible());
            // Each tag has its own look, kept at the same index as the button. The cast brings
            // both sides to the base pointer type, so the same object is compared.
            EXPECT_EQ (&tag->getLookAndFeel(), static_cast<juce::LookAndFeel*> (tags.getLook (i)));
            EXPECT_EQ (tags.getLook (i)->getStyle(), 23);
        }

        // EG1 has no connections in this test, so the LFO1 tags must go and nothing may take their
        // place. The child count then shows that no old button stays behind in the strip.
        pickSource ("EG1");
        EXPECT_TRUE (tagNames().empty()) << "another source, its own tags";
        EXPECT_EQ (panel->getTagsContent().getNumChildComponents(), 0);
    }

    TEST_F (ModMatrixTagsTest, ATagClickShowsTheDrivingSourcesByTheirKeysInIndexOrder)
    {
        // The connections are made in the order LFO1, ARP, EG3 and expected back as EG3, ARP,
        // LFO1, so the order of connecting cannot pass for index order.
        for (const char* source : { "LFO1", "ARP", "EG3" })
            processor.setModConnected (source, "VCO1 Tune", true);
        processor.setModConnected ("LFO1", "VCF1 Freq", true);
        processor.setModConnected ("O2", "VCO1 Tune", true);   // a foreign flag: the list offers no O2
        build();
        ASSERT_EQ (tagNames(), (Names { "VCO1 Tune", "VCF1 Freq" }));
        // Tags alone bring no source buttons; a target has to be selected first.
        EXPECT_TRUE (panel->getSourceButtons().isEmpty());

        clickTag ("VCO1 Tune");
        EXPECT_EQ (panel->getSelectedTarget(), "VCO1 Tune");
        EXPECT_EQ (sourceButtonNames(), (Names { "EG3", "ARP", "LFO1" }));
        const auto& buttons = panel->getSourceButtons();
        for (int i = 0; i < buttons.size(); ++i)
        {
            auto* b = buttons.getButton (i);
            EXPECT_EQ (b->getButtonText(), b->getName()) << "keys, not shown names";
            EXPECT_EQ (b->getParentComponent(), panel.get());
            // A child with a lower index is drawn further back. The buttons must stay below the
            // source list, or they would show through its open panel.
            EXPECT_LT (panel->getIndexOfChildComponent (b), panel->getIndexOfChildComponent (&sources()))
                << "an open list covers them";
            EXPECT_FALSE (b->getBounds().isEmpty());
        }

        // Only LFO1 drives this target, so EG3 and ARP have to disappear: a tag click replaces the
        // buttons and does not add to them.
        clickTag ("VCF1 Freq");
        EXPECT_EQ (sourceButtonNames(), (Names { "LFO1" }));
        EXPECT_EQ (processor.modMatrixSource, "LFO1") << "a tag click switches nothing";
    }

    TEST_F (ModMatrixTagsTest, ASourceButtonSwitchesThePanelOnceItsClickHasReturned)
    {
        for (const char* source : { "LFO1", "EG3" })
            processor.setModConnected (source, "VCO1 Tune", true);
        processor.setModConnected ("EG3", "Noise LVL", true);
        build();
        clickTag ("VCO1 Tune");
        ASSERT_EQ (sourceButtonNames(), (Names { "EG3", "LFO1" }));

        // The switch clears the source buttons, the clicked one included. Done inside the click,
        // it would delete a button whose own handler is still running, so right after the click
        // both the names and the source must be unchanged.
        clickSourceButton ("EG3");
        EXPECT_EQ (sourceButtonNames(), (Names { "EG3", "LFO1" })) << "no button goes inside its own click";
        EXPECT_EQ (processor.modMatrixSource, "LFO1");

        // The waiting switch runs while messages are pumped. From here the processor, the source
        // list, its header, the tags and the ticked targets must all agree on EG3.
        pumpMessages (50);
        EXPECT_EQ (processor.modMatrixSource, "EG3");
        EXPECT_EQ (processor.getLastSource(), "EG3");
        EXPECT_EQ (namesOf (sources().getSelectedKeys()), (Names { "EG3" }));
        EXPECT_EQ (sources().getHeader().getButtonText(), " * EG3");
        EXPECT_TRUE (panel->getSourceButtons().isEmpty());
        // The selection belonged to LFO1's view. VCO1 Tune is a target of EG3 too, yet it does not
        // stay selected across the switch.
        EXPECT_TRUE (panel->getSelectedTarget().isEmpty());
        EXPECT_EQ (tagNames(), (Names { "VCO1 Tune", "Noise LVL" }));
        // Two rows are ticked for EG3's two connections, while the list holds a row for each
        // target EG3 may drive.
        EXPECT_EQ (targets().getSelectedKeys().size(), 2);
        EXPECT_EQ (targets().getNumRows(), processor.modTargets.getTargets ("EG3").size());
    }

    TEST_F (ModMatrixTagsTest, APanelClosedBeforeTheSwitchRunsIsLeftAlone)
    {
        for (const char* source : { "LFO1", "EG3" })
            processor.setModConnected (source, "VCO1 Tune", true);
        build();
        clickTag ("VCO1 Tune");
        clickSourceButton ("EG3");
        // The panel goes between the click and the message that would switch it. The waiting call
        // must notice this: touching the deleted panel would be a use after free, and the source
        // must stay LFO1.
        panel.reset();
        pumpMessages (50);
        EXPECT_EQ (processor.modMatrixSource, "LFO1");
        EXPECT_EQ (processor.getLastSource(), "LFO1");
    }

    TEST_F (ModMatrixTagsTest, ANewConnectionRebuildsTheTagsFromTheTopAndKeepsTheSelectedTargetsButtons)
    {
        processor.setModConnected ("EG3", "VCO1 Tune", true);
        // The first twenty targets of LFO1 are connected, indices 0 to 19. VCO1 Tune is index 0,
        // which is why allowed[1] leads once it is unticked at the end.
        const auto& allowed = processor.modTargets.getTargets ("LFO1");
        for (int i = 0; i < 20; ++i)
            processor.setModConnected ("LFO1", allowed[i], true);
        build();
        clickTag ("VCO1 Tune");
        ASSERT_EQ (sourceButtonNames(), (Names { "EG3", "LFO1" }));

        auto& view = panel->getTagsViewport();
        ASSERT_GT (panel->getTagsContent().getHeight(), view.getHeight()) << "the strip scrolls";
        // The viewport limits the position to what the content allows, so 1000 simply means far
        // down. The check after it makes sure there is a scroll offset for the rebuild to reset.
        view.setViewPosition (0, 1000);
        ASSERT_GT (view.getViewPositionY(), 0);

        // Another source starts driving the selected target meanwhile.
        processor.setModConnected ("LFO2", "VCO1 Tune", true);
        // The LFO2 flag went straight into the state, and the panel was not told. Ticking a
        // different target starts the rebuild, so LFO2 among the buttons proves that they were
        // read afresh and not merely kept.
        toggleTarget (allowed[22]);

        EXPECT_EQ (view.getViewPosition(), juce::Point<int> (0, 0));
        // Twenty connections plus the new one make 21. Index 22 lies after the other connected
        // ones in the table, so its tag comes last.
        EXPECT_EQ (tagNames().size(), 21u);
        EXPECT_EQ (tagNames().back(), allowed[22]);
        EXPECT_EQ (panel->getSelectedTarget(), "VCO1 Tune");
        EXPECT_EQ (sourceButtonNames(), (Names { "EG3", "LFO1", "LFO2" })) << "the buttons were rebuilt";

        // Unticking the selected target takes its buttons away.
        toggleTarget ("VCO1 Tune");
        // A selected target without a tag would leave buttons that belong to nothing, so the
        // selection and its buttons go together.
        EXPECT_TRUE (panel->getSelectedTarget().isEmpty());
        EXPECT_TRUE (panel->getSourceButtons().isEmpty());
        EXPECT_EQ (tagNames().front(), allowed[1]);
    }

    //==========================================================================
    TEST_F (ModMatrixTagsTest, TagsFlowInLinesInsideTheStrip)
    {
        const auto& allowed = processor.modTargets.getTargets ("LFO1");
        for (const auto& t : allowed)
            processor.setModConnected ("LFO1", t, true);

        for (const auto size : { juce::Rectangle<int> (20, 10, 502, 590), juce::Rectangle<int> (20, 10, 651, 770) })
        {
            SCOPED_TRACE (size.toString());
            build (size);
            // Both measures are cut to whole pixels. A panel of 502 by 590 gives a gap of 7 (7.53)
            // and a line of 26 (26.55); one of 651 by 770 gives 9 and 34.
            const int gap = (int) ((float) size.getWidth() * 0.015f);
            const int th = (int) ((float) size.getHeight() * 0.045f);
            const int strip = panel->getTagsViewport().getWidth();
            const auto& tags = panel->getTargetTags();
            const auto bounds = boundsOf (tags);
            ASSERT_EQ (tagNames(), namesOf (allowed));

            EXPECT_FALSE (overlapAny (bounds));
            int lines = 1;
            for (size_t i = 0; i < bounds.size(); ++i)
            {
                const auto& r = bounds[i];
                SCOPED_TRACE (tagNames()[i]);
                // The text is measured at 0.7 of the line height and widened by 1.5, which leaves
                // room around it in the tag.
                EXPECT_NEAR (r.getWidth(), fontWidth (tagNames()[i], (float) th * 0.7f, 1.5f), 1);
                EXPECT_EQ (r.getHeight(), th);
                EXPECT_LE (r.getRight(), strip - gap) << "inside the strip";
                // Lines start at one gap and repeat every line height plus gap. With 7 and 26 the
                // tops are 7, 40, 73 and so on.
                EXPECT_EQ ((r.getY() - gap) % (th + gap), 0) << "on a line";
                if (i == 0)
                {
                    EXPECT_EQ (r.getPosition(), juce::Point<int> (gap, gap));
                }
                else if (r.getY() == bounds[i - 1].getY())
                {
                    EXPECT_EQ (r.getX(), bounds[i - 1].getRight() + gap);
                }
                else
                {
                    ++lines;
                    EXPECT_EQ (r.getY(), bounds[i - 1].getY() + th + gap) << "the next line";
                    EXPECT_EQ (r.getX(), gap);
                    // A tag may wrap only when it had to: placed after the previous tag and a gap,
                    // it would have crossed the right margin. Without this check a layout of one
                    // tag per line would pass.
                    EXPECT_GT (bounds[i - 1].getRight() + gap + r.getWidth(), strip - gap) << "it did not fit";
                }
            }
            // Several lines are needed, or the wrapping branch above would hardly be tried.
            EXPECT_GT (lines, 3);
            EXPECT_EQ (panel->getTagsContent().getHeight(), bounds.back().getBottom() + gap);
            EXPECT_EQ (panel->getTagsContent().getWidth(), strip);
        }
    }

    TEST_F (ModMatrixTagsTest, ATagWiderThanTheStripMovesToTheSecondLine)
    {
        processor.setModConnected ("LFO1", "Noise HPRes", true);
        processor.setModConnected ("LFO1", "M Tune", true);
        build ({ 20, 10, 130, 770 });
        const int gap = (int) (130.0f * 0.015f), th = (int) (770.0f * 0.045f);
        const auto bounds = boundsOf (panel->getTargetTags());
        ASSERT_EQ (bounds.size(), 2u);
        ASSERT_GT (bounds[0].getWidth(), panel->getTagsViewport().getWidth()) << "wider than the strip";
        // The fit check applies to the first tag as well, so it moves down although nothing stands
        // before it. It must move only once, since no later line would be wide enough either.
        EXPECT_EQ (bounds[0].getPosition(), juce::Point<int> (gap, gap + th + gap)) << "the first line stays empty";
        EXPECT_EQ (bounds[1].getPosition(), juce::Point<int> (gap, gap + 2 * (th + gap)));
        EXPECT_EQ (panel->getTagsContent().getHeight(), bounds[1].getBottom() + gap);
    }

    TEST_F (ModMatrixTagsTest, WithoutTagsTheStripIsOneLineHigh)
    {
        const struct { juce::Rectangle<int> size; int height; } cases[] {
            { { 20, 10, 651, 770 }, 80 },    // the viewport's height is more than gap + line + gap (9 + 34 + 9)
            { { 20, 10, 1000, 300 }, 43 },   // one line (15 + 13 + 15) is more than the viewport's 31
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.size.toString());
            build (c.size);
            // No connection was made, so the content height comes from the empty strip alone: the
            // larger of the viewport's height and one line with its gaps.
            ASSERT_TRUE (panel->getTargetTags().isEmpty());
            EXPECT_EQ (panel->getTagsContent().getHeight(), c.height);
        }
    }

    TEST_F (ModMatrixTagsTest, SourceButtonsFlowFromTheMiddleOfTheirAreaAndWrapBelowIt)
    {
        const Names drivers { "EG3", "VELO", "AT", "ARP", "LFO1", "LFO2", "POLYAT" };   // index order
        for (const auto& s : drivers)
            processor.setModConnected (s, "VCO1 Tune", true);
        build ({ 20, 10, 330, 590 });   // narrower than the collapsed panel, so the seven wrap
        clickTag ("VCO1 Tune");
        ASSERT_EQ (sourceButtonNames(), drivers);

        const auto area = panel->getSourceButtonArea();
        // The gap is 4 (4.95) and the button height 26 (26.55), so the second line starts 30
        // pixels below the first.
        const int gap = (int) (330.0f * 0.015f), bh = (int) (590.0f * 0.045f);
        const auto bounds = boundsOf (panel->getSourceButtons());
        EXPECT_FALSE (overlapAny (bounds));
        // Only the first line is centred in the height of the area. Further lines are added below
        // it and do not move it up.
        EXPECT_EQ (bounds[0].getPosition(), juce::Point<int> (area.getX(), area.getY() + (area.getHeight() - bh) / 2));
        int lines = 1;
        for (size_t i = 0; i < bounds.size(); ++i)
        {
            SCOPED_TRACE (drivers[i]);
            const auto& r = bounds[i];
            EXPECT_NEAR (r.getWidth(), fontWidth (drivers[i], (float) bh * 0.5f, 2.5f), 1);
            EXPECT_EQ (r.getHeight(), bh);
            EXPECT_LE (r.getRight(), area.getRight());
            if (i > 0 && r.getY() == bounds[i - 1].getY())
            {
                EXPECT_EQ (r.getX(), bounds[i - 1].getRight() + gap);
            }
            else if (i > 0)
            {
                ++lines;
                EXPECT_EQ (r.getY(), bounds[i - 1].getY() + gap + bh);
                EXPECT_EQ (r.getX(), area.getX());
                // The gap is left out here, unlike in the check on the tags: the button would not
                // have fitted even flush against the previous one.
                EXPECT_GT (bounds[i - 1].getRight() + r.getWidth(), area.getRight()) << "it did not fit";
            }
        }
        EXPECT_EQ (lines, 2);
        EXPECT_GT (bounds.back().getBottom(), area.getBottom()) << "the second line lies below the area";
    }

    TEST_F (ModMatrixTagsTest, WidthsAreMeasuredInThePixelFont)
    {
        // The installed face is the embedded one, and it is what the measure uses.
        const auto font = vimbo::pixelFont (20.0f);
        // If the embedded face were not in use, both measures could agree on a fallback font and
        // the widths below would prove little.
        EXPECT_EQ (font.getTypefacePtr()->getName(), createPixelTypeface()->getName());
        for (const char* text : { "VCO1 Tune", "M Tune", "POLYAT", "W" })
            EXPECT_NEAR (ModMatrixFlow::textWidth (text, 20.0f), font.getStringWidthFloat (text), 0.5f) << text;
        // Empty text must measure exactly zero, with no padding added by the measure itself.
        EXPECT_EQ (ModMatrixFlow::textWidth ({}, 20.0f), 0.0f);
        // Four letters must come out near four times one letter, so the width really grows with
        // the text.
        EXPECT_GT (ModMatrixFlow::textWidth ("WWWW", 20.0f), ModMatrixFlow::textWidth ("W", 20.0f) * 3.5f);
    }
}

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;

    // The main panel's design space with its background, and the matrix
    // panel at one of its rectangles in it.
    struct MainPanelStandIn : public juce::Component
    {
        MainPanelStandIn()
        {
            // The size is the full design space, so a layout rectangle can be used as the panel's
            // bounds without scaling.
            setSize (layout::designWidth, layout::designHeight);
            setOpaque (true);
        }

        void paint (juce::Graphics& g) override
        {
            // An opaque component has to cover all its pixels. The black fill does so even where
            // the background image is transparent.
            g.fillAll (juce::Colours::black);
            g.drawImage (art::image (art::Id::background), getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    };

    class ModMatrixTagsPictureTest : public ModMatrixFixture
    {
    protected:
        void SetUp() override
        {
            // All this goes into the processor before a test calls build(), so no refresh is
            // needed.
            for (const char* t : { "VCO1 Tune", "VCF1 Freq", "LFO2 AM", "Noise LPF" })
                processor.setModConnected ("LFO1", t, true);
            for (const char* s : { "EG3", "ARP" })
                processor.setModConnected (s, "VCO1 Tune", true);
            auto& tree = processor.getValueTreeState();
            tree.getParameter (makeModAmountID ("LFO1", "VCO1 Tune"))->setValueNotifyingHost (0.8f);
            // This target gets an amount but no connection, so it has no tag. The amounts are
            // normalised values from 0 to 1.
            tree.getParameter (makeModAmountID ("LFO1", "FM Amt"))->setValueNotifyingHost (0.4f);
        }

        // No caret, no hover: the picture does not depend on timing.
        void settle()
        {
            // The point lies near the stage's corner, beyond the default panel, which ends at 671
            // by 780, so no control is drawn as hovered. The stage must want the focus before it
            // can take it from a text field.
            events.move (stage, { 695.0f, 795.0f });
            stage.setWantsKeyboardFocus (true);
            stage.grabKeyboardFocus();
            bindLooks (stage);
        }
    };

    TEST_F (ModMatrixTagsPictureTest, CollapsedAndExpandedInTheMainPanel)
    {
        const struct { const char* name; layout::Rect rect; } cases[] {
            { "modmatrix-window-collapsed", layout::main::modMatrixCollapsed },
            { "modmatrix-window-expanded", layout::main::modMatrixExpanded },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            MainPanelStandIn main;
            build (toJuce (c.rect));
            stage.removeChildComponent (panel.get());
            main.addAndMakeVisible (*panel);
            bindLooks (main);
            // The window at its design size shows the main panel at half its design size.
            EXPECT_TRUE (matchesReference (snapshot (main, c.name, 0.5f), c.name));
            panel.reset();
        }
    }

    TEST_F (ModMatrixTagsPictureTest, TheTargetListOpen)
    {
        build();
        open (targets());
        settle();
        // Moving the pointer and the focus in settle() must not have closed the list, or the
        // picture would show the wrong state.
        ASSERT_TRUE (targets().isPanelOpen());
        EXPECT_TRUE (matchesReference (snapshot (stage, "stage").getClippedImage (panel->getBounds()), "modmatrix-targets-open"));
    }

    TEST_F (ModMatrixTagsPictureTest, TagsAndSourceButtons)
    {
        build ({ 20, 10, 502, 590 });
        clickTag ("VCO1 Tune");
        settle();
        ASSERT_EQ (sourceButtonNames(), (Names { "EG3", "ARP", "LFO1" }));
        // Only the top share of the panel is compared, so changes in the part below it do not
        // affect this reference.
        const auto strip = panel->getBounds().withHeight ((int) (590.0f * layout::main::modMatrixBackgroundShare));
        EXPECT_TRUE (matchesReference (snapshot (stage, "stage").getClippedImage (strip), "modmatrix-tags-sources"));
    }
}
