#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Where the preset files live, the tree the preset code works on, and the
// operations on the preset folder that the processor and the editor run.
// Message thread (and the processor's constructor).
//
// Every path that comes from a stored name is checked to stay inside the
// root (see PresetFiles).
class PresetStore
{
public:
    juce::File root;
    juce::AudioProcessorValueTreeState* parameters = nullptr;   // set just before loadDefaultPreset
    juce::UndoManager* undoManager = nullptr;

    // Fills the root, "Tamrisk/VIMBO/Presets" in the user's documents, and
    // creates it when it is missing.
    static void getPresetRoot (PresetStore& store);

    // Makes sure that the Default preset exists, then restores the first
    // Default preset that holds a state (the exact spelling first). Nothing
    // without a tree.
    static void loadDefaultPreset (PresetStore& store, juce::AudioProcessor& processor);

    // The list, extended by the Default preset when there was none with
    // content: the tree then takes the Default sound and the Default entries,
    // and its state is written as the new file. A failed write creates
    // nothing, so the next start tries again.
    static juce::Array<juce::File> ensureDefaultPreset (PresetStore& store, juce::Array<juce::File> found);

    // Every preset file below the root, after removing the leftovers of
    // interrupted writes that are old enough.
    static juce::Array<juce::File> collectPresetFiles (PresetStore& store);

    // Writes the window size into every Default preset file below the root
    // (the design size for a key the file lacks); a file that holds no state
    // block is left alone.
    static void saveDefaultSize (PresetStore& store, float width, float height);
};
