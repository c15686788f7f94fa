#include "ModMatrixModel.h"
#include "processor/parameters/ParameterIDs.h"

const juce::Identifier ModMatrixModel::treeType { "MODMATRIX" };
const juce::Identifier ModMatrixModel::sourceEntryType { "SRC" };
const juce::Identifier ModMatrixModel::sourceProperty { "src" };

namespace
{
    const juce::Identifier lastSourceProperty { "lastSource" };

    juce::Identifier connectionFlag (const juce::String& targetKey)
    {
        return juce::Identifier ("con_" + targetKey);
    }

    // The first entry of the matrix whose "src" is the key.
    juce::ValueTree findSourceEntry (const juce::ValueTree& modMatrix, const juce::String& sourceKey)
    {
        for (const auto& entry : modMatrix)
            if (entry.getProperty (ModMatrixModel::sourceProperty).toString() == sourceKey)
                return entry;
        return {};
    }
}

ModMatrixModel::ModMatrixModel (juce::AudioProcessorValueTreeState& tree, juce::UndoManager* undo,
                                juce::CriticalSection& lock, const ModTargetTable& table)
    : parameters (tree), undoManager (undo), stateLock (lock), modTargets (table)
{
}

bool ModMatrixModel::isInModMatrix (const juce::ValueTree& tree)
{
    return tree.hasType (treeType) || (tree.hasType (sourceEntryType) && tree.getParent().hasType (treeType));
}

juce::ValueTree ModMatrixModel::getTree() const
{
    return parameters.state.getChildWithName (treeType);
}

juce::ValueTree ModMatrixModel::getOrCreateTree()
{
    const juce::ScopedLock lock (stateLock);

    auto modMatrix = getTree();
    if (! modMatrix.isValid())
    {
        modMatrix = juce::ValueTree (treeType);
        parameters.state.appendChild (modMatrix, undoManager);
    }
    return modMatrix;
}

void ModMatrixModel::setModConnected (const juce::String& source, const juce::String& target, bool connected)
{
    const juce::ScopedLock lock (stateLock);

    auto modMatrix = getOrCreateTree();
    const auto sourceKey = makeModKey (source);

    auto entry = findSourceEntry (modMatrix, sourceKey);
    if (! entry.isValid())
    {
        entry = juce::ValueTree (sourceEntryType);
        entry.setProperty (sourceProperty, sourceKey, undoManager);
        modMatrix.appendChild (entry, undoManager);
    }

    entry.setProperty (connectionFlag (makeModKey (target)), connected, undoManager);
}

bool ModMatrixModel::isModConnected (const juce::String& source, const juce::String& target) const
{
    const juce::ScopedLock lock (stateLock);

    const auto entry = findSourceEntry (getTree(), makeModKey (source));
    return entry.isValid() && (bool) entry.getProperty (connectionFlag (makeModKey (target)));
}

juce::StringArray ModMatrixModel::getConnectedTargetList (const juce::String& source) const
{
    juce::StringArray result;
    for (const auto& target : modTargets.getTargets (source))
        if (isModConnected (source, target))
            result.add (target);
    return result;
}

juce::StringArray ModMatrixModel::getUnconnectedTargetList (const juce::String& source) const
{
    juce::StringArray result;
    for (const auto& target : modTargets.getTargets (source))
        if (! isModConnected (source, target))
            result.add (target);
    return result;
}

float ModMatrixModel::getModAmount (const juce::String& source, const juce::String& target) const
{
    if (const auto* value = parameters.getRawParameterValue (makeModAmountID (source, target)))
        return value->load();
    return 0.0f;
}

juce::Array<ModTargetAmount> ModMatrixModel::getSourceConnections (const juce::String& source) const
{
    juce::Array<ModTargetAmount> result;
    for (const auto& target : getConnectedTargetList (source))
        result.add ({ target, getModAmount (source, target) });
    return result;
}

juce::Array<ModTargetAmount> ModMatrixModel::getUnconnectedTargetAmounts (const juce::String& source) const
{
    juce::Array<ModTargetAmount> result;
    for (const auto& target : getUnconnectedTargetList (source))
        result.add ({ target, getModAmount (source, target) });
    return result;
}

juce::String ModMatrixModel::getLastSource() const
{
    const juce::ScopedLock lock (stateLock);
    return getTree().getProperty (lastSourceProperty).toString();
}

void ModMatrixModel::setLastSource (const juce::String& source)
{
    const juce::ScopedLock lock (stateLock);
    getOrCreateTree().setProperty (lastSourceProperty, source, undoManager);
}

void ModMatrixModel::rebuildKeys (juce::ValueTree modMatrix)
{
    const juce::ScopedLock lock (stateLock);

    for (int i = 0; i < modMatrix.getNumChildren();)
    {
        auto entry = modMatrix.getChild (i);
        const auto stored = entry.getProperty (sourceProperty).toString();

        int sourceIndex = -1;
        for (int s = 0; s < modSourceNames.size() && sourceIndex < 0; ++s)
            if (makeRawModKey (modSourceNames[s]) == stored)
                sourceIndex = s;

        if (sourceIndex < 0)
        {
            ++i;
            continue;
        }

        const auto key = makeModKey (modSourceNames[sourceIndex]);
        const auto holder = findSourceEntry (modMatrix, key);

        if (holder.isValid() && holder != entry)
        {
            // A second entry of the same source: the first one wins.
            modMatrix.removeChild (i, nullptr);
            continue;
        }

        entry.setProperty (sourceProperty, key, nullptr);

        for (const auto& target : modTargetNames)
        {
            const auto rawFlag = connectionFlag (makeRawModKey (target));
            const auto flag = connectionFlag (makeModKey (target));
            if (rawFlag != flag && entry.hasProperty (rawFlag))
            {
                const auto value = entry.getProperty (rawFlag);
                entry.removeProperty (rawFlag, nullptr);
                entry.setProperty (flag, value, nullptr);
            }
        }

        ++i;
    }
}
