/*
 * Keeps per-user settings in XML property files and mirrors two oversampling values in
 * process-wide atomics. Each access builds its options, derives the path from them, opens the file
 * and closes it again, so no file object is shared between calls. Content has to pass a strict XML
 * check before JUCE parses it; reading and writing treat a rejected file differently. At startup
 * the migration runs before either read, because the reads look only in the new folder.
 */
#include "SettingsFiles.h"
#include "XmlText.h"
#include "processor/parameters/ParameterIDs.h"

#include <mutex>

std::atomic<float> osFactor { 2.0f };
std::atomic<int32_t> forceOsMode { 0 };

namespace
{
    const juce::String settingsSuffix { "settings" };
    const juce::String makerFolderName { "Tamrisk" };
    const char* const osFactorKey = "os_factor";
    const char* const forceOsModeKey = "force_os_mode";

    juce::PropertiesFile::Options makeSettingsOptions (const juce::String& folderName,
                                                       const juce::String& applicationName)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = applicationName;
        options.filenameSuffix = settingsSuffix;
        options.folderName = folderName;
        options.osxLibrarySubFolder = "Application Support";
        options.commonToAllUsers = false;
        options.ignoreCaseOfKeyNames = false;
        options.doNotSave = false;
        options.millisecondsBeforeSaving = 200;
        // Must stay XML: isReadableSettingsFile tests the content with the XML reader and would
        // reject a binary file.
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.processLock = nullptr;
        return options;
    }
}

juce::PropertiesFile::Options makeGlobalSettingsOptions()
{
    return makeSettingsOptions (makerFolderName + "/" + productFolderName, productFolderName + "_Globals");
}

juce::PropertiesFile::Options makePresetSettingsOptions()
{
    return makeSettingsOptions (makerFolderName + "/" + productFolderName, productFolderName + "_Presets");
}

juce::File getSettingsFileLocation (const juce::PropertiesFile::Options& options)
{
    auto name = options.applicationName;
    // A suffix without a leading dot gets one, so "settings" turns VIMBO_Globals into
    // VIMBO_Globals.settings.
    if (options.filenameSuffix.isNotEmpty())
        name << (options.filenameSuffix.startsWithChar ('.') ? "" : ".") << options.filenameSuffix;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (name);
}

namespace
{
    // JUCE's parser can hang on some corrupt XML, so a file is read by it only
    // after the stored-XML reader took it. Missing and empty files are fine.
    bool isReadableSettingsFile (const juce::File& file)
    {
        // readXmlText returns nothing for zero bytes, so without this the absent file of a first
        // run would count as corrupt.
        if (! file.existsAsFile() || file.getSize() == 0)
            return true;

        juce::MemoryBlock content;
        return file.loadFileAsData (content) && readXmlText (content.getData(), content.getSize()) != nullptr;
    }
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::PropertiesFile::Options& options)
{
    const auto file = getSettingsFileLocation (options);
    if (isReadableSettingsFile (file))
        return std::make_unique<juce::PropertiesFile> (file, options);

    // An unreadable file gives the defaults and stays as it is.
    auto detached = options;
    // With no file and saving off, values set on this object are lost when it is destroyed, and
    // the unreadable file is not overwritten.
    detached.doNotSave = true;
    return std::make_unique<juce::PropertiesFile> (juce::File(), detached);
}

void migrateSettingsFiles()
{
    const auto applicationName = productFolderName + "_Presets";
    // The application name only completes the path; just the parent folder is used.
    const auto oldFolder = getSettingsFileLocation (makeSettingsOptions (makerFolderName, applicationName))
                               .getParentDirectory();
    const auto newFolder = getSettingsFileLocation (makeSettingsOptions (makerFolderName + "/" + productFolderName,
                                                                         applicationName))
                               .getParentDirectory();

    if (! oldFolder.isDirectory())
        return;

    // The search is not recursive, so files already in the product folder, which lies inside the
    // old one, are not found again.
    const auto files = oldFolder.findChildFiles (juce::File::findFiles, false,
                                                 productFolderName + "_*." + settingsSuffix);
    if (files.isEmpty())
        return;

    if (! newFolder.exists())
        newFolder.createDirectory();

    for (const auto& file : files)
    {
        const auto target = newFolder.getChildFile (file.getFileName());
        // moveFileTo replaces an existing target, so this check is what keeps the settings already
        // there.
        if (! target.exists())
            file.moveFileTo (target);
    }
}

void readOsFactorSetting()
{
    const auto file = openSettingsFile (makeGlobalSettingsOptions());
    const double value = file->getDoubleValue (osFactorKey, 2.0);
    // Any other stored number falls back to 2: 4.0 is kept, while 3.0 or 8.0 becomes 2.0.
    osFactor.store (value == 2.0 || value == 4.0 ? (float) value : 2.0f);
}

void readForceOsModeSetting()
{
    const auto file = openSettingsFile (makeGlobalSettingsOptions());
    forceOsMode.store ((int32_t) file->getIntValue (forceOsModeKey));
}

bool writeSettingsValue (const juce::PropertiesFile::Options& options, const juce::String& key,
                         const juce::var& value)
{
    const auto file = getSettingsFileLocation (options);
    file.getParentDirectory().createDirectory();

    // Deleting a corrupt file loses its other keys, but lets the PropertiesFile below start empty.
    // A readable file is loaded there first, so its other keys survive the save.
    if (! isReadableSettingsFile (file))
        file.deleteFile();

    juce::PropertiesFile settings (file, options);
    settings.setValue (key, value);
    return settings.saveIfNeeded();
}

void saveOsFactorSetting (double factor)
{
    // The atomic changes first, so the new factor holds in this process even when the file write
    // fails.
    osFactor.store ((float) factor);
    writeSettingsValue (makeGlobalSettingsOptions(), osFactorKey, factor);
}

void saveForceOsModeSetting (int mode)
{
    forceOsMode.store ((int32_t) mode);
    writeSettingsValue (makeGlobalSettingsOptions(), forceOsModeKey, mode);
}

void readSettingsOncePerProcess()
{
    static std::once_flag migrated, factorRead, modeRead;
    std::call_once (migrated, migrateSettingsFiles);
    std::call_once (factorRead, readOsFactorSetting);
    std::call_once (modeRead, readForceOsModeSetting);
}
