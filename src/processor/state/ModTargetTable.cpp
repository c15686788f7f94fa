#include "ModTargetTable.h"
#include "processor/parameters/ParameterIDs.h"

#include <cwctype>

juce::String makeRawModKey (const juce::String& name)
{
    juce::String result;
    result.preallocateBytes ((size_t) name.getNumBytesAsUTF8() + 1);

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (std::iswalnum ((wint_t) (c & 0xFFFF)))
            result += juce::String::charToString (c);
        else
            result += "_";
    }
    return result;
}

juce::String sanitiseModName (const juce::String& name)
{
    auto result = makeRawModKey (name);
    while (result.contains ("__"))
        result = result.replace ("__", "_");
    return result;
}

juce::String makeModKey (const juce::String& name)
{
    return sanitiseModName (name);
}

juce::String makeModAmountID (const juce::String& source, const juce::String& target)
{
    return "vmb_amt_" + sanitiseModName (source) + "__" + sanitiseModName (target);
}

namespace
{
    struct RouteRow
    {
        const char* source;
        std::vector<const char*> allowed;
        std::vector<const char*> unipolar;
    };

    // Sources in creation order of the amount parameters.
    const std::vector<RouteRow>& routeRows()
    {
        static const std::vector<RouteRow> rows {
            { "VELO",
              { "VCA OUT", "VCF1 EG AMT", "VCF2 EG AMT", "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCF1 Res",
                "VCF2 Res", "EG3 AM", "EG1 Att", "EG2 Att", "EG3 Att", "EG1 Dec", "EG2 Dec", "Noise LVL",
                "Noise HPF", "Noise LPF", "M Tune" },
              { "VCA OUT" } },
            { "LFO1",
              { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM", "VCO2 PWM", "FM Amt", "VCO1 Gain", "VCO2 Gain",
                "VCO3 Gain", "Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan",
                "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCF1 Pan", "VCF2 Pan", "LFO2 RATE", "LFO2 AM",
                "VCO1 Wave", "VCO2 Wave", "M Tune" },
              { "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain", "Noise LVL", "LFO2 AM" } },
            { "LFO2",
              { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM", "VCO2 PWM", "FM Amt", "VCO1 Gain", "VCO2 Gain",
                "VCO3 Gain", "Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan",
                "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCF1 Pan", "VCF2 Pan", "LFO1 RATE", "LFO1 AM",
                "VCO1 Wave", "VCO2 Wave", "M Tune" },
              { "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain", "Noise LVL", "LFO1 AM" } },
            { "AT",
              { "FM Amt", "VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "LFO1 RATE", "LFO2 RATE", "LFO1 AM", "LFO2 AM",
                "VCO3 Gain", "M Tune", "VCO1 AM", "VCO2 AM" },
              { "FM Amt", "VCA OUT", "VCO3 Gain", "VCO1 AM", "VCO2 AM" } },
            { "WHEEL",
              { "FM Amt", "VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                "LFO1 AM", "LFO2 AM", "LFO1 RATE", "LFO2 RATE", "Noise HPF", "Noise LPF", "EG1 Att", "EG1 Dec",
                "EG2 Att", "EG2 Dec", "M Tune" },
              { "FM Amt", "VCA OUT" } },
            { "EG1",
              { "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan" },
              {} },
            { "BREATH",
              { "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCA OUT", "EG2 AM", "FM Amt", "Noise LVL",
                "VCO1 Wave", "VCO2 Wave", "LFO1 AM", "LFO2 AM", "M Tune" },
              { "VCA OUT", "FM Amt", "Noise LVL" } },
            { "EG2",
              { "VCF1 Res", "VCF2 Res", "Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes" },
              { "Noise LVL" } },
            { "EG3",
              { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain",
                "Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan", "VCF1 Freq",
                "VCF2 Freq", "VCO1 PWM", "VCO2 PWM", "VCO1 Wave", "VCO2 Wave", "LFO1 RATE", "LFO1 AM",
                "LFO2 RATE", "LFO2 AM", "VCF1 Res", "VCF2 Res", "M Tune" },
              { "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain", "Noise LVL", "LFO1 RATE", "LFO1 AM",
                "LFO2 RATE", "LFO2 AM" } },
            { "ARP",
              { "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCA OUT", "FM Amt", "VCO1 Gain", "VCO2 Gain",
                "VCO3 Gain", "Noise LVL", "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM", "VCO2 PWM",
                "M Tune" },
              { "VCA OUT", "FM Amt", "VCO1 Gain", "VCO2 Gain", "VCO3 Gain", "Noise LVL" } },
            { "KB",
              { "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise LVL", "VCO1 Gain", "VCO2 Gain",
                "VCO3 Gain", "VCF1 Res", "VCF2 Res", "LFO1 RATE", "LFO2 RATE", "FM Amt", "EG2 AM" },
              {} },
            { "POLYAT",
              { "FM Amt", "VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                "VCO1 Tune", "VCO2 Tune", "LFO1 AM", "LFO2 AM", "VCO3 Gain", "VCO3 Tune", "VCO1 PWM",
                "VCO2 PWM", "VCO1 Wave", "VCO2 Wave", "VCO1 AM", "VCO2 AM" },
              { "FM Amt", "VCA OUT", "VCO3 Gain", "VCO1 AM", "VCO2 AM" } },
        };
        return rows;
    }

    // Names come from the global lists so the table holds exactly their text.
    const juce::String& nameFromList (const juce::StringArray& list, const char* name)
    {
        const int index = list.indexOf (name);
        jassert (index >= 0);
        return list.getReference (juce::jmax (0, index));
    }
}

ModTargetTable::ModTargetTable()
{
    buildModTargetTable();
}

void ModTargetTable::buildModTargetTable()
{
    routeList.clear();
    targets.clear();

    for (const auto& row : routeRows())
    {
        SourceRoutes routesOfSource { nameFromList (modSourceNames, row.source), {} };
        juce::StringArray names;

        for (const auto* target : row.allowed)
        {
            const bool unipolar = std::find_if (row.unipolar.begin(), row.unipolar.end(),
                                                [target] (const char* u) { return std::strcmp (u, target) == 0; })
                                  != row.unipolar.end();
            const auto& name = nameFromList (modTargetNames, target);
            routesOfSource.entries.add ({ name, unipolar ? 1 : 0 });
            names.add (name);
        }

        targets.emplace_back (routesOfSource.source, names);
        routeList.push_back (std::move (routesOfSource));
    }
}

const juce::StringArray& ModTargetTable::getTargets (const juce::String& source) const
{
    static const juce::StringArray none;

    for (const auto& [name, list] : targets)
        if (name == source)
            return list;

    return none;
}

const juce::Array<ModTargetEntry>* ModTargetTable::getRoutes (const juce::String& source) const
{
    for (const auto& r : routeList)
        if (r.source == source)
            return &r.entries;

    return nullptr;
}

int ModTargetTable::getNumRoutes() const noexcept
{
    int n = 0;
    for (const auto& r : routeList)
        n += r.entries.size();
    return n;
}
