/*
 * Keeps the pending marks, the engine owner and the check for changed oversampling settings behind
 * the inline setters. Ownership is a thread-local pointer, so a claim made on one thread is
 * invisible to the others and testing it needs no lock. Scopes must end in reverse order of their
 * creation, because each one puts back the pointer it found.
 */
#include "EngineHandOver.h"
#include "processor/parameters/FixedParameters.h"

namespace
{
    // The hand-over whose engine the calling thread owns, if any.
    thread_local const EngineHandOver* engineOwner = nullptr;
}

EngineHandOver::EngineHandOver()
{
    const auto& specs = getFixedParameterSpecs();
    // Needs the specs in fixed-index order, with at least as many entries as there are values.
    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (specs[i].initialValue, std::memory_order_relaxed);

    for (auto& flag : knobEnabled)
        flag.store (true, std::memory_order_relaxed);
}

bool EngineHandOver::hasPending() const noexcept
{
    // Relaxed loads suffice for this yes-or-no answer; takePending does the acquire that makes the
    // marked values visible.
    if (pendingGroups.load (std::memory_order_relaxed) != 0)
        return true;
    for (const auto& word : pendingRoutes)
        if (word.load (std::memory_order_relaxed) != 0)
            return true;
    return false;
}

void EngineHandOver::clearPending() noexcept
{
    pendingGroups.store (0, std::memory_order_relaxed);
    for (auto& word : pendingRoutes)
        word.store (0, std::memory_order_relaxed);
}

//==============================================================================
EngineHandOver::OwnerScope::OwnerScope (const EngineHandOver& handOver) noexcept
    : previous (engineOwner)
{
    engineOwner = &handOver;
}

EngineHandOver::OwnerScope::~OwnerScope()
{
    engineOwner = previous;
}

bool EngineHandOver::ownsEngine() const noexcept
{
    // If a scope for B opens inside one for A on the same thread, A gets false here until B's
    // scope ends.
    return engineOwner == this;
}

//==============================================================================
std::array<bool, numModAmountParameters> EngineHandOver::getConnectionSnapshot() const noexcept
{
    std::array<bool, numModAmountParameters> connected;
    for (size_t i = 0; i < connected.size(); ++i)
        connected[i] = routeConnected[i].load (std::memory_order_relaxed);
    return connected;
}

void EngineHandOver::pickUpOversamplingSettings (float factor, int32_t mode) noexcept
{
    if (factor != factorSetting.load())
    {
        // Stored before the request, so whoever takes the request finds the new setting. If the
        // mode differs too, both raise the same flag and one switch covers them.
        factorSetting.store (factor);
        oversamplingRequested.store (true);
    }

    if (mode != modeSetting.load())
    {
        modeSetting.store (mode);
        oversamplingRequested.store (true);
    }
}
