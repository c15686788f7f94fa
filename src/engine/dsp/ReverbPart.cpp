/*
 * Saturates each sample at a reduced level, feeds the result to the plate and blends the two.
 * setAmount only stores a request; applyAmount hands it to the plate at the start of process, or
 * in prepare. The rates of both contexts are set first in prepare, as the saturators' filters and
 * the tank depend on them. A silent block that would come out unchanged is skipped.
 */
#include "ReverbPart.h"

#include <algorithm>

ReverbPart::ReverbPart() = default;

void ReverbPart::prepare (const juce::dsp::ProcessSpec& spec, int32_t tankDivisor)
{
    context.setSampleRate (spec.sampleRate);
    tankContext.setSampleRate (spec.sampleRate / TankResampler::validFactor (tankDivisor));

    for (auto& s : saturators)
    {
        s.prepare (spec);
        s.setShaper (R_731::softClip);
        s.setCutoff (saturatorCutoff);
        s.setAmount (0.0f);
    }
    saturators[0].setAmount (0.29f);
    saturators[1].setAmount (0.0f);
    saturators[1].setAmount (0.29f);

    plate.prepare (spec, tankDivisor);
    plate.setPreDelay (0.0f);
    plate.setLowCut (160.0f);
    plate.setHighCut (10000.0f);
    // Writes the same two cuts as the calls above: 0.64 gives a low cut of 532 Hz and a high cut
    // of 3080 Hz.
    plate.setTone (0.64f);
    plate.setDiffusion (70.0f, 65.0f);
    plate.setDamping (6000.0f);
    plate.setDrive (0.0f);
    plate.setSize (0);
    applyAmount();
}

void ReverbPart::applyAmount() noexcept
{
    const float a = requestedAmount;
    // The flag lets the first call through even for amount 0, which equals the initial value but
    // still has to reach the plate.
    if (a != amount || ! amountApplied)
    {
        amount = a;
        amountApplied = true;
        plate.setAmount (a);
    }
}

void ReverbPart::reset()
{
    plate.clearTail();
}

void ReverbPart::restart() noexcept
{
    for (auto& s : saturators)
        s.restart();
    plate.restart();
}

// A sleeping plate behind settled saturators turns a block of zeros into the
// same zeros.
bool ReverbPart::isSilentBlockUnchanged (double* const* data, int channels, int n) const noexcept
{
    if (channels > 2 || ! plate.isAsleep())
        return false;
    // A ramp still moving has to be stepped, so the block is then processed even if it is all
    // zeros.
    for (const auto& s : saturators)
        if (! s.passesSilenceUnchanged())
            return false;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            if (data[ch][i] != 0.0)
                return false;
    return true;
}

void ReverbPart::process (juce::AudioBuffer<double>& buffer) noexcept
{
    applyAmount();

    constexpr int maxChannels = 8;
    const int channels = std::min (buffer.getNumChannels(), maxChannels);
    const int n = buffer.getNumSamples();
    if (channels <= 0 || n <= 0)
        return;

    double* data[maxChannels] {};
    for (int ch = 0; ch < channels; ++ch)
        data[ch] = buffer.getWritePointer (ch);

    if (isSilentBlockUnchanged (data, channels, n))
        return;

    // The product of down and up is 1, so bypassed saturators leave the level alone; the reduced
    // level decides how hard the soft clip is driven.
    const double down = (double) 0.0630957f, up = (double) 15.848932f, makeUp = (double) 1.1885022f;
    const bool mixPlate = amount > 0.0f;
    const int saturatorOrder[3] = { 2, 0, 1 };

    // Frame by frame: the stages keep their state per channel, so this is
    // the same as running each stage over the whole block in turn, without
    // a copy of the block.
    double dryFrame[maxChannels], wetFrame[maxChannels];
    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            double s = data[ch][i] * down;
            for (int k : saturatorOrder)
                saturators[(size_t) k].process (s, ch);
            dryFrame[ch] = s * up;
            wetFrame[ch] = dryFrame[ch];
        }

        // Runs even when the amount is 0 and the result is dropped, so the plate keeps taking in
        // the signal.
        plate.processFrame (wetFrame, channels);

        for (int ch = 0; ch < channels; ++ch)
            data[ch][i] = mixPlate ? (wetFrame[ch] * 0.18 + dryFrame[ch] * 0.82) * makeUp : dryFrame[ch];
    }
}
