/*
 * Turns a folder or the stored favourites into the rows of the preset list, draws them and answers
 * clicks and drags. setFolder and setFavouritesMode each rebuild the rows from scratch; painting,
 * clicks and drags then look files up there by row number. The favourites are a separate list of
 * paths, kept as lines of text under one settings key, and each change reloads that text, edits it
 * and writes it back. A click on a row's star changes the favourites, while one elsewhere selects
 * the row and reports the preset.
 */
#include "MListBoxModel.h"
#include "MListBox.h"

#include "controls/EmbeddedArt.h"
#include "presets/PresetFiles.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/SettingsFiles.h"

const juce::String MListBoxModel::favouritesKey { "favoritePresets" };

namespace
{
    bool isPresetFileName (const juce::File& file)
    {
        return ! PresetFiles::isDebrisName (file.getFileName()) && file.hasFileExtension (presetFileExtension);
    }

    // A stored path as a file, or nothing for one that is no absolute path.
    std::optional<juce::File> fileForPath (const juce::String& path)
    {
        if (! juce::File::isAbsolutePath (path))
            return std::nullopt;
        return juce::File (path);
    }

    bool samePath (const juce::String& path, const juce::File& file)
    {
        const auto f = fileForPath (path);
        // Absolute paths compare as files, so the platform's rule on letter case applies; other
        // text must match exactly.
        return f.has_value() ? *f == file : path == file.getFullPathName();
    }

    bool sameEntry (const juce::String& a, const juce::String& b)
    {
        const auto f = fileForPath (b);
        return f.has_value() ? samePath (a, *f) : a == b;
    }
}

//==============================================================================
void MListBoxModel::setFolder (const juce::File& newFolder)
{
    favouritesMode = false;
    folder = newFolder;
    rows.clear();

    // A missing folder is still remembered, but shows an empty list.
    if (! folder.isDirectory())
        return;

    juce::Array<juce::File> presets, defaults;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        if (! isPresetFileName (file))
            continue;
        (PresetFiles::getDisplayName (file).equalsIgnoreCase ("Default") ? defaults : presets).add (file);
    }

    rows = sortByName (presets);
    // Backwards, because each insert goes to the front: defaults A, B are inserted as B, then A,
    // and end up as A, B above the sorted rest.
    for (int i = defaults.size(); --i >= 0;)
        rows.insert (0, defaults.getReference (i));
}

void MListBoxModel::setFavouritesMode (bool on)
{
    if (! on)
    {
        // Leaving favourites mode scans the remembered folder again, so the rows reflect what is
        // on disk now.
        setFolder (folder);
        return;
    }

    favouritesMode = true;
    rows.clear();

    juce::Array<juce::File> shown;
    // An entry whose file is gone is only left out of the rows; it stays in the stored favourites.
    for (const auto& path : favourites)
        if (const auto file = fileForPath (path); file.has_value() && isShownFavourite (*file))
            shown.add (*file);

    rows = sortByName (shown);

    if (list != nullptr)
        list->updateContent();
}

bool MListBoxModel::isShownFavourite (const juce::File& file) const
{
    return file.existsAsFile() && isPresetFileName (file)
           && (presetRoot == juce::File() || PresetFiles::isInsideRoot (file, presetRoot));
}

//==============================================================================
juce::StringArray MListBoxModel::parseFavourites (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);

    juce::StringArray paths;
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty())
            continue;

        // The first spelling of an entry wins and the order is kept. Only the test for blank lines
        // trims; the path itself is stored as read.
        if (std::none_of (paths.begin(), paths.end(), [&line] (const juce::String& kept) { return sameEntry (kept, line); }))
            paths.add (line);
    }
    return paths;
}

void MListBoxModel::loadFavourites()
{
    favourites.clear();
    if (! settings.has_value())
        return;

    favourites = parseFavourites (openSettingsFile (*settings)->getValue (favouritesKey));
}

void MListBoxModel::saveFavourites()
{
    if (settings.has_value())
        writeSettingsValue (*settings, favouritesKey, favourites.joinIntoString ("\n"));
}

bool MListBoxModel::isFavourite (const juce::File& file) const
{
    for (const auto& path : favourites)
        if (samePath (path, file))
            return true;
    return false;
}

void MListBoxModel::addFavourite (const juce::File& file)
{
    changeFavourite (file, true);
}

void MListBoxModel::removeFavourite (const juce::File& file)
{
    changeFavourite (file, false);
}

void MListBoxModel::moveFavourites (const juce::File& from, const juce::File& to)
{
    // Starting from the stored list keeps favourites that another instance has saved since the
    // last load.
    reloadStoredFavourites();

    bool changed = false;
    for (auto& path : favourites)
    {
        const auto file = fileForPath (path);
        // Covers a renamed preset as well as a moved folder, whose presets are all stored by full
        // path.
        if (! file.has_value() || ! (*file == from || file->isAChildOf (from)))
            continue;

        // Moving /P/Bass to /P/Low turns /P/Bass/Sub/Fat into /P/Low/Sub/Fat, since the part below
        // the folder is carried over.
        path = (*file == from ? to : to.getChildFile (file->getRelativePathFrom (from))).getFullPathName();
        changed = true;
    }

    // A moved path may now equal another entry, so the list goes through the parser again to drop
    // the duplicate.
    if (changed)
        favourites = parseFavourites (favourites.joinIntoString ("\n"));
    saveFavourites();
}

void MListBoxModel::reloadStoredFavourites()
{
    // Without a file, the list in memory is all there is.
    if (settings.has_value())
        loadFavourites();
}

void MListBoxModel::toggleFavourite (const juce::File& file)
{
    // Whether it is a favourite now, after other instances' changes.
    reloadStoredFavourites();
    changeFavourite (file, ! isFavourite (file));
}

void MListBoxModel::changeFavourite (const juce::File& file, bool add)
{
    reloadStoredFavourites();

    // Counting down keeps the remaining indices valid after a removal, and going on to the end
    // removes every spelling of the file.
    for (int i = favourites.size(); --i >= 0;)
        if (! add && samePath (favourites[i], file))
            favourites.remove (i);

    if (add && ! isFavourite (file))
        favourites.add (file.getFullPathName());

    saveFavourites();
}

//==============================================================================
int MListBoxModel::indexOfFile (const juce::File& file) const
{
    // Gives -1 for a file that is not among the current rows.
    return rows.indexOf (file);
}

juce::File MListBoxModel::getFileForRow (int row) const
{
    return juce::isPositiveAndBelow (row, rows.size()) ? rows.getReference (row) : juce::File();
}

juce::Array<juce::File> MListBoxModel::sortByName (juce::Array<juce::File> files)
{
    // Names that differ only in case count as equal and keep the order they came in, because the
    // sort is stable.
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return PresetFiles::getDisplayName (a).compareIgnoreCase (PresetFiles::getDisplayName (b)) < 0;
    });
    return files;
}

MListBoxModel::StarBox MListBoxModel::starBoxForHeight (int rowHeight) noexcept
{
    // A row 24 high gives pad 3 and side 18; one 12 high gives pad 2 and, by the lower limit, side
    // 14. Painting and click tests both use this box, so the drawn star and its target stay
    // together.
    const int pad = juce::jmax (rowHeight / 8, 2);
    return { pad, juce::jmax (rowHeight - 2 * pad, 14) };
}

//==============================================================================
void MListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff555555));

    // The rows can shrink before the list has updated, so a row number may lie past their end.
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    const auto& file = rows.getReference (row);
    const auto box = starBoxForHeight (height);

    const bool starred = isFavourite (file);
    g.setColour (starred ? juce::Colour (0xffffff00) : juce::Colours::white);
    g.setFont (vimbo::pixelFont (0.9f * (float) box.side));
    g.drawFittedText (starred ? vimbo::symbols::star() : vimbo::symbols::hollowStar(),
                      { box.pad, box.pad, box.side, box.side }, juce::Justification::centred, 1);

    // The name starts after the star and a gap of at least 6: at height 24 that is 3 + 18 + 6 =
    // 27.
    const int x = box.pad + box.side + juce::jmax (height / 6, 6);
    g.setColour (juce::Colours::white);
    g.setFont (vimbo::pixelFont (0.8f * (float) height));
    g.drawText (PresetFiles::getDisplayName (file), juce::Rectangle<int> (x, 0, juce::jmax (width - x - 4, 0), height),
                juce::Justification::centredLeft, true);
}

std::optional<juce::Point<float>> MListBoxModel::positionInRow (int row, const juce::MouseEvent& e) const
{
    if (list == nullptr || ! juce::isPositiveAndBelow (row, rows.size()))
        return std::nullopt;

    // The event may come from a child component, so it is converted to the list's coordinates
    // before the row's corner is taken off.
    const auto inList = e.getEventRelativeTo (list).position;
    return inList - list->getRowPosition (row, true).getPosition().toFloat();
}

void MListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    const auto at = positionInRow (row, e);
    if (! at.has_value())
        return;

    // A copy, since the callbacks below may rebuild the rows.
    const auto file = rows[row];

    if (starBoxForHeight (list->getRowHeight()).contains (*at))
    {
        toggleFavourite (file);
        list->updateContent();
        list->repaintRow (row);
        if (onFavouritesChanged)
            onFavouritesChanged (file);
        return;
    }

    // Selects this row alone, without scrolling the list to it.
    if (auto* box = e.eventComponent != nullptr ? e.eventComponent->findParentComponentOfClass<MListBox>() : nullptr)
        box->selectRow (row, true, true);

    if (onPresetClicked)
        onPresetClicked (file);
}

void MListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent& e)
{
    // The star of a row toggles with each click of a double click, and does
    // no more.
    const auto at = positionInRow (row, e);
    if (! at.has_value() || starBoxForHeight (list->getRowHeight()).contains (*at))
        return;

    if (onPresetDoubleClicked)
        onPresetDoubleClicked (rows[row]);
}

juce::var MListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    juce::Array<juce::var> paths;
    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        // The set is indexed by position: with rows 2 and 5 selected, index 1 gives row 5.
        const int row = rowsToDescribe[i];
        if (! juce::isPositiveAndBelow (row, rows.size()))
            continue;

        const auto& file = rows.getReference (row);
        // One file of another kind cancels the whole drag, as an empty description starts none.
        if (! file.hasFileExtension (presetFileExtension))
            return {};
        paths.add (file.getFullPathName());
    }

    if (paths.isEmpty())
        return {};

    auto description = std::make_unique<juce::DynamicObject>();
    description->setProperty ("kind", "files");
    description->setProperty ("paths", paths);
    // The var takes over the object by reference counting, so the unique_ptr has to let go of it.
    return juce::var (description.release());
}
