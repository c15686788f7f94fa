/*
 * Builds the top bar and browser, and turns clicks and keys into preset loads. A folder chosen in
 * the tree goes through showFolderInList to the list model; a preset chosen in the list goes
 * through readPresetIntoState to the processor, and then showPresetFile records it as current.
 * currentPresetFile is where the arrow buttons start from, and the recorded name in the
 * processor's extra state is where the name bar gets its text. The unsaved-changes dot is shared
 * with the processor: clearing it pauses the processor's timer, and a one-shot timer here starts
 * it again. Layout depends on the tree's items, so code that rebuilds the tree must call resized()
 * afterwards.
 */
#include "MPresetManager.h"

#include "controls/UserMessages.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"
#include "processor/state/StateBlock.h"

namespace
{
    // The shown name of a recorded preset name: its last part up to its last dot.
    juce::String leafDisplayName (const juce::String& name)
    {
        // Both separators are cut, so a name recorded with either kind works; a name without one
        // passes through whole. "Bass/Deep.v2.xyz" becomes "Deep.v2". The test is dot > 0 and not
        // >= 0, so a name that starts with its only dot keeps its text instead of becoming empty.
        const auto leaf = name.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        const int dot = leaf.lastIndexOfChar ('.');
        return dot > 0 ? leaf.substring (0, dot) : leaf;
    }

    const auto scrollThumbColour = juce::Colours::whitesmoke.withAlpha (0.65f);

    void colourScrollBars (juce::Viewport& viewport)
    {
        viewport.setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
        viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
        viewport.getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
    }
}

// favouritesFolder is computed from presetsRoot, and members initialise in declaration order, so
// the header must keep presetsRoot declared first. An empty root gives an empty favourites folder,
// not a relative "FAV".
MPresetManager::MPresetManager (PluginProcessor& p)
    : processor (p),
      presetsRoot (p.presetStore.root),
      favouritesFolder (presetsRoot == juce::File() ? juce::File() : presetsRoot.getChildFile ("FAV"))
{
    if (presetsRoot != juce::File() && ! presetsRoot.isDirectory())
        presetsRoot.createDirectory();

    // Tree.
    tree.setPresetRoot (presetsRoot);
    tree.setRootItemVisible (true);
    tree.setDefaultOpenness (true);
    tree.setLookAndFeel (&treeLookAndFeel);
    // Set before buildTree, which hands this callback to the tree items it creates.
    folderSelected = [this] (const juce::File& folder) { showFolderInList (folder); };
    buildTree();
    addAndMakeVisible (tree);

    // List.
    listModel.setPresetRoot (presetsRoot);
    listModel.setFolder (presetsRoot);
    list.updateContent();
    listModel.onPresetClicked = [this] (const juce::File& file)
    {
        loadPresetFile (file);
        updateDeleteButtonEnabled();
    };
    // The browser closes only after a successful load, so after a refused file the user is still
    // in the list and can pick another.
    listModel.onPresetDoubleClicked = [this] (const juce::File& file)
    {
        if (loadPresetFile (file))
            setBrowserVisible (false);
    };
    listModel.onFavouritesChanged = [this] (const juce::File&)
    {
        // An unstarred favourite leaves the favourites view at once.
        if (! listModel.isFavouritesMode())
            return;
        // Entering the mode again rebuilds the rows. The selection is dropped because row numbers
        // shift: the selected number could now stand for another preset, which Delete would then
        // act on.
        listModel.setFavouritesMode (true);
        list.deselectAllRows();
        updateDeleteButtonEnabled();
    };
    // A star click selects a row too: Delete follows every selection.
    listModel.onSelectionChanged = [this] { updateDeleteButtonEnabled(); };
    listModel.list = &list;
    // The settings options must be in place before loadFavourites, since they name the file it
    // reads.
    listModel.setSettingsOptions (makePresetSettingsOptions());
    listModel.loadFavourites();
    list.setModel (&listModel);
    addAndMakeVisible (list);

    // Colours.
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
    // The drop markers show clearly over the dark rows.
    tree.setColour (juce::TreeView::dragAndDropIndicatorColourId, juce::Colours::white.withAlpha (0.85f));
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
    colourScrollBars (*tree.getViewport());
    // Rows are as wide as the tree's half; names that do not fit end in an
    // ellipsis instead of scrolling the tree sideways.
    tree.getViewport()->setScrollBarsShown (true, false);
    colourScrollBars (*list.getViewport());

    list.onKey = [this] (const juce::KeyPress& key) { return listKeyPressed (key); };
    tree.onKey = [this] (const juce::KeyPress& key) { return treeKeyPressed (key); };
    tree.onFileMoved = [this] (const juce::File& from, const juce::File& to) { followMovedFile (from, to); };

    // The bottom row and the panels.
    setupButton (saveButton, saveLook);
    saveButton.setButtonText ("Save");
    saveButton.onClick = [this] { saveClicked(); };

    overwritePanel.onConfirm = [this] { confirmSave(); };
    // Cancel also drops the waiting overwrite, so it does not outlive the question it belonged to.
    overwritePanel.onCancel = [this]
    {
        overwritePanel.setVisible (false);
        pendingOverwrite = nullptr;
        resized();
    };
    addChildComponent (overwritePanel);

    newFolderButton.setButtonText ("New Folder");
    newFolderButton.onClick = [this] { newFolderClicked(); };
    setupButton (newFolderButton, newFolderLook);

    deleteButton.setButtonText ("Delete");
    deleteButton.onClick = [this] { deleteClicked(); };
    setupButton (deleteButton, deleteLook);

    // Hidden first: a delete that fails may ask again.
    deletePanel.onConfirm = [this]
    {
        deletePanel.setVisible (false);
        deleteConfirmed();
    };
    // The target and the permanent flag are reset together, so neither carries over from a
    // cancelled question to the next one.
    deletePanel.onCancel = [this]
    {
        deletePanel.setVisible (false);
        deleteTarget = {};
        deletePermanently = false;
        resized();
    };
    addChildComponent (deletePanel);

    setWantsKeyboardFocus (true);
    list.setRowSelectedOnMouseDown (true);
    list.setMouseMoveSelectsRows (false);
    list.setMultipleSelectionEnabled (false);

    renameButton.setButtonText ("Rename");
    renameButton.onClick = [this] { renameClicked(); };
    // This panel only tells the user something, so both of its buttons do the same and close the
    // rename panel along with it.
    renameWarningPanel.onConfirm = renameWarningPanel.onCancel = [this]
    {
        renamePanel.setVisible (false);
        renameWarningPanel.setVisible (false);
    };
    addChildComponent (renameWarningPanel);
    setupButton (renameButton, renameLook);

    closeButton.setButtonText ("Close");
    closeButton.onClick = [this] { setBrowserVisible (false); };
    setupButton (closeButton, closeLook);

    renamePanel.onSave = [this] (juce::String name)
    {
        renameSelected (name);
        renamePanel.setVisible (false);
    };
    renamePanel.onCancel = [this]
    {
        renamePanel.setVisible (false);
        renameTarget = {};
        resized();
    };
    renamePanel.nameEditor.setLookAndFeel (&editorLookAndFeel);
    addChildComponent (renamePanel);

    saveAsButton.setButtonText ("Save as");
    saveAsButton.onClick = [this] { saveAsClicked(); };
    setupButton (saveAsButton, saveAsLook);

    saveAsPanel.onSave = [this] (juce::String name)
    {
        if (pendingSaveAs)
        {
            // The callback is moved to a local and the member cleared before the call, so the
            // callback may set a new pendingSaveAs without it being wiped afterwards. The explicit
            // nullptr is needed because a moved-from std::function has an unspecified value.
            const auto saveAs = std::move (pendingSaveAs);
            pendingSaveAs = nullptr;
            saveAs (name);
        }
        else
        {
            savePresetToFile (name);
        }
    };
    saveAsPanel.onCancel = [this]
    {
        saveAsPanel.setVisible (false);
        pendingSaveAs = nullptr;
        repaint();
    };
    saveAsPanel.nameEditor.setLookAndFeel (&editorLookAndFeel);
    addChildComponent (saveAsPanel);

    addKeyListener (this);

    // Top bar.
    setupButton (nameButton, nameLook);
    nameButton.onClick = [this] { nameButtonClicked(); };
    setupButton (prevButton, prevLook);
    setupButton (nextButton, nextLook);
    prevLook.pressedLook = true;
    nextLook.pressedLook = true;

    setOpaque (false);
    setInterceptsMouseClicks (false, true);

    // Timer 0 keeps running and repaints the dot, so a change of processor.presetModified shows
    // within about half a second. Timer 1 fires once and then starts the processor's own timer.
    startTimer (0, 500);
    startTimer (1, 1000);

    // Comes after the children are added, because addAndMakeVisible has just shown them all.
    setBrowserVisible (false);

    presetData = [this]
    {
        juce::MemoryBlock data;
        processor.getStateInformation (data);
        return data;
    };

    // Restores the dot from the state. The value is read as text and then as a number, so empty
    // text counts as 0 and leaves the mark off; clearRedDotState writes the 0.
    processor.presetModified = processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType)
                                   .toString().getIntValue() != 0;
    refreshPresetNameFromState();
    updateDeleteButtonEnabled();
}

MPresetManager::~MPresetManager()
{
    stopTimer (0);
    stopTimer (1);
    removeKeyListener (this);

    // The list lets go of the model before the model's callbacks are cleared, so it asks for no
    // more rows during the teardown.
    list.setModel (nullptr);
    list.updateContent();
    listModel.onPresetClicked = nullptr;
    listModel.onPresetDoubleClicked = nullptr;
    listModel.onFavouritesChanged = nullptr;
    listModel.onSelectionChanged = nullptr;
    listModel.list = nullptr;

    tree.onFileMoved = nullptr;
    tree.setLookAndFeel (nullptr);
    // A juce::TreeView does not own its root item, so the items made with new in buildTree must be
    // deleted here while the tree still exists.
    tree.deleteRootItem();

    // The look-and-feel objects are members too; each component lets go of its own before the
    // members are destroyed.
    saveAsPanel.nameEditor.setLookAndFeel (nullptr);
    renamePanel.nameEditor.setLookAndFeel (nullptr);
    for (auto* b : { &newFolderButton, &deleteButton, &renameButton, &closeButton, &prevButton, &nextButton,
                     &nameButton, &saveButton, &saveAsButton })
        b->setLookAndFeel (nullptr);
}

//==============================================================================
void MPresetManager::setupButton (juce::ToggleButton& button, LAFs::ButtonLAF& look)
{
    button.setToggleable (true);
    button.setLookAndFeel (&look);
    addAndMakeVisible (button);
    button.addListener (this);
}

// The three item pointers are borrowed: addSubItem gives both folder items to the super root, and
// tree.deleteRootItem() frees the whole set. They dangle after that call until they are reset.
void MPresetManager::buildTree()
{
    superRootItem = new SuperRootItem();
    favouritesItem = new FavoritesTreeItem (favouritesFolder, folderSelected);
    presetsItem = new MTreeViewItem (presetsRoot, folderSelected);
    superRootItem->addSubItem (favouritesItem, 0);
    superRootItem->addSubItem (presetsItem, 1);

    tree.setRootItem (superRootItem);
    tree.setRootItemVisible (false);

    superRootItem->itemOpennessChanged (true);
    superRootItem->setSelected (true, true);
    presetsItem->itemOpennessChanged (true);
}

void MPresetManager::rebuildTree (const juce::File& folder)
{
    // Deleting the root frees all items, so the three pointers are cleared at once.
    // forEachTreeItem and findTreeItemForFile both accept null, which keeps a layout or search
    // before the rebuild harmless.
    tree.deleteRootItem();
    superRootItem = nullptr;
    favouritesItem = nullptr;
    presetsItem = nullptr;

    folderSelected = [this] (const juce::File& f) { showFolderInList (f); };
    buildTree();

    // With an empty folder the new tree keeps the selection that buildTree made on the super root.
    if (folder != juce::File())
        selectFolderInTree (folder);
}

//==============================================================================
int MPresetManager::topBarHeight() const
{
    // Scales the bar with the window: 50 pixels at the design height of 654, 25 at 327.
    return (int) (50.0f * (float) getHeight() / designHeight);
}

// x and w are in design units, where the full width is 1033. In a component 2066 wide, x = 225 and
// w = 590 become 450 and 1180 pixels. The height always comes from topBarHeight, so the width and
// height scale independently.
void MPresetManager::setTopBarBounds (float x, float w, juce::ToggleButton& button, LAFs::ButtonLAF& look)
{
    const float W = (float) getWidth();
    const int bx = (int) (x * W / designWidth);
    const int bw = (int) (w * W / designWidth);
    const int bh = topBarHeight();
    button.setBounds (bx, 0, bw, bh);
    look.setImageBounds ((float) bw, (float) bh, (float) bw, (float) bh, (float) bw / 2.0f, (float) bh / 2.0f);
}

// Visits a parent before its children and passes each one's depth, with 0 for the item it is
// called on. A sub item of another type casts to null, and its whole branch is skipped.
void MPresetManager::forEachTreeItem (MTreeViewItem* item, int depth,
                                      const std::function<void (MTreeViewItem&, int)>& fn)
{
    if (item == nullptr)
        return;

    fn (*item, depth);
    for (int i = 0; i < item->getNumSubItems(); ++i)
        forEachTreeItem (dynamic_cast<MTreeViewItem*> (item->getSubItem (i)), depth + 1, fn);
}

void MPresetManager::sizeTreeItem (MTreeViewItem& item, int depth)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const int indent = tree.getIndentSize() >= 0 ? tree.getIndentSize() : MTreeView::unsetIndent;
    // Deeper rows get a larger width by one indent a level. At 1033 by 654 the indent is 30, so an
    // item at depth 2 is 309.9 + 60, cut to 369 pixels wide, and 52 high.
    item.setItemSize ((int) (0.3f * W + (float) (indent * depth)), (int) (0.08f * H));
}

void MPresetManager::resized()
{
    const int W = getWidth(), H = getHeight();
    const float w = (float) W, h = (float) H;

    setTopBarBounds (225.0f, 590.0f, nameButton, nameLook);
    setTopBarBounds (166.0f, 62.0f, prevButton, prevLook);
    setTopBarBounds (812.0f, 62.0f, nextButton, nextLook);
    // Read after the name button is placed, since this height also sets the bottom row. Tree and
    // list take what lies between: at a height of 654 that is 654 - 2 * 50 = 554.
    const int b = nameButton.getHeight();

    const juce::Rectangle<int> panelArea ((int) (0.1f * w), (int) (0.3f * h), (int) (0.8f * w), (int) (0.4f * h));
    for (auto* panel : std::initializer_list<juce::Component*> { &saveAsPanel, &renamePanel, &overwritePanel,
                                                                 &deletePanel, &renameWarningPanel })
        panel->setBounds (panelArea);

    tree.setBounds (0, b, (int) (0.5f * w), H - 2 * b);
    list.setBounds ((int) (0.5f * w), b, (int) (0.5f * w), H - 2 * b);

    const int indent = (int) (0.03f * w);
    if (tree.getIndentSize() != indent)
        tree.setIndentSize (indent);

    // This class sizes tree items only here, and after the indent is set, because sizeTreeItem
    // reads it. Newly built items stay unsized until the next resized().
    forEachTreeItem (superRootItem, 0, [this] (MTreeViewItem& item, int depth) { sizeTreeItem (item, depth); });

    // The constructor reaches this code while the height is still 0; the lower limit keeps the row
    // height at 1 then.
    list.setRowHeight (juce::jmax (1, (int) (0.08f * h)));
    list.updateContent();

    juce::ToggleButton* row[] { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton };
    LAFs::ButtonLAF* looks[] { &newFolderLook, &saveLook, &saveAsLook, &renameLook, &deleteLook, &closeLook };
    for (int i = 0; i < 6; ++i)
    {
        // Each left edge is computed from the full width, so rounding does not add up. A width of
        // 1037 gives buttons 172 wide at 0, 172, 345, 518, 691 and 864, with gaps of one pixel at
        // most instead of five spare pixels at the right.
        row[i]->setBounds ((int) ((double) W / 6.0 * i), H - b, W / 6, b);
        const float bw = (float) row[i]->getWidth(), bh = (float) row[i]->getHeight();
        looks[i]->setImageBounds (bw, bh, bw, bh, bw / 2.0f, bh / 2.0f);
    }
}

void MPresetManager::paint (juce::Graphics& g)
{
    // A closed browser has an alpha of 0, so the same fill then draws nothing visible.
    g.setColour (juce::Colours::black.withAlpha (backdropAlpha));
    g.fillRect (0, (int) (0.1f * (float) getHeight()), getWidth(), getHeight());
}

void MPresetManager::paintOverChildren (juce::Graphics& g)
{
    if (isBrowserVisible())
    {
        g.setColour (juce::Colours::lightgrey.withAlpha ((juce::uint8) 178));
        g.drawRect (0, topBarHeight(), getWidth(), getHeight(), 1);
    }

    // Drawn over the children, because the dot lies on the name button and would be hidden by it
    // in paint(). Its diameter is the bar height / 2.5, so 20 for a bar of 50; timerCallback
    // repaints the same square and must use the same formula.
    if (processor.presetModified)
    {
        const auto bar = getNameBarBounds().toFloat();
        const float d = bar.getHeight() / 2.5f;
        g.setColour (juce::Colour (0xffff0000));
        g.fillEllipse (bar.getX(), bar.getY(), d, d);
    }
}

//==============================================================================
void MPresetManager::hideInlinePanels()
{
    for (auto* panel : std::initializer_list<juce::Component*> { &saveAsPanel, &overwritePanel, &deletePanel,
                                                                 &renamePanel, &renameWarningPanel })
        panel->setVisible (false);
}

void MPresetManager::setBrowserVisible (bool show)
{
    for (auto* c : std::initializer_list<juce::Component*> { &tree, &list, &newFolderButton, &renameButton,
                                                             &closeButton, &saveAsButton, &saveButton, &deleteButton })
        c->setVisible (show);

    hideInlinePanels();
    backdropAlpha = show ? 0.7f : 0.0f;
    repaint();
    resized();
}

bool MPresetManager::isBrowserVisible() const
{
    // The close button's visibility is the browser's open state; there is no separate flag. It
    // must therefore stay in the group that setBrowserVisible switches.
    return closeButton.isVisible();
}

void MPresetManager::nameButtonClicked()
{
    // The tree and list are brought to the current preset before the toggle, so the browser opens
    // with that preset already selected. An empty currentPresetFile leaves both as they were.
    refreshPresetNameFromState();
    revealFile (currentPresetFile);
    setBrowserVisible (! isBrowserVisible());
    hideInlinePanels();
    resized();

    // Focus is taken last, since a component that is not showing cannot receive it.
    if (list.isVisible())
        list.grabKeyboardFocus();
}

//==============================================================================
MTreeViewItem* MPresetManager::findTreeItemForFile (MTreeViewItem* item, const juce::File& file)
{
    if (item == nullptr || file == juce::File())
        return nullptr;

    if (item->getFile() == file)
        return item;

    // Opened before the loop, so sub items that are only added on opening can be searched too. The
    // search has a lasting effect: branches it passed through stay open even when the file is not
    // in them.
    if (! item->isOpen())
        item->setOpen (true);

    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findTreeItemForFile (dynamic_cast<MTreeViewItem*> (item->getSubItem (i)), file))
            return found;

    return nullptr;
}

void MPresetManager::selectFolderInTree (const juce::File& folder)
{
    if (auto* item = findTreeItemForFile (superRootItem, folder))
    {
        item->setOpen (true);
        item->setSelected (true, true);
        tree.scrollToKeepItemVisible (item);
    }
}

void MPresetManager::selectListRow (const juce::File& file)
{
    const int row = listModel.indexOfFile (file);
    if (row >= 0)
        list.selectRow (row, false, true);
}

void MPresetManager::revealFile (const juce::File& file)
{
    if (file == juce::File() || ! file.exists())
        return;
    // The root is allowed by its own test, next to the files inside it. Anything else is ignored,
    // so the browser never shows a folder outside the presets this way.
    if (file != presetsRoot && ! PresetFiles::isInsideRoot (file, presetsRoot))
        return;

    if (file.isDirectory())
    {
        selectFolderInTree (file);
        listModel.setFolder (file);
        list.updateContent();
        return;
    }

    const auto parent = file.getParentDirectory();
    if (! parent.isDirectory())
        return;

    // The order matters: selecting a tree folder can run showFolderInList, which clears the list's
    // selection. The preset's row is therefore selected last, once the list holds the right
    // folder.
    selectFolderInTree (parent);
    listModel.setFolder (parent);
    list.updateContent();
    selectListRow (file);
}

void MPresetManager::showFolderInList (const juce::File& folder)
{
    const bool favourites = folder == favouritesFolder;
    if (favourites)
        listModel.setFavouritesMode (true);
    else
        listModel.setFolder (folder);
    // The favourites view collects presets from many folders, so there is no single place for a
    // new folder.
    newFolderButton.setEnabled (! favourites);

    list.updateContent();
    // Row numbers selected before belong to the previous contents and would point at unrelated
    // presets.
    list.deselectAllRows();

    updateDeleteButtonEnabled();
    resized();
    repaint();
}

void MPresetManager::updateDeleteButtonEnabled()
{
    // Delete needs a selected preset, or else a shown folder other than the root. The favourites
    // test is needed because getFolder() still returns the last folder in that view, and Delete
    // must not act on a folder that is not shown.
    deleteButton.setEnabled (list.getNumSelectedRows() > 0
                             || (listModel.getFolder() != presetsRoot && ! listModel.isFavouritesMode()));
}

//==============================================================================
bool MPresetManager::readPresetIntoState (const juce::File& file)
{
    juce::MemoryBlock data;
    // The upper size limit protects the cast below: setStateInformation takes an int, and a larger
    // size would not fit.
    const bool read = file.existsAsFile() && file.loadFileAsData (data) && ! data.isEmpty()
                      && data.getSize() <= (size_t) std::numeric_limits<int>::max();
    const auto xml = read ? readStateBlock (data.getData(), data.getSize()) : nullptr;

    // Only a whole preset replaces the state: anything else would clear the
    // mark over a sound that is not saved anywhere.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootType))
    {
        vimbo::showUserMessage ("Load Preset", "Couldn't read the preset file.");
        return false;
    }

    // One lock covers both calls, so other code that takes stateLock never sees the reset version
    // with the old state. The reset comes first because it would otherwise overwrite a version
    // that the preset brings along.
    const juce::ScopedLock lock (processor.stateLock);
    processor.setExtraProperty (0, tk_vmb_version, extraStateType);
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return true;
}

bool MPresetManager::loadPresetFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return false;

    if (! readPresetIntoState (file))
        return false;

    showPresetFile (file);
    repaint();
    return true;
}

void MPresetManager::loadAdjacentPreset (int step)
{
    // Step 0 loads the selected row itself. With no selection getSelectedRow() is -1, so a step of
    // 1 loads row 0, while 0 and -1 fall outside the list and do nothing. The ends do not wrap.
    const int row = list.getSelectedRow() + step;
    if (! juce::isPositiveAndBelow (row, listModel.getNumRows()))
        return;

    const auto file = listModel.getFileForRow (row);
    if (! readPresetIntoState (file))
        return;

    // The list switches to the file's own folder, which leaves the favourites view, so the row has
    // to be looked up again by file.
    listModel.setFolder (file.getParentDirectory());
    list.updateContent();
    selectListRow (file);

    showPresetFile (file);
    repaint();
}

void MPresetManager::loadRow (int row)
{
    list.selectRow (row, false, true);
    // loadAdjacentPreset would swap the favourites view for the preset's folder, so favourites
    // load directly and the list stays as it is.
    if (listModel.isFavouritesMode())
        loadPresetFile (listModel.getFileForRow (row));
    else
        loadAdjacentPreset (0);
}

void MPresetManager::buttonClicked (juce::Button* button)
{
    // setupButton registers this listener on each button it sets up, but the others act through
    // onClick.
    if (button != &prevButton && button != &nextButton)
        return;

    // A recorded name outside the presets names no file: nothing to step from.
    if (currentPresetFile == juce::File())
        return;

    // Stepping starts from the current preset, not from whatever the browser shows. The tree and
    // list are first moved to its folder and its row selected; from row 3, next then loads row 4.
    const auto parent = currentPresetFile.getParentDirectory();
    rebuildTree (parent);
    listModel.setFolder (parent);
    list.updateContent();
    selectListRow (currentPresetFile);

    loadAdjacentPreset (button == &nextButton ? 1 : -1);
    resized();
}

void MPresetManager::showPresetFile (const juce::File& file)
{
    const auto name = PresetFiles::presetNameForFile (presetsRoot, file);
    if (name.isNotEmpty())
        processor.setExtraProperty (name, tk_vmb_presetname, extraStateType);

    clearMarkOnNextPaint = true;
    presetShownFlag = true;
    clearRedDotState();

    // A file without a preset name still shows in the name bar, but the recorded name stays as it
    // was and the current file is emptied, so the arrows do nothing.
    currentPresetFile = name.isNotEmpty() ? file : juce::File();
    nameButton.setButtonText (PresetFiles::getDisplayName (file));
}

void MPresetManager::refreshPresetNameFromState()
{
    const auto name = processor.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString();
    if (name.isEmpty())
        return;

    const auto file = PresetFiles::resolvePresetName (presetsRoot, name);
    if (file != juce::File())
    {
        nameButton.setButtonText (PresetFiles::getDisplayName (file));
        currentPresetFile = file;
    }
    else
    {
        nameButton.setButtonText (leafDisplayName (name));
        currentPresetFile = juce::File();
    }
}

void MPresetManager::followMovedFile (const juce::File& from, const juce::File& to)
{
    listModel.moveFavourites (from, to);

    if (currentPresetFile == juce::File() || ! (currentPresetFile == from || currentPresetFile.isAChildOf (from)))
        return;

    // For a moved folder the part below it is kept: with "Bass" renamed to "Low", a current preset
    // "Bass/Sub/Deep" becomes "Low/Sub/Deep". Favourites were already moved above, whether or not
    // the current preset is affected.
    const auto moved = currentPresetFile == from ? to : to.getChildFile (currentPresetFile.getRelativePathFrom (from));
    const auto name = PresetFiles::presetNameForFile (presetsRoot, moved);
    if (name.isEmpty())
        return;

    processor.setExtraProperty (name, tk_vmb_presetname, extraStateType);
    currentPresetFile = moved;
    nameButton.setButtonText (PresetFiles::getDisplayName (moved));
}

bool MPresetManager::hasExtraState (juce::AudioProcessorValueTreeState& parameters)
{
    return PresetFiles::hasExtraState (parameters);
}

void MPresetManager::loadDefaultPresetIfAax()
{
    if (! processor.wrapperTypeName.equalsIgnoreCase ("AAX"))
        return;

    {
        // The test and the load share one lock, so no other holder can change the state in
        // between. The inner scope releases it before the name bar is refreshed.
        const juce::ScopedLock lock (processor.stateLock);
        if (hasExtraState (processor.getValueTreeState()))
            return;

        processor.presetStore.parameters = &processor.getValueTreeState();
        processor.presetStore.undoManager = &processor.getUndoManager();
        PluginProcessor::loadDefaultPreset (processor.presetStore, processor);
    }

    refreshPresetNameFromState();
}

//==============================================================================
void MPresetManager::clearRedDotState()
{
    // The mark is cleared both in the saved state and in memory. The processor's timer stays
    // stopped until timer 1 fires; calling this again restarts that second.
    processor.setExtraProperty (0, tk_vmb_reddotstate, extraStateType);
    processor.presetModified = false;
    processor.stopTimer (0);
    startTimer (1, 1000);
    processor.pendingPresetModified = 0;
}

void MPresetManager::timerCallback (int timerID)
{
    if (timerID == 0)
    {
        const auto bar = getNameBarBounds();
        const int s = (int) ((float) bar.getHeight() / 2.5f);
        repaint (bar.getX(), bar.getY(), s, s);
    }
    else if (timerID == 1)
    {
        // Stopped first, because a JUCE timer repeats until told otherwise and this one must act
        // once for each clear.
        stopTimer (1);
        processor.startTimer (0, 1000);
    }
}

//==============================================================================
bool MPresetManager::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (key.getModifiers().isCtrlDown() && (code == 's' || code == 'S'))
    {
        confirmSave();
        return true;
    }
    return false;
}

bool MPresetManager::listKeyPressed (const juce::KeyPress& key)
{
    const int rows = listModel.getNumRows();

    if (key == juce::KeyPress::leftKey)
    {
        tree.grabKeyboardFocus();
        // Leaving the list clears its selection, which also updates Delete through
        // onSelectionChanged.
        list.deselectAllRows();
        if (listModel.isFavouritesMode())
            deleteButton.setEnabled (false);
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        setBrowserVisible (false);
        repaint();
        return true;
    }

    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        if (rows > 0)
        {
            const int last = list.getLastRowSelected();
            // The row is clamped, so pressing down on the last row loads that row again. Without a
            // selection last is -1, and both keys load row 0.
            loadRow (key == juce::KeyPress::upKey ? juce::jmax (0, last - 1) : juce::jlimit (0, rows - 1, last + 1));
        }
        return true;
    }

    // Right has nothing to do here, but stays inside the browser.
    return key == juce::KeyPress::rightKey;
}

bool MPresetManager::treeKeyPressed (const juce::KeyPress& key)
{
    if (tree.getRootItem() == nullptr)
        return false;

    const auto mods = key.getModifiers();
    // Keys with a modifier are left unused here, so shortcuts such as Ctrl+S can travel on to the
    // parent.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        tree.moveSelectedRow (code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }

    if (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey)
    {
        // The step is far larger than a tree has rows, and the tree clamps it to its first or last
        // row. It is also small enough that adding a row number does not overflow an int.
        tree.moveSelectedRow (code == juce::KeyPress::homeKey ? -0x3fffffff : 0x3fffffff);
        return true;
    }

    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        const int direction = code == juce::KeyPress::pageUpKey ? -1 : 1;
        const int page = tree.getViewport()->getViewHeight();
        auto* start = tree.getSelectedItem (0);
        const int startY = start != nullptr ? start->getItemPosition (true).getY() : 0;

        // Moves one row at a time until the selection is a viewport height away: with rows of 52
        // and a view of 554 that takes 11 steps, or 572 pixels. An unchanged selection means the
        // end of the tree is reached, and that test is what ends the loop there.
        for (auto* previous = start;;)
        {
            tree.moveSelectedRow (direction);
            auto* now = tree.getSelectedItem (0);
            if (now == nullptr || now == previous || std::abs (now->getItemPosition (true).getY() - startY) >= page)
                break;
            previous = now;
        }
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (auto* item = tree.getSelectedItem (0); item != nullptr && item->mightContainSubItems())
            item->setOpen (! item->isOpen());
        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        // Entering the list loads its selected preset, or the first one when nothing is selected,
        // since jmax turns -1 into 0.
        if (listModel.getNumRows() > 0)
            loadRow (juce::jmax (0, list.getLastRowSelected()));
        if (listModel.isFavouritesMode())
            deleteButton.setEnabled (true);
        list.grabKeyboardFocus();
        return true;
    }

    // Left has nothing to do here, but stays inside the browser.
    return code == juce::KeyPress::leftKey;
}
