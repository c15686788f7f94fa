#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// Key rule of the modulation matrix: every character that is not a letter or
// digit becomes "_", then runs of "_" collapse to one.
juce::String sanitiseModName (const juce::String& name);
juce::String makeModKey (const juce::String& name);
// Step one of the key rule alone (no collapsing); used to read older keys.
juce::String makeRawModKey (const juce::String& name);
// "vmb_amt_" + source key + "__" + target key.
juce::String makeModAmountID (const juce::String& source, const juce::String& target);

struct ModTargetEntry
{
    juce::String name;
    int32_t unipolar = 0;
};

// A target of one source with its raw amount (-1000..1000, or 0..1000 for a
// unipolar route).
struct ModTargetAmount
{
    juce::String target;
    float amount = 0.0f;
};

// Which targets each modulation source may drive, built once per processor.
class ModTargetTable
{
public:
    struct SourceRoutes
    {
        juce::String source;
        juce::Array<ModTargetEntry> entries;
    };

    ModTargetTable();

    // The source's targets in table order; a shared empty list for any other name.
    const juce::StringArray& getTargets (const juce::String& source) const;

    // The source's routes, or nullptr for a source without routes.
    const juce::Array<ModTargetEntry>* getRoutes (const juce::String& source) const;

    // Sources in the order the parameter layout creates their amounts:
    // VELO, LFO1, LFO2, AT, WHEEL, EG1, BREATH, EG2, EG3, ARP, KB, POLYAT.
    const std::vector<SourceRoutes>& routes() const noexcept { return routeList; }

    int getNumRoutes() const noexcept;

private:
    void buildModTargetTable();

    std::vector<SourceRoutes> routeList;
    std::vector<std::pair<juce::String, juce::StringArray>> targets;
};
