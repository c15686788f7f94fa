#pragma once

// The "Favorites" row of the preset tree. It stands for the favourites
// folder, but the browser shows the favourite presets for it; it opens no
// sub-folders.

#include "MTreeViewItem.h"

class FavoritesTreeItem : public MTreeViewItem
{
public:
    FavoritesTreeItem (juce::File favouritesFolder, FolderCallback callback);

    bool mightContainSubItems() override { return false; }
    juce::String getUniqueName() const override { return "virtual:FAVORITES"; }
    void itemOpennessChanged (bool) override {}
    void paintItem (juce::Graphics&, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FavoritesTreeItem)
};
