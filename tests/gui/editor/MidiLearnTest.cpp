// MIDI learn in the window: the learn button and timer 11, arming by a click
// and binding by a controller, the frames and CC labels, the forget menu,
// the MIDI-map window over the backdrop, the map file dialogs through the
// picker, and a window closed while a menu, a dialog or a question is open.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"
#include "editor/FilePicker.h"

#include <functional>

namespace
{
    using namespace vimbo;
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    // Tests compare whole files with loadFileAsString, so the \r\n line ends and the blank line
    // after the declaration count as much as the entries do.
    const juce::String mapHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

    juce::String mapText (const juce::String& entries)
    {
        // A map without bindings is a single self-closing root, not an open and close tag with
        // nothing between them, so the empty case needs its own text.
        return entries.isEmpty() ? mapHeader + "<VIMBOMIDIMAP/>\r\n"
                                 : mapHeader + "<VIMBOMIDIMAP>\r\n" + entries + "</VIMBOMIDIMAP>\r\n";
    }

    // One line of the file, line end included, so entries can be joined with +. Expected texts
    // must join them in ascending controller order, because that is how a map is written.
    juce::String entry (int cc, const juce::String& id)
    {
        return "  <map cc=\"" + juce::String (cc) + "\" param=\"" + id + "\"/>\r\n";
    }

    // Every dialog asked for while it lives; none opens.
    class PickerCapture
    {
    public:
        // A dialog that was asked for and not yet answered. Calling done plays the user's part: a
        // file means it was chosen, an empty juce::File means the dialog was cancelled.
        struct Pick { FilePickerRequest request; FilePicked done; };

        PickerCapture()
        {
            // setFilePicker hands back the picker it replaces, which is kept for the destructor.
            // The lambda holds this, so the capture has to stay at one address while it is
            // installed.
            previous = setFilePicker ([this] (const FilePickerRequest& request, FilePicked done)
            {
                // The request is copied because it arrives by reference, and done is moved in so
                // that a test can answer much later, even after the window that asked is gone.
                picks.push_back ({ request, std::move (done) });
                return std::unique_ptr<juce::FileChooser>();
            });
        }

        // Puts the earlier picker back, so the lambda with its pointer to this object is not
        // called after the capture has died.
        ~PickerCapture() { setFilePicker (std::move (previous)); }

        // In the order of asking. A reference into the vector holds only until the next dialog is
        // asked for, since push_back may move the elements.
        std::vector<Pick> picks;

    private:
        FilePicker previous;
    };

    // The texts of the items of every menu on the screen.
    juce::StringArray shownMenuItems()
    {
        juce::StringArray items;
        // A std::function rather than auto, because the lambda calls itself by name and captures
        // that name by reference.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            // JUCE keeps its menu item component private, so items are recognised by their
            // accessibility role. A component that is not in a window on the screen has no
            // handler, hence the null check.
            if (auto* handler = c.getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem)
                    items.add (handler->getTitle());
            for (auto* child : c.getChildren())
                walk (*child);
        };

        auto& modal = *juce::ModalComponentManager::getInstance();
        // Open popup menus are modal components, so walking the modal ones finds the menus without
        // a pointer to any of them.
        for (int i = 0; i < modal.getNumModalComponents(); ++i)
            if (auto* c = modal.getModalComponent (i))
                walk (*c);
        return items;
    }

    // Counts whatever is modal, menus and question windows alike, so a test that expects 0 rules
    // out both.
    int openModals() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // The question windows on the screen with this title.
    juce::Array<juce::AlertWindow*> questions (const juce::String& title)
    {
        // Plain pointers that own nothing: a question deletes itself once it is answered, so the
        // array should be used before messages are pumped again.
        juce::Array<juce::AlertWindow*> found;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* w = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (w->getName() == title)
                    found.add (w);
        return found;
    }

    // Presses the question's button with this text; its answer arrives as a message.
    void answer (juce::AlertWindow& question, const juce::String& buttonText)
    {
        // triggerClick posts the click instead of running it, so nothing has happened yet when
        // this loop ends.
        for (auto* child : question.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
                button->triggerClick();
        // Delivers the posted click and then the modal result that follows from it. The question
        // may be deleted in here, so callers must not touch it afterwards.
        pumpMessages (50);
    }

    // Near 0xffff7a00 with room for blending at the edges: red from 226, green 83 to 161, blue
    // below 70.
    bool isOrange (juce::Colour c) { return std::abs (c.getRed() - 0xff) < 30 && std::abs (c.getGreen() - 0x7a) < 40 && c.getBlue() < 70; }
    // Compares channels with each other instead of with one fixed colour. With red at 40, blue
    // must exceed 120 and green 90; a grey, whose channels are equal, can never pass.
    bool isBlue (juce::Colour c) { return c.getBlue() > c.getRed() + 80 && c.getGreen() > c.getRed() + 50; }

    class MidiLearnTest : public WindowTest
    {
    protected:
        // The map belongs to the processor and not to the window, so this reference stays good
        // while a test destroys and reopens the editor.
        MidiMap& map = processor.midiMap;

        int indexOf (const juce::String& id) { return map.indexOfParameter (id); }

        juce::Component& control (ModulePanel& page, const juce::String& id)
        {
            auto* c = page.findControl (id);
            EXPECT_NE (c, nullptr) << id;
            return *c;
        }

        juce::Component& cutoff() { return control (gui().vcf1Panel, "tk_vmb_vcf1freq_s"); }

        // The control's frame rectangle in the window.
        juce::Rectangle<float> frameOf (juce::Component& c)
        {
            // Learning draws its frame 2 pixels outside the control, so a 40 x 40 knob at (100,
            // 300) has the frame (98, 298, 44, 44).
            return editor->getLocalArea (&c, c.getLocalBounds()).toFloat().expanded (2.0f);
        }

        void clickLearnButton()
        {
            auto& button = editor->getMidiLearnButton();
            events->click (button, button.getLocalBounds().toFloat().getCentre());
        }

        void sendController (int cc, int value)
        {
            // The controller goes through processBlock as it would from a host, on channel 1 at
            // sample 10 of a 256 sample block, so binding is tested along the audio path and not
            // by calling the map.
            processor.prepareToPlay (44100.0, 256);
            juce::AudioBuffer<float> audio (2, 256);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 10);
            processor.processBlock (audio, midi);
        }

        // Writes the slot directly, past arming and the dirty flag, so no file write is pending
        // because of it. A slot holds one parameter, but one parameter may stand in several slots.
        void bind (int cc, const juce::String& id) { map.ccToParameter[(size_t) cc].store (indexOf (id)); }

        juce::Image window() { return render (*editor); }
    };

    //==========================================================================
    TEST_F (MidiLearnTest, TheLearnButtonSwitchesTheModeAndTimer11AndBothOutliveTheWindow)
    {
        open();
        // A fresh processor starts with learning off, which makes the running timer further down
        // the button's doing.
        ASSERT_FALSE (editor->isTimerRunning (PluginEditor::learnTimer));

        clickLearnButton();
        EXPECT_TRUE (map.learnMode.load());
        EXPECT_TRUE (editor->getMidiLearnButton().getToggleState());
        EXPECT_TRUE (editor->isTimerRunning (PluginEditor::learnTimer));
        EXPECT_EQ (editor->getTimerInterval (PluginEditor::learnTimer), 100);

        // A binding not yet written, and a control still armed.
        map.setLearnTarget (indexOf ("tk_vmb_vcf1freq_s"));
        // Called on the map itself and with no timer tick after it, so controller 20 is bound in
        // memory while the file still lacks it.
        map.handleControllerMessage (20, 64);
        map.setLearnTarget (indexOf ("tk_vmb_vcf1res_s"));

        // Switching off has two things to finish: it writes the pending binding, since the timer
        // that would have done so stops, and it disarms the second control, leaving the target at
        // -1.
        clickLearnButton();
        EXPECT_FALSE (map.learnMode.load());
        EXPECT_FALSE (editor->isTimerRunning (PluginEditor::learnTimer));
        EXPECT_EQ (map.learnTarget.load(), -1);
        EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(), mapText (entry (20, "tk_vmb_vcf1freq_s")));

        // On again, closed and reopened.
        clickLearnButton();
        // events and desk are released before the editor, the order used wherever this file closes
        // a window.
        events.reset();
        desk.reset();
        editor.reset();
        // The mode lives in the processor's map, so a new window has to take its button state and
        // its timer from there instead of starting with both off.
        ASSERT_TRUE (map.learnMode.load());
        open();
        EXPECT_TRUE (editor->getMidiLearnButton().getToggleState());
        EXPECT_TRUE (editor->isTimerRunning (PluginEditor::learnTimer));
    }

    TEST_F (MidiLearnTest, Timer11RepaintsOnlyWhenTheBindingsOrTheArmedControlChanged)
    {
        // Counts the window's requests to repaint all of itself, whatever
        // else the shared display paints. A window on the desktop never
        // paints through it.
        struct RepaintCounter : juce::CachedComponentImage
        {
            // Goes up only for a repaint() of the entire editor. Repaints of an area, and those
            // passed up from child components, arrive at invalidate and are not counted.
            int wholeRepaints = 0;
            void paint (juce::Graphics&) override {}
            // Returning true lets JUCE carry the repaint on to the parent or the native window;
            // false would end it here.
            bool invalidateAll() override { ++wholeRepaints; return true; }
            bool invalidate (const juce::Rectangle<int>&) override { return true; }
            void releaseResources() override {}
        };

        open();
        clickLearnButton();
        // The editor takes ownership of the counter. The raw pointer is good until
        // setCachedComponentImage (nullptr) at the end of the test deletes it.
        auto* counter = new RepaintCounter();
        editor->setCachedComponentImage (counter);
        // Lets the timer take note of the state after the click, so the first step starts from
        // something it has already seen.
        tick (*editor, PluginEditor::learnTimer);

        // The steps build on each other and must keep their order: controller 74 binds to the
        // control armed before it, and the removal takes that binding away. The text also selects
        // the expected count.
        const std::pair<const char*, std::function<void()>> steps[] {
            { "nothing changed", [] {} },
            { "a control armed", [this] { map.setLearnTarget (indexOf ("tk_vmb_vcf1freq_s")); } },
            { "nothing changed", [] {} },
            { "a controller bound", [this] { map.handleControllerMessage (74, 10); } },
            { "a binding removed", [this] { map.removeParameter (indexOf ("tk_vmb_vcf1freq_s")); } },
            { "nothing changed", [] {} },
        };
        for (const auto& [what, change] : steps)
        {
            SCOPED_TRACE (what);
            counter->wholeRepaints = 0;
            change();
            // Three ticks and still one repaint: the timer has to remember what it saw last, so
            // the first tick after a change repaints and the next two do not.
            tick (*editor, PluginEditor::learnTimer, 3);
            // Wrapped in juce::String to compare the characters; two const char* would compare
            // addresses.
            EXPECT_EQ (counter->wholeRepaints, juce::String (what) == "nothing changed" ? 0 : 1);
        }
        editor->setCachedComponentImage (nullptr);
    }

    TEST_F (MidiLearnTest, EveryNamedControlOfTheMainPanelIsListedAndOnlyKnobsAndSwitchesLearn)
    {
        open();
        const auto& listed = editor->getLearnControls();
        ASSERT_FALSE (listed.empty());

        int sliders = 0, buttons = 0;
        for (const auto& [c, index] : listed)
        {
            ASSERT_NE (c.getComponent(), nullptr);
            // isParentOf accepts any depth, so controls nested in pages and sub-panels pass too.
            EXPECT_TRUE (gui().isParentOf (c.getComponent()));
            EXPECT_EQ (map.getParameterID (index), c->getName());
            // A listed control need not have the hooks; one without them is skipped here. Where
            // they exist all three must be set, or a click or right click would not reach
            // learning.
            if (auto* hooks = dynamic_cast<LearnHooks*> (c.getComponent()))
            {
                EXPECT_TRUE (hooks->isLearning != nullptr && hooks->startLearn != nullptr && hooks->onRightClick != nullptr);
                sliders += dynamic_cast<MSlider*> (c.getComponent()) != nullptr ? 1 : 0;
                buttons += dynamic_cast<MToggleButton*> (c.getComponent()) != nullptr ? 1 : 0;
            }
        }
        // Lower bounds instead of exact counts, so adding a control does not break the test, while
        // a list whose casts match nothing still fails.
        EXPECT_GT (sliders, 50);
        EXPECT_GT (buttons, 10);

        // The page selectors carry state keys, the header buttons belong to the window.
        for (const auto& [c, index] : listed)
        {
            EXPECT_NE (c.getComponent(), &gui().vcoPageSelector);
            EXPECT_NE (c.getComponent(), &editor->getMidiLearnButton());
        }
    }

    TEST_F (MidiLearnTest, AClickArmsAKnobWithoutMovingItAndAControllerTurnsItsOrangeFrameBlueWithItsLabel)
    {
        open();
        clickLearnButton();
        auto& knob = cutoff();
        // The normalised value, compared exactly afterwards: an arming click must not write to the
        // parameter at all, not even a nearly equal value.
        const float before = parameter ("tk_vmb_vcf1freq_s").getValue();

        events->click (knob, knob.getLocalBounds().toFloat().getCentre());
        EXPECT_TRUE (map.isLearnTarget (indexOf ("tk_vmb_vcf1freq_s")));
        EXPECT_EQ (parameter ("tk_vmb_vcf1freq_s").getValue(), before);

        const auto r = frameOf (knob);
        // Halfway down the left edge, where the frame's line runs well away from the label at the
        // top right.
        const int edgeX = (int) r.getX(), midY = (int) r.getCentreY();
        // The label's place: above the frame's top edge, at its right.
        const juce::Rectangle<int> labelArea ((int) r.getRight() - 30, (int) r.getY() - 8, 28, 6);

        auto armed = window();
        EXPECT_TRUE (isOrange (pixelAt (armed, edgeX, midY))) << pixelAt (armed, edgeX, midY).toDisplayString (true);
        // Armed but not yet bound: there is a frame, but no controller number that a label could
        // show.
        EXPECT_EQ (countPixels (armed, labelArea, isBlue), 0);

        // One message does two things: it binds controller 74 to the armed knob and also moves it,
        // 127 being the top of the controller range and so 1.0 normalised.
        sendController (74, 127);
        EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_vcf1freq_s")), 74);
        EXPECT_FLOAT_EQ (parameter ("tk_vmb_vcf1freq_s").getValue(), 1.0f);

        // The timer does the file write and notices the new binding; without this tick the file
        // comparison below would come too early.
        tick (*editor, PluginEditor::learnTimer);
        EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(), mapText (entry (74, "tk_vmb_vcf1freq_s")));

        auto bound = window();
        EXPECT_TRUE (isBlue (pixelAt (bound, edgeX, midY))) << pixelAt (bound, edgeX, midY).toDisplayString (true);
        EXPECT_GT (countPixels (bound, labelArea, isBlue), 100);
        EXPECT_GT (countPixels (bound, labelArea, [] (juce::Colour c) { return c.getBrightness() < 0.15f; }), 0);
    }

    TEST_F (MidiLearnTest, TheLabelOfAFortyPixelControlSitsOnItsFrameFlushRight)
    {
        // A 40 x 40 knob over a plain grey ground at (100, 300) of the window.
        struct Ground : juce::Component
        {
            // An opaque, even ground: any pixel near the knob that is not exactly this grey was
            // painted by the knob or by learning.
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808080)); }
        } ground;
        MSlider knob ("tk_vmb_vco1tune_s");
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

        open();
        ground.setBounds (60, 260, 120, 120);
        knob.setBounds (40, 40, 40, 40);
        ground.addAndMakeVisible (knob);
        editor->addAndMakeVisible (ground);
        // The ground was added after the window was built, so its knob has to be wired by hand.
        // Its component name is the parameter ID that learning goes by.
        editor->wireMidiLearn (ground);
        // Set without the button, so the timer is not involved; painting reads the mode from the
        // map.
        map.learnMode.store (true);
        bind (7, "tk_vmb_vco1tune_s");

        // Frame (98, 298, 44, 44); label 16.72 high, 3 x 16.72 x 0.55 + 8.36 = 35.95 wide,
        // from x = 142 - 35.95 = 106.05 and y = 298 - 8.36 = 289.64.
        const auto image = window();
        const auto grey = [&] (int x, int y) { return pixelAt (image, x, y) == juce::Colour (0xff808080); };

        int left = -1, right = -1;
        // Row 293 lies between the label's top at 289.64 and the frame's top at 298, so only the
        // label can break the grey along it.
        for (int x = 90; x < 150; ++x)
            if (! grey (x, 293))
            {
                if (left < 0) left = x;
                right = x;
            }
        // The box starts at 106.05, so an antialiased or rounded edge may first show in column 106
        // or 107. Its right edge at 142 is exclusive, which makes 141 the last painted column.
        EXPECT_TRUE (left == 106 || left == 107) << left;
        EXPECT_EQ (right, 141);

        int top = -1;
        // Column 110 is just inside the label. Its top at 289.64 covers about a third of row 289,
        // so either 289 or 290 may be the first to differ. Finding nothing leaves -1, which fails.
        for (int y = 280; y < 298 && top < 0; ++y)
            if (! grey (110, y))
                top = y;
        EXPECT_TRUE (top == 289 || top == 290) << top;

        // "CC7" fits: black text inside the box, and blue around it.
        const juce::Rectangle<int> box (107, 290, 34, 16);
        EXPECT_GT (countPixels (image, box, [] (juce::Colour c) { return c.getBrightness() < 0.15f; }), 10);
        EXPECT_GT (countPixels (image, box, isBlue), 200);

        // The ground lives on this function's stack and the editor does not own it, so it is taken
        // out before it goes out of scope.
        editor->removeChildComponent (&ground);
    }

    TEST_F (MidiLearnTest, NoLabelsOnHiddenPagesNorWhileThePresetBrowserOrTheMapWindowShows)
    {
        open();
        clickLearnButton();
        bind (9, "tk_vmb_vco2tune_s"); // the second oscillator's page is hidden

        // Oscillator 1's knob gives the place to look at: oscillator 2's sits at the same spot on
        // its own page. Oscillator 1's is unbound, so blue found here can only come from the other
        // page.
        auto& shownTune = control (gui().vco1Panel, "tk_vmb_vco1tune_s");
        const auto r = frameOf (shownTune);
        const juce::Rectangle<int> labelArea ((int) r.getRight() - 30, (int) r.getY() - 8, 28, 6);
        EXPECT_EQ (countPixels (window(), labelArea, isBlue), 0);

        gui().showVcoPage (2);
        EXPECT_GT (countPixels (window(), labelArea, isBlue), 100);

        gui().presetManager.setBrowserVisible (true);
        EXPECT_FALSE (editor->areLearnLabelsShown());
        EXPECT_EQ (countPixels (window(), labelArea, isBlue), 0);
        gui().presetManager.setBrowserVisible (false);

        EXPECT_TRUE (editor->areLearnLabelsShown());
        editor->openMidiMapPanel();
        EXPECT_FALSE (editor->areLearnLabelsShown());

        // Beside the map window (whose search box may blink its caret) learning paints nothing.
        const juce::Rectangle<int> beside (0, 0, editor->getMidiMapPanel()->getX(), editor->getHeight());
        // getClippedImage shares its pixels with the source image, so createCopy makes a picture
        // that stands on its own for the comparison.
        const auto learning = window().getClippedImage (beside).createCopy();
        // Switched off in the map and not by a click, so no mouse event or button state can add
        // differences of its own.
        map.learnMode.store (false);
        EXPECT_EQ (differingPixels (learning, window().getClippedImage (beside).createCopy()), 0);
    }

    TEST_F (MidiLearnTest, RightClickOnABoundControlOffersToForgetTheLowestControllerAndForgetsAll)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        open (1033, 654);
        clickLearnButton();
        bind (74, "tk_vmb_vcf1freq_s");
        // The lower number is bound second, so the menu text shows that the lowest controller is
        // named and not the first one bound.
        bind (20, "tk_vmb_vcf1freq_s");

        auto& knob = cutoff();
        // Read at once: a menu closes itself when it sees a press of the
        // system's pointer elsewhere, which other tests on the display may make.
        events->click (knob, knob.getLocalBounds().toFloat().getCentre(), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (shownMenuItems(), juce::StringArray ("MIDI Forget (CC 20)"));
        EXPECT_FLOAT_EQ (editor->getPopupMenuLook().menuFontHeight, 654.0f * 0.05f);
        juce::PopupMenu::dismissAllActiveMenus();
        // Lets the dismissed menu finish, so its own result arrives before the results sent by
        // hand below.
        pumpMessages (50);

        const auto before = map.getMappings();
        // 0 is what a JUCE popup menu reports when it closes without a choice, so it must change
        // nothing.
        editor->handleControlLearnMenuResult (indexOf ("tk_vmb_vcf1freq_s"), 0);
        EXPECT_EQ (map.getMappings(), before);

        editor->handleControlLearnMenuResult (indexOf ("tk_vmb_vcf1freq_s"), PluginEditor::forgetItem);
        // The item names controller 20 only, yet 74 goes as well, because forgetting works by
        // parameter. The map is then dirty, as the change still has to reach the file.
        EXPECT_TRUE (map.getMappings().isEmpty());
        EXPECT_TRUE (map.dirty.load());
    }

    TEST_F (MidiLearnTest, WhileLearningAPageSelectorsRightClickStillOpensItsCopyPopupAndArmsNothing)
    {
        // The selectors carry state keys, not parameters: learn leaves them alone.
        open (1033, 654);
        clickLearnButton();
        // Holds references, since components cannot be copied.
        struct Case { const char* what; juce::Component& selector; juce::Component& popup; };
        const Case cases[] {
            { "oscillators", gui().vcoPageSelector, gui().vcoCopyPopup },
            { "filters",     gui().vcfPageSelector, gui().vcfCopyPopup },
            { "envelopes",   gui().egPageSelector,  gui().egCopyPopup },
            { "LFOs",        gui().lfoPageSelector, gui().lfoCopyPopup },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            events->click (c.selector, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier);
            EXPECT_TRUE (c.popup.isVisible());
            // The copy popup is a component inside the window, not a modal menu, so the modal
            // count tells it apart from the forget menu.
            EXPECT_EQ (openModals(), 0);
            EXPECT_EQ (map.learnTarget.load(), -1);
            // Closes this popup so the next selector is not clicked with another one still open.
            gui().hideInlinePopups();
        }
    }

    TEST_F (MidiLearnTest, RightClickOnAnUnboundControlShowsNoMenuAndReachesTheControl)
    {
        open();
        clickLearnButton();
        auto& trig = control (gui().lfo1Panel, "tk_vmb_lfo1trig_b");
        const float before = parameter ("tk_vmb_lfo1trig_b").getValue();

        events->click (trig, trig.getLocalBounds().toFloat().getCentre(), juce::ModifierKeys::rightButtonModifier);
        pumpMessages (50);
        EXPECT_EQ (openModals(), 0);
        // Nothing is bound, so learning leaves the right click to the control, which handles it as
        // usual and changes its value. That is the opposite of a left click, which arms and
        // changes nothing.
        EXPECT_NE (parameter ("tk_vmb_lfo1trig_b").getValue(), before);
        EXPECT_EQ (map.learnTarget.load(), -1);
    }

    //==========================================================================
    TEST_F (MidiLearnTest, TheMapWindowsSizeRule)
    {
        struct Row { int w, h; juce::Rectangle<int> bounds; };
        // Sizes round to the nearest pixel and centring drops the half: 886 x 0.6 = 531.6 gives
        // 532, and (1033 - 568) / 2 = 232.5 gives 232. In the first row 700 x 0.55 = 385 is raised
        // to 420.
        const Row rows[] {
            { 700, 443,  { 140, 71, 420, 300 } },   // never below 420 x 300
            { 1033, 654, { 232, 131, 568, 392 } },  // 55 % by 60 %
            { 1400, 886, { 315, 177, 770, 532 } },
            { 430, 310,  { 5, 5, 420, 300 } },
        };
        for (const auto& row : rows)
            EXPECT_EQ (PluginEditor::midiMapPanelBounds (row.w, row.h), row.bounds) << row.w << " x " << row.h;
    }

    TEST_F (MidiLearnTest, TheMapWindowOpensOverTheBackdropFollowsResizesAndCloseRestoresTheMainPanel)
    {
        open (1033, 654);
        bind (5, "tk_vmb_glide_s");
        // Sends the menu item's result straight to the handler, so no menu has to open and the
        // test needs no display.
        editor->handleSettingsMenuResult (PluginEditor::manageMidiMapItem);

        auto* panel = editor->getMidiMapPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getParentComponent(), editor.get());
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (232, 131, 568, 392));
        EXPECT_EQ (panel->getRows().size(), 1u);
        EXPECT_FALSE (editor->getSettingsButton().isVisible());
        EXPECT_FALSE (editor->getMidiLearnButton().isVisible());
        EXPECT_FALSE (gui().isVisible());

        // Outside the window: the backdrop under the 20 % veil.
        const auto image = snapshot (*editor, "map-window-open");
        // (100, 100) is left of and above the map window, which starts at (232, 131), so nothing
        // but backdrop and veil is there.
        const auto backdrop = pixelAt (editor->getBackdropImage(), 100, 100);
        // 80 % backdrop and 20 % veil colour. The tolerance of 3 per channel below absorbs
        // rounding in the blend.
        const auto veiled = backdrop.interpolatedWith (juce::Colour (PluginEditor::backdropVeilArgb), 0.2f);
        const auto shown = pixelAt (image, 100, 100);
        EXPECT_NEAR (shown.getRed(), veiled.getRed(), 3);
        EXPECT_NEAR (shown.getGreen(), veiled.getGreen(), 3);
        EXPECT_NEAR (shown.getBlue(), veiled.getBlue(), 3);

        editor->setSize (1100, 696);
        // The same rule at the new size: 1100 x 0.55 = 605, 696 x 0.6 = 417.6 gives 418, and (1100
        // - 605) / 2 = 247.5 gives 247.
        EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (247, 139, 605, 418));

        events->click (panel->closeButton, panel->closeButton.getLocalBounds().toFloat().getCentre());
        EXPECT_FALSE (panel->isVisible());
        EXPECT_TRUE (editor->getSettingsButton().isVisible());
        EXPECT_TRUE (editor->getMidiLearnButton().isVisible());
        EXPECT_TRUE (gui().isVisible());

        // Hidden, it is the same window; opened again it shows the map as it is now.
        bind (6, "tk_vmb_glide_s");
        editor->openMidiMapPanel();
        EXPECT_EQ (editor->getMidiMapPanel(), panel);
        // Controllers 5 and 6 drive the same parameter and still make two rows: a row stands for a
        // controller, not for a parameter.
        EXPECT_EQ (panel->getRows().size(), 2u);
    }

    //==========================================================================
    class MidiLearnFilesTest : public MidiLearnTest
    {
    protected:
        PickerCapture picker;
        MessageCapture messages;

        // Names resolve inside the test's own home folder; an empty name gives that folder itself.
        juce::File userFile (const juce::String& name) { return home.folder().getChildFile (name); }

        // Opens the dialog through the menu item and answers it with a file.
        void choose (int menuItem, const juce::File& file)
        {
            const auto asked = picker.picks.size();
            editor->handleSettingsMenuResult (menuItem);
            // Ends this helper if no dialog was asked for, so back() cannot answer an older one by
            // mistake.
            ASSERT_EQ (picker.picks.size(), asked + 1);
            picker.picks.back().done (file);
        }

        // Exactly one box since the last call, with this title and text.
        void expectOneWarning (const juce::String& title, const juce::String& text)
        {
            const auto& shown = messages.messages();
            // seen is the number of boxes already accounted for, so a missing box and a second one
            // both fail. It moves on only when the count was right.
            ASSERT_EQ (shown.size(), seen + 1);
            EXPECT_EQ (shown.back().title, title);
            EXPECT_EQ (shown.back().text, text);
            seen = shown.size();
        }

        size_t seen = 0;

        // Saves to "X.xml" where "X.vimbomidi" holds "old": the question that asks about it.
        juce::AlertWindow* askedToReplace()
        {
            // Written only when missing, so a second call finds the file as the first answer left
            // it.
            if (! userFile ("X.vimbomidi").existsAsFile())
                userFile ("X.vimbomidi").replaceWithText ("old");
            // The dialog is answered with X.xml, a name that does not exist, while the save leads
            // to X.vimbomidi, which does. A dialog's own overwrite warning could not cover that
            // file.
            choose (PluginEditor::saveMidiMapItem, userFile ("X.xml"));
            pumpMessages (30);
            const auto asked = questions ("Save MIDI Map");
            EXPECT_EQ (asked.size(), 1);
            // Null when no question came up, so callers must check the pointer before they answer
            // it.
            return asked.isEmpty() ? nullptr : asked[0];
        }

        ~MidiLearnFilesTest() override
        {
            // Runs before the window and the captures are destroyed. Any question a failed test
            // left open is closed with result 0, and the pump lets it go away, so it cannot turn
            // up in the next test.
            for (auto* q : questions ("Save MIDI Map"))
                q->exitModalState (0);
            pumpMessages (30);
        }
    };

    TEST_F (MidiLearnFilesTest, TheDialogsStartInTheMapFolderWithTheMapPattern)
    {
        open();
        // The folder has to be absent at first, or the check after the dialogs would not prove
        // that asking for one creates it.
        ASSERT_FALSE (MidiMap::getMapFolder().exists());
        editor->handleSettingsMenuResult (PluginEditor::loadMidiMapItem);
        editor->handleSettingsMenuResult (PluginEditor::saveMidiMapItem);
        ASSERT_EQ (picker.picks.size(), 2u);
        EXPECT_TRUE (MidiMap::getMapFolder().isDirectory());

        using B = juce::FileBrowserComponent;
        // This reference and the one to save below are used before the map window's buttons add
        // more picks, which may move the vector's elements.
        const auto& load = picker.picks[0].request;
        EXPECT_EQ (load.title, "Load MIDI Mappings");
        EXPECT_EQ (load.initialLocation, MidiMap::getMapFolder());
        EXPECT_EQ (load.patterns, "*.vimbomidi");
        EXPECT_EQ (load.flags, B::openMode | B::canSelectFiles);

        const auto& save = picker.picks[1].request;
        EXPECT_EQ (save.title, "Save MIDI Mappings");
        EXPECT_EQ (save.initialLocation, MidiMap::getMapFolder().getChildFile ("My Mappings.vimbomidi"));
        EXPECT_EQ (save.patterns, "*.vimbomidi");
        EXPECT_EQ (save.flags, B::saveMode | B::canSelectFiles | B::warnAboutOverwriting);

        // The map window's buttons open the same dialogs.
        editor->openMidiMapPanel();
        auto& panel = *editor->getMidiMapPanel();
        events->click (panel.loadButton, panel.loadButton.getLocalBounds().toFloat().getCentre());
        events->click (panel.saveButton, panel.saveButton.getLocalBounds().toFloat().getCentre());
        ASSERT_EQ (picker.picks.size(), 4u);
        EXPECT_EQ (picker.picks[2].request.title, "Load MIDI Mappings");
        EXPECT_EQ (picker.picks[3].request.title, "Save MIDI Mappings");
        EXPECT_TRUE (messages.messages().empty());
    }

    TEST_F (MidiLearnFilesTest, ALoadReplacesTheBindingAndRewritesCurrentAtOnce)
    {
        open();
        bind (3, "tk_vmb_glide_s");
        // Open before the load, so the row count below shows that a load refreshes a map window
        // already on the screen.
        editor->openMidiMapPanel();

        const auto file = userFile ("mine.vimbomidi");
        // Written with 74 before 71, while the current file is expected to list 71 first: the load
        // writes the map out anew instead of copying the chosen file.
        ASSERT_TRUE (file.replaceWithText (mapText (entry (74, "tk_vmb_vcf1freq_s") + entry (71, "tk_vmb_vcf1res_s"))));
        choose (PluginEditor::loadMidiMapItem, file);

        EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_glide_s")), -1);
        EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_vcf1freq_s")), 74);
        EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(),
                   mapText (entry (71, "tk_vmb_vcf1res_s") + entry (74, "tk_vmb_vcf1freq_s")));
        // The load has already written the current file, so nothing is left for the timer to save.
        EXPECT_FALSE (map.dirty.load());
        EXPECT_EQ (editor->getMidiMapPanel()->getRows().size(), 2u);
        EXPECT_TRUE (messages.messages().empty());

        // A cancelled dialog does nothing.
        choose (PluginEditor::loadMidiMapItem, juce::File());
        EXPECT_EQ (map.getMappings().size(), 2);
        EXPECT_TRUE (messages.messages().empty());
    }

    TEST_F (MidiLearnFilesTest, AFileThatDoesNotLoadKeepsTheBindingAndCurrentAndSaysSo)
    {
        open();
        bind (3, "tk_vmb_glide_s");
        map.saveCurrentIfDirty();
        // bind does not mark the map as changed, so the current file is written explicitly;
        // otherwise there would be no file with controller 3 to compare against.
        ASSERT_TRUE (map.saveToFile (MidiMap::getCurrentMapFile()));
        const auto current = MidiMap::getCurrentMapFile().loadFileAsString();

        const auto good = mapText (entry (74, "tk_vmb_vcf1freq_s"));
        const auto folder = userFile ("folder.vimbomidi");
        ASSERT_TRUE (folder.createDirectory());
        const std::pair<const char*, juce::File> files[] {
            { "foreign root", userFile ("other.vimbomidi") },
            { "truncated", userFile ("cut.vimbomidi") },
            { "a folder", folder },
            { "missing", userFile ("missing.vimbomidi") },
        };
        // Both the opening and the closing tag are replaced, so this file is well-formed XML and
        // can fail on its root name alone.
        ASSERT_TRUE (files[0].second.replaceWithText (good.replace ("VIMBOMIDIMAP", "OTHERMAP")));
        // The closing root tag and its line end are 17 characters, so cutting 20 also takes the
        // end of the entry's line and leaves it at a bare slash.
        ASSERT_TRUE (files[1].second.replaceWithText (good.substring (0, good.length() - 20)));

        for (const auto& [name, file] : files)
        {
            SCOPED_TRACE (name);
            choose (PluginEditor::loadMidiMapItem, file);
            // Keeping controller 3 shows that a file is read in full before the old bindings are
            // given up.
            EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_glide_s")), 3);
            EXPECT_EQ (map.getMappings().size(), 1);
            EXPECT_EQ (MidiMap::getCurrentMapFile().loadFileAsString(), current);
            expectOneWarning ("Load MIDI Map", "Couldn't read the MIDI map file.");
        }
    }

    TEST_F (MidiLearnFilesTest, ASaveAlwaysEndsInTheMapExtensionWithTheExactBytes)
    {
        open();
        bind (74, "tk_vmb_vcf1freq_s");
        bind (1, "tk_vmb_vco1tune_s");
        const auto expected = mapText (entry (1, "tk_vmb_vco1tune_s") + entry (74, "tk_vmb_vcf1freq_s"));

        // The three ways a name can arrive: without an extension, which gets added; with another
        // one, which is replaced; and with the right one, which stays.
        struct Row { const char* chosen; const char* written; };
        const Row rows[] {
            { "plain", "plain.vimbomidi" },
            { "named.xml", "named.vimbomidi" },
            { "kept.vimbomidi", "kept.vimbomidi" },
        };
        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.chosen);
            choose (PluginEditor::saveMidiMapItem, userFile (row.chosen));
            EXPECT_EQ (userFile (row.written).loadFileAsString(), expected);
            if (juce::String (row.chosen) != row.written)
            {
                // The name as typed must not appear beside the real file.
                EXPECT_FALSE (userFile (row.chosen).exists());
            }
        }
        EXPECT_TRUE (messages.messages().empty());
        EXPECT_TRUE (questions ("Save MIDI Map").isEmpty());

        // A cancelled dialog writes nothing.
        const auto before = userFile ("").findChildFiles (juce::File::findFiles, false).size();
        choose (PluginEditor::saveMidiMapItem, juce::File());
        EXPECT_EQ (userFile ("").findChildFiles (juce::File::findFiles, false).size(), before);
    }

    TEST_F (MidiLearnFilesTest, ANameTheExtensionLeadsToIsAskedAboutOnceMore)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        open();
        bind (74, "tk_vmb_vcf1freq_s");
        const auto target = userFile ("X.vimbomidi");

        auto* asked = askedToReplace();
        ASSERT_NE (asked, nullptr);
        // The question may be gone after this, which is why the next round asks again and takes a
        // new pointer.
        answer (*asked, "Cancel");
        EXPECT_EQ (target.loadFileAsString(), "old");
        EXPECT_TRUE (questions ("Save MIDI Map").isEmpty());

        asked = askedToReplace();
        ASSERT_NE (asked, nullptr);
        answer (*asked, "Replace");
        EXPECT_EQ (target.loadFileAsString(), mapText (entry (74, "tk_vmb_vcf1freq_s")));
        EXPECT_FALSE (userFile ("X.xml").exists());
        EXPECT_TRUE (messages.messages().empty());
    }

    TEST_F (MidiLearnFilesTest, AFailedSaveOrDefaultWriteSaysSo)
    {
        open();
        bind (74, "tk_vmb_vcf1freq_s");

        // A folder stands where the file goes (permissions never fail for root).
        const auto standing = userFile ("taken.vimbomidi");
        // create also makes the missing parent folders, so taken.vimbomidi becomes a folder with a
        // file in it, and no file can be written under that name.
        ASSERT_TRUE (standing.getChildFile ("keep").create());
        choose (PluginEditor::saveMidiMapItem, standing);
        EXPECT_TRUE (standing.isDirectory());
        expectOneWarning ("Save MIDI Map", "Couldn't write the MIDI map file.");

        // A file in a folder that is not there: nothing is made.
        choose (PluginEditor::saveMidiMapItem, userFile ("gone/deeper/mine.vimbomidi"));
        // The save must not create missing folders on the way to failing.
        EXPECT_FALSE (userFile ("gone").exists());
        expectOneWarning ("Save MIDI Map", "Couldn't write the MIDI map file.");

        // The same trick at the default map's path: setting the default involves no dialog, yet it
        // has to report its failure in the same box.
        ASSERT_TRUE (MidiMap::getDefaultMapFile().getChildFile ("keep").create());
        editor->handleSettingsMenuResult (PluginEditor::setDefaultMidiMapItem);
        expectOneWarning ("Save MIDI Map", "Couldn't write the MIDI map file.");
    }

    //==========================================================================
    TEST_F (MidiLearnFilesTest, AWindowClosedWithAMenuADialogOrAQuestionPendingLeavesNothingBehind)
    {
        VIMBO_SKIP_WITHOUT_DISPLAY();
        const auto reopen = [this]
        {
            events.reset();
            desk.reset();
            editor.reset();
            // Pumped while no window exists, so messages still queued for the old one are
            // delivered before the new one opens.
            pumpMessages (50);
            open();
        };

        // The forget menu.
        open();
        bind (20, "tk_vmb_vcf1freq_s");
        auto& knob = cutoff();
        // Learning was not switched on here: a bound control offers its forget menu outside learn
        // mode too.
        events->click (knob, knob.getLocalBounds().toFloat().getCentre(), juce::ModifierKeys::rightButtonModifier);
        ASSERT_GT (openModals(), 0);
        reopen();
        // The menu has to go with its window, and going that way must not count as choosing to
        // forget.
        EXPECT_EQ (openModals(), 0);
        EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_vcf1freq_s")), 20);

        // A load dialog answered after its window went away.
        const auto file = userFile ("mine.vimbomidi");
        ASSERT_TRUE (file.replaceWithText (mapText (entry (5, "tk_vmb_glide_s"))));
        editor->handleSettingsMenuResult (PluginEditor::loadMidiMapItem);
        // Moved out of the capture to be called later, as a system dialog may still answer after
        // its window has closed.
        auto load = std::move (picker.picks.back().done);
        reopen();
        // Another window is open by now, but the callback belongs to the closed one, so neither
        // the new window nor the map may take the file.
        load (file);
        pumpMessages (30);
        EXPECT_EQ (map.getCcForParameter (indexOf ("tk_vmb_glide_s")), -1);

        // The question about replacing, answered after its window went away.
        auto* asked = askedToReplace();
        ASSERT_NE (asked, nullptr);
        events.reset();
        desk.reset();
        editor.reset();
        // The question is a window of its own and outlives the editor. Even Replace must then
        // leave the old file alone and show no box.
        answer (*asked, "Replace");
        EXPECT_EQ (userFile ("X.vimbomidi").loadFileAsString(), "old");
        EXPECT_TRUE (messages.messages().empty());
    }

    //==========================================================================
    TEST_F (MidiLearnTest, PictureOfAnArmedAndABoundKnob)
    {
        open (1033, 654);
        clickLearnButton();
        bind (71, "tk_vmb_vcf1res_s");
        auto& armedKnob = cutoff();
        events->click (armedKnob, armedKnob.getLocalBounds().toFloat().getCentre());

        auto& boundKnob = control (gui().vcf1Panel, "tk_vmb_vcf1res_s");
        // The 12 pixel margin takes in the labels, which rise above the frame, 8.36 pixels for a
        // 40 pixel control. The container rounds outwards, so no edge is cut off.
        const auto area = frameOf (armedKnob).getUnion (frameOf (boundKnob)).expanded (12.0f).getSmallestIntegerContainer();
        const auto picture = window().getClippedImage (area).createCopy();
        savePng (picture, "armed-and-bound");
        savePng (window(), "whole-window");
        // Only the part around the two knobs is compared, so changes elsewhere in the window do
        // not touch this reference; the whole window is just saved to look at.
        EXPECT_TRUE (matchesReference (picture, "midi-learn-armed-and-bound"));
    }
}
