#pragma once

#include <cstdint>

// A block of a pull-driven graph: computes at most once per tick number and
// otherwise returns its cached value.
struct TickContext
{
    uint32_t tick = 0;
};
