// The window's side of MIDI learn: the hooks on the main panel's controls,
// their frames and labels, the forget menu, the MIDI-map window over the
// backdrop and the map file dialogs.

#include "PluginEditor.h"

#include "FilePicker.h"
#include "midimap/window/MapFileMessages.h"
#include "processor/PluginProcessor.h"

namespace
{
    constexpr juce::uint32 armedArgb = 0xffff7a18;
    // The alphas run from 0 to 255, so 89 is about 35 percent and 115 about 45. Being uint8 they
    // select the integer overload of withAlpha(), not the one that takes a float from 0 to 1.
    constexpr juce::uint8 armedFillAlpha = 89;
    constexpr juce::uint8 unboundAlpha = 115;
    constexpr juce::uint32 boundArgb = 0xff34c6eb;

    // Visible itself and in every ancestor below the window: controls on a
    // hidden page are left out. The window paints them, so it shows.
    bool showsWithin (const juce::Component& control, const juce::Component& window)
    {
        // A control that is not inside the window runs out of parents and reaches null, which
        // counts as not showing.
        for (auto* c = &control; c != &window; c = c->getParentComponent())
            if (c == nullptr || ! c->isVisible())
                return false;
        return true;
    }

    juce::File mapFolderForDialogs()
    {
        const auto folder = MidiMap::getMapFolder();
        if (! folder.isDirectory())
            folder.createDirectory();
        return folder;
    }
}

//==============================================================================
void PluginEditor::wireMidiLearn (juce::Component& root)
{
    // Walks the component tree depth first. Call it once per tree: every match is appended to
    // learnControls, so a second pass would list each control twice.
    for (auto* child : root.getChildren())
    {
        if (child == nullptr)
            continue;

        // The component's name has to be the parameter's ID; a negative index means that no
        // parameter has that name.
        const int index = pluginProcessor.midiMap.indexOfParameter (child->getName());
        if (index >= 0)
        {
            // Any matching child is recorded and so gets a frame, but just the two control classes
            // below also get the hooks that arm a parameter or open the menu.
            learnControls.emplace_back (child, index);
            if (auto* slider = dynamic_cast<MSlider*> (child))
                installLearnHooks (*slider, index);
            else if (auto* button = dynamic_cast<MToggleButton*> (child))
                installLearnHooks (*button, index);
        }

        wireMidiLearn (*child);
    }
}

void PluginEditor::installLearnHooks (LearnHooks& control, int parameterIndex)
{
    // The controls live in the main panel, inside this window, so the hooks
    // never outlive it.
    control.isLearning = [this] { return pluginProcessor.midiMap.learnMode.load(); };
    control.startLearn = [this, parameterIndex]
    {
        pluginProcessor.midiMap.setLearnTarget (parameterIndex);
        repaint();
    };
    control.onRightClick = [this, parameterIndex] { return showControlLearnMenu (parameterIndex); };
}

// Compares a fresh copy of the map's state with the last one kept: one slot per controller plus a
// last slot for the learn target. The slots are read one by one, not as a single snapshot; a
// binding that changes after its slot was read differs at the next call instead.
bool PluginEditor::learnStateChanged()
{
    const auto& map = pluginProcessor.midiMap;
    std::array<int32_t, MidiMap::numControllers + 1> state;
    for (size_t cc = 0; cc < (size_t) MidiMap::numControllers; ++cc)
        state[cc] = map.ccToParameter[cc].load (std::memory_order_relaxed);
    state.back() = map.learnTarget.load (std::memory_order_relaxed);

    if (state == lastLearnState)
        return false;
    lastLearnState = state;
    return true;
}

//==============================================================================
bool PluginEditor::areLearnLabelsShown() const
{
    // The preset browser and the map window cover the controls, so the frames would otherwise be
    // drawn for controls the user cannot reach.
    return pluginProcessor.midiMap.learnMode.load()
        && ! pluginGui.presetManager.isBrowserVisible()
        && ! isMidiMapPanelShown();
}

void PluginEditor::drawLearnLabels (juce::Graphics& g)
{
    const auto& map = pluginProcessor.midiMap;

    for (const auto& [control, index] : learnControls)
    {
        if (control == nullptr || ! showsWithin (*control, *this))
            continue;

        // Converted to the window's coordinates, because the control may be nested several
        // components deep and the window does the painting.
        const auto r = getLocalArea (control.getComponent(), control->getLocalBounds()).toFloat().expanded (2.0f);
        if (r.isEmpty())
            continue;

        const bool target = map.isLearnTarget (index);
        const int cc = map.getCcForParameter (index);

        // Tested before the binding, so an armed control looks armed even if it already has a
        // controller, and shows no tag.
        if (target)
        {
            g.setColour (juce::Colour (armedArgb).withAlpha (armedFillAlpha));
            g.fillRoundedRectangle (r, 4.0f);
            g.setColour (juce::Colour (armedArgb));
            g.drawRoundedRectangle (r, 4.0f, 2.0f);
            continue;
        }

        if (cc < 0)
        {
            g.setColour (juce::Colours::white.withAlpha (unboundAlpha));
            g.drawRoundedRectangle (r, 4.0f, 1.5f);
            continue;
        }

        g.setColour (juce::Colour (boundArgb));
        g.drawRoundedRectangle (r, 4.0f, 1.5f);

        // A tag on the frame's top edge, flush right and half above it.
        const juce::String text = "CC" + juce::String (cc);
        // A control frame 60 high would give 22.8, limited to 18. "CC74" then needs 4 x 18 x 0.55
        // + 9 = 48.6 across; the width is estimated from the character count, not measured from
        // the font.
        const float hL = juce::jlimit (10.0f, 18.0f, r.getHeight() * 0.38f);
        const float width = (float) text.length() * hL * 0.55f + hL * 0.5f;
        const juce::Rectangle<float> box (r.getRight() - width, r.getY() - hL * 0.5f, width, hL);

        g.fillRoundedRectangle (box, 3.0f);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (hL * 0.8f, juce::Font::bold));
        g.drawText (text, box, juce::Justification::centred, true);
    }
}

//==============================================================================
juce::PopupMenu PluginEditor::buildControlLearnMenu (int controller)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLook);
    menu.addItem (forgetItem, "MIDI Forget (CC " + juce::String (controller) + ")");
    return menu;
}

// Returns true just when a menu was opened, and the right-click hook passes that on to the
// control. An unbound parameter has nothing to forget and gets no menu.
bool PluginEditor::showControlLearnMenu (int parameterIndex)
{
    if (parameterIndex < 0)
        return false;

    const int cc = pluginProcessor.midiMap.getCcForParameter (parameterIndex);
    if (cc < 0)
        return false;

    // Set before the menu is built and shown, so that this menu uses it. A window 654 high gives
    // 32.7.
    popupMenuLook.menuFontHeight = (float) getHeight() * 0.05f;
    auto menu = buildControlLearnMenu (cc);
    learnMenuOpen = true;
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [editor = juce::Component::SafePointer<PluginEditor> (this), parameterIndex] (int id)
    {
        // The menu closes later, possibly after the editor is gone, and the safe pointer is null
        // then. The flag is cleared before the result is handled and also when the menu was
        // dismissed.
        if (editor == nullptr)
            return;
        editor->learnMenuOpen = false;
        editor->handleControlLearnMenuResult (parameterIndex, id);
    });
    return true;
}

void PluginEditor::handleControlLearnMenuResult (int parameterIndex, int itemId)
{
    // JUCE reports 0 for a dismissed menu, an ID no item may have, so a dismissal ends here.
    if (itemId != forgetItem)
        return;

    // Frees every controller of the parameter; the file follows with the
    // next save of the map.
    pluginProcessor.midiMap.removeParameter (parameterIndex);
    repaint();
}

//==============================================================================
bool PluginEditor::isMidiMapPanelShown() const
{
    return midiMapPanel != nullptr && midiMapPanel->isVisible();
}

// Centres the panel at 55 by 60 percent of the window, at least 420 x 300. A window of 1033 x 654
// gives 568 x 392 at (232, 131). The inner jmax keeps the upper limit from dropping below the
// lower one; a window 400 wide still gets 420, starting at x -10.
juce::Rectangle<int> PluginEditor::midiMapPanelBounds (int width, int height)
{
    const int w = juce::jlimit (420, juce::jmax (width - 40, 420), juce::roundToInt (width * 0.55));
    const int h = juce::jlimit (300, juce::jmax (height - 40, 300), juce::roundToInt (height * 0.6));
    return { (width - w) / 2, (height - h) / 2, w, h };
}

void PluginEditor::openMidiMapPanel()
{
    // Built on the first opening and then kept, so the callbacks are set once.
    if (midiMapPanel == nullptr)
    {
        // The window is a child of this one, so its callbacks never outlive it.
        midiMapPanel = std::make_unique<MidiMapManagePanel> (pluginProcessor.midiMap);
        midiMapPanel->onLoad = [this] { loadMidiMapDialog(); };
        midiMapPanel->onSave = [this] { saveMidiMapDialog(); };
        midiMapPanel->onClose = [this] { closeMidiMapPanel(); };
        addChildComponent (*midiMapPanel);
    }

    // Comes before the controls are hidden, while the window still shows them.
    takeBlurredSnapshot();
    settingsButton.setVisible (false);
    midiLearnButton.setVisible (false);
    pluginGui.setVisible (false);

    midiMapPanel->setBounds (midiMapPanelBounds (getWidth(), getHeight()));
    // Done at each opening, since bindings may have changed while the panel was hidden.
    midiMapPanel->rebuildRows();
    midiMapPanel->setVisible (true);
    midiMapPanel->toFront (true);
    repaint();
}

// The panel has to exist, so this follows openMidiMapPanel(). It hides the panel instead of
// deleting it, because the call comes from the panel's own onClose.
void PluginEditor::closeMidiMapPanel()
{
    midiMapPanel->setVisible (false);
    settingsButton.setVisible (true);
    midiLearnButton.setVisible (true);
    pluginGui.setVisible (true);
    repaint();
}

//==============================================================================
void PluginEditor::openMapFileDialog (const juce::String& title, const juce::File& initialLocation, int chooserFlags,
                                      void (PluginEditor::*onChosen) (const juce::File&))
{
    // Closes a dialog that is still open before the next one is made; the assignment alone would
    // drop the old one after the new one had opened.
    fileChooser.reset();
    fileChooser = vimbo::pickFile ({ title, initialLocation, juce::String ("*") + MidiMap::fileExtension, chooserFlags },
                                   [editor = juce::Component::SafePointer<PluginEditor> (this), onChosen] (const juce::File& chosen)
    {
        // A picker may keep the callback longer than the editor lives.
        if (auto* alive = editor.getComponent())
            (alive->*onChosen) (chosen);
    });
}

void PluginEditor::loadMidiMapDialog()
{
    using Browser = juce::FileBrowserComponent;
    openMapFileDialog ("Load MIDI Mappings", mapFolderForDialogs(), Browser::openMode | Browser::canSelectFiles,
                       &PluginEditor::loadMidiMapFrom);
}

void PluginEditor::loadMidiMapFrom (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // A file that does not load leaves the bindings in force.
    auto& map = pluginProcessor.midiMap;
    if (! map.loadFromFile (chosen))
    {
        vimbo::mapFiles::showLoadFailed();
        return;
    }

    map.saveCurrentIfDirty();
    // A load can finish before the map window was ever opened, and then there are no rows to
    // rebuild.
    if (midiMapPanel != nullptr)
        midiMapPanel->rebuildRows();
    repaint();
}

void PluginEditor::saveMidiMapDialog()
{
    using Browser = juce::FileBrowserComponent;
    openMapFileDialog ("Save MIDI Mappings", mapFolderForDialogs().getChildFile (juce::String ("My Mappings") + MidiMap::fileExtension),
                       Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting,
                       &PluginEditor::saveMidiMapTo);
}

void PluginEditor::saveMidiMapTo (const juce::File& chosen)
{
    if (chosen == juce::File())
        return;

    // The dialog asked about the name it showed; a file the extension leads
    // to is asked about here.
    const auto file = chosen.withFileExtension (MidiMap::fileExtension);
    // Choosing "lead.txt" writes to "lead" with the map extension. The dialog's overwrite warning
    // was about lead.txt, so an existing map of the resulting name needs its own question.
    if (file != chosen && file.exists())
        askBeforeReplacing (file);
    else
        writeMidiMap (file);
}

void PluginEditor::askBeforeReplacing (const juce::File& file)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Save MIDI Map",
                                        "\"" + file.getFileName() + "\" already exists. Do you want to replace it?",
                                        "Replace", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create (
                                            [editor = juce::Component::SafePointer<PluginEditor> (this), file] (int result)
    {
        // The box passes 1 for its first button, Replace, and 0 for Cancel.
        if (editor != nullptr && result == 1)
            editor->writeMidiMap (file);
    }));
}

void PluginEditor::writeMidiMap (const juce::File& file)
{
    if (! pluginProcessor.midiMap.saveToFile (file))
        vimbo::mapFiles::showSaveFailed();
}
