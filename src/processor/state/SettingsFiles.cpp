#include "SettingsFiles.h"
#include "processor/PluginProcessor.h"

#include <mutex>

juce::PropertiesFile::Options makeGlobalSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = productFolderName + "_Globals";
    options.filenameSuffix = "settings";
    options.folderName = "Tamrisk/" + productFolderName;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    return options;
}

void PluginProcessor::runOncePerProcessSettings()
{
    static std::once_flag once;
    std::call_once (once, [] {
        // The global settings file is read here once per process.
    });
}
