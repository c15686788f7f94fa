#pragma once

#include "OutputBlock.h"

namespace R_618B
{
// The filter block's highpass output.
struct HighpassBlock : OutputBlock
{
    HighpassBlock (stk::DSPContext* c, FilterBlock* f) noexcept : OutputBlock (c, f, Output::highpass) {}
};
} // namespace R_618B
