#pragma once

#include "FourPoleLadder.h"

// The transistor ladder: four equal stages with tanh gains.
class TransistorLadder : public FourPoleLadder
{
public:
    explicit TransistorLadder (stk::DSPContext* c) noexcept : FourPoleLadder (c) {}
    void setParams (double cutoff, double resonance) override;
    float process (float input) override;
};
