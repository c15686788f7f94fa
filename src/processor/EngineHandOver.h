#pragma once

#include "processor/DispatchGroup.h"
#include "processor/KnobFlags.h"
#include "processor/parameters/ParameterIDs.h"

#include <array>
#include <atomic>
#include <cstdint>

// Every crossing from another thread into one processor's engine. Other
// threads (the message thread, a host's automation or state thread) only
// write the atomics here; the audio thread takes what they left at the start
// of its next block. Lock-free and allocation-free throughout, and it never
// touches the engine itself: the processor's wiring does, on the thread
// that owns the engine.
//
// - Parameter values: one cached value per fixed parameter (in the
//   parameter's own units) and per modulation amount (raw), with a pending
//   mark per dispatch group and per amount.
// - The engine owner: the one thread that may call into the engine now.
// - The knob-enable flags the dispatch sends through.
// - The connection snapshot of the modulation routes and its dirty flag.
// - The oversampling request (with the settings the last switch applied)
//   and the latency report back to the message thread.
// - The voice reset (panic) request.
class EngineHandOver
{
public:
    // Every cached value starts at its parameter's initial value, every
    // knob enabled, the routes dirty.
    EngineHandOver();

    EngineHandOver (const EngineHandOver&) = delete;
    EngineHandOver& operator= (const EngineHandOver&) = delete;

    //==========================================================================
    // Cached values (any thread writes; every reader takes the latest).
    float getValue (int fixedIndex) const noexcept { return values[(size_t) fixedIndex].load (std::memory_order_relaxed); }
    void setValue (int fixedIndex, float value) noexcept { values[(size_t) fixedIndex].store (value, std::memory_order_relaxed); }
    float getRouteAmount (int route) const noexcept { return routeAmounts[(size_t) route].load (std::memory_order_relaxed); }
    void setRouteAmount (int route, float raw) noexcept { routeAmounts[(size_t) route].store (raw, std::memory_order_relaxed); }

    //==========================================================================
    // Pending marks, for changes made off the engine's thread.
    void markGroup (DispatchGroup group) noexcept
    {
        pendingGroups.fetch_or (bitOf (group), std::memory_order_release);
    }
    void markRoute (int route) noexcept
    {
        pendingRoutes[(size_t) route / 64].fetch_or (uint64_t { 1 } << (route % 64), std::memory_order_release);
    }
    bool hasPending() const noexcept;
    void clearPending() noexcept;

    // Audio thread: takes every mark, then calls applyGroup (group) for the
    // marked groups in group order and applyRoute (route) for the marked
    // amounts in route order.
    template <typename ApplyGroup, typename ApplyRoute>
    void takePending (ApplyGroup&& applyGroup, ApplyRoute&& applyRoute);

    //==========================================================================
    // The engine owner: a scope marks the calling thread as the one that may
    // call into the engine (the audio thread inside a block, prepareToPlay,
    // the constructor); a change made there reaches the engine at once.
    // Nested scopes restore the previous owner.
    class OwnerScope
    {
    public:
        explicit OwnerScope (const EngineHandOver& handOver) noexcept;
        ~OwnerScope();
        OwnerScope (const OwnerScope&) = delete;
        OwnerScope& operator= (const OwnerScope&) = delete;

    private:
        const EngineHandOver* previous;
    };

    bool ownsEngine() const noexcept;

    //==========================================================================
    // Knob-enable flags (see KnobFlags.h).
    void setKnobEnabled (int flag, bool enabled) noexcept { knobEnabled[(size_t) flag].store (enabled, std::memory_order_relaxed); }
    bool isKnobEnabled (int flag) const noexcept { return knobEnabled[(size_t) flag].load (std::memory_order_relaxed); }

    //==========================================================================
    // The modulation routes' connection set, as last published from the
    // state tree. The publisher writes every route, then marks the set dirty;
    // the audio thread clears the mark before it reads, so a publish made
    // meanwhile is picked up by the next block.
    void setRouteConnected (int route, bool connected) noexcept
    {
        routeConnected[(size_t) route].store (connected, std::memory_order_relaxed);
    }
    void markRoutesDirty() noexcept { routesDirty.store (true, std::memory_order_release); }
    bool takeRoutesDirty() noexcept { return routesDirty.exchange (false, std::memory_order_acq_rel); }

    // One snapshot, so a publish running meanwhile cannot make a route show
    // up twice or not at all (that publish marks the set dirty again).
    std::array<bool, numModAmountParameters> getConnectionSnapshot() const noexcept;

    // The dirty flag itself, which the editor sets as the processor's
    // modRoutingDirty to have every route pushed again.
    std::atomic<bool>& routesDirtyFlag() noexcept { return routesDirty; }

    //==========================================================================
    // Oversampling. A request makes the next block select the factor anew
    // from the settings and the parameter.
    void requestOversamplingChange() noexcept { oversamplingRequested.store (true); }
    bool takeOversamplingRequest() noexcept { return oversamplingRequested.exchange (false); }
    bool isOversamplingChangeRequested() const noexcept { return oversamplingRequested.load(); }

    // The process-wide settings this instance saw last (the switch records
    // what it applied, timer 9 what it found).
    void noteOversamplingSettings (float factor, int32_t mode) noexcept
    {
        factorSetting.store (factor);
        modeSetting.store (mode);
    }
    // Timer 9: requests a change when either setting differs from the one
    // seen last.
    void pickUpOversamplingSettings (float factor, int32_t mode) noexcept;
    float getOsFactorSetting() const noexcept { return factorSetting.load(); }
    int32_t getForceOsModeSetting() const noexcept { return modeSetting.load(); }

    // The latency the last switch set. The audio thread posts it (posting a
    // message would allocate and lock); the message thread takes the post
    // and tells the host.
    void setLatency (int32_t samples) noexcept { latency.store (samples); }
    int32_t getLatency() const noexcept { return latency.load(); }
    void postLatencyReport() noexcept { latencyReportPending.store (true); }
    bool takeLatencyReport() noexcept { return latencyReportPending.exchange (false); }
    void cancelLatencyReport() noexcept { latencyReportPending.store (false); }

    //==========================================================================
    // Panic, from any thread: the next block silences every note and
    // restarts every voice before it renders.
    void requestReset() noexcept { resetRequested.store (true, std::memory_order_release); }
    bool takeResetRequest() noexcept { return resetRequested.exchange (false, std::memory_order_acquire); }
    bool isResetRequested() const noexcept { return resetRequested.load (std::memory_order_relaxed); }

private:
    static constexpr uint64_t bitOf (DispatchGroup group) noexcept { return uint64_t { 1 } << (int) group; }

    std::array<std::atomic<float>, numFixedParameters> values;
    std::array<std::atomic<float>, numModAmountParameters> routeAmounts {};   // in route order
    std::atomic<uint64_t> pendingGroups { 0 };                                  // bit per DispatchGroup
    std::array<std::atomic<uint64_t>, (numModAmountParameters + 63) / 64> pendingRoutes {};

    std::array<std::atomic<bool>, numKnobEnableFlags> knobEnabled;

    std::array<std::atomic<bool>, numModAmountParameters> routeConnected {};
    std::atomic<bool> routesDirty { true };

    std::atomic<bool> oversamplingRequested { false };
    std::atomic<float> factorSetting { 2.0f };
    std::atomic<int32_t> modeSetting { 0 };
    std::atomic<int32_t> latency { 0 };
    std::atomic<bool> latencyReportPending { false };

    std::atomic<bool> resetRequested { false };
};

template <typename ApplyGroup, typename ApplyRoute>
void EngineHandOver::takePending (ApplyGroup&& applyGroup, ApplyRoute&& applyRoute)
{
    if (const auto groups = pendingGroups.exchange (0, std::memory_order_acquire); groups != 0)
        for (int g = 0; g < (int) DispatchGroup::count; ++g)
            if ((groups & bitOf ((DispatchGroup) g)) != 0)
                applyGroup ((DispatchGroup) g);

    for (size_t word = 0; word < pendingRoutes.size(); ++word)
    {
        auto bits = pendingRoutes[word].exchange (0, std::memory_order_acquire);
        while (bits != 0)
        {
            const int bit = __builtin_ctzll (bits);
            bits &= bits - 1;
            applyRoute ((int) word * 64 + bit);
        }
    }
}
