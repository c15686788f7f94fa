#include "OutputBlock.h"
#include "FilterBlock.h"

namespace R_618B
{
double OutputBlock::pull (const TickContext& tick)
{
    if ((int64_t) tick.tick == lastTick)
        return lastOutput;

    lastTick = tick.tick;
    filter->pull (tick);

    auto& model = filter->getCurrent();
    const float v = output == Output::highpass ? model.highpassOut()
                  : output == Output::bandpass ? model.bandpassOut()
                                               : model.notchOut();
    lastOutput = (double) v / (double) filter->getInputGain();
    return lastOutput;
}
} // namespace R_618B
