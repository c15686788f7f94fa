/*
 * Stores the wet share in the effects' common base and forces it into range: 1.3 is kept as 1.0
 * and -0.2 as 0.0, each reported through the context.
 */
#include "Effect.h"

namespace stk
{
Effect::Effect (DSPContext* c) : DSPClient (c) {}

void Effect::setEffectMix (double mix)
{
    if (mix < 0.0)
    {
        context->handleError ("Effect::setEffectMix: mix parameter is less than zero ... setting to zero!", StkError::warning);
        effectMix = 0.0;
    }
    else if (mix > 1.0)
    {
        context->handleError ("Effect::setEffectMix: mix parameter is greater than 1.0 ... setting to one!", StkError::warning);
        effectMix = 1.0;
    }
    else
    {
        effectMix = mix;
    }
}
} // namespace stk
