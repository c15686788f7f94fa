#include "PluginState.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/StateBlock.h"

#include <algorithm>
#include <vector>

namespace
{
    const juce::Identifier abSlotsType { "ABSlots" };
    const juce::Identifier midiMapType { "VIMBOMIDIMAP" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };

    // The A/B slots and the MIDI map never travel in the state.
    void stripTransientChildren (juce::ValueTree& state)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            const auto type = state.getChild (i).getType();
            if (type == abSlotsType || type == midiMapType)
                state.removeChild (i, nullptr);
        }
    }

    // XML allows an attribute once per element, but JUCE's parser keeps every
    // copy: the tree would then read the first and save the last. Only the
    // last stays, as a save writes it.
    void removeRepeatedProperties (juce::ValueTree tree)
    {
        std::vector<std::pair<const void*, int>> names;
        for (int i = 0; i < tree.getNumProperties(); ++i)
            names.emplace_back (tree.getPropertyName (i).getCharPointer().getAddress(), i);
        std::sort (names.begin(), names.end());

        std::vector<juce::Identifier> repeated;
        for (size_t i = 1; i < names.size(); ++i)
            if (names[i].first == names[i - 1].first)
                repeated.push_back (tree.getPropertyName (names[i].second));

        // Each removal takes the first copy of its name.
        for (const auto& name : repeated)
            tree.removeProperty (name, nullptr);

        for (auto child : tree)
            removeRepeatedProperties (child);
    }

    // A parameter value that is no number falls back to the parameter's
    // default instead of reaching the engine, and one outside the range is
    // held at its end, so what is saved again is what the parameter holds.
    // The parameter tree takes a value from any child with the parameter's
    // id, whatever its type.
    void sanitiseParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto child : state)
        {
            const auto id = child.getProperty (idProperty).toString();
            if (! child.hasProperty (valueProperty) || parameters.getParameter (id) == nullptr)
                continue;

            const auto value = child.getProperty (valueProperty);
            const double number = value.isString() ? value.toString().getDoubleValue() : (double) value;
            const auto& range = parameters.getParameterRange (id);

            if (! std::isfinite (number))
                child.removeProperty (valueProperty, nullptr);
            else if (number < range.start || number > range.end)
                child.setProperty (valueProperty, (double) (number < range.start ? range.start : range.end), nullptr);
        }
    }

    // After a restore every parameter holds exactly the normalised value of
    // its restored plain value, whatever it held before: the tree skips a
    // parameter whose plain value did not change, which would leave whatever
    // normalised value it held (and the host reads).
    void pushRestoredValues (juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto* p : parameters.processor.getParameters())
        {
            const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (p);
            auto* parameter = withID != nullptr ? parameters.getParameter (withID->paramID) : nullptr;
            const auto* plain = withID != nullptr ? parameters.getRawParameterValue (withID->paramID) : nullptr;
            if (parameter == nullptr || plain == nullptr)
                continue;

            const float normalised = parameter->convertTo0to1 (plain->load());
            if (parameter->getValue() != normalised)
                parameter->setValueNotifyingHost (normalised);
        }
    }

}

void PluginState::write (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock,
                         juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateLock);
        state = parameters.copyState();
    }
    stripTransientChildren (state);

    if (auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

std::unique_ptr<juce::XmlElement> PluginState::read (const void* data, int sizeInBytes)
{
    auto xml = sizeInBytes > 0 ? readStateBlock (data, (size_t) sizeInBytes) : nullptr;
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootType))
        return nullptr;
    return xml;
}

void PluginState::replace (juce::AudioProcessorValueTreeState& parameters, juce::XmlElement& xml)
{
    // The live tree keeps its own type, whatever case the block used.
    xml.setTagName (stateRootType);
    auto state = juce::ValueTree::fromXml (xml);
    stripTransientChildren (state);
    removeRepeatedProperties (state);
    sanitiseParameterValues (state, parameters);
    parameters.replaceState (state);
    pushRestoredValues (parameters);
}
