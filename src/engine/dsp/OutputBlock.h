#pragma once

#include "IBlock.h"

namespace R_618B
{
class FilterBlock;

// The filter block's other outputs as blocks of their own.
class OutputBlock : public IBlock
{
public:
    enum class Output { highpass, bandpass, notch };

    OutputBlock (stk::DSPContext* c, FilterBlock* f, Output o) noexcept : IBlock (c), filter (f), output (o) {}

    double pull (const TickContext& tick) override;
    double lastValue() const override { return lastOutput; }

private:
    FilterBlock* filter;
    Output output;
    double lastOutput = 0.0;
    int64_t lastTick = -1;
};
} // namespace R_618B
