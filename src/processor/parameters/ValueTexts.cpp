#include "ValueTexts.h"

#include "ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cwctype>

namespace
{
    constexpr double fmCurve = 2.8294;

    constexpr float syncRateStart = 0.1f;
    constexpr float lfoSyncRateSpan = 29.9f; // 0.1 to 30
    constexpr float arpSyncRateSpan = 11.9f; // 0.1 to 12

    juce::String withDecimals (double value, int decimals)
    {
        return juce::String (value, decimals);
    }

    // Values that differ from 0 only by float error print as 0, never as -0.00.
    double snapped (double value) noexcept
    {
        return (value > -0.00001 && value < 0.000001) ? 0.0 : value;
    }

    // Text that reads as NaN ("nan") counts as no number, like any other
    // text that is none; infinities stay and meet the range's ends.
    double numberOf (const juce::String& text)
    {
        const double number = text.getDoubleValue();
        return std::isnan (number) ? 0.0 : number;
    }

    int syncBandIndex (float rate, float span, int lastIndex) noexcept
    {
        const float position = ((rate - syncRateStart) / span + 0.0f) * (float) lastIndex;
        if (! (position > 0.0f)) // NaN and everything that truncates to 0
            return 0;
        if (position >= (float) lastIndex)
            return lastIndex;
        return (int) position;
    }

    // A rate in the middle of a band, on the parameters' 0.01 grid so that
    // snapping keeps it in the band; the last band holds only the range end.
    float rateForBand (int index, float span, int lastIndex) noexcept
    {
        if (index >= lastIndex)
            return syncRateStart + span;

        const double bandWidth = (double) span / lastIndex;
        const double rate = (double) syncRateStart + (index + 0.5) * bandWidth;
        return (float) (std::round (rate * 100.0) / 100.0);
    }

    float rateForName (const juce::StringArray& names, const juce::String& text, float span, int lastIndex)
    {
        for (int i = 0; i < names.size(); ++i)
            if (text.equalsIgnoreCase (names[i]))
                return rateForBand (i, span, lastIndex);
        return 0.0f;
    }

    bool isSynced (const PluginProcessor* processor, int syncSwitch) noexcept
    {
        return processor != nullptr && syncSwitch >= 0 && processor->getCachedValue (syncSwitch) != 0.0f;
    }

    juce::String timeText (double v)
    {
        if (v >= 1000.0)
            return withDecimals ((double) ((float) v / 1000.0f), 3) + " s";
        return withDecimals (v, 2) + " ms";
    }

    juce::String frequencyText (double v, int decimalsBelowOneKilohertz)
    {
        if (v >= 1000.0)
            return withDecimals ((double) ((float) v / 1000.0f), 2) + "K";
        return withDecimals (v, decimalsBelowOneKilohertz);
    }
}

//==============================================================================
int lfoSyncBandIndex (float rate) noexcept
{
    return syncBandIndex (rate, lfoSyncRateSpan, numLfoSyncValues - 1);
}

int arpSyncBandIndex (float rate) noexcept
{
    return syncBandIndex (rate, arpSyncRateSpan, numArpSyncValues - 1);
}

juce::String lfoNoteNameForRate (float rate)
{
    return noteValueNames[lfoSyncBandIndex (rate)];
}

juce::String arpNoteNameForRate (float rate)
{
    return noteValueNamesByLength[arpSyncBandIndex (rate)];
}

float lfoRateForNoteName (const juce::String& text)
{
    return rateForName (noteValueNames, text, lfoSyncRateSpan, numLfoSyncValues - 1);
}

float arpRateForNoteName (const juce::String& text)
{
    return rateForName (noteValueNamesByLength, text, arpSyncRateSpan, numArpSyncValues - 1);
}

//==============================================================================
double parseFrequencyText (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return 0.0;

    const auto last = trimmed.getLastCharacter();
    if (last == 'k' || last == 'K')
        return 1000.0 * numberOf (trimmed.dropLastCharacters (1).trimEnd());

    return numberOf (trimmed);
}

double parseTimeText (const juce::String& text)
{
    const auto trimmed = text.trim().toLowerCase();
    if (trimmed.isEmpty())
        return 0.0;

    int unitStart = trimmed.length();
    while (unitStart > 0 && std::iswalpha ((wint_t) trimmed[unitStart - 1]))
        --unitStart;

    const auto unit = trimmed.substring (unitStart);
    const auto numberText = trimmed.substring (0, unitStart).trimEnd();

    double multiplier = 0.0;
    if (unit.isEmpty() || unit == "ms")
        multiplier = 1.0;
    else if (unit == "s" || unit == "sec")
        multiplier = 1000.0;
    else
        return 0.0;

    if (numberText.isEmpty())
        return 0.0;

    return numberOf (numberText) * multiplier;
}

double fmCurveToDisplay (double value)
{
    return (std::exp (fmCurve * value) - 1.0) * 100.0 / (std::exp (fmCurve) - 1.0);
}

double fmCurveFromDisplay (double percent)
{
    // Below 0 the logarithm's argument can turn negative; the display starts at 0.
    percent = juce::jmax (0.0, percent);
    return std::log ((std::exp (fmCurve) - 1.0) * percent / 100.0 + 1.0) / fmCurve;
}

double widthToDisplay (double value)
{
    const double p = value * 100.0;
    if (p <= 10.0)
        return p / 10.0 * 20.0;
    if (p <= 90.0)
        return (p - 10.0) / 80.0 * 60.0 + 20.0;
    return (p - 90.0) / 10.0 * 20.0 + 80.0;
}

double widthFromDisplay (double p)
{
    if (p <= 20.0)
        return p * 0.5 / 100.0;
    if (p <= 80.0)
        return ((p - 20.0) / 0.75 + 10.0) / 100.0;
    return ((p - 80.0) * 0.5 + 90.0) / 100.0;
}

//==============================================================================
int findSyncSwitchForRate (int fixedIndex) noexcept
{
    switch (fixedIndex)
    {
        case FixedParam::tk_vmb_lfo1rate_s: return FixedParam::tk_vmb_lfo1sync_b;
        case FixedParam::tk_vmb_lfo2rate_s: return FixedParam::tk_vmb_lfo2sync_b;
        case FixedParam::tk_vmb_arprate_s:  return FixedParam::tk_vmb_arpsync_b;
        default:                            return -1;
    }
}

ValueToTextFunction makeValueToText (ValueTextRule rule, const PluginProcessor* processor, int syncSwitch)
{
    using Rule = ValueTextRule;

    switch (rule)
    {
        case Rule::empty:        return [] (float, int) { return juce::String(); };
        case Rule::onOff:        return [] (float v, int) { return juce::String (v > 0.5f ? "ON" : "OFF"); };
        case Rule::xmodLin:      return [] (float v, int) { return juce::String (v > 0.5f ? "X-MOD" : "LIN"); };
        case Rule::classicStack: return [] (float v, int) { return juce::String (v > 0.5f ? "Classic" : "Stack"); };

        case Rule::wholeNumber:  return [] (float v, int) { return withDecimals (v, 0); };
        case Rule::number:       return [] (float v, int) { return withDecimals (v, 2); };
        case Rule::signedNumber: return [] (float v, int) { return withDecimals (snapped (v), 2); };

        case Rule::percent:       return [] (float v, int) { return withDecimals (v * 100.0f, 1); };
        case Rule::signedPercent: return [] (float v, int) { return withDecimals (snapped (v) * 100.0, 1); };
        case Rule::finePercent:   return [] (float v, int) { return withDecimals (snapped (v) * 100.0, 2); };
        case Rule::panPercent:    return [] (float v, int) { return withDecimals (snapped (v * 100.0f), 1); };

        case Rule::decibels: return [] (float v, int) { return withDecimals (snapped (v), 2) + " dB"; };
        case Rule::time:     return [] (float v, int) { return timeText (v); };

        case Rule::filterFrequency: return [] (float v, int) { return frequencyText (v, 2); };
        case Rule::noiseFrequency:  return [] (float v, int) { return frequencyText (v, 1); };

        case Rule::width:    return [] (float v, int) { return withDecimals (widthToDisplay (v), 1); };
        case Rule::fmAmount: return [] (float v, int) { return withDecimals (fmCurveToDisplay (v), 1); };

        case Rule::lfoRate:
            return [processor, syncSwitch] (float v, int)
            {
                return isSynced (processor, syncSwitch) ? lfoNoteNameForRate (v) : withDecimals (v, 2);
            };

        case Rule::arpRate:
            return [processor, syncSwitch] (float v, int)
            {
                return isSynced (processor, syncSwitch) ? arpNoteNameForRate (v) : withDecimals (v, 2);
            };
    }

    return [] (float v, int) { return withDecimals (v, 2); };
}

TextToValueFunction makeTextToValue (TextValueRule rule, const PluginProcessor* processor, int syncSwitch)
{
    using Rule = TextValueRule;

    switch (rule)
    {
        case Rule::switchNumber:
        case Rule::number:           return [] (const juce::String& t) { return (float) numberOf (t); };
        case Rule::percent:          return [] (const juce::String& t) { return (float) (numberOf (t) / 100.0); };
        case Rule::negativeDecibels: return [] (const juce::String& t) { return (float) -std::abs (numberOf (t)); };
        case Rule::time:             return [] (const juce::String& t) { return (float) parseTimeText (t); };
        case Rule::frequency:        return [] (const juce::String& t) { return (float) parseFrequencyText (t); };
        case Rule::width:            return [] (const juce::String& t) { return (float) widthFromDisplay (numberOf (t)); };
        case Rule::fmAmount:         return [] (const juce::String& t) { return (float) fmCurveFromDisplay (numberOf (t)); };

        case Rule::lfoRate:
            return [processor, syncSwitch] (const juce::String& t)
            {
                return isSynced (processor, syncSwitch) ? lfoRateForNoteName (t) : (float) numberOf (t);
            };

        case Rule::arpRate:
            return [processor, syncSwitch] (const juce::String& t)
            {
                return isSynced (processor, syncSwitch) ? arpRateForNoteName (t) : (float) numberOf (t);
            };
    }

    return [] (const juce::String& t) { return (float) numberOf (t); };
}
