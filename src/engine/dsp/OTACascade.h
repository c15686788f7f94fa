#pragma once

#include "FourPoleLadder.h"

// The OTA cascade: four stages with rational gains and tanh feedback.
class OTACascade : public FourPoleLadder
{
public:
    explicit OTACascade (stk::DSPContext* c) noexcept : FourPoleLadder (c) {}
    void setParams (double cutoff, double resonance) override;
    float process (float input) override;

private:
    double maxFeedback = 4.0;
};
