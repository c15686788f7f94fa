/*
 * Converts between preset names and files below a root folder, and writes or moves those files
 * without leaving a half-written target or replacing another entry. Names resolve through
 * isInsideRoot, which decides what counts as below the root. No state is kept between calls; a
 * refusal comes back as false, an empty string or an empty File, which callers have to check.
 */
#include "PresetFiles.h"
#include "processor/parameters/ParameterIDs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

// Spelled out: presetFileExtension lives in another file, whose constants may
// not be built yet while this one is.
const juce::String PresetFiles::defaultPresetFileName { "Default.VMBPreset" };

bool PresetFiles::isDefaultPresetFile (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase (defaultPresetFileName);
}

bool PresetFiles::isDebrisName (const juce::String& fileName)
{
    // The temporaries of writeFileSafely start with a dot, so one left by an interrupted write is
    // recognised here.
    return fileName.startsWithChar ('.');
}

juce::String PresetFiles::sanitizePresetName (const juce::String& text)
{
    juce::String name;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // Drops control characters, line breaks and tabs included.
        const auto c = p.getAndAdvance();
        if (c >= 0x20 && c != 0x7f)
            name += juce::String::charToString (c);
    }

    name = juce::File::createLegalFileName (name.trim());

    // A leading dot would make the preset count as debris. With the loop below, "..My Pad."
    // becomes "My Pad".
    while (name.isNotEmpty() && (name.startsWithChar ('.') || juce::CharacterFunctions::isWhitespace (name[0])))
        name = name.substring (1);

    while (name.endsWithChar ('.') || name.endsWithChar (' '))
        name = name.dropLastCharacters (1);

    // Names Windows keeps for devices, with any extension: a preset so
    // named could not be shared.
    static const juce::StringArray deviceNames { "CON", "PRN", "AUX", "NUL",
                                                 "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                 "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    // Only the part before the first dot counts, in any case: "con.backup" is refused, "Console"
    // is not.
    if (deviceNames.contains (name.upToFirstOccurrenceOf (".", false, false).trimEnd(), true))
        return {};

    return name;
}

juce::String PresetFiles::presetNameForFile (const juce::File& root, const juce::File& file)
{
    if (! file.isAChildOf (root))
        return {};

    // Subfolders stay in the name, so a preset "Deep" in the folder "Bass" gives "Bass/Deep",
    // which resolvePresetName turns back into the file.
    auto relative = file.getRelativePathFrom (root);
    if (relative.endsWithIgnoreCase (presetFileExtension))
        relative = relative.dropLastCharacters (presetFileExtension.length());
    return relative;
}

juce::File PresetFiles::resolvePresetName (const juce::File& root, const juce::String& name)
{
    const auto text = name.replaceCharacter ('\\', '/').trim();
    if (text.isEmpty() || text == invalidValue || root == juce::File())
        return {};

    if (juce::File::isAbsolutePath (text) || text.startsWithChar ('/'))
        return {};

    // A name such as "../Other" passes the checks above but leads out of the root, so the
    // resulting file is tested too.
    const auto file = root.getChildFile (text + presetFileExtension);
    return isInsideRoot (file, root) ? file : juce::File();
}

juce::String PresetFiles::getDisplayName (const juce::File& file)
{
    const auto leaf = file.getFileName();
    const int dot = leaf.lastIndexOfChar ('.');
    // Cuts only the last extension, so dots within a name stay; a name whose only dot comes first
    // is kept whole.
    return dot > 0 ? leaf.substring (0, dot) : leaf;
}

bool PresetFiles::isInsideRoot (const juce::File& file, const juce::File& root)
{
    if (root == juce::File() || ! file.isAChildOf (root))
        return false;

    // isAChildOf compares paths alone, and a linked folder could lead elsewhere. Each level from
    // the file up to the root is tested; the root itself may be a link.
    for (auto f = file; f != root && f.isAChildOf (root); f = f.getParentDirectory())
        if (f.isSymbolicLink())
            return false;

    return true;
}

bool PresetFiles::hasExtraState (juce::AudioProcessorValueTreeState& parameters)
{
    const auto state = parameters.copyState();
    for (const auto& child : state)
        if (child.hasType (extraStateType))
            return true;
    return false;
}

bool PresetFiles::writeFileSafely (const juce::File& target, const juce::MemoryBlock& data)
{
    const auto folder = target.getParentDirectory();
    if (data.isEmpty() || target == juce::File() || ! folder.isDirectory() || target.isDirectory())
        return false;

    // In the target's own folder, so the final replacement stays on one file system.
    const auto temporaryName = "." + target.getFileName() + "." + juce::Uuid().toString().substring (0, 12);
    const auto temporary = folder.getNonexistentChildFile (temporaryName, ".tmp", false);
    // Deletes the temporary when it goes out of scope, which covers the early returns below.
    juce::TemporaryFile scratch (target, temporary);

    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return false;

        out.write (data.getData(), data.getSize());
        // Writes are buffered, so an error may show in the status only after the flush. The block
        // then closes the stream before the file is moved.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return scratch.overwriteTargetFileWithTemporary();
}

bool PresetFiles::isSameEntry (const juce::File& a, const juce::File& b)
{
    // lstat looks at a link itself and not at what it points to; device and inode together
    // identify an entry.
    struct stat sa {}, sb {};
    return ::lstat (a.getFullPathName().toRawUTF8(), &sa) == 0 && ::lstat (b.getFullPathName().toRawUTF8(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool PresetFiles::moveWithoutReplacing (const juce::File& source, const juce::File& target)
{
    if (source == juce::File() || target == juce::File() || source == target || ! source.exists())
        return false;

    const auto from = source.getFullPathName().toRawUTF8();
    const auto to = target.getFullPathName().toRawUTF8();

    // On a file system that ignores case, renaming "pad" to "Pad" finds the target existing, but
    // as the same entry, so the rename may go ahead.
    if (target.exists())
        return isSameEntry (source, target) && std::rename (from, to) == 0;

    // The kernel tests for the target and renames in one step, so a file created meanwhile isn't
    // replaced.
    if (::renameat2 (AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;

    // File systems without the flag: the check just before is the best there is.
    return (errno == EINVAL || errno == ENOSYS) && ! target.exists() && std::rename (from, to) == 0;
}
