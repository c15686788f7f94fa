/*
 * Builds the trash entry for a preset or folder in two parts, a text record of its origin and the
 * item itself, both under one shared name. The record goes to disk first and the item follows, so
 * an item reaches the trash only with its record already in place. Nothing is kept between calls;
 * the folders are looked up and created on demand each time.
 */
#include "PresetTrash.h"

#include "presets/PresetFiles.h"

#include <cstdlib>

juce::File PresetTrash::getTrashFolder()
{
    // An unset variable gives an empty string, which is no absolute path, so unset and relative
    // values both fall back to the home folder.
    const juce::String dataHome (std::getenv ("XDG_DATA_HOME"));
    const auto base = juce::File::isAbsolutePath (dataHome)
                          ? juce::File (dataHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Trash");
}

juce::String PresetTrash::makeInfo (const juce::File& item)
{
    // The path as a URI path: every byte but the unreserved ones and "/" escaped.
    juce::String path;
    for (auto* p = item.getFullPathName().toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, because a plain char above 0x7F can be negative and would print as eight hex
        // digits. A space becomes "%20" and "é", two bytes in UTF-8, becomes "%C3%A9".
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) || juce::String ("/-_.~").containsChar ((juce::juce_wchar) c))
            path << (char) c;
        else
            path << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return "[Trash Info]\nPath=" + path + "\nDeletionDate="
           + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool PresetTrash::moveToTrash (const juce::File& item)
{
    if (item == juce::File() || ! item.exists())
        return false;

    const auto trash = getTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    // The parent comes first in the list; an existing folder is left as it is.
    for (const auto& folder : { trash, files, info })
        if (! folder.isDirectory() && ! folder.createDirectory())
            return false;

    // The record is written first, under a name nobody else has taken;
    // it goes again when the item cannot follow.
    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        // "Lead.abc" is tried as it stands, then as "Lead.2.abc", "Lead.3.abc" and so on up to
        // 999. A name counts as taken if either its record or its item exists.
        const auto name = attempt == 1 ? item.getFileName() : item.getFileNameWithoutExtension() + "." + juce::String (attempt) + item.getFileExtension();
        const auto record = info.getChildFile (name + ".trashinfo");
        const auto target = files.getChildFile (name);
        if (record.exists() || target.exists())
            continue;

        {
            // The inner scope closes the stream, and so flushes the record, before the item is
            // moved.
            juce::FileOutputStream out (record);
            if (! out.openedOk() || ! out.writeText (makeInfo (item), false, false, nullptr))
                return false;
        }

        if (PresetFiles::moveWithoutReplacing (item, target))
            return true;

        record.deleteFile();
        return false;
    }
    return false;
}
