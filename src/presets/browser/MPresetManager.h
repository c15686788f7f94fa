#pragma once

// The preset bar and the preset browser in one component. The top bar (the
// previous and next arrows around the name of the current preset) always
// shows; the browser (folder tree, preset list, a row of buttons and the
// inline panels) opens over the rest on demand. The component itself takes
// no clicks, so the panels behind it stay playable while the browser is
// closed. Message thread.

#include "FavoritesTreeItem.h"
#include "LookAndFeel_MTree.h"
#include "MListBox.h"
#include "MListBoxModel.h"
#include "MTreeView.h"
#include "MTreeViewItem.h"
#include "SaveAsInlinePanel.h"
#include "SuperRootItem.h"
#include "TreeEditorLAF.h"
#include "WarningInlinePanel.h"

#include "controls/looks/ButtonLAF.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

class MPresetManager : public juce::Component,
                       public juce::DragAndDropContainer,
                       public juce::Button::Listener,
                       public juce::Slider::Listener,
                       public juce::KeyListener,
                       public juce::MultiTimer
{
    PluginProcessor& processor;
    LookAndFeel_MTree treeLookAndFeel;

public:
    using WarningInlinePanel = ::WarningInlinePanel;
    using SaveAsInlinePanel = ::SaveAsInlinePanel;

    explicit MPresetManager (PluginProcessor&);
    ~MPresetManager() override;

    //==========================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override {}
    bool keyPressed (const juce::KeyPress&, juce::Component*) override { return false; }
    void timerCallback (int timerID) override;

    //==========================================================================
    void setBrowserVisible (bool show);
    bool isBrowserVisible() const;

    // Shows the state's recorded preset in the name bar. A name that leads
    // outside the presets shows its last part only and names no file.
    void refreshPresetNameFromState();

    // Clears the unsaved-changes mark; changes count again a second later.
    void clearRedDotState();

    // The AAX step of opening the editor: a state without "EXTRA" entries
    // gets the Default preset.
    static bool hasExtraState (juce::AudioProcessorValueTreeState&);
    void loadDefaultPresetIfAax();

    // Loads a preset file into the processor and makes it current. A file
    // that holds no preset is refused with a message, and nothing changes.
    bool loadPresetFile (const juce::File&);
    // Makes a file the current preset: records its name, clears the mark.
    void showPresetFile (const juce::File&);

    // Set when a preset was shown: the window's next paint clears the mark
    // again; the main panel refreshes what hangs on the loaded state.
    bool clearMarkOnNextPaint = false;
    bool presetShownFlag = true;
    juce::File currentPresetFile;

    //==========================================================================
    // The file operations of the bottom row. Each question and name panel
    // acts on what was selected when it opened, never on a later selection.
    void saveClicked();
    void saveAsClicked();
    // Ctrl+S and the overwrite question's confirm: writes at once only over
    // the current preset, and asks before it writes over any other.
    void confirmSave();
    void savePresetAs (const juce::String& typedName);
    void savePresetToFile (const juce::String& typedName);
    bool writePresetTo (const juce::File& target);
    juce::String currentPresetLeafName() const;
    void newFolderClicked();
    void renameClicked();
    void beginRename();
    void showRenamePanel (const juce::String& text);
    void renameSelected (const juce::String& typedName);
    void deleteClicked();
    void deleteConfirmed();

    // The bytes a save writes: the processor's state. Tests replace it.
    std::function<juce::MemoryBlock()> presetData;

    //==========================================================================
    // The parts, for the main panel and for tests.
    const juce::File presetsRoot;
    const juce::File favouritesFolder;
    MTreeView tree;
    MListBoxModel listModel;
    MListBox list { "File List" };
    MTreeViewItem* presetsItem = nullptr;
    FavoritesTreeItem* favouritesItem = nullptr;
    SuperRootItem* superRootItem = nullptr;

    LAFs::ButtonLAF newFolderLook { 22, false }, deleteLook { 22, false }, renameLook { 22, false },
        closeLook { 22, false };
    juce::ToggleButton newFolderButton, deleteButton, renameButton, closeButton;
    LAFs::ButtonLAF prevLook { 15, false };
    juce::ToggleButton prevButton;
    LAFs::ButtonLAF nextLook { 16, false };
    juce::ToggleButton nextButton;
    LAFs::ButtonLAF nameLook { 22, false };
    juce::ToggleButton nameButton;
    LAFs::ButtonLAF saveLook { 22, false };
    juce::ToggleButton saveButton;
    WarningInlinePanel overwritePanel, deletePanel, renameWarningPanel;
    LAFs::ButtonLAF saveAsLook { 22, false };
    juce::ToggleButton saveAsButton;
    TreeEditorLAF editorLookAndFeel;
    SaveAsInlinePanel saveAsPanel, renamePanel;

    std::function<void()> pendingOverwrite;
    std::function<void (juce::String)> pendingSaveAs;

    // Keys of the list and the tree; each returns whether it used the key.
    bool listKeyPressed (const juce::KeyPress&);
    bool treeKeyPressed (const juce::KeyPress&);

    // The folder-selected callback of every folder row.
    void showFolderInList (const juce::File& folder);
    void rebuildTree (const juce::File& folder);
    void revealFile (const juce::File&);
    void updateDeleteButtonEnabled();
    void nameButtonClicked();

    // A folder or preset moved or renamed: favourites and the current
    // preset follow it (the mark stays as it is).
    void followMovedFile (const juce::File& from, const juce::File& to);

    // The name bar's rectangle; the unsaved-changes dot sits at its corner.
    juce::Rectangle<int> getNameBarBounds() const { return nameButton.getBounds(); }

    static constexpr float designWidth = 1033.0f;
    static constexpr float designHeight = 654.0f;

private:
    // What a question or a name panel will act on.
    struct Target
    {
        juce::File file;
        bool isFolder = false;
    };

    juce::File selectedFile();
    bool isWritableFolder (const juce::File&) const;
    bool isOperablePreset (const juce::File&) const;
    void askOverwrite (const juce::File& target, const juce::String& name);
    // The typed name made usable for the save-as folder, or empty after a
    // box that says why not.
    juce::String checkedSaveName (const juce::String& typedName);
    // Records the target as the current preset, clears the mark and writes
    // the state; a failed write puts name, file, name bar and mark back.
    bool writeStateTo (const juce::File& target);
    // The rename itself, with its boxes; the new file, or none.
    juce::File renameEntry (const juce::File& item, const juce::String& typedName, bool isFolder);
    void renameFolder (const juce::File& folder, const juce::String& typedName);
    void renamePreset (const juce::File& preset, const juce::String& typedName);
    void showDeleteQuestion (const juce::String& text, bool messageOnly);
    void deleted (const Target&);

    Target renameTarget, deleteTarget;
    juce::File saveAsFolder;
    bool deletePermanently = false;

    void setupButton (juce::ToggleButton&, LAFs::ButtonLAF&);
    void setTopBarBounds (float x, float w, juce::ToggleButton&, LAFs::ButtonLAF&);
    void buildTree();
    void hideInlinePanels();
    bool readPresetIntoState (const juce::File&);
    void loadAdjacentPreset (int step);
    void loadRow (int row);
    void selectFolderInTree (const juce::File& folder);
    MTreeViewItem* findTreeItemForFile (MTreeViewItem* item, const juce::File& file);
    void selectListRow (const juce::File& file);
    void sizeTreeItem (MTreeViewItem& item, int depth);
    void forEachTreeItem (MTreeViewItem* item, int depth, const std::function<void (MTreeViewItem&, int)>& fn);
    int topBarHeight() const;

    float backdropAlpha = 0.0f;
    MTreeViewItem::FolderCallback folderSelected;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MPresetManager)
};
