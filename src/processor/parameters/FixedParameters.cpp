/*
 * Expands the fixed-parameter list into a table of specs and finds rows by ID through a hash map
 * made from that same table, so a found index addresses the matching row. Both are built on first
 * use and stay constant.
 */
#include "FixedParameters.h"

#include <unordered_map>

const std::array<FixedParameterSpec, numFixedParameters>& getFixedParameterSpecs()
{
    static const std::array<FixedParameterSpec, numFixedParameters> specs {{
#define VIMBO_FIXED_PARAM(id, name, kind, start, end, interval, skew, initial, text, parse) \
        { id, name, ParameterKind::kind, start, end, interval, skew, initial, ValueTextRule::text, TextValueRule::parse },
#include "FixedParameterList.inc"
#undef VIMBO_FIXED_PARAM
    }};
    return specs;
}

namespace
{
    struct StringHash
    {
        // A narrower size_t only drops hash bits; the map still compares the strings themselves.
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
    };

    // The keys are copies of the ID strings, so the first lookup must come after the globals in
    // ParameterIDs.cpp are constructed.
    const std::unordered_map<juce::String, int, StringHash>& getIndexMap()
    {
        static const auto map = []
        {
            std::unordered_map<juce::String, int, StringHash> m;
            const auto& specs = getFixedParameterSpecs();
            for (int i = 0; i < numFixedParameters; ++i)
                m.emplace (specs[(size_t) i].id, i);
            return m;
        }();
        return map;
    }
}

int findFixedParameterIndex (const juce::String& parameterID) noexcept
{
    const auto& map = getIndexMap();
    const auto it = map.find (parameterID);
    return it == map.end() ? -1 : it->second;
}
