/*
 * Translates matrix positions into engine route numbers and carries connections and amounts from
 * the state tree to the engine. The constructor builds the route table and its lookup keys, then
 * listens to the tree; a relevant tree change runs publishModRoutes, which fills the hand-over's
 * connection set and marks it dirty. updateEngine later takes that mark and pushes the routes,
 * while sendAmount sends a single amount without touching connections. Both sides share the route
 * order fixed in the constructor.
 */
#include "ModRouting.h"
#include "engine/voice/VoiceEngine.h"
#include "processor/state/ModMatrixModel.h"
#include "processor/state/ModTargetTable.h"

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

    // These catch a dropped or extra entry, but not two swapped ones.
    static_assert (std::size (routeSources) == 15);
    static_assert (std::size (routeTargets) == 44);

    // Positions in the name lists, not engine numbers: LFO1 is position 11 here but engine source
    // 14, and VCO2 Tune is position 7 but engine target 5.
    constexpr int lfo1Source = 11, lfo2Source = 12;
    constexpr int vco1Tune = 1, vco2Tune = 7, vco3Tune = 39, masterTune = 43;
}

int32_t ModRouting::getRouteSource (int sourceIndex) noexcept
{
    // Position 0 (None) gives 0, not -1, so it passes the callers' range checks.
    return juce::isPositiveAndBelow (sourceIndex, (int) std::size (routeSources)) ? routeSources[sourceIndex] : -1;
}

int32_t ModRouting::getRouteTarget (int targetIndex) noexcept
{
    return juce::isPositiveAndBelow (targetIndex, (int) std::size (routeTargets)) ? routeTargets[targetIndex] : -1;
}

float ModRouting::shapeModAmount (int sourceIndex, int targetIndex, float rawAmount) noexcept
{
    const float amount = rawAmount / 1000.0f;

    const bool lfo = sourceIndex == lfo1Source || sourceIndex == lfo2Source;
    const bool pitch = targetIndex == masterTune || targetIndex == vco1Tune
                       || targetIndex == vco2Tune || targetIndex == vco3Tune;

    // The power is taken of the magnitude and the sign put back, since a negative base with
    // exponent 1.5 gives NaN. Raw -250 becomes -0.25, then 0.125, and returns -0.125.
    if (lfo && pitch)
        return std::copysign (std::pow (std::abs (amount), 1.5f), amount);

    return amount;
}

void ModRouting::setModRouteByIndex (VoiceEngine& engine, int sourceIndex, int targetIndex, float amount, bool connect)
{
    const auto source = getRouteSource (sourceIndex);
    const auto target = getRouteTarget (targetIndex);
    if (source < 0 || target < 0)
        return;

    // Both calls run even when connect is false, so a disconnected route still gets its amount.
    engine.updateModRoute (source, target, amount, connect ? 1 : 0);
    engine.setModRoute (source, target, amount);
}

void ModRouting::setModRouteByIndex (VoiceEngine& engine, int sourceIndex, int targetIndex, float amount)
{
    const auto source = getRouteSource (sourceIndex);
    const auto target = getRouteTarget (targetIndex);
    if (source < 0 || target < 0)
        return;

    engine.setModRoute (source, target, amount);
}

void ModRouting::updateEngine (VoiceEngine& engine) const
{
    if (! handOver.takeRoutesDirty())
        return;

    // The amounts pushed here come from the parameters' own atomics through Route::rawAmount,
    // whereas sendAmount reads the hand-over's cache.
    pushModRoutes ([&engine] (int sourceIndex, int targetIndex, float amount, bool connected)
                   { setModRouteByIndex (engine, sourceIndex, targetIndex, amount, connected); });
}

void ModRouting::sendAmount (VoiceEngine& engine, int route) const
{
    const auto& r = routes[(size_t) route];
    const float raw = handOver.getRouteAmount (route);
    setModRouteByIndex (engine, r.sourceIndex, r.targetIndex, shapeModAmount (r.sourceIndex, r.targetIndex, raw));
}

int ModRouting::findRoute (int sourceIndex, int targetIndex) const noexcept
{
    for (size_t i = 0; i < routes.size(); ++i)
        if (routes[i].sourceIndex == sourceIndex && routes[i].targetIndex == targetIndex)
            return (int) i;
    return -1;
}

//==============================================================================
ModRouting::ModRouting (juce::AudioProcessorValueTreeState& tree, const ModTargetTable& modTargets,
                        const ModMatrixModel& matrix, EngineHandOver& h)
    : parameters (tree), modMatrix (matrix), handOver (h)
{
    size_t next = 0;

    // Starts at 1 because None has no routes. Filling source by source keeps a source's routes
    // adjacent, which pushModRoutes relies on to find where each run ends.
    for (int sourceIndex = 1; sourceIndex < modSourceNames.size(); ++sourceIndex)
    {
        const auto& source = modSourceNames[sourceIndex];

        for (const auto& target : modTargets.getTargets (source))
        {
            jassert (next < routes.size());
            // An unknown target name gives index -1, which setModRouteByIndex ignores; an unknown
            // amount ID gives a null pointer, which pushModRoutes reads as 0.
            routes[next] = { sourceIndex, modTargetNames.indexOf (target),
                             parameters.getRawParameterValue (makeModAmountID (source, target)) };
            sourceKeys[next] = makeModKey (source);
            connectionFlags[next] = juce::Identifier ("con_" + makeModKey (target));
            ++next;
        }
    }

    jassert (next == routes.size());
    // Added last, so a callback finds the table filled. Nothing is published here: until the first
    // publish the routes count as disconnected.
    parameters.state.addListener (&listener);
}

ModRouting::~ModRouting()
{
    parameters.state.removeListener (&listener);
}

void ModRouting::publishModRoutes()
{
    // The tree is fetched under the lock too, so of two overlapping publishes the later one writes
    // what it read last, and an older set cannot overwrite a newer one.
    const juce::ScopedLock lock (publishLock);

    const auto tree = modMatrix.getTree();

    for (size_t i = 0; i < routes.size(); ++i)
    {
        bool connected = false;

        for (const auto& entry : tree)
        {
            // The first entry with this source decides, even if a duplicate follows. No entry, or
            // an entry without the flag, means disconnected.
            if (entry.getProperty (ModMatrixModel::sourceProperty).toString() == sourceKeys[i])
            {
                connected = (bool) entry.getProperty (connectionFlags[i]);
                break;
            }
        }

        handOver.setRouteConnected ((int) i, connected);
    }

    // Marking before the loop had finished could let the audio thread use up the mark on a
    // half-written set.
    handOver.markRoutesDirty();
}

//==============================================================================
void ModRouting::MatrixListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // The listener hears property changes throughout the state, so those outside the matrix's
    // source entries are filtered out here.
    if (tree.hasType (ModMatrixModel::sourceEntryType) && tree.getParent().hasType (ModMatrixModel::treeType))
        routing.publishModRoutes();
}

void ModRouting::MatrixListener::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (ModMatrixModel::isInModMatrix (child))
        routing.publishModRoutes();
}

void ModRouting::MatrixListener::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    // A removed child has already lost its parent, so the test uses the parent passed in. It
    // covers both the whole matrix and a single entry being removed.
    if (child.hasType (ModMatrixModel::treeType) || parent.hasType (ModMatrixModel::treeType))
        routing.publishModRoutes();
}

void ModRouting::MatrixListener::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    // Order matters because the first entry matching a source wins.
    if (parent.hasType (ModMatrixModel::treeType))
        routing.publishModRoutes();
}

void ModRouting::MatrixListener::valueTreeRedirected (juce::ValueTree&)
{
    // Replacing the whole state arrives as this one callback, without child callbacks for the new
    // content.
    routing.publishModRoutes();
}
