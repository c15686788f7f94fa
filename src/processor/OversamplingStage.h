#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>

// The 2x and 4x oversamplers around the engine and the delay that keeps the
// bypassed path in time with them. prepare builds everything; select only
// picks prepared parts, so the audio thread may switch factors between
// blocks without allocating.
class OversamplingStage
{
public:
    static constexpr int maxFactor = 4;

    // 2 or 4: any other factor setting gives 2.
    static int validFactor (int factor) noexcept { return factor == 4 ? 4 : 2; }

    // Builds both oversamplers for this block size and channel count and
    // measures the latency each gives the engine's output, plus the bypass
    // delay lines. Not on the audio thread.
    void prepare (double sampleRate, int samplesPerBlock, int numChannels);

    // Selects factor 1, 2 or 4 and moves the bypass delay to its latency.
    // Returns the factor in use: 1 for factor 1 and for any factor whose
    // oversampler is not prepared yet.
    int select (int factor) noexcept;

    bool isActive() const noexcept { return active != nullptr; }
    int getFactor() const noexcept { return active != nullptr ? factor : 1; }

    // The delay the engine's output sees at the selected factor, in host samples.
    int32_t getLatency() const noexcept { return latency; }

    // Active stage only: the engine renders into the upsampled view of the
    // host block, which downsampling then writes back.
    juce::dsp::AudioBlock<double> processSamplesUp (const juce::dsp::AudioBlock<const double>& hostBlock) noexcept
    {
        return active->processSamplesUp (hostBlock);
    }
    void processSamplesDown (juce::dsp::AudioBlock<double>& hostBlock) noexcept { active->processSamplesDown (hostBlock); }

    // The bypassed path: each prepared channel through the bypass delay
    // (nothing while the latency is 0); further channels pass unchanged.
    template <typename Sample>
    void delayBypassed (juce::AudioBuffer<Sample>& buffer) noexcept;

private:
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, 2> oversamplers;   // 2x, 4x
    std::array<int32_t, 2> latencies {};   // measured render latency of each, host samples
    juce::dsp::Oversampling<double>* active = nullptr;
    std::unique_ptr<juce::dsp::DelayLine<double>> bypassDelay;
    int numChannels = 0;
    int factor = 1;
    int32_t latency = 0;
};
