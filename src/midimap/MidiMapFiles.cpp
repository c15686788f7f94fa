#include "MidiMap.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/XmlText.h"

namespace
{
    const juce::String mapRootTag { "VIMBOMIDIMAP" };
    const juce::String mapEntryTag { "map" };
    const juce::String mapFileExtension { ".vimbomidi" };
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
    if (! file.loadFileAsData (data))
        return false;

    const auto root = readXmlText (data.getData(), data.getSize());
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (mapRootTag))
        return false;

    std::array<int32_t, numControllers> loaded;
    loaded.fill (-1);

    for (auto* entry : root->getChildIterator())
    {
        if (! entry->getTagName().equalsIgnoreCase (mapEntryTag))
            continue;

        const int cc = entry->getIntAttribute ("cc", -1);
        const int index = parameterIDs.indexOf (entry->getStringAttribute ("param"));
        if (cc >= 0 && cc < numControllers && index >= 0)
            loaded[(size_t) cc] = index;
    }

    // Slot by slot, so a controller arriving meanwhile sees either binding.
    for (size_t cc = 0; cc < loaded.size(); ++cc)
        ccToParameter[cc].store (loaded[cc], std::memory_order_relaxed);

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

    file.getParentDirectory().createDirectory();
    return root.writeTo (file, {});
}

void MidiMap::saveAsDefault()
{
    saveToFile (getDefaultMapFile());
}

void MidiMap::deleteDefaultMap()
{
    getDefaultMapFile().deleteFile();
}
