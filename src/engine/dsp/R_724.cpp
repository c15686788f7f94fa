#include "R_724.h"

#include <algorithm>

R_724::R_724 (stk::DSPContext* c) : plate (c), drive (c)
{
    plate.setEffectMix (1.0);
}

void R_724::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    drive.setShaper (R_731::softClip);
    plate.prepare (s);
}

void R_724::restart() noexcept
{
    plate.restart();
    drive.restart();
}

void R_724::setPreDelay (float ms)
{
    plate.setPreDelay ((double) ms / 1000.0);
}

void R_724::setTone (float t) noexcept
{
    plate.lowCut = (float) (t * 800.0f + 20.0f);
    plate.highCut = (float) (5000.0f - t * 3000.0f);
}

void R_724::setDiffusion (float a, float b) noexcept
{
    plate.decayDiffusion1 = a / 100.0f * 0.9f;
    plate.decayDiffusion2 = b / 100.0f * 0.9f;
}

void R_724::setSize (int32_t mode)
{
    const float size = mode == 1 ? 1.0f : (mode == 2 ? 1.3f : 0.3f);
    plate.setSize ((double) size);
}

void R_724::setAmount (float a) noexcept
{
    const float v = a >= 1.0f ? a / 100.0f : a * 0.995f + 0.05f;
    plate.decay = (double) v * 0.95;
    amount = v;
}

void R_724::processFrame (double* frame, int32_t numChannels) noexcept
{
    if (numChannels == 1)
    {
        frame[0] = plate.process (frame[0], frame[0], true);
    }
    else if (numChannels >= 2)
    {
        frame[0] = plate.process (frame[0], frame[1], true);
        frame[1] = plate.getLastOutput (1);
    }
    for (int32_t ch = 0; ch < numChannels; ++ch)
        drive.process (frame[ch], ch);
}

void R_724::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 8);
    double frame[8];
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = buffer.getSample (ch, i);
        processFrame (frame, channels);
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, frame[ch]);
    }
}
