/*
 * Plays a sine by stepping through a shared table; rate is the step in table points per sample.
 * The context must outlive the wave, which unregisters from it in its destructor.
 */
#include "SineWave.h"

#include <cmath>

namespace stk
{
const FrameBuffer& SineWave::getTable()
{
    // A function-local static: built once, by whichever thread comes first.
    static const FrameBuffer& shared = [] () -> const FrameBuffer&
    {
        static FrameBuffer t (tableLength + 1, 1);
        // The extra entry at 2048 gives interpolation from point 2047 a right neighbour.
        for (uint32_t i = 0; i <= tableLength; ++i)
            t[i] = std::sin ((double) i * 6.28318530717958 * 0.00048828125);
        return t;
    }();
    return shared;
}

SineWave::SineWave (DSPContext* c) : Generator (c), table (getTable().getData())
{
    context->registerClient (this);
}

SineWave::~SineWave()
{
    context->unregisterClient (this);
}

void SineWave::setFrequency (double hz) noexcept
{
    // 440 Hz at a sample rate of 44100 gives a step of about 20.43.
    const double r = (double) tableLength * hz / context->getSampleRate();
    if (std::isfinite (r))
        rate = r;
}

void SineWave::wrapTime() noexcept
{
    if (! std::isfinite (time))
        time = 0.0;
    time = std::fmod (time, (double) tableLength);
    if (time < 0.0)
        time += (double) tableLength;
    // A tiny negative time plus 2048 can round to exactly 2048, and interpolating there would read
    // past the guard point.
    if (time >= (double) tableLength)
        time = 0.0;
}

FrameBuffer& SineWave::process (FrameBuffer& frames, uint32_t channel)
{
    if (frames.getFrames() == 0)
        lastOutput[0] = 0.0;
    for (size_t f = 0; f < frames.getFrames(); ++f)
        frames (f, channel) = process();
    return frames;
}

void SineWave::onSampleRateChanged (double newRate, double oldRate)
{
    // Doubling the sample rate halves the step, 20.43 to 10.22, so the pitch holds.
    if (! context->ignoreRateChanges)
        rate = oldRate * rate / newRate;
}
} // namespace stk
