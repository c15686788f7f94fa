#pragma once

#include "processor/PluginProcessor.h"

#include <cstdint>
#include <random>

namespace vimbo::test
{
    // A processor driven the way a host drives it, offline: prepared, with a
    // play head of its own, rendering float blocks that are checked as they
    // come (every sample finite; the running peak is kept).
    class HostSession
    {
    public:
        HostSession (double sampleRate, int maximumBlockSize);
        ~HostSession();

        PluginProcessor& processor() noexcept { return plugin; }

        // Parameter by position among the processor's 306, set as the host
        // does (normalised 0..1).
        int numParameters() const;
        void setNormalised (int parameterIndex, float value);
        void setNormalised (const juce::String& id, float value);

        // Renders one block (numSamples <= maximumBlockSize, or more to test
        // the chunking); hostBypass renders it through processBlockBypassed.
        void render (int numSamples, juce::MidiBuffer& midi, bool hostBypass = false);
        // Renders seconds of audio in blocks of the given size, MIDI-less.
        void renderSeconds (double seconds, int blockSize);

        void setTransport (double bpm, bool playing) noexcept;

        int64_t renderedSamples() const noexcept { return samples; }
        int64_t nonFiniteSamples() const noexcept { return nonFinite; }
        float peak() const noexcept { return runningPeak; }
        float lastBlockPeak() const noexcept { return blockPeak; }
        void resetPeak() noexcept { runningPeak = 0.0f; }

        // Voices that still play a note, and voices whose envelopes still run
        // (a held note or a release).
        int voicesWithNotes() const;
        int voicesWithRunningEnvelopes() const;

        const double sampleRate;
        const int maximumBlockSize;

    private:
        struct PlayHead final : juce::AudioPlayHead
        {
            juce::Optional<PositionInfo> getPosition() const override;
            double bpm = 120.0;
            bool playing = true;
            int64_t timeInSamples = 0;
        };

        PluginProcessor plugin;
        PlayHead playHead;
        juce::AudioBuffer<float> buffer;
        int64_t samples = 0;
        int64_t nonFinite = 0;
        float runningPeak = 0.0f;
        float blockPeak = 0.0f;
    };

    // Uniform helpers on a seeded generator (never rand).
    inline int uniformInt (std::mt19937& rng, int low, int high)
    {
        return std::uniform_int_distribution<int> (low, high) (rng);
    }

    inline float uniformFloat (std::mt19937& rng, float low = 0.0f, float high = 1.0f)
    {
        return std::uniform_real_distribution<float> (low, high) (rng);
    }

    inline bool chance (std::mt19937& rng, double probability)
    {
        return std::bernoulli_distribution (probability) (rng);
    }
}
