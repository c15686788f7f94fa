#pragma once

// Moves deleted presets and folders into the user's trash, the way desktop
// file managers keep it (the freedesktop.org layout: the item under
// "files", a ".trashinfo" record of where it came from under "info"), so
// the file manager can put it back.

#include <juce_core/juce_core.h>

class PresetTrash
{
public:
    // $XDG_DATA_HOME/Trash, or ~/.local/share/Trash.
    static juce::File getTrashFolder();

    // False when the item could not be moved (it stays where it is): no
    // usable trash, or the trash lies on another file system.
    static bool moveToTrash (const juce::File& item);

private:
    static juce::String makeInfo (const juce::File& item);
};
