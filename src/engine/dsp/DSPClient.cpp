/*
 * Supplies the body that derived destructors call and a rate-change hook that does nothing.
 */
#include "DSPClient.h"

namespace stk
{
DSPClient::~DSPClient() = default;

void DSPClient::onSampleRateChanged (double, double) {}
} // namespace stk
