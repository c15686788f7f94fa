#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <memory>

// Process-wide oversampling settings, shared by every instance: read once per
// process from the global settings file, written by the editor's settings menu.
extern std::atomic<float> osFactor;      // 2.0 or 4.0
extern std::atomic<int32_t> forceOsMode; // 0 follow the parameter, 1 always on, 2 always off

// Settings that hold for every instance of the current user live in
// juce::PropertiesFile files under "Tamrisk/VIMBO" in the user's
// application-data folder (~/.config on Linux).

// Options of the global settings file shared by every instance, built anew on
// every call.
juce::PropertiesFile::Options makeGlobalSettingsOptions();

// Options of the favourites file of the preset browser ("VIMBO_Presets"),
// built anew on every call.
juce::PropertiesFile::Options makePresetSettingsOptions();

// Where a settings file with these options lies: the user's application-data
// folder + folderName + "/" + applicationName + "." + filenameSuffix. (JUCE's
// own default on Linux is ~/<folderName>, so the path is built here.)
juce::File getSettingsFileLocation (const juce::PropertiesFile::Options& options);

// Opens the settings file of these options at getSettingsFileLocation. Close it
// (destroy it) after each access; pending changes are written then.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::PropertiesFile::Options& options);

// Sets one key in the settings file of these options and writes it at once;
// a file that cannot be read is replaced, as JUCE replaces one that does not
// parse. False when the file could not be written.
bool writeSettingsValue (const juce::PropertiesFile::Options& options, const juce::String& key,
                         const juce::var& value);

// Moves "VIMBO_*.settings" files from the maker folder ("Tamrisk") into the
// product folder ("Tamrisk/VIMBO"); a file already present there is kept.
void migrateSettingsFiles();

// Fill the process-wide osFactor and forceOsMode from the global settings file.
void readOsFactorSetting();
void readForceOsModeSetting();

// What the first processor of the process does: migrates the settings files,
// then reads both oversampling settings. Later calls return at once;
// instances constructed at the same time wait until each step has run.
void readSettingsOncePerProcess();

// What the settings menu does: store the value process-wide and write it to the
// global settings file. Every processor's timer 9 picks it up.
void saveOsFactorSetting (double factor);
void saveForceOsModeSetting (int mode);
