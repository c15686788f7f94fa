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

    // The visible sub-folders of a folder in the tree's order: no dot or
    // hidden entries and no symbolic links (which could lead outside the
    // presets, or round in a circle).
    static juce::Array<juce::File> listSubFolders (const juce::File& folder);
    static bool hasVisibleSubFolder (const juce::File& folder);
    // Natural order of folder names: digit runs compare as numbers, the rest
    // ignoring case.
    static int compareNaturally (const juce::String& a, const juce::String& b);

protected:
    // Deletes every child, then adds one item per visible sub-folder.
    void relist();

    const juce::File file;
    const FolderCallback folderCallback;

private:
    static bool isVisibleFolder (const juce::File& entry);

    int itemWidth = 50;
    int itemHeight = 20;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeViewItem)
};
