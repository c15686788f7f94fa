#pragma once

// The preset browser's folder tree: JUCE's tree view with its own backdrop
// and outline, a key hook in place of the tree's keyboard navigation, and an
// indent of 8 until the owner sets one. Its items are MTreeViewItems.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MTreeView : public juce::TreeView
{
public:
    using LookAndFeelMethods = juce::TreeView::LookAndFeelMethods;

    explicit MTreeView (const juce::String& name = {});

    // Returns whether it used the key; a key it leaves goes on to the parents.
    std::function<bool (const juce::KeyPress&)> onKey;

    // Told of every folder or preset a drop moved, so favourites and the
    // current preset can follow it.
    std::function<void (const juce::File& from, const juce::File& to)> onFileMoved;

    // The preset root the items' file operations stay inside; the favourites
    // folder is its "FAV" child.
    void setPresetRoot (const juce::File& root) { presetRoot = root; }
    const juce::File& getPresetRoot() const noexcept { return presetRoot; }
    juce::File getFavouritesFolder() const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    // With a hook, the hook's answer; without one, every key is used.
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr int unsetIndent = 8;

private:
    juce::File presetRoot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MTreeView)
};
