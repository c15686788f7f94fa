#include "MTreeView.h"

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
    return presetRoot == juce::File() ? juce::File() : presetRoot.getChildFile ("FAV");
}

void MTreeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colour (0x80555555));
}

void MTreeView::paintOverChildren (juce::Graphics& g)
{
    // The right edge lies outside: only the top, left and bottom show.
    g.setColour (juce::Colour (0x80d3d3d3));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

bool MTreeView::keyPressed (const juce::KeyPress& key)
{
    return onKey ? onKey (key) : true;
}
