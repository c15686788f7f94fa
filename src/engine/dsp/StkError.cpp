/*
 * Holds an error's message and type, and prints the message to standard error.
 */
#include "StkError.h"

#include <iostream>

namespace stk
{
StkError::StkError (std::string m, int32_t t) : message (std::move (m)), type (t) {}

void StkError::print() const
{
    std::cerr << '\n' << message << "\n\n";
}
} // namespace stk
