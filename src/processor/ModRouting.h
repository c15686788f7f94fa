#pragma once

#include "processor/EngineHandOver.h"
#include "processor/parameters/ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class ModMatrixModel;
class ModTargetTable;
class VoiceEngine;

// The 209 modulation routes between the state tree and the engine. The
// message side publishes the tree's connection set into the hand-over
// whenever the matrix changes (editor, undo, state restore, A/B switch); the
// audio side pushes every route into the engine while that set is dirty.
// Indices are positions in modSourceNames and modTargetNames.
class ModRouting
{
public:
    struct Route
    {
        int32_t sourceIndex = 0;
        int32_t targetIndex = 0;
        std::atomic<float>* rawAmount = nullptr;   // the amount parameter's value
    };

    // Routes in push order: per source in modSourceNames order, the targets
    // in table order. Starts listening to the tree.
    ModRouting (juce::AudioProcessorValueTreeState& parameters, const ModTargetTable& modTargets,
                const ModMatrixModel& modMatrix, EngineHandOver& handOver);
    ~ModRouting();

    ModRouting (const ModRouting&) = delete;
    ModRouting& operator= (const ModRouting&) = delete;

    const Route& getRoute (int route) const noexcept { return routes[(size_t) route]; }
    // The route of a source and target, or -1.
    int findRoute (int sourceIndex, int targetIndex) const noexcept;

    // Engine route number of a matrix source or target, or -1.
    static int32_t getRouteSource (int sourceIndex) noexcept;
    static int32_t getRouteTarget (int targetIndex) noexcept;

    // The amount a raw amount parameter value (0..1000 or -1000..1000) sends:
    // value / 1000, with a 1.5 power curve for LFO routes into pitch.
    static float shapeModAmount (int sourceIndex, int targetIndex, float rawAmount) noexcept;

    //==========================================================================
    // Message side: reads the connections from the tree, publishes them and
    // marks the set dirty. Runs on the thread that changed the tree; the
    // tree listener calls it, so callers never need to.
    void publishModRoutes();

    //==========================================================================
    // Audio side. Calls push (sourceIndex, targetIndex, amount, connected)
    // for all 209 routes from the published set: per source, the connected
    // routes first, then the others. Lock-free; touches no tree or string.
    template <typename Push>
    void pushModRoutes (Push&& push) const;

    // While the set is dirty: every route into the engine (the mark is
    // cleared first, so a publish made meanwhile reaches the next block).
    void updateEngine (VoiceEngine& engine) const;

    // One route's amount from the hand-over's cache, as the dispatch sends it.
    void sendAmount (VoiceEngine& engine, int route) const;

    // A route into the engine; out-of-range indices do nothing. With connect,
    // the route is also connected or disconnected on every voice.
    static void setModRouteByIndex (VoiceEngine& engine, int sourceIndex, int targetIndex, float amount, bool connect);
    static void setModRouteByIndex (VoiceEngine& engine, int sourceIndex, int targetIndex, float amount);

private:
    // Republishes whenever the tree's connections change, from any source.
    class MatrixListener final : public juce::ValueTree::Listener
    {
    public:
        explicit MatrixListener (ModRouting& r) : routing (r) {}
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
        void valueTreeRedirected (juce::ValueTree& tree) override;

    private:
        ModRouting& routing;
    };

    juce::AudioProcessorValueTreeState& parameters;
    const ModMatrixModel& modMatrix;
    EngineHandOver& handOver;

    std::array<Route, numModAmountParameters> routes {};
    // Message side of each route: its matrix keys.
    std::array<juce::String, numModAmountParameters> sourceKeys;
    std::array<juce::Identifier, numModAmountParameters> connectionFlags;
    // Orders concurrent publishes only; taken last, inside any other lock
    // (the state lock, the parameter tree's own), and never around another.
    juce::CriticalSection publishLock;
    MatrixListener listener { *this };
};

template <typename Push>
void ModRouting::pushModRoutes (Push&& push) const
{
    const auto connected = handOver.getConnectionSnapshot();

    for (size_t begin = 0; begin < routes.size();)
    {
        auto end = begin;
        while (end < routes.size() && routes[end].sourceIndex == routes[begin].sourceIndex)
            ++end;

        for (const bool pass : { true, false })
        {
            for (auto i = begin; i < end; ++i)
            {
                if (connected[i] != pass)
                    continue;

                const auto& route = routes[i];
                const float raw = route.rawAmount != nullptr ? route.rawAmount->load (std::memory_order_relaxed) : 0.0f;
                push (route.sourceIndex, route.targetIndex,
                      shapeModAmount (route.sourceIndex, route.targetIndex, raw), pass);
            }
        }

        begin = end;
    }
}
