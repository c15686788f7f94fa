#include "VoiceEngine.h"

#include <algorithm>

VoiceEngine::VoiceEngine()
    : synth (std::make_unique<SynthEngine>())
{
}

VoiceEngine::~VoiceEngine() = default;

int32_t VoiceEngine::prepare (double rate)
{
    sampleRate = rate;
    synth->prepare (rate, 1, 1);
    return 0;
}

void VoiceEngine::setSampleRate (double rate)
{
    sampleRate = rate;
    synth->setSampleRate (rate);
}

void VoiceEngine::releaseResources()
{
    synth->releaseBuffers();
}

void VoiceEngine::reset()
{
    synth->reset();
}

void VoiceEngine::handleMidiMessage (const uint8_t*, int32_t)
{
}

void VoiceEngine::renderBlock (double* left, double* right, bool, int32_t numSamples)
{
    if (numSamples <= 0)
        return;

    std::fill (left, left + numSamples, 0.0);
    if (right != nullptr)
        std::fill (right, right + numSamples, 0.0);
}

float VoiceEngine::scaleModAmount (int32_t, float amount) const
{
    return amount;
}

void VoiceEngine::setModRoute (int32_t, int32_t, float)
{
}

void VoiceEngine::updateModRoute (int32_t, int32_t, float, int32_t)
{
}

void VoiceEngine::applyModRoute (int32_t matrixSource, int32_t matrixTarget, double amount, int32_t connected)
{
    updateModRoute (matrixSource, matrixTarget, (float) amount, connected);
    setModRoute (matrixSource, matrixTarget, (float) amount);
}
