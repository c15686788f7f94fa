/*
 * Paints the tree's backdrop before its rows and the outline after them, and hands keys to the
 * owner's hook. Colours and indent are set once at construction; the favourites folder is derived
 * from the preset root on each call.
 */
#include "MTreeView.h"
#include "BrowserPane.h"

MTreeView::MTreeView (const juce::String& name) : juce::TreeView (name)
{
    setIndentSize (unsetIndent);

    // The selected band runs across the whole row; rows have no stripes.
    setColour (selectedItemBackgroundColourId, juce::Colour (0x80d3d3d3));
    setColour (oddItemsColourId, juce::Colours::transparentBlack);
    setColour (evenItemsColourId, juce::Colours::transparentBlack);
}

juce::File MTreeView::getFavouritesFolder() const
{
    // Without a root the answer stays empty too.
    return presetRoot == juce::File() ? juce::File() : presetRoot.getChildFile ("FAV");
}

void MTreeView::paint (juce::Graphics& g)
{
    browserpane::paintBackdrop (g, juce::Colour (0x80555555));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    browserpane::paintOutline (g, *this);
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    return onKey ? onKey (key) : true;
}
