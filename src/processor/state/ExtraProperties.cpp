#include "processor/PluginProcessor.h"

void PluginProcessor::setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType)
{
    auto root = parameters.state;
    bool matched = false;

    for (int i = 0; i < root.getNumChildren(); ++i)
    {
        auto child = root.getChild (i);
        if (child.getType().toString().equalsIgnoreCase (childType)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree entry (childType);
        entry.setProperty ("id", key, nullptr);
        entry.setProperty ("value", value, nullptr);
        root.appendChild (entry, &undoManager);
    }
}

juce::var PluginProcessor::getExtraPropertyValue (const juce::String& key, const juce::String& childType) const
{
    const auto root = parameters.state;
    for (int i = 0; i < root.getNumChildren(); ++i)
    {
        const auto child = root.getChild (i);
        if (child.getType().toString().equalsIgnoreCase (childType)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
            return child.getProperty ("value");
    }
    return invalidValue;
}
