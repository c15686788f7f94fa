#pragma once

#include "FourPoleLadder.h"

// The diode ladder: coupled stages with scaled tanh gains.
class DiodeLadder : public FourPoleLadder
{
public:
    explicit DiodeLadder (stk::DSPContext* c) noexcept : FourPoleLadder (c) {}
    void setParams (double cutoff, double resonance) override;
    float process (float input) override;
};
