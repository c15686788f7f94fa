#include "presets/browser/MPresetManager.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Automation arrives on the audio thread while the preset browser clears
// the unsaved-changes mark and the processor's timer turns changes into it.
TEST (UnsavedMarkThreading, AutomationWhileTheBrowserClearsTheMarkAndTimerZeroTicks)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    MPresetManager manager (processor);
    manager.setSize (1033, 654);

    auto* tune = processor.getValueTreeState().getParameter (tk_vmb_vco1tune_s);
    ASSERT_NE (tune, nullptr);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        for (int i = 0; i < 3000 && running.load(); ++i)
        {
            tune->setValueNotifyingHost ((float) (i % 97) / 97.0f);
            processor.processBlock (buffer, midi);
        }
    });

    for (int i = 0; i < 400; ++i)
    {
        manager.clearRedDotState();
        manager.timerCallback (1);   // arms the detection again
        processor.timerCallback (0); // turns a pending change into the mark
        manager.timerCallback (0);
    }

    running.store (false);
    audio.join();

    // Afterwards the detection still works: armed, a change marks.
    manager.clearRedDotState();
    manager.timerCallback (1);
    tune->setValueNotifyingHost (0.25f);
    processor.timerCallback (0);
    EXPECT_TRUE (processor.presetModified.load());
    EXPECT_EQ ((int) processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType), 1);

    processor.releaseResources();
}
