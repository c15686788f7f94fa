#include "processor/PluginProcessor.h"

void PluginProcessor::updateModRouting()
{
    modRoutingDirty.store (false);
}
