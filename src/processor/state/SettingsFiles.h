#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Options of the global settings file shared by every instance.
juce::PropertiesFile::Options makeGlobalSettingsOptions();
