#include "HostHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

#include <thread>

using namespace vimbo::host;

// Switching oversampling with the host's parameter changes the latency the
// host sees: reported from the message thread after the block that switched,
// through the VST3 wrapper's restart request.
TEST (HostLatency, OversamplingSwitchReachesTheHost)
{
    auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (0, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);
    ASSERT_EQ (plugin->getLatencySamples(), 0);

    auto* oversampling = findParameter (*plugin, "Oversampling");
    ASSERT_NE (oversampling, nullptr);

    const auto renderOnAudioThread = [&]
    {
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            buffer.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
        });
        audio.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    };

    oversampling->setValueNotifyingHost (1.0f);
    renderOnAudioThread();
    const int latency = plugin->getLatencySamples();
    EXPECT_GT (latency, 0);
    EXPECT_LT (latency, 8);

    oversampling->setValueNotifyingHost (0.0f);
    renderOnAudioThread();
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    // A fresh prepare with oversampling on reports at once.
    oversampling->setValueNotifyingHost (1.0f);
    renderOnAudioThread();
    plugin->releaseResources();
    plugin->prepareToPlay (48000.0, 256);
    EXPECT_EQ (plugin->getLatencySamples(), latency);
}
