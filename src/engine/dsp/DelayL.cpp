/*
 * Sizes and resets the ring of the delay line and handles the delays that the inline setDelay
 * turns away. Both ways of setting a delay end in placeReadPosition, which wraps the read position
 * into the ring and splits off its fraction for tick.
 */
#include "DelayL.h"

namespace stk
{
DelayL::DelayL (DSPContext* c, double d, uint32_t maxDelay) : Filter (c)
{
    if (d < 0.0 || maxDelay == 0)
        context->handleError ("DelayL::DelayL: delay must be >= 0.0, maxDelay must be > 0!", StkError::functionArgument);
    if (d > (double) maxDelay)
        context->handleError ("DelayL::DelayL: maxDelay must be > than delay argument!", StkError::functionArgument);

    // The extra slot keeps the longest delay apart from zero: with maxDelay 100 and 101 slots, a
    // delay of 100 reads the slot after the write position, while in 100 slots it would fall on
    // the slot being written.
    if (inputs.getFrames() < (size_t) maxDelay + 1)
        inputs.resize ((size_t) maxDelay + 1, 1, 0.0);

    writeIndex = 0;
    targetDelay = d;
    setDelay (d);
}

void DelayL::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    smoother.prepare (s);
    smoother.setTime ((double) 0.001f);
}

void DelayL::restart() noexcept
{
    clear();
    smoothing = false;
    smoother.setCurrent (0.0);
    requestedDelay = -1.0;
    writeIndex = 0;
    readIndex = 0;
    delay = 0.0;
    fraction = 0.0;
    complement = 1.0;
}

// A delay beyond the ring, below zero or NaN.
void DelayL::setDelayOutOfRange (double d)
{
    // Keeps the value before clamping, so a glide that repeats the same oversized delay is skipped
    // and does not warn again.
    requestedDelay = d;
    const double length = (double) inputs.getFrames();
    double readPosition;

    if (d + 1.0 > length)
    {
        context->handleError ("DelayL::setDelay: argument too big ... setting to maximum!", StkError::warning);
        // One slot ahead of the write position is, around the ring, length - 1 slots behind it.
        readPosition = (double) writeIndex + 1.0;
        delay = length - 1.0;
    }
    else if (d < 0.0)
    {
        context->handleError ("DelayL::setDelay: argument less than zero ... setting to zero!", StkError::warning);
        readPosition = (double) writeIndex;
        delay = 0.0;
    }
    else
    {
        // A NaN delay keeps the current one.
        readPosition = (double) writeIndex - delay;
    }

    placeReadPosition (readPosition, length);
}

void DelayL::setMaximumDelay (uint32_t maxDelay)
{
    if ((size_t) maxDelay < inputs.getFrames())
        return;

    if (delay > (double) maxDelay)
    {
        context->handleError ("DelayL::setMaximumDelay too large.", StkError::warning);
        return;
    }

    inputs.resize ((size_t) maxDelay + 1, 1, 0.0);
}

FrameBuffer& DelayL::process (FrameBuffer& frames, uint32_t channel)
{
    if (smoothing)
        glide();

    for (size_t f = 0; f < frames.getFrames(); ++f)
        frames (f, channel) = tick (frames (f, channel));
    return frames;
}
} // namespace stk
