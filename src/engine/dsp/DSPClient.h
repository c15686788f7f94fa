#pragma once

#include "DSPContext.h"
#include "FrameBuffer.h"
#include "StkError.h"

namespace stk
{
// Base of every DSP class: it reads its rate from, and reports through, the
// context it was built with.
class DSPClient
{
public:
    explicit DSPClient (DSPContext* c) noexcept : context (c) {}
    virtual ~DSPClient() = 0;

    virtual void onSampleRateChanged (double newRate, double oldRate);

    DSPContext* getContext() const noexcept { return context; }

protected:
    DSPContext* context;
};
} // namespace stk
