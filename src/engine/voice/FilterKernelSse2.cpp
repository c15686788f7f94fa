/*
 * Builds the shared sample loop for SSE2 on x86 targets.
 */
#include "FilterKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include "LanesSse2.h"

void FilterLanes::runNarrow (Bank& bank) noexcept
{
    FilterKernel<LanesSse2>::run (bank);
}
#endif
