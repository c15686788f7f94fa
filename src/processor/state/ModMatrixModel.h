#pragma once

#include "ModTargetTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The modulation matrix as the state tree holds it: a "MODMATRIX" child of
// the state root with one "SRC" child per source ("src" = the source's key,
// one "con_" flag per target) and the "lastSource" the editor showed. Route
// amounts are not here: they are the modulation-amount parameters. Every
// change goes through the undo manager; sequences hold the state lock.
// Message thread (and whichever thread restores a state).
class ModMatrixModel
{
public:
    static const juce::Identifier treeType;          // "MODMATRIX"
    static const juce::Identifier sourceEntryType;   // "SRC"
    static const juce::Identifier sourceProperty;    // "src"

    ModMatrixModel (juce::AudioProcessorValueTreeState& parameters, juce::UndoManager* undoManager,
                    juce::CriticalSection& stateLock, const ModTargetTable& modTargets);

    juce::ValueTree getTree() const;
    juce::ValueTree getOrCreateTree();

    void setModConnected (const juce::String& source, const juce::String& target, bool connected);
    bool isModConnected (const juce::String& source, const juce::String& target) const;
    juce::StringArray getConnectedTargetList (const juce::String& source) const;
    juce::StringArray getUnconnectedTargetList (const juce::String& source) const;
    float getModAmount (const juce::String& source, const juce::String& target) const;
    juce::Array<ModTargetAmount> getSourceConnections (const juce::String& source) const;
    juce::Array<ModTargetAmount> getUnconnectedTargetAmounts (const juce::String& source) const;
    juce::String getLastSource() const;
    void setLastSource (const juce::String& source);

    // Brings the keys of a restored matrix to this program's key rule: older
    // keys are renamed, a second entry of one source is dropped (the first
    // wins). A matrix this program wrote stays as it is.
    void rebuildKeys (juce::ValueTree modMatrix);

    // True for the matrix child itself and for its entries.
    static bool isInModMatrix (const juce::ValueTree& tree);

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager* undoManager;
    juce::CriticalSection& stateLock;
    const ModTargetTable& modTargets;
};
