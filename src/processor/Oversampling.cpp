#include "processor/PluginProcessor.h"

void PluginProcessor::prepareOversamplers (double, int)
{
}

void PluginProcessor::applyOversamplingSettings()
{
    oversamplingActive = false;
    activeOversampler = nullptr;
    oversamplingFactor = 1;
    oversamplingLatency = 0;

    voiceEngine.setSampleRate (processSpec.sampleRate);
    reverb.prepare (processSpec);
}
