#pragma once

#include "DSPClient.h"

namespace stk
{
// Base of the effects: a stereo last output and the wet share.
class Effect : public DSPClient
{
public:
    explicit Effect (DSPContext* c);
    ~Effect() override = default;

    virtual void clear() = 0;

    // Values outside [0, 1] are clamped with a warning.
    void setEffectMix (double mix);
    double getEffectMix() const noexcept { return effectMix; }

    double getLastOutput (uint32_t channel) const noexcept { return lastOutput[channel]; }

protected:
    FrameBuffer lastOutput { 1, 2 };
    double effectMix = 0.5;
};
} // namespace stk
