#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <utility>

// Controller number to parameter bindings with MIDI learn, owned by the
// processor so that bindings and learn mode outlive the editor. The audio
// thread handles controllers without a lock; every field it shares with the
// message thread is atomic, and the parameter lists are fixed after
// initialise. Files are read and written on the message thread only.
class MidiMap
{
public:
    static constexpr int numControllers = 128;

    // Controllers from here up are channel-mode messages (all sound off,
    // reset, all notes off, ...) that hosts send at transport stop: they
    // never complete a learn, though a map file may bind them.
    static constexpr int firstChannelModeController = 120;

    // The extension of every map file, "Current" and "Default" included.
    static constexpr const char* fileExtension = ".vimbomidi";

    // A map file larger than this is refused unread; a full map is a few KiB.
    static constexpr juce::int64 maxFileBytes = 1 << 20;

    explicit MidiMap (juce::AudioProcessorValueTreeState& parameterTree);

    // Collects the tree's parameters, then loads the "Current" map file, or
    // the "Default" one when there is no current file. Leaves the map clean.
    void initialise();

    // Audio thread: a pending learn target is bound to this controller
    // (unless it is a channel-mode one), then a mapped parameter is set to
    // value / 127. Controllers outside 0..127 change nothing.
    void handleControllerMessage (int controller, int value);

    void setLearnTarget (int parameterIndex);
    void cancelLearn();
    bool isLearnTarget (int parameterIndex) const;

    void removeParameter (int parameterIndex);
    void clearAll();
    void clearAllAndMarkDirty();

    // The lowest controller bound to the parameter, or -1.
    int getCcForParameter (int parameterIndex) const;
    // (controller, parameter index) of every bound controller, ascending.
    juce::Array<std::pair<int, int>> getMappings() const;

    int indexOfParameter (const juce::String& parameterID) const;
    juce::String getParameterName (int parameterIndex) const;
    juce::String getParameterID (int parameterIndex) const;

    // Writes the map to the "Current" file when it changed since the last
    // write; a failed write leaves it marked as changed.
    void saveCurrentIfDirty();

    // Map files (root "VIMBOMIDIMAP"). A file that is missing, not a regular
    // file, larger than maxFileBytes, empty, not XML or of another root loads
    // nothing and changes nothing.
    bool loadFromFile (const juce::File& file);
    // Writes through a temporary file beside the target. Only the map folder
    // is created when missing; a file in any other missing folder fails.
    bool saveToFile (const juce::File& file) const;
    // True when the default map was written.
    bool saveAsDefault();
    void deleteDefaultMap();

    static juce::File getMapFolder();
    static juce::File getCurrentMapFile();
    static juce::File getDefaultMapFile();

    std::atomic<bool> learnMode { false };
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::StringArray parameterIDs;
    juce::StringArray parameterNames;
    std::array<std::atomic<int32_t>, numControllers> ccToParameter;
    std::atomic<int32_t> learnTarget { -1 };
    std::atomic<bool> dirty { false };
};
