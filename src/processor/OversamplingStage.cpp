#include "OversamplingStage.h"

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

void OversamplingStage::prepare (double sampleRate, int samplesPerBlock, int channelCount)
{
    numChannels = juce::jmax (channelCount, 1);
    const auto channels = (size_t) numChannels;
    const int block = juce::jmax (samplesPerBlock, 1);

    for (size_t i = 0; i < oversamplers.size(); ++i)
    {
        oversamplers[i] = std::make_unique<juce::dsp::Oversampling<double>> (
            channels, i + 1, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, false, true);
        oversamplers[i]->initProcessing ((size_t) block);
        latencies[i] = measureRenderLatency (*oversamplers[i], block, numChannels);
    }

    active = nullptr;

    bypassDelay = std::make_unique<juce::dsp::DelayLine<double>> (64);
    bypassDelay->prepare ({ sampleRate, (juce::uint32) block, (juce::uint32) channels });
    bypassDelay->reset();
}

int OversamplingStage::select (int newFactor) noexcept
{
    juce::dsp::Oversampling<double>* stage = nullptr;
    if (newFactor == 2)
        stage = oversamplers[0].get();
    else if (newFactor == 4)
        stage = oversamplers[1].get();

    if (stage != nullptr)
    {
        stage->reset();
        active = stage;
        factor = newFactor;
        latency = latencies[newFactor == 2 ? 0 : 1];
    }
    else
    {
        // Factor 1, or not prepared yet: render at the host rate.
        active = nullptr;
        factor = 1;
        latency = 0;
    }

    if (bypassDelay != nullptr)
    {
        bypassDelay->setDelay ((double) latency);
        bypassDelay->reset();
    }

    return factor;
}

template <typename Sample>
void OversamplingStage::delayBypassed (juce::AudioBuffer<Sample>& buffer) noexcept
{
    if (bypassDelay == nullptr || latency < 1)
        return;

    const int channels = juce::jmin (buffer.getNumChannels(), numChannels);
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

template void OversamplingStage::delayBypassed (juce::AudioBuffer<float>&) noexcept;
template void OversamplingStage::delayBypassed (juce::AudioBuffer<double>&) noexcept;
