#pragma once

#include "DSPClient.h"

namespace stk
{
// Base of the generators: a mono last output.
class Generator : public DSPClient
{
public:
    explicit Generator (DSPContext* c);
    ~Generator() override = default;

    virtual FrameBuffer& process (FrameBuffer& frames, uint32_t channel) = 0;

    double getLastOutput() const noexcept { return lastOutput[0]; }

protected:
    FrameBuffer lastOutput { 1, 1 };
};
} // namespace stk
