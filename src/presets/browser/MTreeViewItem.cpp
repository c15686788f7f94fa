/*
 * Shows one folder per row and lets presets and folders be dropped on it. Child rows are read from
 * disk when a row opens, and relist replaces them, so pointers to children do not outlive it.
 * Drops are tested while hovering and again on release; afterwards the rows are rebuilt and the
 * folder callback is told. Imported files refresh the row at once, while drags from inside the
 * browser refresh the whole preset root later through the message queue, because that rebuild can
 * delete the row handling the drop.
 */
#include "MTreeViewItem.h"
#include "MTreeView.h"

#include "controls/EmbeddedArt.h"
#include "controls/UserMessages.h"
#include "presets/PresetFiles.h"
#include "processor/parameters/ParameterIDs.h"

namespace
{
    // What a drag inside the browser carries.
    struct DragSource
    {
        juce::File folder;               // a folder description
        juce::Array<juce::File> presets; // a preset description
    };

    // Turns a drag description into files. One it cannot read gives an empty source, which
    // isInterestedInDragSource refuses.
    DragSource readDescription (const juce::var& description)
    {
        DragSource source;
        if (! description.isObject())
            return source;

        const auto kind = description["kind"].toString();
        if (kind == "dir")
        {
            const auto path = description["path"].toString();
            // juce::File expects an absolute path, so others are dropped before a File is made of
            // them. In a list of presets such entries are skipped and the rest kept.
            if (juce::File::isAbsolutePath (path))
                source.folder = juce::File (path);
        }
        else if (kind == "files" && description["paths"].isArray())
        {
            for (const auto& path : *description["paths"].getArray())
                if (path.isString() && juce::File::isAbsolutePath (path.toString()))
                    source.presets.add (juce::File (path.toString()));
        }
        return source;
    }

    // A preset file that may be dropped or imported anywhere.
    bool isMovablePreset (const juce::File& file)
    {
        return file != juce::File() && file.existsAsFile() && file.hasFileExtension (presetFileExtension)
               && ! PresetFiles::isDefaultPresetFile (file);
    }

    bool isMovablePresetPath (const juce::String& path)
    {
        // The path test must come first, for the same reason as in readDescription.
        return juce::File::isAbsolutePath (path) && isMovablePreset (juce::File (path));
    }

    bool isShiftDown()
    {
        return juce::ModifierKeys::currentModifiers.isShiftDown();
    }
}

MTreeViewItem::MTreeViewItem (juce::File folder, FolderCallback callback)
    : file (std::move (folder)), folderCallback (std::move (callback))
{
    // JUCE clips a row's painting to its own area unless the margins are opened.
    setDrawsInLeftMargin (true);
    setDrawsInRightMargin (true);
}

MTreeViewItem::~MTreeViewItem() = default;

void MTreeViewItem::setItemSize (int width, int height)
{
    // A layout pass that sets the same size again returns here and does not mark the tree as
    // changed.
    if (width == itemWidth && height == itemHeight)
        return;

    itemWidth = width;
    itemHeight = height;
    treeHasChanged();
}

void MTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    // Sends the notification, so selecting from code also reaches itemSelectionChanged and the
    // folder callback.
    juce::TreeViewItem::setSelected (shouldBeSelected, deselectOtherItemsFirst, juce::sendNotification);
}

MTreeView* MTreeViewItem::getOwnerMTreeView() const
{
    return dynamic_cast<MTreeView*> (getOwnerView());
}

bool MTreeViewItem::isRootOrFavourites() const
{
    const auto* view = getOwnerMTreeView();
    return view != nullptr && (file == view->getPresetRoot() || file == view->getFavouritesFolder());
}

// The preset root takes drops itself; the favourites folder does not. A row outside an MTreeView
// refuses, so callers may use the view once this has returned true.
bool MTreeViewItem::takesDrops() const
{
    const auto* view = getOwnerMTreeView();
    if (view == nullptr || ! file.isDirectory() || file == view->getFavouritesFolder())
        return false;

    const auto& root = view->getPresetRoot();
    return file == root || PresetFiles::isInsideRoot (file, root);
}

//==============================================================================
bool MTreeViewItem::isVisibleFolder (const juce::File& entry)
{
    // Leaving out links also keeps the tree from leading outside the preset root or round in a
    // circle.
    return ! entry.getFileName().startsWithChar ('.') && ! entry.isHidden() && ! entry.isSymbolicLink();
}

bool MTreeViewItem::hasVisibleSubFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

    // Stops at the first match, which is enough to decide whether the row can be opened.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (isVisibleFolder (entry.getFile()))
            return true;
    return false;
}

juce::Array<juce::File> MTreeViewItem::listSubFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    if (! folder.isDirectory())
        return folders;

    for (const auto& entry : folder.findChildFiles (juce::File::findDirectories, false, "*",
                                                    juce::File::FollowSymlinks::no))
        if (isVisibleFolder (entry))
            folders.add (entry);

    // A stable sort, because different names can compare equal, such as "Pad 1" and "pad 01";
    // those keep the order in which they were found.
    std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
    {
        return compareNaturally (a.getFileName(), b.getFileName()) < 0;
    });
    return folders;
}

// Ignores letter case and orders digit runs by value. For "Kick 2" and "Kick 10" the runs have
// lengths 1 and 2, so "Kick 2" comes first, where plain text order would put it last. The result
// is -1, 0 or 1.
int MTreeViewItem::compareNaturally (const juce::String& a, const juce::String& b)
{
    auto p = a.getCharPointer(), q = b.getCharPointer();

    while (! p.isEmpty() && ! q.isEmpty())
    {
        if (juce::CharacterFunctions::isDigit (*p) && juce::CharacterFunctions::isDigit (*q))
        {
            // Leading zeros would distort the length test: "007" and "7" both shrink to "7" and
            // are equal. A run of zeros alone shrinks to length 0, below any other number.
            while (*p == '0')
                ++p;
            while (*q == '0')
                ++q;

            // Compared as whole numbers of any length: the longer run is
            // larger, equal lengths compare digit by digit.
            auto endP = p, endQ = q;
            int lengthP = 0, lengthQ = 0;
            while (juce::CharacterFunctions::isDigit (*endP)) { ++endP; ++lengthP; }
            while (juce::CharacterFunctions::isDigit (*endQ)) { ++endQ; ++lengthQ; }

            if (lengthP != lengthQ)
                return lengthP < lengthQ ? -1 : 1;

            // The runs are equally long here, so q needs no end test of its own, and both pointers
            // finish just behind their runs.
            for (; p != endP; ++p, ++q)
                if (*p != *q)
                    return *p < *q ? -1 : 1;
            // Either name may have ended with its number, so the loop condition has to be tested
            // again before the next character is read.
            continue;
        }

        const auto cp = juce::CharacterFunctions::toLowerCase (*p);
        const auto cq = juce::CharacterFunctions::toLowerCase (*q);
        if (cp != cq)
            return cp < cq ? -1 : 1;
        ++p;
        ++q;
    }

    if (p.isEmpty() && q.isEmpty())
        return 0;
    // A name that is the start of the other comes first: "Bass" before "Bass 2".
    return p.isEmpty() ? -1 : 1;
}

//==============================================================================
bool MTreeViewItem::mightContainSubItems()
{
    // Looks at the disk and not at the child rows, which do not exist until the row is first
    // opened.
    return hasVisibleSubFolder (file);
}

juce::String MTreeViewItem::getUniqueName() const
{
    // JUCE matches saved openness to rows by this name. The full path lets refresh find a folder's
    // new row after the old one was deleted, and keeps folders of the same name apart.
    return file.getFullPathName();
}

void MTreeViewItem::itemOpennessChanged (bool isNowOpen)
{
    // Lists anew at each opening, so folders added on disk meanwhile appear. Closing leaves the
    // rows alone.
    if (isNowOpen)
        relist();
}

void MTreeViewItem::relist()
{
    // Every child goes, the favourites folder's row too, so relisting never
    // piles up rows.
    clearSubItems();

    for (const auto& folder : listSubFolders (file))
    {
        auto* child = new MTreeViewItem (folder, folderCallback);
        // New rows start with this row's size until the owner's layout runs.
        child->setItemSize (itemWidth, itemHeight);
        addSubItem (child);
        if (child->isOpen())
            child->itemOpennessChanged (true);
    }

    // The owner sizes the new rows in its layout.
    if (auto* view = getOwnerView())
        if (auto* parent = view->getParentComponent())
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<juce::Component> (parent)]
            {
                // Runs after relist has returned; the owner may have been deleted by then, in
                // which case the pointer is null.
                if (safe != nullptr)
                    safe->resized();
            });
}

//==============================================================================
void MTreeViewItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* view = getOwnerView();
    const int indent = view != nullptr ? view->getIndentSize() : MTreeView::unsetIndent;

    // The cast picks the overload that takes 0 to 255: 0x66 is 102, or 40 percent white.
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
    // With the default indent of 8 the guide line stands at x = 4 and the text starts at x = 13.
    g.drawVerticalLine (indent / 2, 0.0f, (float) height);

    g.setColour (juce::Colours::white);
    g.setFont (vimbo::pixelFont (0.8f * (float) height));
    g.drawText (file.getFileName(), juce::Rectangle<int> (indent + 5, 0, juce::jmax (width, 0), height),
                juce::Justification::centredLeft, true);
}

void MTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    if (auto* parent = getParentItem())
    {
        // The clicked row is among these siblings and is deselected too, so selecting it below
        // counts as a change even when it was selected before.
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            if (auto* sibling = parent->getSubItem (i); sibling->isSelected())
                sibling->setSelected (false, false, juce::sendNotification);
    }
    else if (auto* view = getOwnerView())
    {
        view->clearSelectedItems();
    }

    setSelected (true, true);

    // The selection change may already have reported this folder, so the callback has to cope with
    // the same folder twice for one click.
    if (folderCallback)
        folderCallback (file);
}

void MTreeViewItem::itemSelectionChanged (bool isNowSelected)
{
    // Losing the selection is not reported; the row selected next reports itself.
    if (isNowSelected && folderCallback)
        folderCallback (file);
}

//==============================================================================
juce::var MTreeViewItem::getDragSourceDescription()
{
    const auto* view = getOwnerMTreeView();
    // An empty var tells JUCE not to start a drag, so the preset root, the favourites folder and
    // folders outside the root stay put.
    if (view == nullptr || isRootOrFavourites() || ! file.isDirectory()
        || ! PresetFiles::isInsideRoot (file, view->getPresetRoot()))
        return {};

    auto description = std::make_unique<juce::DynamicObject>();
    // The property names and the "dir" kind must match what readDescription looks for.
    description->setProperty ("kind", "dir");
    description->setProperty ("path", file.getFullPathName());
    return juce::var (description.release());
}

bool MTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One unsuitable file refuses the whole drag.
    return takesDrops() && std::all_of (files.begin(), files.end(), isMovablePresetPath);
}

void MTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    if (! takesDrops())
        return;

    int failures = 0;
    for (const auto& path : files)
    {
        // The files may have changed since the hover test. Each one that no longer fits is counted
        // and the others are still copied.
        if (! isMovablePresetPath (path))
        {
            ++failures;
            continue;
        }

        // Checked just before the copy, which would replace the target.
        const juce::File source (path);
        const auto target = file.getChildFile (source.getFileName());
        if (target.exists() || ! source.copyFileTo (target))
            ++failures;
    }

    // Done at once, unlike after an internal drop: relisting deletes this row's children, not the
    // row itself, and no other folder has lost anything.
    refresh (file, true);

    if (folderCallback)
        folderCallback (file);

    if (failures > 0)
        vimbo::showUserMessage ("Import Preset", "Some files could not be copied.");
}

bool MTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! takesDrops())
        return false;

    // takesDrops has made sure that the view exists.
    const auto& root = getOwnerMTreeView()->getPresetRoot();
    const auto source = readDescription (details.description);

    if (source.folder != juce::File())
    {
        const auto& folder = source.folder;
        // A folder cannot go into itself or below itself: "Bass" is refused on "Bass" and on
        // "Bass/Deep". The favourites folder cannot be moved either.
        return folder.isDirectory() && PresetFiles::isInsideRoot (folder, root)
               && folder != getOwnerMTreeView()->getFavouritesFolder()
               && folder != file && ! file.isAChildOf (folder);
    }

    if (source.presets.isEmpty())
        return false;

    return std::all_of (source.presets.begin(), source.presets.end(), [&root] (const juce::File& preset)
    {
        return isMovablePreset (preset) && PresetFiles::isInsideRoot (preset, root);
    });
}

void MTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    if (! isInterestedInDragSource (details))
        return;

    const auto source = readDescription (details.description);
    // Read once, so that a key released midway does not copy some presets and move the others.
    const bool copy = isShiftDown();

    if (source.folder != juce::File())
        moveOrCopyFolder (source.folder, copy);
    else
        moveOrCopyPresets (source.presets, copy);
}

void MTreeViewItem::moveOrCopyFolder (const juce::File& folder, bool copy)
{
    auto* view = getOwnerMTreeView();
    const juce::String title = copy ? "Copy Folder" : "Move Folder";

    // Checked just before the call: a copy would replace the target.
    const auto target = file.getChildFile (folder.getFileName());
    if (target.exists())
    {
        vimbo::showUserMessage (title, "A folder with the same name already exists here.");
        return;
    }

    if (! (copy ? folder.copyDirectoryTo (target) : PresetFiles::moveWithoutReplacing (folder, target)))
    {
        vimbo::showUserMessage (title, juce::String (copy ? "Copy" : "Move") + " failed. Check permissions or disk.");
        return;
    }

    // A copy is not reported, since the original stays where favourites and the current preset
    // point.
    if (! copy && view->onFileMoved)
        view->onFileMoved (folder, target);

    showDropTarget();
}

void MTreeViewItem::moveOrCopyPresets (const juce::Array<juce::File>& presets, bool copy)
{
    auto* view = getOwnerMTreeView();

    int failures = 0;
    // A failure does not stop the rest; failures are counted and reported in one message at the
    // end.
    for (const auto& preset : presets)
    {
        const auto target = file.getChildFile (preset.getFileName());
        if (target.exists() || ! (copy ? preset.copyFileTo (target) : PresetFiles::moveWithoutReplacing (preset, target)))
        {
            ++failures;
            continue;
        }

        // Reported one by one after each successful move, so a later failure leaves no moved
        // preset unreported.
        if (! copy && view->onFileMoved)
            view->onFileMoved (preset, target);
    }

    // Needed even with failures, as other presets may have moved.
    showDropTarget();

    if (failures > 0)
        vimbo::showUserMessage (copy ? "Copy Preset" : "Move Preset",
                                juce::String ("Some files could not be ") + (copy ? "copied." : "moved."));
}

void MTreeViewItem::showDropTarget()
{
    // The refresh comes later and rebuilds this item: what it needs is copied.
    if (auto* view = getOwnerMTreeView())
        refreshPresetRootLater (*view, file);
    // Called now, while this row still exists; the refresh queued above runs later.
    if (folderCallback)
        folderCallback (file);
}

//==============================================================================
namespace
{
    // Walks down to the row for the folder, opening each row on the way because opening is what
    // creates the children. For "Bass/Deep" below the root it opens the root, passes "Lead" by,
    // opens "Bass" and returns "Deep" without opening it. A folder without a row gives null.
    MTreeViewItem* findAndOpen (juce::TreeViewItem* item, const juce::File& folder)
    {
        auto* m = dynamic_cast<MTreeViewItem*> (item);
        if (m == nullptr)
            return nullptr;
        if (m->getFile() == folder)
            return m;
        // Branches that do not contain the folder are left unopened and unread.
        if (! folder.isAChildOf (m->getFile()))
            return nullptr;

        if (! m->isOpen())
            m->setOpen (true);
        for (int i = 0; i < m->getNumSubItems(); ++i)
            if (auto* found = findAndOpen (m->getSubItem (i), folder))
                return found;
        return nullptr;
    }
}

void MTreeViewItem::refresh (const juce::File& folderToSelect, bool keepSelectedOpen)
{
    // Must be taken before relist, which deletes the rows it describes.
    const auto state = getOpennessState();

    setOpen (true);
    // Called explicitly because setOpen does nothing for a row that is already open.
    relist();
    treeHasChanged();

    auto* found = findAndOpen (this, folderToSelect);

    if (state != nullptr)
        restoreOpennessState (*state);

    if (found != nullptr)
    {
        if (keepSelectedOpen)
            found->setOpen (true);
        found->setSelected (true, true);
        if (auto* view = getOwnerView())
            view->scrollToKeepItemVisible (found);
    }

    // Lays out at once; the layout that relist asks for comes later through the message queue.
    if (auto* view = getOwnerView())
        if (auto* parent = view->getParentComponent())
            parent->resized();
}

void MTreeViewItem::refreshPresetRootLater (MTreeView& view, const juce::File& folderToSelect)
{
    // Waits until the drop has returned, as the rebuild can delete the row that asked for it. The
    // folder is captured by value for the same reason, and the view is checked in case it has been
    // closed meanwhile.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<MTreeView> (&view), folderToSelect]
    {
        if (safe == nullptr)
            return;

        // The preset root's row comes second, after Favorites.
        auto* root = safe->getRootItem();
        if (root == nullptr || root->getNumSubItems() < 2)
            return;

        if (auto* presets = dynamic_cast<MTreeViewItem*> (root->getSubItem (1)))
            presets->refresh (folderToSelect, false);
    });
}
