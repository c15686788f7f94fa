#include "processor/PluginProcessor.h"

#include <cstring>
#include <type_traits>

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() > 0)
        renderBypassed (buffer);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() > 0)
        renderBypassed (buffer);
}

void PluginProcessor::sendMidiToEngine (const uint8_t* bytes, int32_t sampleOffset)
{
    voiceEngine.handleMidiMessage (bytes, sampleOffset);
}

void PluginProcessor::renderEngine (double* left, double* right, bool isPlaying, int32_t numSamples)
{
    voiceEngine.renderBlock (left, right, isPlaying, numSamples);
}

void PluginProcessor::skipEngine (bool isPlaying)
{
    voiceEngine.skipBlock (isPlaying);
}

//==============================================================================
template <typename Sample>
void PluginProcessor::processHostBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    // This thread owns the engine until the block ends: changes made here
    // (mapped controllers, the tempo re-send) reach it at once.
    const EngineOwnerScope owner (*this);
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // What other threads changed since the last block, then the routes.
    applyPendingChanges();
    updateModRouting();

    if (buffer.getNumSamples() > 0)
        renderBlock (buffer, midi);
}

bool PluginProcessor::updateTempoAndTransport()
{
    auto* host = getPlayHead();
    if (host == nullptr)
        return false;

    const auto position = host->getPosition();
    if (! position.hasValue())
        return false;

    const double tempo = juce::jlimit (20.0, 300.0, position->getBpm().orFallback (120.0));
    if (tempo != hostTempo)
    {
        hostTempo = tempo;
        voiceEngine.tempo = tempo;
        voiceEngine.getSynth().setTempo (tempo);
        // The synced rates follow: the groups of the three sync switches.
        applyGroup (DispatchGroup::arp);
        applyGroup (DispatchGroup::lfo1);
        applyGroup (DispatchGroup::lfo2);
    }

    return position->getIsPlaying();
}

// A host block longer than the prepared size is rendered in chunks of at most
// that size, each exactly as if the host had sent it as a block of its own; the
// oversamplers, the reverb and the work buffer are sized for no more.
template <typename Sample>
void PluginProcessor::renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    const bool isPlaying = updateTempoAndTransport();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int chunkSize = (int) juce::jmax<juce::uint32> (processSpec.maximumBlockSize, 1);

    if constexpr (! std::is_same_v<Sample, double>)
    {
        // Only before the first prepareToPlay, or for more channels than prepared.
        if (doubleBuffer.getNumChannels() < numChannels || doubleBuffer.getNumSamples() < juce::jmin (chunkSize, numSamples))
            doubleBuffer.setSize (juce::jmax (numChannels, doubleBuffer.getNumChannels()),
                                  juce::jmax (chunkSize, doubleBuffer.getNumSamples()), false, false, true);
    }

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int length = juce::jmin (chunkSize, numSamples - start);
        const bool lastChunk = start + length >= numSamples;

        if constexpr (std::is_same_v<Sample, double>)
        {
            juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), numChannels, start, length);
            renderChunk (chunk, midi, start, lastChunk, isPlaying);
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const Sample* src = buffer.getReadPointer (ch, start);
                double* dst = doubleBuffer.getWritePointer (ch);
                for (int i = 0; i < length; ++i)
                    dst[i] = (double) src[i];
            }

            juce::AudioBuffer<double> chunk (doubleBuffer.getArrayOfWritePointers(), numChannels, 0, length);
            renderChunk (chunk, midi, start, lastChunk, isPlaying);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const double* src = doubleBuffer.getReadPointer (ch);
                Sample* dst = buffer.getWritePointer (ch, start);
                for (int i = 0; i < length; ++i)
                    dst[i] = (Sample) src[i];
            }
        }
    }
}

namespace
{
    // The events of one chunk: the first chunk also takes events placed before
    // the block, the last one those placed after it. Calls fn (bytes, size, offset
    // within the chunk) for every event of 1 to 3 bytes.
    template <typename Fn>
    void forEachChunkEvent (const juce::MidiBuffer& midi, int start, int length, bool lastChunk, Fn&& fn)
    {
        const int end = start + length;
        for (auto it = start == 0 ? midi.cbegin() : midi.findNextSamplePosition (start); it != midi.cend(); ++it)
        {
            const auto event = *it;
            if (event.samplePosition >= end && ! lastChunk)
                break;

            if (event.numBytes < 1 || event.numBytes > 3)
                continue;

            fn (event.data, event.numBytes, juce::jlimit (0, length - 1, event.samplePosition - start));
        }
    }
}

void PluginProcessor::renderChunk (juce::AudioBuffer<double>& chunk, const juce::MidiBuffer& midi, int chunkStart,
                                   bool lastChunk, bool isPlaying)
{
    const int numSamples = chunk.getNumSamples();

    // Controllers pass the map first; a mapped change reaches the dispatch here.
    forEachChunkEvent (midi, chunkStart, numSamples, lastChunk, [this] (const uint8_t* data, int size, int)
    {
        if (size == 3 && (data[0] & 0xF0) == 0xB0 && data[1] < 128)
            midiMap.handleControllerMessage (data[1], data[2]);
    });

    if (osSettingsChanged.exchange (false))
    {
        applyOversamplingSettings();
        hostNotifier.post();
    }

    // Offsets count samples at the rate the engine renders at.
    const bool oversampled = oversamplingActive && activeOversampler != nullptr;
    const int factor = oversampled ? oversamplingFactor : 1;

    forEachChunkEvent (midi, chunkStart, numSamples, lastChunk, [this, factor] (const uint8_t* data, int size, int offset)
    {
        uint8_t bytes[4] = { 0, 0, 0, 0 };
        std::memcpy (bytes, data, (size_t) size);
        sendMidiToEngine (bytes, offset * factor);
    });

    // A bypassed chunk still empties the engine's event list (and silences
    // the notes held when bypass began), so nothing piles up or hangs.
    if (getCachedValue (FixedParam::tk_vmb_bypass_b) != 0.0f || chunk.getNumChannels() == 0)
    {
        // The voices fall silent here; so does the plate, rather than play
        // its old tail when rendering resumes.
        if (! engineSkipped)
            reverb.reset();
        engineSkipped = true;
        skipEngine (isPlaying);
        return;
    }
    engineSkipped = false;

    const juce::ScopedLock lock (getCallbackLock());

    juce::dsp::AudioBlock<double> hostBlock (chunk);
    juce::dsp::AudioBlock<double> renderView = hostBlock;
    int n = numSamples;

    if (oversampled)
    {
        n = numSamples * factor;
        chunk.clear();
        hostBlock = hostBlock.getSubsetChannelBlock (0, juce::jmin (hostBlock.getNumChannels(),
                                                                    (size_t) processSpec.numChannels));
        renderView = activeOversampler->processSamplesUp (hostBlock);
    }

    double* left = renderView.getChannelPointer (0);
    double* right = renderView.getNumChannels() > 1 ? renderView.getChannelPointer (1) : nullptr;

    renderEngine (left, right, isPlaying, n);

    if (oversampled)
    {
        double* channels[2] = { left, right };
        juce::AudioBuffer<double> view (channels, right != nullptr ? 2 : 1, n);
        reverb.process (view);
    }
    else
    {
        reverb.process (chunk);
    }

    const float dB = knobEnabled[(size_t) outputKnobFlag].load() ? getCachedValue (FixedParam::tk_vmb_output_s) : 0.0f;
    const float gain = dB <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * dB);

    if (oversampled)
    {
        renderView.multiplyBy ((double) gain);
        activeOversampler->processSamplesDown (hostBlock);
    }
    else if (! chunk.hasBeenCleared())
    {
        chunk.applyGain ((double) gain);
    }
}

template <typename Sample>
void PluginProcessor::renderBypassed (juce::AudioBuffer<Sample>& buffer)
{
    if (bypassDelay == nullptr || oversamplingLatency < 1)
        return;

    // One delay line per prepared channel; further channels pass unchanged.
    const int channels = juce::jmin (buffer.getNumChannels(), (int) processSpec.numChannels);
    for (int ch = 0; ch < channels; ++ch)
    {
        Sample* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelay->pushSample (ch, (double) data[i]);
            data[i] = (Sample) bypassDelay->popSample (ch);
        }
    }
}
