/*
 * Checks how parameter values turn into display text and how typed text turns back into values.
 * The first tests call the rule functions and curves directly, with tables of inputs and expected
 * results that include NaN, infinities and the edges between formats. Later tests go through a
 * real PluginProcessor, where the parameter's range also clamps and snaps the result and where the
 * rate texts depend on the sync switches. The last test ties the two levels together by comparing
 * the rules named in the fixed parameter table with a list written out by hand.
 */
#include "processor/PluginProcessor.h"
#include "processor/parameters/FixedParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // Runs a rule on its own, without a processor. With nullptr as second argument the rate rules
    // act as unsynced and show numbers. The length of 0 does not shorten the text, as the expected
    // strings show.
    juce::String textOf (ValueTextRule rule, float value)
    {
        return makeValueToText (rule, nullptr) (value, 0);
    }

    // Gives the raw result of the rule, before a parameter range clamps or snaps it, so it can lie
    // outside any range.
    float valueOf (TextValueRule rule, const juce::String& text)
    {
        return makeTextToValue (rule, nullptr) (text);
    }

    juce::RangedAudioParameter& parameter (PluginProcessor& p, const juce::String& id)
    {
        auto* param = p.getValueTreeState().getParameter (id);
        EXPECT_NE (param, nullptr) << id;
        return *param;
    }

    // Takes the value in the parameter's own units. convertTo0to1 snaps it to a legal value first,
    // so a value outside the range shows the text of the nearest end.
    juce::String parameterText (PluginProcessor& p, const juce::String& id, float value)
    {
        auto& param = parameter (p, id);
        return param.getText (param.convertTo0to1 (value), 64);
    }

    // The value a host gets when the user types the text.
    float typedValue (PluginProcessor& p, const juce::String& id, const juce::String& text)
    {
        // The text becomes a normalised value and then one in the parameter's units, so the result
        // is clamped and snapped to the range: a time of 0 comes back as 0.11 where the range
        // starts there.
        auto& param = parameter (p, id);
        return param.convertFrom0to1 (param.getValueForText (text));
    }

    void setSwitch (PluginProcessor& p, const juce::String& id, bool on)
    {
        parameter (p, id).setValueNotifyingHost (on ? 1.0f : 0.0f);
    }
}

TEST (ValueTexts, EveryRuleFormatsItsText)
{
    using R = ValueTextRule;
    struct Case { R rule; float value; const char* text; };
    // The values sit on both sides of each change in format. Times change unit at 1000, so 999.99
    // stays in ms and 1000 becomes "1.000 s"; NaN stays in ms. Signed rules drop the minus sign of
    // -0.000009 but keep that of -0.00002, while the plain number rule shows "-0.00" even for
    // negative zero. Width is steeper at its ends: 0.05 gives 0.05 * 200 = 10, and 0.5 gives 20 +
    // 0.4 * 75 = 50.
    const Case cases[] {
        { R::onOff, 1.0f, "ON" }, { R::onOff, 0.0f, "OFF" }, { R::onOff, 0.5f, "OFF" }, { R::onOff, notANumber, "OFF" },
        { R::xmodLin, 1.0f, "X-MOD" }, { R::xmodLin, 0.0f, "LIN" },
        { R::classicStack, 1.0f, "Classic" }, { R::classicStack, 0.0f, "Stack" },
        { R::empty, 1.0f, "" }, { R::empty, 0.0f, "" },

        { R::time, 999.99f, "999.99 ms" }, { R::time, 1000.0f, "1.000 s" }, { R::time, 20000.0f, "20.000 s" },
        { R::time, 0.11f, "0.11 ms" }, { R::time, 1234.5f, "1.235 s" }, { R::time, notANumber, "nan ms" },

        { R::filterFrequency, 999.99f, "999.99" }, { R::filterFrequency, 1000.0f, "1.00K" },
        { R::filterFrequency, 20000.0f, "20.00K" }, { R::filterFrequency, 1.0f, "1.00" }, { R::filterFrequency, notANumber, "nan" },
        { R::noiseFrequency, 20.0f, "20.0" }, { R::noiseFrequency, 1000.0f, "1.00K" }, { R::noiseFrequency, 999.0f, "999.0" },

        { R::decibels, 0.0f, "0.00 dB" }, { R::decibels, -0.0f, "0.00 dB" }, { R::decibels, -0.000009f, "0.00 dB" },
        { R::decibels, -6.0f, "-6.00 dB" }, { R::decibels, 12.0f, "12.00 dB" }, { R::decibels, -90.0f, "-90.00 dB" },

        { R::signedNumber, -0.000009f, "0.00" }, { R::signedNumber, -0.00002f, "-0.00" },
        { R::signedNumber, 0.0000009f, "0.00" }, { R::signedNumber, -48.0f, "-48.00" }, { R::signedNumber, 3.14159f, "3.14" },
        { R::number, 0.707f, "0.71" }, { R::number, 0.33f, "0.33" }, { R::number, -0.0f, "-0.00" },
        { R::wholeNumber, 3.0f, "3" }, { R::wholeNumber, -1000.0f, "-1000" }, { R::wholeNumber, 1000.0f, "1000" },
        { R::wholeNumber, 0.0f, "0" }, { R::wholeNumber, 100.0f, "100" },

        { R::percent, 0.02f, "2.0" }, { R::percent, 1.0f, "100.0" }, { R::percent, 0.123f, "12.3" },
        { R::signedPercent, -0.5f, "-50.0" }, { R::signedPercent, -0.000005f, "0.0" }, { R::signedPercent, 1.0f, "100.0" },
        { R::finePercent, 0.12345f, "12.35" }, { R::finePercent, -0.000005f, "0.00" }, { R::finePercent, 0.00001f, "0.00" },
        { R::panPercent, -1.0f, "-100.0" }, { R::panPercent, -0.00000001f, "0.0" }, { R::panPercent, 0.25f, "25.0" },

        { R::width, 0.5f, "50.0" }, { R::width, 0.05f, "10.0" }, { R::width, 0.95f, "90.0" },
        { R::width, 0.1f, "20.0" }, { R::width, 0.9f, "80.0" }, { R::width, 0.0f, "0.0" }, { R::width, 1.0f, "100.0" },
        { R::fmAmount, 0.5f, "19.5" }, { R::fmAmount, 1.0f, "100.0" }, { R::fmAmount, 0.0f, "0.0" },

        // Unsynced rates show their number.
        { R::lfoRate, 1.234f, "1.23" }, { R::lfoRate, 30.0f, "30.00" }, { R::arpRate, 0.1f, "0.10" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.rule, c.value), juce::String (c.text)) << (int) c.rule << " " << c.value;
}

TEST (ValueTexts, TypedTextsBecomeValues)
{
    using R = TextValueRule;
    struct Case { R rule; const char* text; float value; };
    // Number parsing reads the leading number and gives 0 for words, so "ON" is 0 and "3.5abc" is
    // 3.5. Units count only as the expected endings: "2.5 K" is 2500, but "2.5kHz" stays 2.5, and
    // "5 min" gives 0 because its unit is unknown. The negative decibel rule makes "6" and "-6"
    // the same cut.
    const Case cases[] {
        { R::switchNumber, "1", 1.0f }, { R::switchNumber, "ON", 0.0f }, { R::switchNumber, " 2", 2.0f },
        { R::number, "  3.5abc", 3.5f }, { R::number, "abc", 0.0f }, { R::number, "-12", -12.0f },
        { R::percent, "50", 0.5f }, { R::percent, "12.3 %", 0.123f }, { R::percent, "-100", -1.0f },
        { R::negativeDecibels, "6", -6.0f }, { R::negativeDecibels, "-6", -6.0f }, { R::negativeDecibels, "6 dB", -6.0f },

        { R::time, "1.5S", 1500.0f }, { R::time, "20 ms", 20.0f }, { R::time, "250", 250.0f }, { R::time, "5 min", 0.0f },
        { R::time, "2 sec", 2000.0f }, { R::time, "1.5 SEC", 1500.0f }, { R::time, "  1.5 s  ", 1500.0f },
        { R::time, "ms", 0.0f }, { R::time, "", 0.0f }, { R::time, "   ", 0.0f }, { R::time, "20MS", 20.0f },

        { R::frequency, "2.5k", 2500.0f }, { R::frequency, "2.5 K", 2500.0f }, { R::frequency, "440", 440.0f },
        { R::frequency, "440 Hz", 440.0f }, { R::frequency, "2.5kHz", 2.5f }, { R::frequency, "k", 0.0f },
        { R::frequency, "", 0.0f }, { R::frequency, " 1k ", 1000.0f },

        { R::width, "50", 0.5f }, { R::width, "20", 0.1f }, { R::width, "80", 0.9f }, { R::width, "100", 1.0f },
        { R::width, "10", 0.05f }, { R::width, "0", 0.0f },
        { R::fmAmount, "0", 0.0f }, { R::fmAmount, "100", 1.0f },

        { R::lfoRate, "1.5", 1.5f }, { R::arpRate, "1/4", 1.0f }, // unsynced: the number
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueOf (c.rule, c.text), c.value, 1.0e-6f) << (int) c.rule << " '" << c.text << "'";

    // These two expected values are rounded, so they need a wider tolerance than the table: 19.5
    // is the one-decimal text of 0.5, not its exact display value.
    EXPECT_NEAR (valueOf (R::fmAmount, "50"), 0.7753f, 0.0001f);
    EXPECT_NEAR (valueOf (R::fmAmount, "19.5"), 0.5f, 0.001f);
}

// The logarithm of the FM curve has no value for displays below about -6.3: a
// typed negative amount gives 0 instead of NaN in the parameter.
TEST (ValueTexts, NegativeFmAmountGivesZeroNotNaN)
{
    // Both kinds of negative input are covered. At -5 the logarithm still exists but the curve
    // would run below 0; from -10 down it has no value at all. Both must end at 0.
    for (const char* text : { "-5", "-10", "-50", "-100", "-1e30" })
    {
        EXPECT_EQ (valueOf (TextValueRule::fmAmount, text), 0.0f) << text;
        EXPECT_EQ (fmCurveFromDisplay (juce::String (text).getDoubleValue()), 0.0) << text;
    }

    PluginProcessor p;
    // The same must hold when the text passes through the parameter, where a NaN would otherwise
    // reach the range conversion.
    EXPECT_EQ (typedValue (p, tk_vmb_vco1amtfm_s, "-50"), 0.0f);
}

// "nan" parses as a number in JUCE; typed into any parameter it must not
// become its value.
TEST (ValueTexts, TextsThatReadAsNaNOrInfinityGiveValuesInRange)
{
    // Goes through the enum by number and stops at lfoRate, so a rule placed after that one would
    // not be reached here.
    for (int rule = 0; rule <= (int) TextValueRule::lfoRate; ++rule)
        for (const char* text : { "nan", "-NaN", "nan k", "nan ms", "NAN s" })
            EXPECT_EQ (valueOf ((TextValueRule) rule, text), 0.0f) << rule << " " << text;

    PluginProcessor p;
    for (auto* param : p.getParameters())
    {
        // 1e999 is beyond the largest double, about 1.8e308, and so reads as infinity. Parameters
        // have different ranges and rules, so the check asks for a finite normalised value and not
        // for a particular one.
        for (const char* text : { "nan", "-nan", "nank", "nan s", "inf", "-inf", "1e999", "-1e999 ms" })
        {
            const float value = param->getValueForText (text);
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << dynamic_cast<juce::RangedAudioParameter*> (param)->paramID << " " << text << " " << value;
        }
    }

    auto& frequency = parameter (p, tk_vmb_vcf1freq_s);
    // Infinity is not treated like NaN: it clamps to the end of the range on its side, 1 or 0 when
    // normalised.
    EXPECT_EQ (frequency.getValueForText ("inf"), 1.0f);
    EXPECT_EQ (frequency.getValueForText ("-inf"), 0.0f);
}

TEST (ValueTexts, CurvesAreInverse)
{
    // Steps of a thousandth land on 0.1 and 0.9, where the width curve changes slope, as well as
    // on both ends.
    for (int i = 0; i <= 1000; ++i)
    {
        const double v = i / 1000.0;
        EXPECT_NEAR (widthFromDisplay (widthToDisplay (v)), v, 1.0e-12) << v;
        EXPECT_NEAR (fmCurveFromDisplay (fmCurveToDisplay (v)), v, 1.0e-12) << v;
    }
    // A round trip would also pass for a wrong pair of curves that undo each other, so the two
    // bends are pinned to their display values as well.
    EXPECT_DOUBLE_EQ (widthToDisplay (0.1), 20.0);
    EXPECT_DOUBLE_EQ (widthToDisplay (0.9), 80.0);
}

TEST (ValueTexts, SyncBandsStayInsideTheirTables)
{
    struct Case { float rate; int lfo; int arp; };
    // The last band opens only at the top of the range: 29.99 is LFO band 28 and 30 is band 29;
    // for the arpeggiator 11.99 is band 19 and 12 is band 20. Rates beyond the range stay in the
    // end bands, and NaN of either sign falls into band 0, so the index can be used on the tables
    // without a further check.
    const Case cases[] {
        { 0.01f, 0, 0 }, { 0.1f, 0, 0 }, { 0.0f, 0, 0 }, { -5.0f, 0, 0 }, { 1.1f, 0, 1 },
        { 1.14f, 1, 1 }, { 12.0f, 11, 20 }, { 11.99f, 11, 19 }, { 29.99f, 28, 20 }, { 30.0f, 29, 20 },
        { 100.0f, 29, 20 }, { 1.0e30f, 29, 20 }, { -1.0e30f, 0, 0 },
        { notANumber, 0, 0 }, { -notANumber, 0, 0 }, { infinity, 29, 20 }, { -infinity, 0, 0 },
        { std::numeric_limits<float>::denorm_min(), 0, 0 }, { std::numeric_limits<float>::max(), 29, 20 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (lfoSyncBandIndex (c.rate), c.lfo) << c.rate;
        EXPECT_EQ (arpSyncBandIndex (c.rate), c.arp) << c.rate;
    }

    // Bands are contiguous and ordered over and beyond both ranges.
    int lastLfo = 0, lastArp = 0;
    // Counting in whole thousandths and dividing keeps rounding errors from adding up, and makes
    // 30 exact, which the last LFO band needs.
    for (int i = -1000; i <= 31000; ++i)
    {
        const float rate = (float) i / 1000.0f;
        const int lfo = lfoSyncBandIndex (rate);
        const int arp = arpSyncBandIndex (rate);
        // An index may stay or rise by one from step to step. Starting at 0 and ending at 29 and
        // 20, the sweep must therefore have passed through every band.
        ASSERT_TRUE (lfo >= lastLfo && lfo <= lastLfo + 1 && lfo < numLfoSyncValues) << rate;
        ASSERT_TRUE (arp >= lastArp && arp <= lastArp + 1 && arp < numArpSyncValues) << rate;
        lastLfo = lfo;
        lastArp = arp;
    }
    EXPECT_EQ (lastLfo, 29);
    EXPECT_EQ (lastArp, 20);

    EXPECT_EQ (lfoNoteNameForRate (0.01f), "8");
    EXPECT_EQ (lfoNoteNameForRate (1.1f), "8");
    EXPECT_EQ (lfoNoteNameForRate (29.99f), "1/64D");
    EXPECT_EQ (lfoNoteNameForRate (30.0f), "1/64T");
    // NaN takes the name of band 0, the same as the lowest rate: "8" for the LFOs and "1/1D" for
    // the arpeggiator.
    EXPECT_EQ (lfoNoteNameForRate (notANumber), "8");
    EXPECT_EQ (arpNoteNameForRate (12.0f), "1/64T");
    EXPECT_EQ (arpNoteNameForRate (0.1f), "1/1D");
    EXPECT_EQ (arpNoteNameForRate (notANumber), "1/1D");
}

TEST (ValueTexts, NoteTablesPairNamesWithRatios)
{
    ASSERT_EQ (noteValueNames.size(), numLfoSyncValues);
    ASSERT_EQ (noteValueNamesByLength.size(), numArpSyncValues);

    // The same note lasts as long in both tables.
    const auto quarterNotes = [] (float ratio) { return ratio > 0.0f ? 1.0f / ratio : -ratio; };
    for (int a = 0; a < numArpSyncValues; ++a)
    {
        // indexOf returns -1 for a name that is not in the list, so the assertion has to come
        // before the result is used as an index.
        const int l = noteValueNames.indexOf (noteValueNamesByLength[a]);
        ASSERT_GE (l, 0) << noteValueNamesByLength[a];
        EXPECT_FLOAT_EQ (quarterNotes (lfoSyncRatios[(size_t) l]), quarterNotes (arpSyncRatios[(size_t) a]))
            << noteValueNamesByLength[a];
        // The arpeggiator table must run strictly from long to short; the first entry has nothing
        // before it to compare with.
        if (a > 0)
        {
            EXPECT_LT (quarterNotes (arpSyncRatios[(size_t) a]), quarterNotes (arpSyncRatios[(size_t) a - 1]));
        }
    }

    // Comparing the tables with each other would miss an error made in both, so a few entries are
    // pinned to literal ratios, of both signs.
    EXPECT_EQ (lfoSyncRatios[2], -64.0f / 3.0f);
    EXPECT_EQ (lfoSyncRatios[16], 2.0f / 3.0f);
    EXPECT_EQ (arpSyncRatios[5], -1.5f);
}

// Rates follow the cached sync switch at every call; a typed note name sets a
// rate whose band is that note, after the parameter snaps it.
TEST (ValueTexts, SyncedRatesShowAndTakeNoteNames)
{
    PluginProcessor p;
    // The members are references to the IDs and name lists, so the address of sync tells the rows
    // apart in the inner loop below.
    struct Rate { const juce::String& rate; const juce::String& sync; const juce::StringArray& names; float start; };
    const Rate rates[] {
        { tk_vmb_lfo1rate_s, tk_vmb_lfo1sync_b, noteValueNames, 0.01f },
        { tk_vmb_lfo2rate_s, tk_vmb_lfo2sync_b, noteValueNames, 0.01f },
        { tk_vmb_arprate_s, tk_vmb_arpsync_b, noteValueNamesByLength, 0.1f },
    };

    for (const auto& r : rates)
    {
        SCOPED_TRACE (r.rate);
        EXPECT_EQ (parameterText (p, r.rate, 12.0f), "12.00");
        // Without sync the text is read as a number, and "1/4" stops at the slash and gives 1.
        EXPECT_FLOAT_EQ (typedValue (p, r.rate, "1/4"), 1.0f);

        setSwitch (p, r.sync, true);
        // The same rate of 12 is the top of the arpeggiator's range, hence its last note, but only
        // band 11 of the LFO table.
        EXPECT_EQ (parameterText (p, r.rate, 12.0f), r.rate == tk_vmb_arprate_s ? "1/64T" : "1/1T");

        // Typing a note name and showing the resulting rate must give the name back. Lower case is
        // accepted, but the text shown keeps its own spelling.
        for (const auto& name : r.names)
        {
            EXPECT_EQ (parameterText (p, r.rate, typedValue (p, r.rate, name)), name);
            EXPECT_EQ (parameterText (p, r.rate, typedValue (p, r.rate, name.toLowerCase())), name);
        }

        // With sync on, a text that is not exactly a note name gives the start of the range. That
        // goes for a leading space, an unknown fraction and a plain number alike.
        EXPECT_FLOAT_EQ (typedValue (p, r.rate, " 1/4"), r.start);
        EXPECT_FLOAT_EQ (typedValue (p, r.rate, "1/3"), r.start);
        EXPECT_FLOAT_EQ (typedValue (p, r.rate, "5"), r.start);

        // The other rates do not follow this switch.
        for (const auto& other : rates)
            if (&other.sync != &r.sync)
            {
                EXPECT_EQ (parameterText (p, other.rate, 12.0f), "12.00") << other.rate;
            }

        // The switch must be off again before the next row, which expects plain numbers from the
        // other two rates.
        setSwitch (p, r.sync, false);
        EXPECT_EQ (parameterText (p, r.rate, 12.0f), "12.00");
    }
}

TEST (ValueTexts, SwitchesTakeNumbersNotWords)
{
    PluginProcessor p;
    struct Case { const char* text; bool on; };
    // A switch is on when the text reads as a number other than 0, so "0.5" and "-1" turn it on.
    // Words read as 0, which makes even "ON" switch off.
    const Case cases[] { { "1", true }, { "0", false }, { "ON", false }, { "OFF", false }, { "0.5", true }, { "-1", true }, { "", false } };

    // One parameter for each pair of switch labels: ON/OFF, X-MOD/LIN, Classic/Stack and the empty
    // text.
    for (const auto& id : { tk_vmb_bypass_b, tk_vmb_vco1fm_s, tk_vmb_arpholdmode_b, tk_vmb_infodump_b })
        for (const auto& c : cases)
            EXPECT_EQ (parameter (p, id).getValueForText (c.text), c.on ? 1.0f : 0.0f) << id << " " << c.text;

    EXPECT_EQ (parameter (p, tk_vmb_os_b).getText (1.0f, 8), "ON");
    EXPECT_EQ (parameter (p, tk_vmb_vco1fm_s).getText (0.0f, 8), "LIN");
    EXPECT_EQ (parameter (p, tk_vmb_arpholdmode_b).getText (1.0f, 8), "Classic");
    EXPECT_EQ (parameter (p, tk_vmb_vco3trig_b).getText (1.0f, 8), "");
}

TEST (ValueTexts, GainsTakeTypedLevelsAsCuts)
{
    PluginProcessor p;
    // Oscillator gains and the noise level take a typed 6 as -6, while the output keeps the sign,
    // since it can also go above 0 dB.
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_vco1gain_s, "6"), -6.0f);
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_noilevel_s, "-6 dB"), -6.0f);
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_output_s, "6"), 6.0f);
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_output_s, "-6"), -6.0f);
    EXPECT_EQ (parameterText (p, tk_vmb_output_s, 0.0f), "0.00 dB");
    EXPECT_EQ (parameterText (p, tk_vmb_eg1stn_s, 0.02f), "2.0");
    EXPECT_EQ (parameterText (p, tk_vmb_noihpf_s, 20.0f), "20.0");
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_vcf1freq_s, "2.5k"), 2500.0f);
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_eg1atck_s, "1.5S"), 1500.0f);
    EXPECT_FLOAT_EQ (typedValue (p, tk_vmb_eg1atck_s, "5 min"), 0.11f); // 0 clamps to the range start
}

// Typing what a parameter shows gives a value that shows the same text, for
// every non-switch parameter over its range, synced or not.
TEST (ValueTexts, TypingTheShownTextKeepsIt)
{
    PluginProcessor p;
    const float positions[] { 0.0f, 0.013f, 0.25f, 0.5f, 0.61f, 0.77f, 0.999f, 1.0f };

    for (bool synced : { false, true })
    {
        for (const auto& id : { tk_vmb_lfo1sync_b, tk_vmb_lfo2sync_b, tk_vmb_arpsync_b })
            setSwitch (p, id, synced);

        int checked = 0;
        for (auto* param : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
            // Switches are skipped because their labels cannot be typed back: "ON" reads as 0 and
            // would show "OFF".
            if (ranged == nullptr || dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
                continue;

            for (float position : positions)
            {
                const auto shown = ranged->getText (position, 64);
                // Texts are compared and not values, because the display rounds: the typed value
                // may differ slightly from the original as long as it shows the same.
                const auto again = ranged->getText (ranged->getValueForText (shown), 64);
                ASSERT_EQ (again, shown) << ranged->paramID << " at " << position;
            }
            ++checked;
        }
        // The count makes sure that the skip above leaves out the switches and nothing else.
        EXPECT_EQ (checked, numParameters - 26); // the 26 switches are left out
    }
}

// The layout table names for each parameter the rules listed here, by rule.
TEST (ValueTexts, EveryParameterUsesItsRules)
{
    using V = ValueTextRule;
    using T = TextValueRule;
    // Written out by hand so that a changed rule in the layout table shows up here. The groups
    // with switchNumber hold 22, 1, 1 and 2 IDs, the 26 switches.
    const std::vector<std::tuple<V, T, juce::StringArray>> groups {
        { V::onOff, T::switchNumber, { "bypass_b", "vco1tof1_b", "vco1tof2_b", "vco2trig_b", "vco2sync_b", "vco2keyoff_b",
                                       "vco2tof1_b", "vco2tof2_b", "vco3tof1_b", "vco3tof2_b", "arpon_b", "arpkhold_b",
                                       "arpsync_b", "lfo1sync_b", "lfo1trig_b", "lfo2sync_b", "lfo2trig_b", "lfo2mono_b",
                                       "playingmode_s", "unison_b", "glide_type_s", "os_b" } },
        { V::xmodLin, T::switchNumber, { "vco1fm_s" } },
        { V::classicStack, T::switchNumber, { "arpholdmode_b" } },
        { V::empty, T::switchNumber, { "infodump_b", "vco3trig_b" } },
        { V::time, T::time, { "eg1atck_s", "eg1dcy_s", "eg1rls_s", "eg2atck_s", "eg2dcy_s", "eg2rls_s",
                              "eg3atck_s", "eg3dcy_s", "eg3rls_s", "lfo1delay_s", "lfo2delay_s" } },
        { V::percent, T::percent, { "eg1stn_s", "eg2stn_s", "eg3stn_s", "vcf1res_s", "vcf2res_s", "glide_time_s" } },
        { V::signedPercent, T::percent, { "vcf1keyb_s", "vcf1env_s", "vcf2keyb_s", "vcf2env_s" } },
        { V::panPercent, T::percent, { "vcf1pan_s", "vcf2pan_s" } },
        { V::finePercent, T::percent, { "lfo1depth_s", "lfo2depth_s" } },
        { V::wholeNumber, T::number, { "vco1range_s", "vco2range_s", "vco3range_s", "vco3wshape_s", "vcf1type_s",
                                       "vcf1tof2_s", "vcf2type_s", "noitype_s", "arpmodrange_s", "arpmode_s",
                                       "arplaststep_s", "arpstep1_s", "arpstep2_s", "arpstep3_s", "arpstep4_s",
                                       "arpstep5_s", "lfo1wave_s", "lfo2wave_s", "glide_s", "pbrange_s", "plate_s" } },
        { V::number, T::number, { "vco1wave_s", "vco2wave_s", "noihpres_s", "noilpres_s", "vdetune_s" } },
        { V::signedNumber, T::number, { "vco1tune_s", "vco2tune_s", "vco3tune_s", "noipan_s", "tk_vimbo_mtune_s" } },
        { V::decibels, T::negativeDecibels, { "vco1gain_s", "vco2gain_s", "vco3gain_s", "noilevel_s" } },
        { V::decibels, T::number, { "output_s" } },
        { V::filterFrequency, T::frequency, { "vcf1freq_s", "vcf2freq_s" } },
        { V::noiseFrequency, T::frequency, { "noihpf_s", "noilpf_s" } },
        { V::width, T::width, { "vco1width_s", "vco2width_s" } },
        { V::fmAmount, T::fmAmount, { "vco1amtfm_s" } },
        { V::lfoRate, T::lfoRate, { "lfo1rate_s", "lfo2rate_s" } },
        { V::arpRate, T::arpRate, { "arprate_s" } },
    };

    std::map<juce::String, std::pair<V, T>> expected;
    // Short names get the usual prefix; an ID that already starts with "tk_" is taken as it
    // stands, which tk_vimbo_mtune_s needs.
    for (const auto& [text, parse, ids] : groups)
        for (const auto& id : ids)
            expected[id.startsWith ("tk_") ? id : "tk_vmb_" + id] = { text, parse };

    // An ID listed twice would fill one map entry, so the size counts distinct IDs. Together with
    // the lookup below it catches both a missing and a surplus entry.
    ASSERT_EQ ((int) expected.size(), numFixedParameters);
    for (const auto& spec : getFixedParameterSpecs())
    {
        const auto it = expected.find (spec.id);
        ASSERT_NE (it, expected.end()) << spec.id;
        EXPECT_EQ (spec.valueText, it->second.first) << spec.id;
        EXPECT_EQ (spec.textValue, it->second.second) << spec.id;
        // A sync switch must be found for the parameters with a synced rate rule, and for no
        // others.
        EXPECT_EQ (findSyncSwitchForRate (findFixedParameterIndex (spec.id)) >= 0, spec.valueText == V::lfoRate || spec.valueText == V::arpRate) << spec.id;
    }
}
