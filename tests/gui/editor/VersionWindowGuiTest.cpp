// The About window: its text, font, logo and link geometry, and the open and
// close cycle the plug-in window runs with its timers and mouse.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    using VersionWindowGuiTest = EditorTest;

    // The wrapper and system names sit in plain processor fields, so this test can write any name
    // into them. The window reads them again whenever the text is asked for.
    TEST_F (VersionWindowGuiTest, TheTextNamesVersionBuildMakerWrapperAndSystem)
    {
        VersionWindowGui about (processor);
        EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 450, 250));

        // A test build has no wrapper; the system name keeps its first seven characters.
        EXPECT_EQ (processor.wrapperTypeName, "Undefined");
        // Cut to seven characters, "Windows 11" becomes "Windows", which drops the release number
        // and the space before it.
        processor.osName = "Windows 11";
        EXPECT_EQ (about.getAboutText(), juce::String (juce::CharPointer_UTF8 (
                       "Vimbo v1.1.3\n\nBuild date: Jun 30 2026\n\n\xc2\xa9 2026 Tamrisk\n\nUndefined plug-in for Windows")));

        processor.wrapperTypeName = "VST3";
        // Shorter than seven characters, so the name passes through whole.
        processor.osName = "Linux";
        EXPECT_TRUE (about.getAboutText().endsWith ("\n\nVST3 plug-in for Linux"));
        processor.osName = "Unknown OS";
        EXPECT_TRUE (about.getAboutText().endsWith ("plug-in for Unknown"));
    }

    TEST_F (VersionWindowGuiTest, FontLogoTextAreaAndLinkAtTheDesignSize)
    {
        VersionWindowGui about (processor);
        // Away from the 450 x 250 it is built with, so values that ignore the resize fail below.
        about.setSize (619, 392);

        EXPECT_FLOAT_EQ (about.getFontHeight(), 23.52f);   // 392 x 15 / 250, not rounded
        const auto logo = about.getLogoArea();
        // Both sides come from the width, 0.3 x 619 = 185.7, which keeps the logo square whatever
        // the height.
        EXPECT_FLOAT_EQ (logo.getWidth(), 185.7f);
        EXPECT_FLOAT_EQ (logo.getHeight(), 185.7f);
        EXPECT_FLOAT_EQ (logo.getCentreX(), 0.3f * 619.0f);
        EXPECT_FLOAT_EQ (logo.getCentreY(), 196.0f);
        // Half of 619 is 309.5: the left edge rounds up to 310 and the width takes the remaining
        // 309, so the area ends exactly at the window's right edge.
        EXPECT_EQ (about.getTextArea(), juce::Rectangle<int> (310, 0, 309, 392));
        // Centred across: 124 + 371 = 495, which leaves 124 pixels on the right as well.
        EXPECT_EQ (about.getLinkButton().getBounds(), juce::Rectangle<int> (124, 359, 371, 27));
    }

    TEST_F (VersionWindowGuiTest, TheLinkShowsOnlyWithAnAddress)
    {
        // The product has no web page: no made-up address is shown or opened.
        VersionWindowGui about (processor);
        // isVisible reads the button's own flag, so this holds even though the window itself is on
        // no screen.
        EXPECT_FALSE (about.getLinkButton().isVisible());
        EXPECT_TRUE (juce::String (VersionWindowGui::productPageUrl).isEmpty());
        EXPECT_TRUE (about.getLinkButton().getURL().isEmpty());
    }

    //==========================================================================
    class VersionWindowGuiCycleTest : public EditorTest
    {
    protected:
        // Declared before the editor, so it is built first and destroyed last and covers the
        // editor's whole life.
        LaunchCapture launches;
        std::unique_ptr<PluginEditor> editor = openEditor();

        VersionWindowGui& about() { return editor->getAboutWindow(); }

        // True only when all three are visible. A test that expects them hidden has to check each
        // one, since one hidden part already makes this false.
        bool mainShown()
        {
            return editor->getPluginGui().isVisible() && editor->getSettingsButton().isVisible()
                   && editor->getMidiLearnButton().isVisible();
        }

        // The menu result only records the request; the tick shows the window. A failed ASSERT
        // leaves just this helper, and the calling test runs on.
        void openAbout()
        {
            editor->handleSettingsMenuResult (PluginEditor::aboutItem);
            tick (*editor, PluginEditor::aboutTimer);
            ASSERT_TRUE (about().isVisible());
        }
    };

    TEST_F (VersionWindowGuiCycleTest, TheFirstTickAppliesTheClosedStateWithoutAVisibleChange)
    {
        // -1 equals neither closed (0) nor open (1), so the first tick finds a difference and
        // applies the state once.
        EXPECT_EQ (about().shownState, -1);
        const auto before = render (*editor);
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_EQ (about().shownState, 0);
        EXPECT_TRUE (mainShown());
        EXPECT_FALSE (about().isVisible());
        EXPECT_EQ (differingPixels (before, render (*editor)), 0);
    }

    TEST_F (VersionWindowGuiCycleTest, ARequestAppliesWithinOneTickOfEitherTimer)
    {
        for (const int timer : { (int) PluginEditor::aboutTimer, (int) PluginEditor::aboutTimerSlow })
        {
            SCOPED_TRACE (timer);
            // A wrong name planted on each pass: it can only turn back into "Undefined" if
            // handling the menu item sets it again.
            processor.wrapperTypeName = "stale";
            editor->handleSettingsMenuResult (PluginEditor::aboutItem);
            EXPECT_EQ (processor.wrapperTypeName, "Undefined") << "the text names the current wrapper";
            EXPECT_EQ (about().openState, 1);
            // The backdrop exists as soon as the request is made, while the main controls are
            // still showing.
            EXPECT_TRUE (editor->getBackdropImage().isValid());
            EXPECT_FALSE (about().isVisible()) << "nothing changes before the tick";

            tick (*editor, timer);
            EXPECT_TRUE (about().isVisible());
            EXPECT_FALSE (editor->getPluginGui().isVisible());
            EXPECT_FALSE (editor->getSettingsButton().isVisible());
            EXPECT_FALSE (editor->getMidiLearnButton().isVisible());

            // The same write a mouse press makes, done here without the mouse.
            about().openState = 0;
            tick (*editor, timer);
            EXPECT_FALSE (about().isVisible());
            EXPECT_TRUE (mainShown());
        }
    }

    TEST_F (VersionWindowGuiCycleTest, AnyMouseDownClosesIt)
    {
        OnDesktop desk (*editor);
        EventDriver events (*editor);

        // Points are given relative to the About window, so the negative one lies left of and
        // above it.
        struct Click { const char* what; juce::Point<float> at; juce::ModifierKeys buttons; };
        const Click clicks[] {
            { "on the panel",              { 300.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier },
            { "right button on the panel", { 300.0f, 100.0f }, juce::ModifierKeys::rightButtonModifier },
            { "on the logo",               { 180.0f, 190.0f }, juce::ModifierKeys::leftButtonModifier },
            { "on the backdrop",           { -100.0f, -60.0f }, juce::ModifierKeys::leftButtonModifier },
            { "middle button, backdrop",   { 500.0f, 440.0f }, juce::ModifierKeys::middleButtonModifier },
        };

        for (const auto& c : clicks)
        {
            SCOPED_TRACE (c.what);
            openAbout();
            events.click (about(), c.at, c.buttons);
            // The press only changes the wanted state; the window stays until the next tick
            // compares it with the shown one.
            EXPECT_EQ (about().openState, 0);
            tick (*editor, PluginEditor::aboutTimer);
            EXPECT_FALSE (about().isVisible());
            EXPECT_TRUE (mainShown());
        }
        EXPECT_TRUE (launches.urls().empty());

        // Where the link would be, a click closes it too: there is none.
        openAbout();
        // getBounds is in the parent's coordinates, so its centre serves as a point in the window.
        // A hidden component takes no mouse events, and the press falls through to what lies
        // beneath.
        events.click (about(), about().getLinkButton().getBounds().getCentre().toFloat());
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_FALSE (about().isVisible());
        EXPECT_TRUE (launches.urls().empty());
    }
}
