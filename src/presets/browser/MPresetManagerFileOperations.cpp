// The preset manager's operations that change files: save, save as, the
// overwrite question, new folder, rename and delete.

#include "MPresetManager.h"
#include "PresetTrash.h"

#include "controls/UserMessages.h"
#include "presets/PresetFiles.h"
#include "processor/PluginProcessor.h"

namespace
{
    // Shared by the checks in checkedSaveName and the write failure in savePresetToFile, so their
    // messages carry one title.
    const juce::String saveTitle { "Save Preset" };

    // Compares the display name without regard to case, so "DEFAULT" and "default" are refused for
    // rename and delete as well.
    bool isDefaultName (const juce::File& file)
    {
        return PresetFiles::getDisplayName (file).equalsIgnoreCase ("Default");
    }
}

//==============================================================================
juce::File MPresetManager::selectedFile()
{
    // With nothing selected JUCE gives row -1, and after the list shrinks a row can lie past the
    // end. Both fail the range test and come back as an empty File, which callers read as "no
    // preset chosen".
    const int row = list.getSelectedRow();
    return juce::isPositiveAndBelow (row, listModel.getNumRows()) ? listModel.getFileForRow (row) : juce::File();
}

// Decides where presets and folders may be written, renamed or deleted: the preset root itself or
// a folder inside it, except the favourites folder and whatever lies below it. The root passes
// here, so operations that must spare it test for it themselves.
bool MPresetManager::isWritableFolder (const juce::File& folder) const
{
    return folder.isDirectory() && (folder == presetsRoot || PresetFiles::isInsideRoot (folder, presetsRoot))
           && folder != favouritesFolder && ! folder.isAChildOf (favouritesFolder);
}

// A preset qualifies by the folder it lies in. A directory or a file that has vanished fails at
// existsAsFile.
bool MPresetManager::isOperablePreset (const juce::File& file) const
{
    return file.existsAsFile() && isWritableFolder (file.getParentDirectory());
}

juce::String MPresetManager::currentPresetLeafName() const
{
    // The stored name may hold a path with either kind of slash, so both are cut in turn:
    // "Bass\Deep/Sub" becomes "Sub". A name without slashes passes through whole.
    return processor.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString()
        .fromLastOccurrenceOf ("/", false, false)
        .fromLastOccurrenceOf ("\\", false, false);
}

void MPresetManager::askOverwrite (const juce::File& target, const juce::String& name)
{
    // The target is captured by value because the answer arrives later, when the selection may
    // have changed. If the file has vanished by then, nothing is written.
    pendingOverwrite = [this, target]
    {
        if (target.existsAsFile())
            writePresetTo (target);
    };
    // The same panel also shows plain messages, so the question mode has to be set again each
    // time.
    overwritePanel.setMessageOnly (false);
    overwritePanel.showMessage ("Overwrite the preset '" + name + "'?");
    resized();
}

//==============================================================================
void MPresetManager::saveClicked()
{
    // Drops a question left unanswered, so that a later confirmation cannot overwrite the earlier
    // target.
    pendingOverwrite = nullptr;

    if (const auto file = selectedFile(); file != juce::File())
    {
        if (file.existsAsFile())
            askOverwrite (file, PresetFiles::getDisplayName (file));
        // A selected row whose file is gone ends here as well; it does not fall through to saving
        // under the current name.
        return;
    }

    // With no row selected, the current preset's own name is offered in the folder on show.
    // Without a name or an existing folder there is nothing to offer, and the user is told to pick
    // a preset.
    const auto name = currentPresetLeafName();
    const auto folder = listModel.getFolder();
    if (name.isEmpty() || ! folder.isDirectory())
    {
        overwritePanel.setMessageOnly (true);
        overwritePanel.showMessage ("Pick a preset to save!");
        return;
    }

    // The folder is fixed when the panel opens, so browsing elsewhere while typing does not change
    // the destination.
    saveAsFolder = folder;
    // Routes the typed name to savePresetAs, which asks before it replaces a file;
    // savePresetToFile takes a free name instead.
    pendingSaveAs = [this] (juce::String typed) { savePresetAs (typed); };
    saveAsPanel.showWithText (name);
}

void MPresetManager::saveAsClicked()
{
    // Clears the route set by saveClicked, so a name typed after this click is not sent to
    // savePresetAs through it.
    pendingSaveAs = nullptr;

    // A second click closes the panel without saving.
    if (saveAsPanel.isVisible())
    {
        saveAsPanel.setVisible (false);
        resized();
        return;
    }

    const auto name = currentPresetLeafName();
    saveAsFolder = listModel.getFolder();
    saveAsPanel.showWithText (name.isNotEmpty() ? name : juce::String ("New Preset"));
}

void MPresetManager::confirmSave()
{
    // A waiting question takes precedence over the selected row: this confirmation is its answer.
    if (pendingOverwrite)
    {
        // The action is taken out and the member cleared before it runs, so one answer writes at
        // most once. The explicit nullptr is needed because a moved-from std::function is not
        // guaranteed to be empty.
        const auto overwrite = std::move (pendingOverwrite);
        pendingOverwrite = nullptr;
        overwritePanel.setVisible (false);
        overwrite();
        return;
    }

    // A selected row is not always the sound that plays: a star click
    // selects without loading. Only the current preset is written at once.
    if (const auto file = selectedFile(); file != juce::File() && file.existsAsFile())
    {
        if (file == currentPresetFile)
            writePresetTo (file);
        else
            askOverwrite (file, PresetFiles::getDisplayName (file));
        return;
    }

    // No question is waiting and no existing preset is selected, so confirming just closes the
    // panel, for instance after "Pick a preset to save!".
    overwritePanel.setVisible (false);
}

// Returns the cleaned name, or an empty string once the user has been told why, so callers test
// for empty and add no message of their own. The folder is tested first: with a bad folder the
// name is not looked at.
juce::String MPresetManager::checkedSaveName (const juce::String& typedName)
{
    if (! isWritableFolder (saveAsFolder))
    {
        vimbo::showUserMessage (saveTitle, "Destination folder is invalid.");
        return {};
    }

    const auto name = PresetFiles::sanitizePresetName (typedName);
    if (name.isEmpty())
        vimbo::showUserMessage (saveTitle, "Please enter a name.");
    return name;
}

void MPresetManager::savePresetAs (const juce::String& typedName)
{
    const auto folder = saveAsFolder;
    const auto name = checkedSaveName (typedName);
    if (name.isEmpty())
        return;

    // The extension is appended: a name with dots ("Lead v1.5") keeps them.
    const auto target = folder.getChildFile (name + presetFileExtension);
    // A free name is written at once; an existing file goes through the overwrite question below.
    if (! target.exists() || target.isDirectory())
    {
        writePresetTo (target);
        return;
    }

    saveAsPanel.setVisible (false);
    askOverwrite (target, name);
}

// Saves without asking and without replacing: a taken name gets a number in brackets. Unlike
// savePresetAs it calls writeStateTo directly, since checkedSaveName has already tested the
// folder.
void MPresetManager::savePresetToFile (const juce::String& typedName)
{
    const auto folder = saveAsFolder;
    const auto name = checkedSaveName (typedName);
    if (name.isEmpty())
        return;

    auto target = folder.getChildFile (name + presetFileExtension);
    if (target.exists())
        target = folder.getNonexistentChildFile (name, presetFileExtension, true);

    // On failure this returns before the list or the panels are touched.
    if (! writeStateTo (target))
    {
        vimbo::showUserMessage (saveTitle, "Couldn't write the preset file.");
        return;
    }

    // The order matters here and in writePresetTo: the model takes the folder first, the list then
    // picks up the new row count, and after that the new file's row can be selected.
    listModel.setFolder (target.getParentDirectory());
    list.updateContent();
    selectListRow (target);
    setBrowserVisible (false);
    saveAsPanel.setVisible (false);
    resized();
}

// The folder is tested again because an overwrite target comes from the selected row, not from
// checkedSaveName. A refused folder stops before writeStateTo, so the displayed state is not
// touched either.
bool MPresetManager::writePresetTo (const juce::File& target)
{
    if (! isWritableFolder (target.getParentDirectory()) || ! writeStateTo (target))
    {
        vimbo::showUserMessage (TRANS ("Error whilst saving"), TRANS ("Couldn't overwrite the selected preset!"));
        return false;
    }

    listModel.setFolder (target.getParentDirectory());
    list.updateContent();
    selectListRow (target);
    setBrowserVisible (false);
    return true;
}

// The name and the mark are part of the state being saved, so they are switched to the target
// before the data is collected. If the write fails, the values noted first are put back and the
// manager still shows the old preset; on success they stay switched.
bool MPresetManager::writeStateTo (const juce::File& target)
{
    // These must be read before showPresetFile, which replaces what is shown.
    const auto oldName = processor.getExtraPropertyValue (tk_vmb_presetname, extraStateType);
    const auto oldMark = processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType);
    const bool wasModified = processor.presetModified;
    const bool clearWasAsked = clearMarkOnNextPaint;
    const auto oldFile = currentPresetFile;
    const auto oldShown = nameButton.getButtonText();

    // The saved state names the file and carries no mark.
    showPresetFile (target);

    if (PresetFiles::writeFileSafely (target, presetData ? presetData() : juce::MemoryBlock()))
        return true;

    // Undoes the switch piece by piece, including the request to clear the mark at the next paint;
    // left standing, that could wipe the mark of a preset that was not saved.
    processor.setExtraProperty (oldName, tk_vmb_presetname, extraStateType);
    processor.setExtraProperty (oldMark, tk_vmb_reddotstate, extraStateType);
    processor.presetModified = wasModified;
    clearMarkOnNextPaint = clearWasAsked;
    currentPresetFile = oldFile;
    nameButton.setButtonText (oldShown);
    repaint();
    return false;
}

//==============================================================================
void MPresetManager::newFolderClicked()
{
    const auto parent = listModel.getFolder();
    if (listModel.isFavouritesMode() || ! isWritableFolder (parent))
        return;

    // exists() is true for files too, so a plain file of that name also counts as taken. With "New
    // Folder" and "New Folder (2)" present, the loop stops at n = 3 and creates "New Folder (3)".
    auto folder = parent.getChildFile ("New Folder");
    for (int n = 2; folder.exists(); ++n)
        folder = parent.getChildFile ("New Folder (" + juce::String (n) + ")");

    // createDirectory returns a juce::Result, and its ! is true on failure.
    if (! folder.createDirectory())
        return;

    // The model has to stand on the new folder before beginRename, which, with no row selected,
    // renames the model's folder.
    listModel.setFolder (folder);
    list.updateContent();
    rebuildTree (folder);
    resized();
    folderSelected (folder);
    beginRename();
    updateDeleteButtonEnabled();
}

// Sorts out the cases that need a message or nothing at all; beginRename then picks the target.
// With no row selected the folder on show is meant.
void MPresetManager::renameClicked()
{
    const auto file = selectedFile();
    if (file == juce::File())
    {
        beginRename();
        return;
    }

    if (! file.existsAsFile())
        return;

    if (isDefaultName (file))
    {
        renameWarningPanel.setMessageOnly (true);
        renameWarningPanel.showMessage ("Cannot rename the Default Preset!");
        return;
    }

    // Undoes the message-only mode that an earlier try on the Default preset may have left.
    renameWarningPanel.setMessageOnly (false);
    beginRename();
}

void MPresetManager::beginRename()
{
    const auto file = selectedFile();
    if (file == juce::File())
    {
        // The favourites view is a list and not a folder to rename, and the root is excluded
        // because isWritableFolder would accept it.
        const auto folder = listModel.getFolder();
        if (! listModel.isFavouritesMode() && folder != presetsRoot && isWritableFolder (folder))
        {
            // The target is noted now and used by renameSelected, so a selection changed while
            // typing does not redirect the rename.
            renameTarget = { folder, true };
            showRenamePanel (folder.getFileName());
        }
        return;
    }

    if (! file.isDirectory() && isOperablePreset (file))
    {
        renameTarget = { file, false };
        showRenamePanel (PresetFiles::getDisplayName (file));
    }
}

void MPresetManager::showRenamePanel (const juce::String& text)
{
    // Works as a toggle: asking again while the panel is open closes it.
    if (renamePanel.isVisible())
        renamePanel.setVisible (false);
    else
        renamePanel.showWithText (text);
    resized();
}

void MPresetManager::renameSelected (const juce::String& typedName)
{
    // The target is emptied as it is taken, so a second confirmation finds nothing and returns.
    const auto target = std::exchange (renameTarget, {});
    if (target.file == juce::File())
        return;

    if (target.isFolder)
        renameFolder (target.file, typedName);
    else
        renamePreset (target.file, typedName);
}

// Shared by folders and presets. An empty File means that nothing was renamed, be it for an empty
// or unchanged name, a taken one or a failed move, and the callers then leave the view as it is.
juce::File MPresetManager::renameEntry (const juce::File& item, const juce::String& typedName, bool isFolder)
{
    const auto name = PresetFiles::sanitizePresetName (typedName);
    if (name.isEmpty())
        return {};

    const auto renamed = item.getParentDirectory().getChildFile (isFolder ? name : name + presetFileExtension);
    // Path strings are compared instead of Files, because File's == ignores case on Windows and
    // macOS. "lead" to "Lead" thus counts as a change there.
    if (renamed.getFullPathName() == item.getFullPathName())
        return {};

    const juce::String title = isFolder ? "Rename Folder" : "Rename Preset";

    // Another letter case is fine only where it names the same entry.
    if (renamed.exists() && ! PresetFiles::isSameEntry (renamed, item))
    {
        vimbo::showUserMessage (title, isFolder ? "A folder with that name already exists."
                                                : "A file with that name already exists.");
        return {};
    }

    // Only after the move has succeeded are the records that point to the old path updated.
    if (! PresetFiles::moveWithoutReplacing (item, renamed))
    {
        vimbo::showUserMessage (title, isFolder ? "Could not rename folder." : "Could not rename preset.");
        return {};
    }

    // A rename saves nothing: the mark stays as it is.
    followMovedFile (item, renamed);
    return renamed;
}

void MPresetManager::renameFolder (const juce::File& folder, const juce::String& typedName)
{
    // Tested again because the folder may have changed or vanished while the panel was open.
    if (folder == presetsRoot || ! isWritableFolder (folder))
        return;

    const auto renamed = renameEntry (folder, typedName, true);
    if (renamed == juce::File())
        return;

    // The old path no longer exists, so the model and the tree are both moved to the new one.
    listModel.setFolder (renamed);
    list.updateContent();
    rebuildTree (renamed);
    resized();
    updateDeleteButtonEnabled();
}

void MPresetManager::renamePreset (const juce::File& preset, const juce::String& typedName)
{
    if (! isOperablePreset (preset) || isDefaultName (preset))
        return;

    const auto renamed = renameEntry (preset, typedName, false);
    if (renamed == juce::File())
        return;

    // Renaming from the favourites view stays in that view; otherwise the preset's folder is
    // shown.
    if (listModel.isFavouritesMode())
        listModel.setFavouritesMode (true);
    else
        listModel.setFolder (renamed.getParentDirectory());
    list.updateContent();
    repaint();

    // Selected by file, not by row number, as the new name may sort to another place.
    selectListRow (renamed);
    updateDeleteButtonEnabled();
}

//==============================================================================
void MPresetManager::showDeleteQuestion (const juce::String& text, bool messageOnly)
{
    deletePanel.setMessageOnly (messageOnly);
    deletePanel.showMessage (text);
}

void MPresetManager::deleteClicked()
{
    // Each click starts afresh. If it ends in a message or an early return, the empty target makes
    // a later confirmation do nothing.
    deletePermanently = false;
    deleteTarget = {};

    const auto file = selectedFile();
    if (file == juce::File())
    {
        const auto folder = listModel.getFolder();
        if (listModel.isFavouritesMode() || folder == presetsRoot || ! isWritableFolder (folder))
            return;

        // Searches recursively and counts hidden files and subfolders too, so a folder holding
        // just an empty subfolder is reported as not empty. Links are not followed.
        const bool empty = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                  juce::File::FollowSymlinks::no).isEmpty();
        deleteTarget = { folder, true };
        showDeleteQuestion ("Delete folder '" + folder.getFileName() + "'?" + (empty ? "" : " \r It is not empty"),
                            false);
        return;
    }

    if (! file.existsAsFile())
        return;

    // Comes before the isOperablePreset test, so the Default preset gets its message wherever it
    // lies.
    if (isDefaultName (file))
    {
        showDeleteQuestion ("Cannot delete the Default Preset!", true);
        return;
    }

    if (! isOperablePreset (file))
        return;

    deleteTarget = { file, false };
    showDeleteQuestion ("Delete preset '" + PresetFiles::getDisplayName (file) + "'?", false);
}

void MPresetManager::deleteConfirmed()
{
    // A copy, because deleteTarget is cleared before deleted() uses the target; item refers into
    // this copy.
    const auto target = deleteTarget;
    const auto& item = target.file;

    // Repeats the tests made when the question was asked, since the disk may have changed before
    // the answer.
    const bool stillThere = target.isFolder ? item.isDirectory() && item != presetsRoot && isWritableFolder (item)
                                            : isOperablePreset (item) && ! isDefaultName (item);
    if (item == juce::File() || ! stillThere)
    {
        deleteTarget = {};
        deletePermanently = false;
        return;
    }

    const auto name = target.isFolder ? item.getFileName() : PresetFiles::getDisplayName (item);

    if (! deletePermanently)
    {
        // If the trash refuses, deleteTarget is kept and the flag is set, so the next yes lands in
        // the branch below and deletes for good.
        if (! PresetTrash::moveToTrash (item))
        {
            // Nothing is lost without a second yes.
            deletePermanently = true;
            showDeleteQuestion ("'" + name + "' cannot be moved to the trash. Delete permanently?", false);
            return;
        }
    }
    else
    {
        deletePermanently = false;
        // The false keeps the deletion from following symbolic links, so the contents of a linked
        // folder elsewhere stay.
        const bool gone = target.isFolder ? item.deleteRecursively (false) : item.deleteFile();
        if (! gone || item.exists())
        {
            deleteTarget = {};
            vimbo::showUserMessage (target.isFolder ? "Delete Folder" : "Delete Preset",
                                    target.isFolder ? "Could not delete folder." : "Could not delete preset.");
            return;
        }
    }

    deleteTarget = {};
    deleted (target);
}

void MPresetManager::deleted (const Target& target)
{
    // Worked out from the path alone, so it holds although the item is gone.
    const auto parent = target.file.getParentDirectory();

    if (target.isFolder)
    {
        listModel.setFolder (parent);
        list.updateContent();
        rebuildTree (parent);
        resized();
        updateDeleteButtonEnabled();
        return;
    }

    // Only now that the file is gone does its star go.
    if (listModel.isFavourite (target.file))
        listModel.removeFavourite (target.file);

    if (listModel.isFavouritesMode())
        listModel.setFavouritesMode (true);
    else
        listModel.setFolder (parent);
    list.updateContent();
    // The next preset moves up into the deleted row's number; without this it would appear chosen
    // by the user.
    list.deselectAllRows();
    updateDeleteButtonEnabled();
}
