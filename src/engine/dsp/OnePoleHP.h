#pragma once

#include "OnePoleLP.h"

// The one-pole lowpass's complement: the input minus the low-passed state,
// with the same float coefficient and state.
class OnePoleHP : public stk::DSPClient
{
public:
    explicit OnePoleHP (stk::DSPContext* c) noexcept : stk::DSPClient (c) {}
    ~OnePoleHP() override = default;

    void setCutoff (double cutoff, double rate) noexcept { coefficient = OnePoleLP::coefficientFor (cutoff, rate); }

    // Returns x minus the low-passed state.
    double process (double x) noexcept
    {
        state = (float) ((1.0 - (double) coefficient) * x + (double) coefficient * (double) state);
        return x - (double) state;
    }

    float coefficient = 1.0f;
    float state = 0.0f;
};
