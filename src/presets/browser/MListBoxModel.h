#pragma once

// The rows of the preset list: the presets of one folder (the Default
// preset first, then by name) or the favourite presets, each with a star
// that marks it as a favourite.
//
// Favourites are full paths in the favourites settings file. Every change
// reads the file again first, so several plug-in instances never lose each
// other's stars; paths compare as files (with case on Linux).

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

class MListBox;

class MListBoxModel : public juce::ListBoxModel
{
public:
    MListBoxModel() = default;

    std::function<void (const juce::File&)> onPresetDoubleClicked;
    std::function<void (const juce::File&)> onPresetClicked;
    std::function<void (const juce::File&)> onFavouritesChanged;
    // Any change of the selected rows, by click, key or code.
    std::function<void()> onSelectionChanged;
    MListBox* list = nullptr;

    //==========================================================================
    int getNumRows() override { return rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    void selectedRowsChanged (int) override
    {
        if (onSelectionChanged)
            onSelectionChanged();
    }

    //==========================================================================
    // Shows the presets of a folder and leaves the favourites view; the
    // caller refreshes the list.
    void setFolder (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    // On: the favourites, and the list refreshes. Off: the last folder again,
    // without a refresh.
    void setFavouritesMode (bool on);
    bool isFavouritesMode() const noexcept { return favouritesMode; }

    // Favourites outside this folder are kept but never shown.
    void setPresetRoot (const juce::File& root) { presetRoot = root; }

    // The favourites settings file; without one, favourites live in memory.
    void setSettingsOptions (std::optional<juce::PropertiesFile::Options> options) { settings = std::move (options); }

    void loadFavourites();
    void saveFavourites();
    // Both read the stored favourites first, change them and save.
    void addFavourite (const juce::File&);
    void removeFavourite (const juce::File&);
    // Favourites equal to or inside `from` move along to `to`.
    void moveFavourites (const juce::File& from, const juce::File& to);
    bool isFavourite (const juce::File&) const;
    const juce::StringArray& getFavourites() const noexcept { return favourites; }

    int indexOfFile (const juce::File&) const;
    // The row's file, or an empty one outside the list.
    juce::File getFileForRow (int row) const;

    // By stem, ignoring case.
    static juce::Array<juce::File> sortByName (juce::Array<juce::File> files);

    // Splits a stored favourites text into paths: one a line (LF, CR or
    // CRLF), blank lines and repeats dropped.
    static juce::StringArray parseFavourites (const juce::String& text);

    // The star box of a row of this height: pad and side in pixels.
    struct StarBox
    {
        int pad = 0, side = 0;
        bool contains (juce::Point<float> p) const noexcept
        {
            return p.x >= (float) pad && p.x < (float) (pad + side) && p.y >= (float) pad && p.y < (float) (pad + side);
        }
    };
    static StarBox starBoxForHeight (int rowHeight) noexcept;

    static const juce::String favouritesKey;

private:
    // The event's position inside the row's own rectangle.
    std::optional<juce::Point<float>> positionInRow (int row, const juce::MouseEvent&) const;
    void toggleFavourite (const juce::File&);
    void changeFavourite (const juce::File&, bool add);
    void reloadStoredFavourites();
    bool isShownFavourite (const juce::File&) const;

    juce::Array<juce::File> rows;
    juce::File folder;
    juce::File presetRoot;
    juce::StringArray favourites;
    bool favouritesMode = false;
    std::optional<juce::PropertiesFile::Options> settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MListBoxModel)
};
