/*
 * Plays the part of a host for the robustness tests: it prepares the plugin, sets parameters,
 * renders blocks and measures what comes out. The constructor makes the plugin ready, so rendering
 * can start at once, and the destructor releases it. Each render advances the play head, which the
 * plugin reads for tempo and position, and updates the peaks and the count of non-finite samples
 * over the session.
 */
#include "HostSession.h"
#include "engine/blocks/SynthEngineImpl.h"
#include "helpers/ProcessorProbe.h"

#include <cmath>

namespace vimbo::test
{
    HostSession::HostSession (double rate, int blockSize)
        : sampleRate (rate), maximumBlockSize (blockSize)
    {
        plugin.setPlayHead (&playHead);
        // The rate and block size are stored in the processor before prepareToPlay, so code that
        // asks the processor for them while preparing gets the new values.
        plugin.setRateAndBufferSizeDetails (rate, blockSize);
        plugin.prepareToPlay (rate, blockSize);
        buffer.setSize (2, blockSize * 4);
    }

    HostSession::~HostSession()
    {
        plugin.releaseResources();
        // The play head belongs to this session, so the plugin must not keep a pointer to it.
        plugin.setPlayHead (nullptr);
    }

    int HostSession::numParameters() const
    {
        return plugin.getParameters().size();
    }

    void HostSession::setNormalised (int parameterIndex, float value)
    {
        plugin.getParameters()[parameterIndex]->setValueNotifyingHost (value);
    }

    void HostSession::setNormalised (const juce::String& id, float value)
    {
        auto* parameter = plugin.getValueTreeState().getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (value);
    }

    void HostSession::render (int numSamples, juce::MidiBuffer& midi, bool hostBypass)
    {
        if (numSamples > buffer.getNumSamples())
            buffer.setSize (2, numSamples);

        // Refers to the first numSamples of the larger buffer without copying, so the plugin sees
        // exactly the requested length. Clearing it gives silent input.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);
        block.clear();

        if (hostBypass)
            plugin.processBlockBypassed (block, midi);
        else
            plugin.processBlock (block, midi);

        blockPeak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = block.getReadPointer (ch);
            for (int i = 0; i < numSamples; ++i)
            {
                // Non-finite samples are counted apart, so one infinity cannot hide the peak of
                // the rest.
                if (! std::isfinite (x[i]))
                    ++nonFinite;
                else
                    blockPeak = std::max (blockPeak, std::abs (x[i]));
            }
        }

        runningPeak = std::max (runningPeak, blockPeak);
        samples += numSamples;
        // Moves on only after processing, so the plugin sees the time at which the block starts.
        playHead.timeInSamples += numSamples;
    }

    void HostSession::renderSeconds (double seconds, int blockSize)
    {
        juce::MidiBuffer none;
        // The last block may be shorter: one second at 48000 with blocks of 256 is 187 full blocks
        // and one of 128. The block size must be above 0 for the loop to advance.
        const auto total = (int64_t) std::llround (seconds * sampleRate);
        for (int64_t done = 0; done < total; done += blockSize)
        {
            none.clear();
            render ((int) std::min<int64_t> (blockSize, total - done), none);
        }
    }

    void HostSession::setTransport (double bpm, bool playing) noexcept
    {
        playHead.bpm = bpm;
        playHead.playing = playing;
    }

    int HostSession::voicesWithNotes() const
    {
        const auto& global = ProcessorProbe::engine (plugin).getSynth().getImpl().getGlobalPart();
        int n = 0;
        for (int v = 0; v < VoiceEngine::voiceCount; ++v)
            n += global.getVoiceNote (v) > 0 ? 1 : 0;
        return n;
    }

    int HostSession::voicesWithRunningEnvelopes() const
    {
        const auto& impl = ProcessorProbe::engine (plugin).getSynth().getImpl();
        int n = 0;
        for (int v = 0; v < VoiceEngine::voiceCount; ++v)
            n += impl.getVoice (v).isEnvelopeRunning() != 0 ? 1 : 0;
        return n;
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> HostSession::PlayHead::getPosition() const
    {
        // Built afresh from the current fields at each call, so a transport change shows at the
        // next query. The metre is fixed at 4/4.
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        info.setTimeSignature (TimeSignature { 4, 4 });
        return info;
    }
}
