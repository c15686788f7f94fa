/*
 * Picks the lane width and the bank for a batch of voice filters, then runs the kernel on it. All
 * refusals come before any state moves, so a false result leaves the filters as they were. Filters
 * sharing a home bank run in place; others go through a temporary bank.
 */
#include "FilterLanes.h"
#include "FilterLaneBank.h"
#include "engine/dsp/CpuFeatures.h"
#include "engine/dsp/FilterBlock.h"

#include <atomic>

namespace
{
    // Relaxed ordering is enough, since the value publishes no other data.
    std::atomic<FilterLanes::Path> chosenPath { FilterLanes::Path::automatic };
}

void FilterLanes::setPath (Path path) noexcept
{
    chosenPath.store (path, std::memory_order_relaxed);
}

bool FilterLanes::hasWideLanes() noexcept
{
    return CpuFeatures::hasAvx2();
}

bool FilterLanes::run (VoiceFilter* const* filters, int32_t count, int32_t length) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    const auto path = chosenPath.load (std::memory_order_relaxed);
    if (path == Path::objects || count < 1 || count > Bank::maxLanes || length > Bank::maxLength)
        return false;
    // Filters homed in one bank, each in its own lane, keep their state there.
    Bank* const home = filters[0]->home;
    bool homed = home != nullptr;
    uint32_t taken = 0;
    for (int32_t f = 0; f < count; ++f)
    {
        if (filters[f]->filterBlock->current != &filters[f]->filterBlock->stateVariableModel)
            return false;
        // One bit per home lane detects two filters claiming the same lane, which sends the batch
        // to the temporary bank.
        const uint32_t bit = 1u << filters[f]->homeLane;
        homed = homed && filters[f]->home == home && (taken & bit) == 0;
        taken |= bit;
    }

    // One or two filters fill the narrow lanes; wide lanes would run mostly
    // padding.
    const bool wide = CpuFeatures::hasAvx2() && (path == Path::wide || (path == Path::automatic && count > 2));
    // On automatic with AVX2, 3 filters give width 4 and 2 give width 2; a wide request without
    // AVX2 also gives 2.
    const int32_t width = wide ? 4 : 2;
    if (homed)
    {
        home->beginResident (filters, count, length, width);
        if (wide)
            runWide (*home);
        else
            runNarrow (*home);
        home->endResident();
        return true;
    }

    // begin copies from the filter objects, so state still held in a home bank has to return to
    // them first.
    for (int32_t f = 0; f < count; ++f)
        filters[f]->releaseLane();
    Bank bank;
    bank.begin (filters, count, length, width);
    if (wide)
        runWide (bank);
    else
        runNarrow (bank);
    // The bank is gone on return, so outputs and state must be written back here.
    bank.end();
    return true;
#else
    (void) filters; (void) count; (void) length;
    return false;
#endif
}
