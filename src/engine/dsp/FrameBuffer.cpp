/*
 * Manages sample storage that grows but never shrinks: sizes of 512, 64 and 512 again allocate
 * once.
 */
#include "FrameBuffer.h"

#include <algorithm>

namespace stk
{
FrameBuffer::FrameBuffer (size_t f, uint32_t c)
    : frames (f), channels (c), size (f * c), capacity (f * c)
{
    if (size > 0)
        data.reset (new double[size]());
}

void FrameBuffer::resize (size_t f, uint32_t c)
{
    frames = f;
    channels = c;
    size = f * c;

    if (size > capacity)
    {
        // Frees the old block first, so the two never exist together; the earlier samples are
        // lost.
        data.reset();
        data.reset (new double[size]);
        capacity = size;
    }
}

void FrameBuffer::resize (size_t f, uint32_t c, double value)
{
    resize (f, c);
    fill (value);
}

void FrameBuffer::fill (double value) noexcept
{
    std::fill (data.get(), data.get() + size, value);
}
} // namespace stk
