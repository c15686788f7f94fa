/*
 * Fills one channel of a buffer with successive noise values; an empty buffer leaves the generator
 * where it was.
 */
#include "Noise.h"

#include <ctime>

namespace stk
{
Noise::Noise (DSPContext* c, uint32_t seed)
    : Generator (c), random (seed != 0 ? seed : (uint32_t) std::time (nullptr))
{
}

FrameBuffer& Noise::process (FrameBuffer& frames, uint32_t channel)
{
    for (size_t f = 0; f < frames.getFrames(); ++f)
        frames (f, channel) = process();
    return frames;
}
} // namespace stk
