#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    // Engine route numbers, indexed by position in modSourceNames:
    // None, EG1, EG2, EG3, VELO, WHEEL, AT, KB, O2, O3, ARP, LFO1, LFO2, BREATH, POLYAT.
    constexpr int32_t routeSources[] { 0, 1, 2, 3, 4, 7, 5, 6, 11, 12, 15, 14, 16, 18, 19 };

    // Indexed by position in modTargetNames.
    constexpr int32_t routeTargets[] {
        0,  1,  15, 4,  3,  2,  20, 5,  8,  7,      // None .. VCO2 Wave
        6,  21, 9,  10, 25, 24, 18, 19, 11, 12,     // VCO2 PWM .. VCF1 Res
        16, 30, 13, 14, 17, 31, 26, 23, 22, 27,     // VCF1 Pan .. EG1 AM
        28, 29, 32, 33, 34, 35, 36, 37, 38, 39,     // EG2 AM .. VCO3 Tune
        40, 41, 42, 43                              // EG1 Dec .. M Tune
    };

    static_assert (std::size (routeSources) == 15);
    static_assert (std::size (routeTargets) == 44);

    constexpr int lfo1Source = 11, lfo2Source = 12;
    constexpr int vco1Tune = 1, vco2Tune = 7, vco3Tune = 39, masterTune = 43;

    const juce::Identifier modMatrixType { "MODMATRIX" };
    const juce::Identifier sourceEntryType { "SRC" };
    const juce::Identifier sourceProperty { "src" };

    bool isInModMatrix (const juce::ValueTree& tree)
    {
        return tree.hasType (modMatrixType)
               || (tree.hasType (sourceEntryType) && tree.getParent().hasType (modMatrixType));
    }
}

int32_t PluginProcessor::getRouteSource (int sourceIndex) noexcept
{
    return juce::isPositiveAndBelow (sourceIndex, (int) std::size (routeSources)) ? routeSources[sourceIndex] : -1;
}

int32_t PluginProcessor::getRouteTarget (int targetIndex) noexcept
{
    return juce::isPositiveAndBelow (targetIndex, (int) std::size (routeTargets)) ? routeTargets[targetIndex] : -1;
}

float PluginProcessor::shapeModAmount (int sourceIndex, int targetIndex, float rawAmount) noexcept
{
    const float amount = rawAmount / 1000.0f;

    const bool lfo = sourceIndex == lfo1Source || sourceIndex == lfo2Source;
    const bool pitch = targetIndex == masterTune || targetIndex == vco1Tune
                       || targetIndex == vco2Tune || targetIndex == vco3Tune;

    if (lfo && pitch)
        return std::copysign (std::pow (std::abs (amount), 1.5f), amount);

    return amount;
}

void PluginProcessor::setModRouteByIndex (int sourceIndex, int targetIndex, float amount, bool connect)
{
    const auto source = getRouteSource (sourceIndex);
    const auto target = getRouteTarget (targetIndex);
    if (source < 0 || target < 0)
        return;

    voiceEngine.updateModRoute (source, target, amount, connect ? 1 : 0);
    voiceEngine.setModRoute (source, target, amount);
}

void PluginProcessor::setModRouteByIndex (int sourceIndex, int targetIndex, float amount)
{
    const auto source = getRouteSource (sourceIndex);
    const auto target = getRouteTarget (targetIndex);
    if (source < 0 || target < 0)
        return;

    voiceEngine.setModRoute (source, target, amount);
}

void PluginProcessor::updateModRouting()
{
    // Cleared before the push: a publish made meanwhile sets it again and is
    // picked up by the next block.
    if (! modRoutingDirty.exchange (false, std::memory_order_acq_rel))
        return;

    pushModRoutes ([this] (int sourceIndex, int targetIndex, float amount, bool connected)
                   { setModRouteByIndex (sourceIndex, targetIndex, amount, connected); });
}

//==============================================================================
void PluginProcessor::buildModRoutes()
{
    size_t next = 0;

    for (int sourceIndex = 1; sourceIndex < modSourceNames.size(); ++sourceIndex)
    {
        const auto& source = modSourceNames[sourceIndex];

        for (const auto& target : modTargets.getTargets (source))
        {
            jassert (next < modRoutes.size());
            modRoutes[next] = { sourceIndex, modTargetNames.indexOf (target),
                                parameters.getRawParameterValue (makeModAmountID (source, target)) };
            modRouteSourceKeys[next] = makeModKey (source);
            modRouteFlags[next] = juce::Identifier ("con_" + makeModKey (target));
            ++next;
        }
    }

    jassert (next == modRoutes.size());
}

void PluginProcessor::publishModRoutes()
{
    const juce::ScopedLock lock (modRoutePublishLock);

    const auto modMatrix = getModMatrixTree();

    for (size_t i = 0; i < modRoutes.size(); ++i)
    {
        bool connected = false;

        for (const auto& entry : modMatrix)
        {
            if (entry.getProperty (sourceProperty).toString() == modRouteSourceKeys[i])
            {
                connected = (bool) entry.getProperty (modRouteFlags[i]);
                break;
            }
        }

        modRouteConnected[i].store (connected, std::memory_order_relaxed);
    }

    modRoutingDirty.store (true, std::memory_order_release);
}

//==============================================================================
void PluginProcessor::ModMatrixListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree.hasType (sourceEntryType) && tree.getParent().hasType (modMatrixType))
        processor.publishModRoutes();
}

void PluginProcessor::ModMatrixListener::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (isInModMatrix (child))
        processor.publishModRoutes();
}

void PluginProcessor::ModMatrixListener::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (child.hasType (modMatrixType) || parent.hasType (modMatrixType))
        processor.publishModRoutes();
}

void PluginProcessor::ModMatrixListener::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent.hasType (modMatrixType))
        processor.publishModRoutes();
}

void PluginProcessor::ModMatrixListener::valueTreeRedirected (juce::ValueTree&)
{
    processor.publishModRoutes();
}
