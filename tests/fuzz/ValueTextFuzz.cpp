// Any text typed into any parameter, with any combination of the sync
// switches: every text-to-value rule gives a number, every parameter takes the
// text as a value inside 0..1, and (but for the switches) the text shown for
// that value reads back as the same text. Any value, NaN and infinities
// included, has a text.
#include "FuzzHarness.h"
#include "processor/parameters/FixedParameters.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr int numTextToValueRules = (int) TextValueRule::lfoRate + 1;
    constexpr int numValueToTextRules = (int) ValueTextRule::lfoRate + 1;
    constexpr int syncSwitches[] { FixedParam::tk_vmb_lfo1sync_b, FixedParam::tk_vmb_lfo2sync_b,
                                   FixedParam::tk_vmb_arpsync_b };

    struct Rules
    {
        Rules()
        {
            auto& p = vimbo::fuzz::processor();
            for (int rule = 0; rule < numTextToValueRules; ++rule)
                for (const int sync : syncSwitches)
                    toValue.push_back (makeTextToValue ((TextValueRule) rule, &p, sync));
            for (int rule = 0; rule < numValueToTextRules; ++rule)
                for (const int sync : syncSwitches)
                    toText.push_back (makeValueToText ((ValueTextRule) rule, &p, sync));
        }

        std::vector<TextToValueFunction> toValue;
        std::vector<ValueToTextFunction> toText;
    };

    const Rules& rules()
    {
        static const Rules r;
        return r;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    rules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace vimbo::fuzz;

    constexpr size_t headerSize = 7;
    if (size < headerSize)
        return 0;

    auto& p = processor();
    const auto& parameters = p.getParameters();
    auto* parameter = parameters[(int) ((unsigned) (data[0] | (data[1] << 8)) % (unsigned) parameters.size())];

    for (size_t i = 0; i < std::size (syncSwitches); ++i)
        p.parameterChanged (getFixedParameterSpecs()[(size_t) syncSwitches[i]].id, (data[2] >> i) & 1 ? 1.0f : 0.0f);

    float raw;
    std::memcpy (&raw, data + 3, sizeof (raw));
    const auto text = textFromBytes (data + headerSize, size - headerSize);

    for (const auto& toValue : rules().toValue)
        check (! std::isnan (toValue (text)), "every text-to-value rule gives a number");

    for (const auto& toText : rules().toText)
        toText (raw, 64);

    const float value = parameter->getValueForText (text);
    check (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a typed text gives a value inside 0..1");

    const auto shown = parameter->getText (value, 1024);
    const float again = parameter->getValueForText (shown);
    check (std::isfinite (again) && again >= 0.0f && again <= 1.0f, "a shown text gives a value inside 0..1");
    // Switches show words but take only numbers.
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) == nullptr)
        check (parameter->getText (again, 1024) == shown, "typing the shown text keeps the text");

    return 0;
}
