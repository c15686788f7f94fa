/*
 * Hands a generator's context on to its client base.
 */
#include "Generator.h"

namespace stk
{
Generator::Generator (DSPContext* c) : DSPClient (c) {}
} // namespace stk
