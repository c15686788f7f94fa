#pragma once

// The preset tree's invisible root: it holds the Favorites and the Presets
// rows and stands for no folder.

#include "MTreeViewItem.h"

struct SuperRootItem : public MTreeViewItem
{
    SuperRootItem() : MTreeViewItem (juce::File(), nullptr) {}

    bool mightContainSubItems() override { return true; }
    juce::String getUniqueName() const override { return "superRoot"; }
    void itemOpennessChanged (bool) override {}
    void paintItem (juce::Graphics&, int, int) override {}
};
