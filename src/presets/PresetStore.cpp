#include "processor/PluginProcessor.h"

void PluginProcessor::getPresetRoot (PresetStore& store)
{
    store.root = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                     .getChildFile ("Tamrisk/" + productFolderName + "/Presets");

    if (! store.root.isDirectory())
        store.root.createDirectory();
}

void PluginProcessor::loadDefaultPreset (PresetStore& store, PluginProcessor&)
{
    ensureDefaultPreset (store, {});
}

juce::Array<juce::File> PluginProcessor::ensureDefaultPreset (PresetStore&, juce::Array<juce::File> found)
{
    return found;
}

juce::Array<juce::File> PluginProcessor::collectPresetFiles (PresetStore& store)
{
    juce::Array<juce::File> files;
    if (store.root.isDirectory())
        files = store.root.findChildFiles (juce::File::findFiles, true, "*" + presetFileExtension);
    return files;
}
