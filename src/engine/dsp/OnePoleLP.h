#pragma once

#include "DSPClient.h"

#include <cmath>

// A one-pole lowpass with float coefficient and state; the arithmetic of a
// step is in double. The owner sets the coefficient (see coefficientFor).
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (stk::DSPContext* c) noexcept : stk::DSPClient (c) {}
    ~OnePoleLP() override = default;

    // exp(-2 pi cutoff / rate), stored as float.
    static float coefficientFor (double cutoff, double rate) noexcept
    {
        return (float) std::exp (-2.0 * 3.141592653589793 * cutoff / rate);
    }

    void setCutoff (double cutoff, double rate) noexcept { coefficient = coefficientFor (cutoff, rate); }

    double process (double x) noexcept
    {
        state = (float) ((1.0 - (double) coefficient) * x + (double) coefficient * (double) state);
        return state;
    }

    // With a zero besides the pole: (1 - c - zero) x + zero x[-1] + c state.
    double processWithZero (double x) noexcept
    {
        const double c = (double) coefficient, z = (double) zero;
        state = (float) ((1.0 - c - z) * x + z * lastInput + c * (double) state);
        lastInput = x;
        return state;
    }

    float coefficient = 1.0f;
    float state = 0.0f;
    float zero = 0.0f;
    double lastInput = 0.0;
};
