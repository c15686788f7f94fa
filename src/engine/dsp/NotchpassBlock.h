#pragma once

#include "OutputBlock.h"

namespace R_618B
{
// The filter block's notch output.
struct NotchpassBlock : OutputBlock
{
    NotchpassBlock (stk::DSPContext* c, FilterBlock* f) noexcept : OutputBlock (c, f, Output::notch) {}
};
} // namespace R_618B
