/*
 * Checks the inline panels that ask a question, refuse an action or take a preset name, and the
 * chevron drawn for tree rows. The behaviour tests size a panel first, since button positions
 * follow from its size, then compare bounds, visibility and callback counts. Clicks and keys take
 * effect through the message queue, so the tests pump messages before they look at the outcome.
 * The last test compares whole panels with stored reference images.
 */
#include "BrowserTestSupport.h"

#include "controls/EmbeddedArt.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    using Rect = juce::Rectangle<int>;
    using InlinePanelsTest = GuiTest;

    TEST_F (InlinePanelsTest, AWarningPanelPlacesOneOrTwoButtons)
    {
        WarningInlinePanel panel;
        panel.setSize (500, 200);

        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (panel.confirmButton.getButtonText(), vimbo::symbols::heavyTick());
        EXPECT_EQ (panel.cancelButton.getButtonText(), vimbo::symbols::cross());
        EXPECT_EQ (panel.confirmButton.getTooltip(), "Save");
        EXPECT_EQ (panel.cancelButton.getTooltip(), "Cancel");

        EXPECT_TRUE (panel.cancelButton.isVisible());
        // Two 100 px buttons meet at the middle of the 500 px width: 250 - 100 = 150 for cancel,
        // 250 for confirm. Both end 10 px above the bottom, as 140 + 50 = 190 of 200.
        EXPECT_EQ (panel.cancelButton.getBounds(), Rect (150, 140, 100, 50));
        EXPECT_EQ (panel.confirmButton.getBounds(), Rect (250, 140, 100, 50));

        // Switching the mode must lay the buttons out again by itself, as no resize follows. The
        // lone button is centred at (500 - 100) / 2 = 200, and the panel stays hidden until
        // showMessage.
        panel.setMessageOnly (true);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_FALSE (panel.cancelButton.isVisible());
        EXPECT_EQ (panel.confirmButton.getBounds(), Rect (200, 140, 100, 50));

        panel.setMessageOnly (false);
        EXPECT_TRUE (panel.cancelButton.isVisible());
        EXPECT_EQ (panel.confirmButton.getBounds(), Rect (250, 140, 100, 50));

        panel.showMessage ("Delete preset 'Pad'?");
        EXPECT_TRUE (panel.isVisible());
        EXPECT_EQ (panel.getMessage(), "Delete preset 'Pad'?");
    }

    TEST_F (InlinePanelsTest, WarningButtonsRunTheirCallbacksAndCancelHidesWithoutOne)
    {
        WarningInlinePanel panel;
        panel.setSize (500, 200);
        panel.showMessage ("?");

        int confirmed = 0;
        // triggerClick only posts the click, so without the dispatch loop after it the count would
        // be read before the button had reacted.
        panel.confirmButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (confirmed, 0);  // no callback: nothing

        panel.onConfirm = [&confirmed] { ++confirmed; };
        panel.confirmButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (confirmed, 1);
        // Confirming leaves the panel up, so whoever sets onConfirm also has to hide it. Cancel
        // hides it unaided.
        EXPECT_TRUE (panel.isVisible());

        panel.cancelButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (panel.isVisible());
    }

    TEST_F (InlinePanelsTest, TheNamePanelSavesOnReturnAndCancelsOnEscape)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        SaveAsInlinePanel panel;
        panel.setSize (500, 200);
        // Keyboard focus needs a real window, so the panel goes on the desktop before it asks for
        // focus.
        OnDesktop desk (panel);
        EventDriver events (panel);
        panel.grabKeyboardFocus();
        // The window system grants focus some time after the request. The wait is bounded at 100
        // rounds, so a window that never gets focus fails the checks below and does not hang the
        // run.
        for (int i = 0; i < 100 && ! desk.peer().isFocused(); ++i)
            pumpMessages (10);

        EXPECT_EQ (panel.nameEditor.getBounds(), Rect (100, 40, 300, 40));
        EXPECT_EQ (panel.cancelButton.getBounds(), Rect (150, 140, 100, 50));
        EXPECT_EQ (panel.saveButton.getBounds(), Rect (250, 140, 100, 50));
        EXPECT_EQ (panel.nameEditor.getTextToShowWhenEmpty(), "Preset name");
        EXPECT_EQ (panel.saveButton.getTooltip(), "Save");
        EXPECT_EQ (panel.cancelButton.getTooltip(), "Cancel");

        juce::StringArray saved;
        panel.onSave = [&saved] (juce::String name) { saved.add (name); };

        panel.showWithText ("Warm Pad");
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (panel.nameEditor.hasKeyboardFocus (false));
        EXPECT_EQ (panel.nameEditor.getHighlightedText(), "Warm Pad");

        // The editor reports Return and Escape through the message queue.
        auto press = [&events] (int code)
        {
            EXPECT_TRUE (events.key (juce::KeyPress (code)));
            pumpMessages (20);
        };

        press (juce::KeyPress::returnKey);
        // An empty name is handed to onSave like any other, so rejecting it is up to the callback.
        // Passing false sets the text without a change notification.
        panel.nameEditor.setText ("", false);
        press (juce::KeyPress::returnKey);
        EXPECT_EQ (saved, juce::StringArray ("Warm Pad", ""));

        // Escape without a cancel callback hides the panel.
        press (juce::KeyPress::escapeKey);
        EXPECT_FALSE (panel.isVisible());

        int cancelled = 0;
        panel.onCancel = [&cancelled] { ++cancelled; };
        // The previous Escape hid the panel, so it has to be shown again. Once onCancel is set,
        // Escape calls it and leaves the panel visible: hiding becomes the callback's job.
        panel.showWithText ("x");
        press (juce::KeyPress::escapeKey);
        EXPECT_EQ (cancelled, 1);
        EXPECT_TRUE (panel.isVisible());
    }

    // The tree's open box: a chevron right when closed, down when open,
    // brighter under the mouse.
    TEST_F (InlinePanelsTest, ChevronsPointRightOrDownAndBrightenUnderTheMouse)
    {
        LookAndFeel_MTree look;
        auto draw = [&look] (bool open, bool over)
        {
            // The image starts out cleared to transparent, so an alpha of 0 below means that
            // nothing was drawn at that pixel.
            juce::Image image (juce::Image::ARGB, 40, 40, true);
            juce::Graphics g (image);
            look.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::red, open, over);
            return image;
        };

        // s = 14: closed through (14.4, 6), (28.4, 20), (14.4, 34); open
        // through (6, 13), (20, 28.4), (34, 13).
        const auto closed = draw (false, false);
        EXPECT_GT (closed.getPixelAt (27, 20).getAlpha(), 150);   // tip at the right
        EXPECT_EQ (closed.getPixelAt (20, 31).getAlpha(), 0);     // nothing below the centre
        EXPECT_EQ (closed.getPixelAt (8, 20).getAlpha(), 0);      // nothing at the left

        const auto open = draw (true, false);
        EXPECT_GT (open.getPixelAt (20, 27).getAlpha(), 150);     // tip at the bottom
        EXPECT_EQ (open.getPixelAt (31, 20).getAlpha(), 0);
        EXPECT_EQ (open.getPixelAt (20, 8).getAlpha(), 0);

        const auto over = draw (false, true);
        // Pixel (21, 13) lies on the upper arm of the closed chevron: from (14.4, 6) the arm falls
        // one pixel per pixel across, so at x = 21.5 it is at y = 13.1. Alpha is full under the
        // mouse and about nine tenths otherwise, 0.9 * 255 = 229.5, read as 230.
        EXPECT_EQ (over.getPixelAt (21, 13).getAlpha(), 255);
        EXPECT_EQ (closed.getPixelAt (21, 13).getAlpha(), 230);
        // ARGB images store colour multiplied by alpha, and converting it back can lose a few
        // steps to rounding, hence the tolerance.
        EXPECT_NEAR (closed.getPixelAt (21, 13).getRed(), 255, 3);
    }

    TEST_F (InlinePanelsTest, ThePanelsAsTheBrowserShowsThem)
    {
        WarningInlinePanel question, refusal;
        for (auto* p : { &question, &refusal })
            p->setSize (826, 261);
        question.showMessage ("Overwrite the preset 'Bright'?");
        refusal.setMessageOnly (true);
        refusal.showMessage ("Cannot delete the Default Preset!");

        SaveAsInlinePanel name, empty;
        TreeEditorLAF editorLook;
        for (auto* p : { &name, &empty })
        {
            p->nameEditor.setLookAndFeel (&editorLook);
            p->setSize (826, 261);
            // Made visible directly, because showWithText would also focus the editor and select
            // its text. The second editor stays empty so that its hint is drawn.
            p->setVisible (true);
        }
        name.nameEditor.setText ("Warm Pad", false);

        EXPECT_TRUE (matchesReference (snapshot (question, "question"), "preset-panel-question"));
        EXPECT_TRUE (matchesReference (snapshot (refusal, "message-only"), "preset-panel-message"));
        EXPECT_TRUE (matchesReference (snapshot (name, "name"), "preset-panel-name"));
        EXPECT_TRUE (matchesReference (snapshot (empty, "name-hint"), "preset-panel-name-hint"));

        // editorLook is declared after the panels and so destroyed before them. The editors must
        // let go of it first, as JUCE expects no component to be using a look-and-feel when it is
        // deleted.
        for (auto* p : { &name, &empty })
            p->nameEditor.setLookAndFeel (nullptr);
    }
}
