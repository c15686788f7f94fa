// The window's settings menu: its items, their actions and the guide files.

#include "PluginEditor.h"
#include "UrlLauncher.h"
#include "midimap/window/MapFileMessages.h"
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"

#include <filesystem>

const char* const PluginEditor::quickGuideUrl = "";

namespace
{
    // Suffixes of the guide file names, in the order of the guide list.
    constexpr const char* guideSuffixes[] { "EN_D.pdf", "DE_D.pdf", "JA_D.pdf", "EN.pdf", "DE.pdf", "JA.pdf" };

    // A language's sub-menu: its dark edition, then its print edition.
    juce::PopupMenu makeEditionMenu (int darkId, int printId)
    {
        juce::PopupMenu menu;
        menu.addItem (darkId, "Dark");
        menu.addItem (printId, "Print");
        return menu;
    }

    // Only a regular file (a link is followed) with the PDF extension is opened.
    bool isRegularPdf (const juce::File& file)
    {
        // The extension test ignores case, so "Guide.PDF" passes too.
        if (file == juce::File() || ! file.hasFileExtension ("pdf"))
            return false;
        std::error_code error;
        // With an error code the query returns false for a missing or unreadable path instead of
        // throwing.
        return std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
    }
}

// Fills the list dark editions first: 0 to 2 are EN, DE and JA dark, 3 to 5 the same languages for
// print. The menu handler computes its index from this order, and the list may not be longer than
// the six suffixes.
void PluginEditor::buildGuideFileList()
{
    // The guides lie in "User Guides" beside the preset folder.
    const auto& root = pluginProcessor.presetStore.root;
    // A root of "/a/Presets" gives "/a/User Guides". Without a root every entry becomes an empty
    // file, which isRegularPdf rejects, so a click on a guide ends in the warning.
    const auto folder = root == juce::File() ? juce::File() : root.getParentDirectory().getChildFile ("User Guides");
    const auto prefix = productFolderName + " User Guide-";

    for (size_t i = 0; i < userGuideFiles.size(); ++i)
        userGuideFiles[i] = folder == juce::File() ? juce::File() : folder.getChildFile (prefix + guideSuffixes[i]);
}

// Built anew at each opening, so the ticks and the greyed item reflect the values of that moment.
// The item ids chosen here come back to handleSettingsMenuResult.
juce::PopupMenu PluginEditor::buildSettingsMenu()
{
    juce::PopupMenu manuals;
    manuals.setLookAndFeel (&popupMenuLook);
    manuals.addItem (quickGuideItem, "Quick Guides");
    manuals.addSubMenu ("EN", makeEditionMenu (enDarkItem, enPrintItem));
    manuals.addSubMenu ("DE", makeEditionMenu (deDarkItem, dePrintItem));
    manuals.addSubMenu ("JA", makeEditionMenu (jaDarkItem, jaPrintItem));

    // The factor is rounded before the comparison, so 2.0 ticks "x2"; a value that rounds to
    // neither 2 nor 4 ticks nothing.
    const int factor = juce::roundToInt (osFactor.load());
    juce::PopupMenu quality;
    quality.setLookAndFeel (&popupMenuLook);
    quality.addItem (osTimesTwoItem, "x2", true, factor == 2);
    quality.addItem (osTimesFourItem, "x4", true, factor == 4);

    // Modes 0, 1 and 2 stand in the order of the three items, the same order in which the handler
    // turns an id back into a mode.
    const int mode = (int) forceOsMode.load();
    juce::PopupMenu force;
    force.setLookAndFeel (&popupMenuLook);
    force.addItem (forceOsPresetItem, "Preset", true, mode == 0);
    force.addItem (forceOsOnItem, "OS always ON", true, mode == 1);
    force.addItem (forceOsOffItem, "OS always OFF", true, mode == 2);

    juce::PopupMenu midi;
    midi.setLookAndFeel (&popupMenuLook);
    midi.addItem (loadMidiMapItem, "Load MIDI Mappings...");
    midi.addItem (saveMidiMapItem, "Save MIDI Mappings...");
    midi.addItem (manageMidiMapItem, "Manage MIDI Mappings...");
    midi.addSeparator();
    midi.addItem (setDefaultMidiMapItem, "Set Current MIDI Mappings As Default");
    // Greyed out while there is no default map file to delete.
    midi.addItem (clearDefaultMidiMapItem, "Clear Default MIDI Mappings", MidiMap::getDefaultMapFile().existsAsFile());

    juce::PopupMenu menu;
    menu.setLookAndFeel (&popupMenuLook);
    menu.addItem (aboutItem, "About");
    menu.addSubMenu ("Manuals", manuals);
    menu.addItem (setDefaultSizeItem, "Set Default Size");
    menu.addItem (openPresetFolderItem, "Open Preset Folder");
    menu.addSubMenu ("OS Quality", quality);
    menu.addSubMenu ("Force OS", force);
    menu.addSubMenu ("MIDI", midi);
    return menu;
}

void PluginEditor::showSettingsMenu()
{
    // The menu's text scales with the window.
    popupMenuLook.menuFontHeight = (float) getHeight() * 0.05f;
    auto menu = buildSettingsMenu();
    // Raised before the menu shows, because the call below returns at once; the callback lowers it
    // again, also when the menu is dismissed without a choice.
    settingsMenuOpen = true;
    // The window can be deleted while its menu is still open, so the callback holds a safe pointer
    // and does nothing once the window is gone.
    menu.showMenuAsync (juce::PopupMenu::Options(), [editor = juce::Component::SafePointer<PluginEditor> (this)] (int id)
    {
        if (editor == nullptr)
            return;
        editor->settingsMenuOpen = false;
        editor->handleSettingsMenuResult (id);
    });
}

// Carries out the chosen item. The print, dark and Force OS cases do arithmetic on ids, so each of
// those groups must keep consecutive ids in the order EN, DE, JA or Preset, ON, OFF.
void PluginEditor::handleSettingsMenuResult (int itemId)
{
    switch (itemId)
    {
        case aboutItem:
            // The About text contains the wrapper name, so the name is brought up to date before
            // the overlay shows.
            pluginProcessor.updateWrapperTypeName();
            showAboutOverlay();
            break;

        case enPrintItem: case dePrintItem: case jaPrintItem:
            // Print editions start at index 3: dePrintItem gives 3 + 1 = 4, the "DE.pdf" entry.
            openGuideFile (userGuideFiles[(size_t) (3 + itemId - enPrintItem)]);
            break;

        case enDarkItem: case deDarkItem: case jaDarkItem:
            // Dark editions start at index 0: jaDarkItem gives 2, the "JA_D.pdf" entry.
            openGuideFile (userGuideFiles[(size_t) (itemId - enDarkItem)]);
            break;

        case quickGuideItem:
            // The item opens nothing while the address is empty.
            if (const juce::URL url (quickGuideUrl); url.toString (false).isNotEmpty())
                vimbo::launchUrl (url);
            break;

        case setDefaultSizeItem:
            setDefaultSize();
            break;

        case openPresetFolderItem:
            openPresetFolder();
            break;

        case osTimesTwoItem:
        case osTimesFourItem:
            saveOsFactorSetting (itemId == osTimesTwoItem ? 2.0 : 4.0);
            break;

        case forceOsPresetItem: case forceOsOnItem: case forceOsOffItem:
            // The distance from the first item is the mode: "OS always OFF" gives 2, which
            // buildSettingsMenu ticks again at the next opening.
            saveForceOsModeSetting (itemId - forceOsPresetItem);
            pluginGui.updateOsButtonVisibility();
            break;

        case loadMidiMapItem:
            loadMidiMapDialog();
            break;

        case saveMidiMapItem:
            saveMidiMapDialog();
            break;

        case manageMidiMapItem:
            openMidiMapPanel();
            break;

        case setDefaultMidiMapItem:
            vimbo::mapFiles::saveAsDefault (pluginProcessor.midiMap);
            break;

        case clearDefaultMidiMapItem:
            pluginProcessor.midiMap.deleteDefaultMap();
            break;

        // A dismissed menu reports 0 and ends here.
        default:
            break;
    }
}

// Records two sizes: the window's own through the processor's default size, and the inner GUI's as
// width and height properties of the state.
void PluginEditor::setDefaultSize()
{
    pluginProcessor.saveDefaultSize ((float) getWidth(), (float) getHeight());
    pluginProcessor.setExtraProperty (pluginGui.getWidth(), tk_vmb_width, extraStateType);
    pluginProcessor.setExtraProperty (pluginGui.getHeight(), tk_vmb_height, extraStateType);
}

void PluginEditor::openPresetFolder()
{
    const auto& root = pluginProcessor.presetStore.root;
    // A root that is unset or no longer a folder is ignored silently, unlike a missing guide.
    if (root != juce::File() && root.isDirectory())
        vimbo::launchUrl (juce::URL (root));
}

// The file is checked at the click rather than when the list is built, so a guide copied into the
// folder later opens without rebuilding the list.
void PluginEditor::openGuideFile (const juce::File& file)
{
    if (isRegularPdf (file))
        vimbo::launchUrl (juce::URL (file));
    else
        showFileMissingWarning();
}

void PluginEditor::showFileMissingWarning()
{
    // The pointer owns the label until release() hands it to the launch options; from there the
    // dialog owns it and deletes it with itself.
    auto label = std::make_unique<juce::Label>();
    label->setText ("File does not exist!", juce::dontSendNotification);
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    label->setSize (300, 200);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "WARNING";
    options.dialogBackgroundColour = juce::Colour (0xff555555);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.componentToCentreAround = nullptr;
    options.content.setOwned (label.release());
    // Returns at once; the dialog lives on by itself and is deleted when dismissed.
    options.launchAsync();
}
