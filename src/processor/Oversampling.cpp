#include "processor/PluginProcessor.h"

namespace
{
    // The engine renders straight into the oversampled block, so its sound only
    // passes the downsampling filters: the oversampler's own latency figure,
    // which also counts the upsampling filters, is up to two samples too large.
    // This measures the delay the engine's output sees: the centre of the
    // response to an impulse written into the oversampled block, at host rate.
    int32_t measureRenderLatency (juce::dsp::Oversampling<double>& stage, int blockSize, int numChannels)
    {
        juce::AudioBuffer<double> host (numChannels, blockSize);
        double moment = 0.0, sum = 0.0;
        int position = 0;

        for (int block = 0; position < 1024; ++block)
        {
            host.clear();
            juce::dsp::AudioBlock<double> hostBlock (host);
            auto oversampled = stage.processSamplesUp (hostBlock);
            oversampled.clear();
            if (block == 0)
                oversampled.setSample (0, 0, 1.0);

            stage.processSamplesDown (hostBlock);

            for (int i = 0; i < blockSize; ++i, ++position)
            {
                const double h = host.getSample (0, i);
                moment += position * h;
                sum += h;
            }
        }

        stage.reset();
        return std::abs (sum) > 1.0e-9 ? (int32_t) juce::roundToInt (moment / sum)
                                       : (int32_t) juce::roundToInt (stage.getLatencyInSamples());
    }
}

void PluginProcessor::prepareOversamplers (double sampleRate, int samplesPerBlock)
{
    const auto channels = (size_t) juce::jmax<juce::uint32> (processSpec.numChannels, 1);

    for (size_t i = 0; i < oversamplers.size(); ++i)
    {
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<double>> (
            channels, i + 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, false, true);
        oversamplers[i]->initProcessing ((size_t) juce::jmax (samplesPerBlock, 1));
        oversamplerLatencies[i] = measureRenderLatency (*oversamplers[i], juce::jmax (samplesPerBlock, 1), (int) channels);
    }

    activeOversampler = nullptr;

    bypassDelay = std::make_unique<juce::dsp::DelayLine<double>> (64);
    bypassDelay->prepare ({ sampleRate, (juce::uint32) juce::jmax (samplesPerBlock, 1), (juce::uint32) channels });
    bypassDelay->reset();
}

void PluginProcessor::prepareForLargestFactor()
{
    // Everything that depends on the rate sees the largest rate and block first,
    // so that a later switch on the audio thread finds its memory in place.
    const double rate = maxOversamplingFactor * processSpec.sampleRate;
    const auto block = (juce::uint32) maxOversamplingFactor * processSpec.maximumBlockSize;
    voiceEngine.setSampleRate (rate);
    reverb.prepare ({ rate, block, mainBusSpec.numChannels });
}

void PluginProcessor::applyOversamplingSettings()
{
    const int32_t mode = forceOsMode.load();
    const float factorSetting = osFactor.load();

    bool on = getCachedValue (FixedParam::tk_vmb_os_b) > 0.5f;
    if (mode == 1)
        on = true;
    else if (mode == 2)
        on = false;

    int factor = on ? validOsFactor (juce::roundToInt (factorSetting)) : 1;

    forceOsModeSetting.store (mode);
    osFactorSetting.store (factorSetting);

    juce::dsp::Oversampling<double>* stage = nullptr;
    if (factor == 2)
        stage = oversamplers[0].get();
    else if (factor == 4)
        stage = oversamplers[1].get();

    if (stage == nullptr) // not prepared yet: render at the host rate
        factor = 1;

    const double rate = factor * processSpec.sampleRate;
    const auto block = (juce::uint32) factor * processSpec.maximumBlockSize;
    voiceEngine.setSampleRate (rate);
    reverb.prepare ({ rate, block, mainBusSpec.numChannels });

    if (stage != nullptr)
    {
        stage->reset();
        activeOversampler = stage;
        oversamplingActive = true;
        oversamplingLatency = oversamplerLatencies[factor == 2 ? 0 : 1];
    }
    else
    {
        activeOversampler = nullptr;
        oversamplingActive = false;
        oversamplingLatency = 0;
    }
    oversamplingFactor = factor;

    if (bypassDelay != nullptr)
    {
        bypassDelay->setDelay ((double) oversamplingLatency);
        bypassDelay->reset();
    }

    latencyToReport.store (oversamplingLatency);
}

void PluginProcessor::reportLatencyToHost()
{
    const int latency = latencyToReport.load();
    if (getLatencySamples() != latency)
        setLatencySamples (latency);

    updateHostDisplay();
}
