/*
 * Builds the parameter layout for the value tree: the fixed parameters in table order, followed by
 * one amount parameter for each entry of the modulation target table. Every parameter gets a pair
 * of converters between value and text, chosen by rule. The order of the add calls sets the
 * parameter order, so the fixed ones must stay in front for their indices to match their
 * positions.
 */
#include "ParameterLayout.h"
#include "processor/parameters/FixedParameters.h"
#include "processor/parameters/ToggleParameter.h"
#include "processor/state/ModTargetTable.h"

namespace
{
    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const juce::String& id, const juce::String& name, const float* initialValue,
                           ValueToTextFunction valueToText, TextToValueFunction textToValue)
    {
        // The converters work on floats, so they are wrapped for a bool: on is shown as the text
        // for 1, and any typed text that parses to a non-zero number, such as 0.5, switches on.
        auto attributes = juce::AudioParameterBoolAttributes()
                              .withStringFromValueFunction ([valueToText] (bool on, int maximumLength)
                                                            { return valueToText (on ? 1.0f : 0.0f, maximumLength); })
                              .withValueFromStringFunction ([textToValue] (const juce::String& text)
                                                            { return textToValue (text) != 0.0f; });

        layout.add (std::make_unique<ToggleParameter> (juce::ParameterID { id, 1 }, name, *initialValue != 0.0f,
                                                       attributes));
    }

    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name, const float* initialValue,
                            float start, float end, float interval, float skew,
                            ValueToTextFunction valueToText, TextToValueFunction textToValue)
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction (std::move (valueToText))
                              .withValueFromStringFunction (std::move (textToValue));

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                                 juce::NormalisableRange<float> (start, end, interval, skew),
                                                                 *initialValue, attributes));
    }
}

// The processor pointer is only passed on to the converters and not dereferenced here.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (const ModTargetTable& modTargets,
                                                                            const PluginProcessor* processor)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto& specs = getFixedParameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        const float initial = spec.initialValue;
        // The row number is the fixed parameter index, which is why this loop counts instead of
        // iterating over the specs. The result goes to both converters so that they agree on the
        // same switch.
        const int syncSwitch = findSyncSwitchForRate ((int) i);
        auto toText = makeValueToText (spec.valueText, processor, syncSwitch);
        auto toValue = makeTextToValue (spec.textValue, processor, syncSwitch);

        // A switch uses only the initial value of its row; start, end, interval and skew are
        // ignored.
        if (spec.kind == ParameterKind::Switch)
            addBoolParameter (layout, spec.id, spec.name, &initial, std::move (toText), std::move (toValue));
        else
            addFloatParameter (layout, spec.id, spec.name, &initial, spec.start, spec.end, spec.interval,
                               spec.skew, std::move (toText), std::move (toValue));
    }

    for (const auto& source : modTargets.routes())
    {
        for (const auto& entry : source.entries)
        {
            // The ID is derived from the source and target names, so changing either gives the
            // route a different parameter.
            const auto id = makeModAmountID (source.source, entry.name);
            const auto name = source.source + "->" + entry.name + " Amt";

            // The skew is symmetric about the middle of the range, and 0.5 squares the distance
            // from it, giving finer control there. For -1000 to 1000, a normalised 0.75 is half
            // way from middle to end, 0.5 squared is 0.25, so the amount is 250; for 0 to 1000 the
            // same position gives 625. Values snap to whole numbers.
            juce::NormalisableRange<float> range (entry.unipolar != 0 ? 0.0f : -1000.0f, 1000.0f, 1.0f, 0.5f, true);
            auto attributes = juce::AudioParameterFloatAttributes()
                                  .withStringFromValueFunction (makeValueToText (ValueTextRule::wholeNumber, processor))
                                  .withValueFromStringFunction (makeTextToValue (TextValueRule::number, processor));

            // The default of 0 means no modulation amount; it sits at normalised 0.5 in the
            // two-sided range and at 0 in the one-sided one.
            layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range,
                                                                     0.0f, attributes));
        }
    }

    return layout;
}
