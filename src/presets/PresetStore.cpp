#include "PresetStore.h"
#include "PresetFiles.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/ExtraProperties.h"
#include "processor/state/StateBlock.h"

#include <algorithm>

void PresetStore::getPresetRoot (PresetStore& store)
{
    store.root = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                     .getChildFile ("Tamrisk/" + productFolderName + "/Presets");

    if (! store.root.isDirectory())
        store.root.createDirectory();
}

void PresetStore::loadDefaultPreset (PresetStore& store, juce::AudioProcessor& processor)
{
    if (store.parameters == nullptr)
        return;

    juce::Array<juce::File> found;
    if (store.root.isDirectory())
        found = store.root.findChildFiles (juce::File::findFiles, false, "*" + presetFileExtension,
                                           juce::File::FollowSymlinks::no);

    // The exact name first, in case the file system holds more than one
    // spelling; the first one holding a state is the Default preset.
    found.sort();
    std::stable_partition (found.begin(), found.end(), [] (const juce::File& f)
                           { return f.getFileName() == PresetFiles::defaultPresetFileName; });

    for (const auto& file : ensureDefaultPreset (store, found))
    {
        if (! PresetFiles::isDefaultPresetFile (file) || ! PresetFiles::isInsideRoot (file, store.root))
            continue;

        juce::MemoryBlock data;
        if (! file.loadFileAsData (data) || readStateBlock (data.getData(), data.getSize()) == nullptr)
            continue;

        processor.setStateInformation (data.getData(), (int) data.getSize());
        return;
    }
}

namespace
{
    // The sound a new Default preset holds, set over the parameters' initial
    // values (which leave every oscillator away from the filters): oscillator
    // 1's saw at 8' into filter 1, a low-pass open at 4 kHz, a short-attack
    // amplifier envelope, no noise and a little plate.
    void setDefaultSound (juce::AudioProcessorValueTreeState& parameters)
    {
        const std::pair<const juce::String*, float> values[] {
            { &tk_vmb_vco1range_s, 2.0f },
            { &tk_vmb_vco1tof1_b, 1.0f },
            { &tk_vmb_vcf1freq_s, 4000.0f },
            { &tk_vmb_vcf1res_s, 0.1f },
            { &tk_vmb_eg1atck_s, 5.0f },
            { &tk_vmb_eg1dcy_s, 600.0f },
            { &tk_vmb_eg1stn_s, 0.7f },
            { &tk_vmb_eg1rls_s, 300.0f },
            { &tk_vmb_noilevel_s, -90.0f },
            { &tk_vmb_plate_s, 15.0f },
        };
        for (const auto& [id, value] : values)
            if (auto* parameter = parameters.getParameter (*id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Sets the window size in the "EXTRA" elements of a Default preset's XML.
    void patchDefaultSize (juce::XmlElement& root, float width, float height)
    {
        auto isExtra = [] (const juce::XmlElement& e) { return e.getTagName().equalsIgnoreCase (extraStateType); };

        bool hasExtra = false;
        for (auto* child : root.getChildIterator())
            hasExtra = hasExtra || isExtra (*child);

        if (! hasExtra)
            root.createNewChildElement (extraStateType);

        bool widthFound = false, heightFound = false;

        for (auto* child : root.getChildIterator())
        {
            if (! isExtra (*child))
                continue;

            const auto key = child->getNumAttributes() > 0 ? child->getAttributeValue (0) : juce::String();
            if (key == tk_vmb_width)
            {
                child->setAttribute ("value", (double) width);
                widthFound = true;
            }
            if (key == tk_vmb_height)
            {
                child->setAttribute ("value", (double) height);
                heightFound = true;
            }
        }

        // A preset without the keys gets the design size.
        const std::pair<const juce::String*, double> missing[] { { widthFound ? nullptr : &tk_vmb_width, 1033.0 },
                                                                 { heightFound ? nullptr : &tk_vmb_height, 654.0 } };
        for (const auto& [key, value] : missing)
        {
            if (key == nullptr)
                continue;
            auto* entry = root.createNewChildElement (extraStateType);
            entry->setAttribute ("id", *key);
            entry->setAttribute ("value", value);
        }
    }
}

juce::Array<juce::File> PresetStore::ensureDefaultPreset (PresetStore& store, juce::Array<juce::File> found)
{
    // A Default preset with content is never rewritten; an empty one (what an
    // interrupted first write leaves) is written again.
    for (const auto& file : found)
        if (PresetFiles::isDefaultPresetFile (file) && file.getSize() > 0)
            return found;

    if (store.parameters == nullptr || ! store.root.isDirectory())
        return found;

    setDefaultSound (*store.parameters);

    // Existing entries are updated, never added twice.
    auto& state = store.parameters->state;
    setExtraEntry (state, juce::String ("Default"), tk_vmb_presetname, extraStateType, store.undoManager);
    setExtraEntry (state, 1033.0, tk_vmb_width, extraStateType, store.undoManager);
    setExtraEntry (state, 654.0, tk_vmb_height, extraStateType, store.undoManager);

    const auto defaultFile = store.root.getChildFile (PresetFiles::defaultPresetFileName);
    const auto xml = store.parameters->copyState().createXml();

    // Nothing is created when the write fails, so the next start tries again
    // instead of finding an empty Default preset.
    if (xml != nullptr && PresetFiles::writeFileSafely (defaultFile, makeStateBlock (*xml)))
        found.addIfNotAlreadyThere (defaultFile);

    return found;
}

juce::Array<juce::File> PresetStore::collectPresetFiles (PresetStore& store)
{
    const auto& root = store.root;
    if (! root.isDirectory())
        return {};

    auto search = [&root]
    {
        return root.findChildFiles (juce::File::findFiles, true, "*" + presetFileExtension,
                                    juce::File::FollowSymlinks::no);
    };

    // Leftovers of an interrupted write; a young one may be another
    // instance's save in progress.
    const auto cutoff = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (PresetFiles::debrisAgeSeconds);
    for (const auto& file : search())
        if (PresetFiles::isDebrisName (file.getFileName()) && PresetFiles::isInsideRoot (file, root)
            && file.getLastModificationTime() < cutoff)
            file.deleteFile();

    juce::Array<juce::File> presets;
    for (const auto& file : search())
        if (! PresetFiles::isDebrisName (file.getFileName()) && PresetFiles::isInsideRoot (file, root))
            presets.add (file);
    return presets;
}

void PresetStore::saveDefaultSize (PresetStore& store, float width, float height)
{
    // Each Default preset is patched on its own; a file that holds no state
    // block is left alone.
    for (const auto& file : collectPresetFiles (store))
    {
        if (! PresetFiles::isDefaultPresetFile (file))
            continue;

        juce::MemoryBlock data;
        if (! file.loadFileAsData (data))
            continue;

        auto xml = readStateBlock (data.getData(), data.getSize());
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootType))
            continue;

        patchDefaultSize (*xml, width, height);
        PresetFiles::writeFileSafely (file, makeStateBlock (*xml));
    }
}
