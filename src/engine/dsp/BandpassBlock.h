#pragma once

#include "OutputBlock.h"

namespace R_618B
{
// The filter block's bandpass output.
struct BandpassBlock : OutputBlock
{
    BandpassBlock (stk::DSPContext* c, FilterBlock* f) noexcept : OutputBlock (c, f, Output::bandpass) {}
};
} // namespace R_618B
