/*
 * Turns the controller bindings into XML and back. A load parses into a local table and copies
 * that into the live atomics only after every check has passed, so a refused file leaves the
 * bindings alone. A save walks getMappings and writes parameter IDs instead of indices, so a file
 * still fits after the parameters change order.
 */
#include "MidiMap.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/XmlText.h"

#include <filesystem>

namespace
{
    const juce::String mapRootTag { "VIMBOMIDIMAP" };
    const juce::String mapEntryTag { "map" };
    const juce::String mapFileExtension { MidiMap::fileExtension };

    // The whole of a regular file (a link is followed) of at most
    // MidiMap::maxFileBytes; a folder, device or pipe is never opened.
    bool readMapFile (const juce::File& file, juce::MemoryBlock& data)
    {
        // With an error_code the query reports a path it can't examine as false instead of
        // throwing.
        std::error_code error;
        if (! std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error))
            return false;

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return false;

        // One byte past the limit, so a file that grew since the check is refused too.
        data.reset();
        // The limit is 1048576 bytes, so up to 1048577 are asked for; getting that many means the
        // file is too large.
        const auto read = in.readIntoMemoryBlock (data, (ssize_t) MidiMap::maxFileBytes + 1);
        return (juce::int64) read <= MidiMap::maxFileBytes;
    }
}

juce::File MidiMap::getMapFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Tamrisk MIDI")
        .getChildFile (productFolderName);
}

juce::File MidiMap::getCurrentMapFile()
{
    return getMapFolder().getChildFile ("Current" + mapFileExtension);
}

juce::File MidiMap::getDefaultMapFile()
{
    return getMapFolder().getChildFile ("Default" + mapFileExtension);
}

bool MidiMap::loadFromFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! readMapFile (file, data))
        return false;

    const auto root = readXmlText (data.getData(), data.getSize());
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (mapRootTag))
        return false;

    std::array<int32_t, numControllers> loaded;
    // -1 means unbound: a controller the file doesn't name loses its binding, so a load replaces
    // the map and doesn't merge into it.
    loaded.fill (-1);

    for (auto* entry : root->getChildIterator())
    {
        if (! entry->getTagName().equalsIgnoreCase (mapEntryTag))
            continue;

        // Entries with an unknown parameter or a controller outside 0..127 are skipped; of two
        // entries for one controller the later wins.
        const int cc = entry->getIntAttribute ("cc", -1);
        const int index = parameterIDs.indexOf (entry->getStringAttribute ("param"));
        if (cc >= 0 && cc < numControllers && index >= 0)
            loaded[(size_t) cc] = index;
    }

    // Slot by slot, so a controller arriving meanwhile sees either binding.
    for (size_t cc = 0; cc < loaded.size(); ++cc)
        ccToParameter[cc].store (loaded[cc], std::memory_order_relaxed);

    // Marks the loaded bindings as changed, so the next saveCurrentIfDirty writes them to the
    // "Current" file.
    dirty.store (true);
    return true;
}

bool MidiMap::saveToFile (const juce::File& file) const
{
    juce::XmlElement root (mapRootTag);
    for (const auto& [cc, index] : getMappings())
    {
        auto* entry = root.createNewChildElement (mapEntryTag);
        entry->setAttribute ("cc", cc);
        entry->setAttribute ("param", getParameterID (index));
    }

    if (file.isDirectory())
        return false;

    const auto folder = file.getParentDirectory();
    if (folder == getMapFolder() && ! folder.isDirectory())
        folder.createDirectory();

    return root.writeTo (file, {});
}

bool MidiMap::saveAsDefault()
{
    return saveToFile (getDefaultMapFile());
}

void MidiMap::deleteDefaultMap()
{
    getDefaultMapFile().deleteFile();
}
