#pragma once

// The plug-in window: a thin frame around the main panel. It sizes itself
// from the state and the display, keeps the design's aspect ratio, draws the
// background and page images behind the panel, and owns the two header
// buttons, the settings menu, the About window, MIDI learn over the main
// panel's controls and the MIDI-map window. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

#include "DisplayAreas.h"
#include "PluginGUI.h"
#include "VersionWindowGui.h"
#include "controls/MToggleButton.h"
#include "controls/looks/ButtonLAF.h"
#include "controls/looks/PopupMenuLookAndFeel.h"
#include "midimap/MidiMap.h"
#include "midimap/window/MidiMapManagePanel.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class PluginProcessor;

class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::MultiTimer,
                     public juce::Button::Listener
{
public:
    static constexpr int designWidth = 1033;
    static constexpr int designHeight = 654;

    enum TimerIds { aboutTimer = 0, aboutTimerSlow = 2, learnTimer = 11 };
    static constexpr int aboutTimerMs = 30;
    static constexpr int aboutTimerSlowMs = 50;
    static constexpr int learnTimerMs = 100;

    // The settings menu's item ids.
    enum MenuIds
    {
        aboutItem = 1,
        enPrintItem = 3, dePrintItem = 4, jaPrintItem = 5,
        enDarkItem = 6, deDarkItem = 7, jaDarkItem = 8,
        quickGuideItem = 9,
        setDefaultSizeItem = 10,
        openPresetFolderItem = 11,
        osTimesTwoItem = 12, osTimesFourItem = 13,
        forceOsPresetItem = 14, forceOsOnItem = 15, forceOsOffItem = 16,
        loadMidiMapItem = 17, saveMidiMapItem = 18, manageMidiMapItem = 19,
        setDefaultMidiMapItem = 21, clearDefaultMidiMapItem = 22
    };

    // The online quick guide; empty until there is a site, so its item opens nothing.
    static const char* const quickGuideUrl;

    explicit PluginEditor (PluginProcessor& processor);
    ~PluginEditor() override;

    //==========================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void mouseDown (const juce::MouseEvent& e) override;

    int getControlParameterIndex (juce::Component& component) override;

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button* button) override;

    //==========================================================================
    // The settings menu, built anew with the current ticks each time it opens.
    juce::PopupMenu buildSettingsMenu();
    void handleSettingsMenuResult (int itemId);

    // Takes the blurred backdrop and asks for the About window; the next
    // timer tick shows it.
    void showAboutOverlay();

    //==========================================================================
    // MIDI learn. A control of the main panel whose name is a parameter ID is
    // listed; knobs and switches also get the learn hooks.
    using LearnControl = std::pair<juce::Component::SafePointer<juce::Component>, int>;
    void wireMidiLearn (juce::Component& root);
    const std::vector<LearnControl>& getLearnControls() const noexcept { return learnControls; }

    // Frames and "CC" labels over the listed controls that show.
    void drawLearnLabels (juce::Graphics& g);
    // Whether paintOverChildren draws them now.
    bool areLearnLabelsShown() const;

    // The "MIDI Forget" menu of a bound control; true when it was shown.
    bool showControlLearnMenu (int parameterIndex);
    juce::PopupMenu buildControlLearnMenu (int controller);
    void handleControlLearnMenuResult (int parameterIndex, int itemId);
    static constexpr int forgetItem = 1;

    // The MIDI-map window over the blurred backdrop, made on first use.
    void openMidiMapPanel();
    MidiMapManagePanel* getMidiMapPanel() noexcept { return midiMapPanel.get(); }
    // Its size and place in a window of this size.
    static juce::Rectangle<int> midiMapPanelBounds (int width, int height);

    // The map file dialogs (through the file picker).
    void loadMidiMapDialog();
    void saveMidiMapDialog();
    // What a picked file does; an empty file is a cancelled dialog.
    void loadMidiMapFrom (const juce::File& chosen);
    void saveMidiMapTo (const juce::File& chosen);

    //==========================================================================
    PluginGUI& getPluginGui() noexcept { return pluginGui; }
    VersionWindowGui& getAboutWindow() noexcept { return aboutWindow; }
    MToggleButton& getSettingsButton() noexcept { return settingsButton; }
    MToggleButton& getMidiLearnButton() noexcept { return midiLearnButton; }
    const juce::Image& getBackdropImage() const noexcept { return backdropImage; }
    PopupMenuLookAndFeel& getPopupMenuLook() noexcept { return popupMenuLook; }

    // The local guides: dark editions EN, DE, JA, then print editions EN, DE, JA.
    const std::array<juce::File, 6>& getUserGuideFiles() const noexcept { return userGuideFiles; }

    // The veil drawn over the backdrop while the About window is up.
    static constexpr juce::uint32 backdropVeilArgb = 0xff232323;
    static constexpr float backdropVeilOpacity = 0.2f;

private:
    // Size policy.
    void applyInitialSize();
    void updateResizeLimits();
    void storeSize();
    juce::Rectangle<int> screenAreaForDisplayLookup() const;

    // Layout and header buttons (design values in the main panel's 2066 x 1308 space).
    void placeHeaderButton (int x, int y, int w, int h, juce::Button& button, LAFs::ButtonLAF& look,
                            float a, float b, float c, float d);
    void setHeaderButtonLook (juce::Button& button, LAFs::ButtonLAF& look);

    // Drawing.
    void paintPageImages (juce::Graphics& g);
    bool isBackdropShown() const;
    bool isMidiMapPanelShown() const;

    // State in the processor.
    void storePluginVersion();
    void loadDefaultPresetIfAax();
    void refreshAfterPresetShown();

    // The About window's open and close cycle.
    void takeBlurredSnapshot();
    void setMainVisible (bool mainVisible);
    void syncAboutVisibility();

    // Settings menu actions and the guide files.
    void showSettingsMenu();
    void buildGuideFileList();
    void openGuideFile (const juce::File& file);
    void showFileMissingWarning();
    void setDefaultSize();
    void openPresetFolder();

    // MIDI learn and the map window.
    void installLearnHooks (LearnHooks& control, int parameterIndex);
    // Whether the bindings or the armed control differ from the last look;
    // a whole repaint of the window costs milliseconds, so timer 11 repaints
    // only then.
    bool learnStateChanged();
    void closeMidiMapPanel();
    void openMapFileDialog (const juce::String& title, const juce::File& initialLocation, int chooserFlags,
                            void (PluginEditor::*onChosen) (const juce::File&));
    void writeMidiMap (const juce::File& file);
    void askBeforeReplacing (const juce::File& file);

    //==========================================================================
    PopupMenuLookAndFeel popupMenuLook;
    std::optional<vimbo::DisplayArea> lastDisplay;
    bool initialSizeApplied = false;
    PluginGUI pluginGui;
    juce::Image backdropImage;
    juce::Colour backdropVeilColour { backdropVeilArgb };
    VersionWindowGui aboutWindow;
    std::array<juce::File, 6> userGuideFiles;
    LAFs::ButtonLAF settingsButtonLook { 32, true };
    MToggleButton settingsButton;
    LAFs::ButtonLAF midiLearnButtonLook { 38, false };
    MToggleButton midiLearnButton;
    std::vector<LearnControl> learnControls;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<MidiMapManagePanel> midiMapPanel;
    std::array<int32_t, MidiMap::numControllers + 1> lastLearnState;
    bool settingsMenuOpen = false;
    bool learnMenuOpen = false;
    PluginProcessor& pluginProcessor;   // the base class keeps it as a juce::AudioProcessor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
