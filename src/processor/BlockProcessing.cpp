#include "processor/PluginProcessor.h"

#include <cstring>

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    updateModRouting();

    if (buffer.getNumSamples() > 0)
        renderBlock (buffer, midi);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    updateModRouting();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    doubleBuffer.makeCopyOf (buffer, true);
    renderBlock (doubleBuffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const double* src = doubleBuffer.getReadPointer (ch);
        float* dst = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            dst[i] = (float) src[i];
    }
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() > 0)
        renderBypassed (buffer);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() <= 0)
        return;

    doubleBuffer.makeCopyOf (buffer, true);
    renderBypassed (doubleBuffer);
    buffer.makeCopyOf (doubleBuffer, true);
}

void PluginProcessor::renderBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();

    // Tempo and transport.
    bool isPlaying = false;
    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            isPlaying = position->getIsPlaying();
            const double tempo = juce::jlimit (20.0, 300.0, position->getBpm().orFallback (120.0));
            if (tempo != hostTempo)
            {
                hostTempo = tempo;
                voiceEngine.tempo = tempo;
                voiceEngine.getSynth().setTempo (tempo);
                parameterChanged (tk_vmb_arpsync_b, getCachedValue (FixedParam::tk_vmb_arpsync_b));
                parameterChanged (tk_vmb_lfo1sync_b, getCachedValue (FixedParam::tk_vmb_lfo1sync_b));
                parameterChanged (tk_vmb_lfo2sync_b, getCachedValue (FixedParam::tk_vmb_lfo2sync_b));
            }
        }
    }

    // MIDI: controllers pass the map first, then every event reaches the engine.
    for (const auto metadata : midi)
    {
        const int size = metadata.numBytes;
        if (size < 1 || size > 3)
            continue;

        uint8_t bytes[4] = { 0, 0, 0, 0 };
        std::memcpy (bytes, metadata.data, (size_t) size);

        if ((bytes[0] & 0xF0) == 0xB0 && size == 3 && bytes[1] < 128)
            midiMap.handleControllerMessage (bytes[1], bytes[2]);

        voiceEngine.handleMidiMessage (bytes, metadata.samplePosition);
    }

    if (osSettingsChanged.exchange (false))
        applyOversamplingSettings();

    if (getCachedValue (FixedParam::tk_vmb_bypass_b) != 0.0f)
        return;

    const juce::ScopedLock lock (getCallbackLock());

    const bool oversampled = oversamplingActive && activeOversampler != nullptr;
    juce::dsp::AudioBlock<double> hostBlock (buffer);
    juce::dsp::AudioBlock<double> renderBlockView = hostBlock;

    int n = numSamples;
    double* left = nullptr;
    double* right = nullptr;

    if (oversampled)
    {
        n = numSamples * oversamplingFactor;
        buffer.clear();
        renderBlockView = activeOversampler->processSamplesUp (hostBlock);
        left = renderBlockView.getChannelPointer (0);
        right = renderBlockView.getNumChannels() > 1 ? renderBlockView.getChannelPointer (1) : nullptr;
    }
    else
    {
        left = buffer.getWritePointer (0);
        right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    }

    voiceEngine.renderBlock (left, right, isPlaying, n);

    if (oversampled)
    {
        double* channels[2] = { left, right };
        juce::AudioBuffer<double> view (channels, right != nullptr ? 2 : 1, n);
        reverb.process (view);
    }
    else
    {
        reverb.process (buffer);
    }

    const float dB = knobEnabled[(size_t) outputKnobFlag].load() ? getCachedValue (FixedParam::tk_vmb_output_s) : 0.0f;
    const float gain = dB <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * dB);

    if (oversampled)
    {
        renderBlockView.multiplyBy ((double) gain);
        activeOversampler->processSamplesDown (hostBlock);
    }
    else if (! buffer.hasBeenCleared())
    {
        buffer.applyGain ((double) gain);
    }
}

void PluginProcessor::renderBypassed (juce::AudioBuffer<double>& buffer)
{
    if (bypassDelay == nullptr || oversamplingLatency < 1)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelay->pushSample (ch, data[i]);
            data[i] = bypassDelay->popSample (ch);
        }
    }
}
