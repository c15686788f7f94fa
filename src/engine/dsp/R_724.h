#pragma once

#include "Lexicon.h"
#include "R_731.h"
#include "TankResampler.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The plate around one Lexicon, followed by a drive stage. The Lexicon may
// run at a whole fraction of the rate the drive runs at (an oversampled
// engine's plate at the host rate): its context then holds that lower rate
// and a resampler stands between the two.
class R_724
{
public:
    R_724 (stk::DSPContext* tankContext, stk::DSPContext* driveContext);

    // The drive runs at the spec's rate, the Lexicon at it over tankDivisor
    // (1, 2 or 4), the rate its context must hold.
    void prepare (const juce::dsp::ProcessSpec& spec, int32_t tankDivisor = 1);
    void restart() noexcept;

    // The tail silenced, the resampler's too.
    void clearTail() noexcept;

    int32_t getTankDivisor() const noexcept { return resampler.getFactor(); }

    // Per frame: one channel plays as left = right and keeps the left result.
    void processFrame (double* frame, int32_t numChannels) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    void setPreDelay (float ms);
    void setLowCut (float hz) noexcept { plate.lowCut = hz; }
    void setHighCut (float hz) noexcept { plate.highCut = hz; }
    void setTone (float t) noexcept;
    void setDiffusion (float a, float b) noexcept;
    void setDamping (float hz) { plate.setDamping (hz); }
    void setDrive (float y) { drive.setAmount (y); }
    void setSize (int32_t mode);
    void setAmount (float a) noexcept;

    float getAmount() const noexcept { return amount; }
    stk::Lexicon& getPlate() noexcept { return plate; }

    // Asleep, a block of zeros comes out as zeros with nothing to do.
    bool isAsleep() const noexcept
    {
        return plate.isAsleep() && drive.passesSilenceUnchanged() && (resampler.getFactor() == 1 || resampler.isClear());
    }

private:
    void processTank (double* frame, int32_t numChannels) noexcept;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    stk::Lexicon plate;
    TankResampler resampler;
    R_731 drive;
    float amount = 0.0f;
};
