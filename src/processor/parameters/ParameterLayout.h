#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ModTargetTable;
class PluginProcessor;

// The 306 parameters in host order: the 97 fixed ones in their list's order,
// each at its initial value, then one amount per route of the table, in the
// table's order. The value texts of the synced rates read the processor's
// cached sync switches.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ModTargetTable& modTargets,
                                                                            const PluginProcessor* processor);
