#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Non-parameter values are children of the state root, each of the given
// child type (always "EXTRA") with the properties "id" and "value". Types and
// keys match ignoring case, for reading and writing alike.

// Sets "value" on every matching entry, or appends one entry when none
// matches; every change goes through the undo manager.
void setExtraEntry (juce::ValueTree root, const juce::var& value, const juce::String& key,
                    const juce::String& childType, juce::UndoManager* undoManager);

// The first matching entry's value, or "INVALID" when there is none.
juce::var getExtraEntry (const juce::ValueTree& root, const juce::String& key, const juce::String& childType);
