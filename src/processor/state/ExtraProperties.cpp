#include "ExtraProperties.h"
#include "processor/parameters/ParameterIDs.h"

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
