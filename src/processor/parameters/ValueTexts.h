#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

class PluginProcessor;

// Rules that turn a parameter value into its display text.
enum class ValueTextRule
{
    empty, onOff, xmodLin, classicStack,
    time, percent, signedPercent, panPercent, finePercent,
    wholeNumber, number, signedNumber, decibels, width, fmAmount,
    filterFrequency, noiseFrequency, arpRate, lfoRate
};

// Rules that turn typed text back into a parameter value.
enum class TextValueRule
{
    switchNumber, number, time, percent, negativeDecibels, width, fmAmount,
    frequency, arpRate, lfoRate
};

using ValueToTextFunction = std::function<juce::String (float value, int maximumLength)>;
using TextToValueFunction = std::function<float (const juce::String& text)>;

// The rate rules read the processor's cached value of the given sync switch
// (a FixedParam index) at every call; all other rules ignore both arguments.
ValueToTextFunction makeValueToText (ValueTextRule rule, const PluginProcessor* processor, int syncSwitch = -1);
TextToValueFunction makeTextToValue (TextValueRule rule, const PluginProcessor* processor, int syncSwitch = -1);

// The sync switch that decides whether a rate parameter shows a note value
// (both FixedParam indices), or -1 for a parameter without one.
int findSyncSwitchForRate (int fixedIndex) noexcept;

//==============================================================================
// Tempo-synced rates. A ratio is a note length in quarter notes: positive is
// cycles per quarter note, negative quarter notes per cycle. The names are
// noteValueNames (LFO) and noteValueNamesByLength (arpeggiator) at the same index.
constexpr int numLfoSyncValues = 30;
constexpr int numArpSyncValues = 21;

inline constexpr std::array<float, numLfoSyncValues> lfoSyncRatios {
    -32.0f, -48.0f, -64.0f / 3.0f, -16.0f, -24.0f, -32.0f / 3.0f, -8.0f, -12.0f, -16.0f / 3.0f,
    -4.0f, -6.0f, -8.0f / 3.0f, -2.0f, -3.0f, -4.0f / 3.0f, 1.0f, 2.0f / 3.0f, 1.5f,
    2.0f, 4.0f / 3.0f, 3.0f, 4.0f, 8.0f / 3.0f, 6.0f, 8.0f, 16.0f / 3.0f, 12.0f,
    16.0f, 32.0f / 3.0f, 24.0f
};

inline constexpr std::array<float, numArpSyncValues> arpSyncRatios {
    -6.0f, -4.0f, -3.0f, -8.0f / 3.0f, -2.0f, -1.5f, -4.0f / 3.0f, 1.0f, 4.0f / 3.0f, 1.5f, 2.0f,
    8.0f / 3.0f, 3.0f, 4.0f, 16.0f / 3.0f, 6.0f, 8.0f, 32.0f / 3.0f, 12.0f, 16.0f, 24.0f
};

// Band index of a synced rate in its table: LFO rates 0.1..30 over 30 bands
// (0..29), arpeggiator rates 0.1..12 over 21 bands (0..20), computed in float
// and truncated toward zero. Any input, NaN and infinities included, gives an
// index inside the table (NaN gives 0).
int lfoSyncBandIndex (float rate) noexcept;
int arpSyncBandIndex (float rate) noexcept;

juce::String lfoNoteNameForRate (float rate);
juce::String arpNoteNameForRate (float rate);

// A rate whose band is the named note (compared ignoring case), or 0 when the
// text names no note.
float lfoRateForNoteName (const juce::String& text);
float arpRateForNoteName (const juce::String& text);

//==============================================================================
// Shared conversions.
double parseFrequencyText (const juce::String& text); // Hz; "2.5k" is 2500
double parseTimeText (const juce::String& text);      // ms; units ms, s, sec
double fmCurveToDisplay (double value);               // 0..1 -> 0..100
double fmCurveFromDisplay (double percent);           // 0..100 -> 0..1
double widthToDisplay (double value);                 // 0..1 -> 0..100
double widthFromDisplay (double percent);             // 0..100 -> 0..1
