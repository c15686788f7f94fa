#pragma once

#include "Lexicon.h"
#include "R_731.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The plate around one Lexicon, followed by a drive stage.
class R_724
{
public:
    explicit R_724 (stk::DSPContext* c);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void restart() noexcept;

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
    bool isAsleep() const noexcept { return plate.isAsleep() && drive.passesSilenceUnchanged(); }

private:
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    stk::Lexicon plate;
    R_731 drive;
    float amount = 0.0f;
};
