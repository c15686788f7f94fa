/*
 * Zeroes a filter's stored history and last output, keeping its gain.
 */
#include "Filter.h"

namespace stk
{
Filter::Filter (DSPContext* c) : DSPClient (c) {}

void Filter::clear()
{
    inputs.fill (0.0);
    outputs.fill (0.0);
    lastOutput.fill (0.0);
}
} // namespace stk
