#pragma once

#include "DSPClient.h"

namespace stk
{
// Base of the filters of the family: gain, last output and the input and
// output storage.
class Filter : public DSPClient
{
public:
    explicit Filter (DSPContext* c);
    ~Filter() override = default;

    virtual void clear();
    virtual FrameBuffer& process (FrameBuffer& frames, uint32_t channel) = 0;

    void setGain (double g) noexcept { gain = g; }
    double getGain() const noexcept { return gain; }
    double getLastOutput() const noexcept { return lastOutput[0]; }

protected:
    uint32_t inputChannels = 1;
    FrameBuffer lastOutput { 1, 1 };
    double gain = 1.0;
    FrameBuffer outputs;
    FrameBuffer inputs;
};
} // namespace stk
