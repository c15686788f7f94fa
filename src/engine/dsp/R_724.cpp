/*
 * Runs each frame through one plate reverb and then a drive stage, and turns user settings into
 * the plate's own values. With a divisor above 1 the plate is stepped only when the resampler has
 * a tank frame due, while the drive is stepped on each frame. Call prepare before processing,
 * since it fixes the divisor that the resampler and the plate share.
 */
#include "R_724.h"

#include <algorithm>

R_724::R_724 (stk::DSPContext* tankContext, stk::DSPContext* driveContext) : plate (tankContext), drive (driveContext)
{
    plate.setEffectMix (1.0);
}

void R_724::prepare (const juce::dsp::ProcessSpec& s, int32_t tankDivisor)
{
    spec = s;
    drive.setShaper (R_731::softClip);
    resampler.setFactor (tankDivisor);
    const auto divisor = (juce::uint32) resampler.getFactor();
    plate.setTankDivisor ((int32_t) divisor);
    // The block size is rounded up so that a partial group still fits: 513 samples at divisor 4
    // give 129 tank samples, where plain division would give 128.
    plate.prepare ({ s.sampleRate / divisor, (s.maximumBlockSize + divisor - 1) / divisor, s.numChannels });
}

void R_724::restart() noexcept
{
    plate.restart();
    drive.restart();
    resampler.reset();
}

void R_724::clearTail() noexcept
{
    plate.clearTail();
    resampler.reset();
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
    // Modes other than 1 and 2, 0 among them, take the smallest size, 0.3.
    const float size = mode == 1 ? 1.0f : (mode == 2 ? 1.3f : 0.3f);
    plate.setSize ((double) size);
}

void R_724::setAmount (float a) noexcept
{
    const float v = a >= 1.0f ? a / 100.0f : a * 0.995f + 0.05f;
    // An amount of 50 gives v = 0.5 and a decay of 0.475; getAmount then returns 0.5, not 50.
    plate.decay = (double) v * 0.95;
    amount = v;
}

void R_724::processTank (double* frame, int32_t numChannels) noexcept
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
}

void R_724::processFrame (double* frame, int32_t numChannels) noexcept
{
    if (resampler.getFactor() == 1)
    {
        processTank (frame, numChannels);
    }
    else if (numChannels >= 1)
    {
        // The tank's frames come and go at its own rate, the drive's at this one.
        const int32_t tankChannels = std::min (numChannels, 2);
        double in[2] = { frame[0], tankChannels == 2 ? frame[1] : frame[0] }, tank[2];
        if (resampler.push (in, tank))
        {
            processTank (tank, tankChannels);
            // For mono, processTank wrote only tank[0], but deliver takes a pair.
            if (tankChannels == 1)
                tank[1] = tank[0];
            resampler.deliver (tank);
        }
        // Popped on each frame, whether or not the tank was stepped, so the output keeps the
        // drive's rate.
        resampler.pop (in);
        frame[0] = in[0];
        if (tankChannels == 2)
            frame[1] = in[1];
    }
    for (int32_t ch = 0; ch < numChannels; ++ch)
        drive.process (frame[ch], ch);
}

void R_724::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // The cap matches the size of frame; channels past the eighth are left as they came.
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
