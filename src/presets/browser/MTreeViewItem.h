#pragma once

// One folder row of the preset tree. Lists its visible sub-folders from disk
// whenever it opens, reports clicks and selection through its callback, and
// takes folders and presets dragged onto it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MTreeView;

class MTreeViewItem : public juce::TreeViewItem
{
public:
    using FolderCallback = std::function<void (const juce::File&)>;

    MTreeViewItem (juce::File folder, FolderCallback callback);
    ~MTreeViewItem() override;

    // Row size in pixels, written by the tree's owner.
    void setItemSize (int width, int height);
    int getItemWidth() const override { return itemWidth; }
    int getItemHeight() const override { return itemHeight; }

    // Selection always tells the item.
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst);

    const juce::File& getFile() const noexcept { return file; }
    MTreeView* getOwnerMTreeView() const;

    //==========================================================================
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    bool canBeSelected() const override { return true; }
    void paintItem (juce::Graphics&, int width, int height) override;
    void itemClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;

    // Folders drag as {"kind": "dir", "path"}; the preset root and the
    // favourites folder never drag.
    juce::var getDragSourceDescription() override;
    // Preset files from outside are copied in; the Default preset never.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    // Folders and presets from inside the preset root move here, or copy
    // with Shift; nothing is ever overwritten.
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

    // The visible sub-folders of a folder in the tree's order: no dot or
    // hidden entries and no symbolic links (which could lead outside the
    // presets, or round in a circle).
    static juce::Array<juce::File> listSubFolders (const juce::File& folder);
    static bool hasVisibleSubFolder (const juce::File& folder);
    // Natural order of folder names: digit runs compare as numbers, the rest
    // ignoring case.
    static int compareNaturally (const juce::String& a, const juce::String& b);

    // Lists the item's sub-folders anew, keeping what was open open, then
    // opens the way to a folder below it and selects that folder's row.
    void refresh (const juce::File& folderToSelect, bool keepSelectedOpen);

    // The same on the preset root's row of a view, once the current message
    // is done (a drop is still running in the item that asks).
    static void refreshPresetRootLater (MTreeView& view, const juce::File& folderToSelect);

protected:
    // Deletes every child, then adds one item per visible sub-folder.
    void relist();

    const juce::File file;
    const FolderCallback folderCallback;

private:
    static bool isVisibleFolder (const juce::File& entry);
    // A folder inside the preset root that is not the favourites folder.
    bool takesDrops() const;
    bool isRootOrFavourites() const;
    void moveOrCopyFolder (const juce::File& folder, bool copy);
    void moveOrCopyPresets (const juce::Array<juce::File>& presets, bool copy);
    // After a drop: the tree refreshes onto this folder, and the list shows it.
    void showDropTarget();

    int itemWidth = 50;
    int itemHeight = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};
