/*
 * Instantiates the oscillators' sample loop for the narrow SSE2 lanes.
 */
#include "OscillatorKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include "engine/voice/LanesSse2.h"

void OscillatorPart::runNarrow (LaneBank& bank) noexcept
{
    OscillatorKernel<LanesSse2>::run (bank);
}
#endif
