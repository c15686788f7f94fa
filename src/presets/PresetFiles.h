#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The name and file rules of preset files, shared by the processor's preset
// code and the preset browser. Message thread.
//
// Every path that comes from a stored name is checked to stay inside the
// preset root: names travel in shared presets and host projects, so a name
// such as "../../x" or "/etc/x" must never reach the file system.
class PresetFiles
{
public:
    // "Default.VMBPreset": the factory preset, recognised by name ignoring case.
    static const juce::String defaultPresetFileName;

    // Leftovers of an interrupted write start with "." and are removed only
    // once they are this old, so no save in progress is ever touched.
    static constexpr int debrisAgeSeconds = 300;

    static bool isDefaultPresetFile (const juce::File& file);
    static bool isDebrisName (const juce::String& fileName);

    // A typed name made fit for a file name: trimmed, without the characters
    // that file systems forbid or that would hide or misplace the file
    // (separators, control characters, leading dots, trailing dots and
    // blanks). Empty when no usable name is left.
    static juce::String sanitizePresetName (const juce::String& text);

    // The name the state records for a preset file: its path below the root
    // without the extension ("Bass/Fat"); empty for a file outside the root.
    static juce::String presetNameForFile (const juce::File& root, const juce::File& file);

    // The preset file a recorded name stands for, or an empty File when the
    // name is empty, "INVALID" or would lead outside the root. Names saved
    // with backslashes resolve the same way.
    static juce::File resolvePresetName (const juce::File& root, const juce::String& name);

    // The shown name of a preset: the file name up to its last dot.
    static juce::String getDisplayName (const juce::File& file);

    // True when the file lies below the root with no symbolic link between
    // them (a link could point anywhere).
    static bool isInsideRoot (const juce::File& file, const juce::File& root);

    // True when the state holds at least one "EXTRA" entry.
    static bool hasExtraState (juce::AudioProcessorValueTreeState& parameters);

    // Replaces the file's content through a temporary beside it whose name
    // the preset search never matches. The old content stays whenever the
    // write fails; an empty block writes nothing.
    static bool writeFileSafely (const juce::File& target, const juce::MemoryBlock& data);

    // Renames a file or folder, failing instead of replacing anything at
    // the target (JUCE's moveFileTo deletes an existing target first). A
    // target that is the source itself under another letter case, on a
    // file system that ignores case, is renamed in place.
    static bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

    // Whether two paths name one directory entry (a file system that
    // ignores case gives "Pad" and "pad" one entry).
    static bool isSameEntry (const juce::File& a, const juce::File& b);
};
