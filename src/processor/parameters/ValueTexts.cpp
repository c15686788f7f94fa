#include "ValueTexts.h"

ValueToTextFunction makeValueToText (ValueTextRule rule, const PluginProcessor*)
{
    if (rule == ValueTextRule::empty)
        return [] (float, int) { return juce::String(); };

    return [] (float value, int) { return juce::String (value); };
}

TextToValueFunction makeTextToValue (TextValueRule, const PluginProcessor*)
{
    return [] (const juce::String& text) { return text.getFloatValue(); };
}
