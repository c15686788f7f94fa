/*
 * Draws the favourites row as yellow text and hands its folder and callback on to the base class.
 */
#include "FavoritesTreeItem.h"

#include "controls/EmbeddedArt.h"

FavoritesTreeItem::FavoritesTreeItem (juce::File favouritesFolder, FolderCallback callback)
    : MTreeViewItem (std::move (favouritesFolder), std::move (callback))
{
}

void FavoritesTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (0xffffff00));
    g.setFont (vimbo::pixelFont (0.9f * (float) height));
    // The text starts 12 % in, 24 pixels for a row 200 wide.
    g.drawText ("Favorites", juce::Rectangle<int> ((int) (0.12f * (float) width), 0, juce::jmax (width, 0), height),
                juce::Justification::centredLeft, true);
}
