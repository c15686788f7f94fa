#pragma once

#include "Filter.h"
#include "ParamSmoother.h"

namespace stk
{
// A linearly interpolating delay line over a ring of maxDelay + 1 samples.
// With smoothing on, the delay glides toward its target once per process call.
class DelayL : public Filter
{
public:
    DelayL (DSPContext* c, double delay, uint32_t maxDelay);
    ~DelayL() override = default;

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Back to the state of a new line: empty ring, no glide under way (the
    // next delay is set at once, then smoothing glides from zero as in a new
    // line), write position at the start. The ring keeps its size.
    void restart() noexcept;

    // Out-of-range delays are clamped with a warning.
    void setDelay (double d)
    {
        const double length = (double) inputs.getFrames();
        if (! (d + 1.0 <= length && d >= 0.0))
        {
            setDelayOutOfRange (d);
            return;
        }
        requestedDelay = d;
        delay = d;
        placeReadPosition ((double) writeIndex - d, length);
    }
    double getDelay() const noexcept { return delay; }

    // Grows the ring (zeroed); never shrinks it.
    void setMaximumDelay (uint32_t maxDelay);
    size_t getMaximumDelay() const noexcept { return inputs.getFrames() - 1; }

    void setTargetDelay (double d)
    {
        targetDelay = d;
        if (! smoothing)
            setDelay (d);
    }
    double getTargetDelay() const noexcept { return targetDelay; }

    // The sample written tapDelay + 1 writes ago.
    double readTap (uint32_t tapDelay) const noexcept
    {
        int32_t index = (int32_t) writeIndex - (int32_t) tapDelay - 1;
        while (index < 0)
            index += (int32_t) inputs.getFrames();
        return inputs[(size_t) index];
    }

    double process (double input) noexcept
    {
        if (smoothing)
            glide();
        return tick (input);
    }

    FrameBuffer& process (FrameBuffer& frames, uint32_t channel) override;

    // The glide lands on the target at once.
    void settle() noexcept
    {
        smoother.setCurrent (targetDelay);
        setDelay (targetDelay);
    }

    // A step of a line that holds only zeros, fed a zero: the positions and
    // the delay move on as in process, the ring is left alone.
    void advanceSilent() noexcept
    {
        if (smoothing)
            glide();
        const size_t length = inputs.getFrames();
        if (++writeIndex == length)
            writeIndex = 0;
        if (++readIndex == length)
            readIndex = 0;
        lastOutput[0] = 0.0;
    }

    size_t getRingLength() const noexcept { return inputs.getFrames(); }

    bool smoothing = false;

    // Reads between samples through a first-order all-pass instead of a
    // straight line: no loss of highs at any fraction, for lines at a low
    // rate. Needs a delay of at least 2.
    bool allpassInterpolation = false;

private:
    void setDelayOutOfRange (double d);

    void placeReadPosition (double readPosition, double length) noexcept
    {
        while (readPosition < 0.0)
            readPosition += length;

        readIndex = (uint32_t) readPosition;
        fraction = readPosition - (double) readIndex;
        complement = 1.0 - fraction;
        if (readIndex >= (uint32_t) length)
            readIndex -= (uint32_t) length;
    }

    void glide() noexcept
    {
        // A smoothed value equal to the last one asks for the same delay; the
        // read position has already moved on with the write position.
        const double next = smoother.next (targetDelay);
        if (next != requestedDelay)
            setDelay (next);
    }

    double tick (double input) noexcept
    {
        const size_t length = inputs.getFrames();
        inputs[writeIndex] = input * gain;
        if (++writeIndex == length)
            writeIndex = 0;

        const double following = readIndex + 1 < length ? inputs[readIndex + 1] : inputs[0];
        const double output = allpassInterpolation ? readThroughAllpass (following, length)
                                                   : inputs[readIndex] * complement + following * fraction;
        lastOutput[0] = output;
        if (++readIndex == length)
            readIndex = 0;
        return output;
    }

    // The delay's fractional part past the newer of two samples is kept
    // within [0.5, 1.5), where the all-pass's pole stays small.
    double readThroughAllpass (double following, size_t length) const noexcept
    {
        double newer = following, older = inputs[readIndex], past = complement;
        if (fraction > 0.5)
        {
            const size_t i = readIndex + 2;
            older = following;
            newer = inputs[i < length ? i : i - length];
            past = 1.0 + complement;
        }
        const double eta = (1.0 - past) / (1.0 + past);
        return eta * newer + older - eta * lastOutput[0];
    }

    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    uint32_t writeIndex = 0;
    uint32_t readIndex = 0;
    double delay = 0.0;
    double fraction = 0.0;
    double complement = 1.0;
    ParamSmoother smoother;
    double targetDelay = 0.0;
    double requestedDelay = -1.0;
};
} // namespace stk
