#include "ExtraProperties.h"
#include "processor/PluginProcessor.h"

namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    bool isEntryOf (const juce::ValueTree& child, const juce::String& key, const juce::String& childType)
    {
        return child.getType().toString().equalsIgnoreCase (childType)
               && child.getProperty (idProperty).toString().equalsIgnoreCase (key);
    }
}

void setExtraEntry (juce::ValueTree root, const juce::var& value, const juce::String& key,
                    const juce::String& childType, juce::UndoManager* undoManager)
{
    bool matched = false;

    for (auto child : root)
    {
        if (isEntryOf (child, key, childType))
        {
            child.setProperty (valueProperty, value, undoManager);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree entry (childType);
        entry.setProperty (idProperty, key, nullptr);
        entry.setProperty (valueProperty, value, nullptr);
        root.appendChild (entry, undoManager);
    }
}

juce::var getExtraEntry (const juce::ValueTree& root, const juce::String& key, const juce::String& childType)
{
    for (const auto& child : root)
        if (isEntryOf (child, key, childType))
            return child.getProperty (valueProperty);

    return invalidValue;
}

void PluginProcessor::setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType)
{
    const juce::ScopedLock lock (stateLock);
    setExtraEntry (parameters.state, value, key, childType, &undoManager);
}

juce::var PluginProcessor::getExtraPropertyValue (const juce::String& key, const juce::String& childType) const
{
    const juce::ScopedLock lock (stateLock);
    return getExtraEntry (parameters.state, key, childType);
}

const juce::String PluginProcessor::getProgramName (int index)
{
    if (index != 0)
        return {};

    // The preset's leaf name, as the preset browser's name bar shows it. A
    // state that names no preset still gives the program a name.
    const auto name = getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString();
    const auto leaf = name.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false).trim();
    return leaf.isEmpty() || name == invalidValue ? juce::String ("Default") : leaf;
}
