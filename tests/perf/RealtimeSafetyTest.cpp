// The audio thread after prepareToPlay: notes, controllers, automation of
// every parameter, oversampling switches and state restores from another
// thread, and not one heap allocation on the audio thread; a message thread
// that holds the processor's locks never holds up a block.
#include "helpers/AllocationCounter.h"
#include "helpers/FullPatch.h"
#include "helpers/ProcessorProbe.h"
#include "processor/PluginProcessor.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/SettingsFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    struct Rig
    {
        PluginProcessor p;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::MidiBuffer midi;
        uint32_t noise = 12345u;
        bool finite = true;

        Rig()
        {
            osFactor.store (2.0f);
            forceOsMode.store (0);
            p.setPlayConfigDetails (0, 2, rate, blockSize);
            p.prepareToPlay (rate, blockSize);
            vimbo::test::applyFullPatch (ProcessorProbe::engine (p));
        }

        ~Rig() { p.releaseResources(); }

        uint32_t next() noexcept
        {
            noise = noise * 1664525u + 1013904223u;
            return noise >> 8;
        }

        // One host block with dense MIDI: chords, releases, bends, pressure,
        // the wheel, the pedal and now and then all notes off.
        void block (int index)
        {
            for (int k = 0; k < 4; ++k)
            {
                const int offset = (int) (next() % blockSize);
                const int note = 30 + (int) (next() % 70);
                switch (next() % 8)
                {
                    case 0: case 1: case 2: midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + next() % 127)), offset); break;
                    case 3: case 4:      midi.addEvent (juce::MidiMessage::noteOff (1, note), offset); break;
                    case 5:              midi.addEvent (juce::MidiMessage::pitchWheel (1, (int) (next() % 16384)), offset); break;
                    case 6:              midi.addEvent (juce::MidiMessage::channelPressureChange (1, (int) (next() % 128)), offset); break;
                    default:             midi.addEvent (juce::MidiMessage::controllerEvent (1, (next() & 1) ? 1 : 64, (int) (next() % 128)), offset); break;
                }
            }
            if (index % 97 == 96)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            buffer.clear();
            p.processBlock (buffer, midi);
            midi.clear();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
        }

        // Automation as a host sends it inside its process call: a few
        // parameters each block, walking through all of them.
        void automate (int index)
        {
            const auto& all = p.getParameters();
            for (int k = 0; k < 3; ++k)
            {
                auto* parameter = all[(int) (((size_t) index * 3 + (size_t) k) % (size_t) all.size())];
                if (parameter == p.getValueTreeState().getParameter (tk_vmb_bypass_b))
                    continue;
                parameter->setValueNotifyingHost ((float) (next() % 1001) / 1000.0f);
            }
        }
    };

    std::vector<juce::MemoryBlock> savedStates (Rig& rig)
    {
        std::vector<juce::MemoryBlock> states;
        for (int s = 0; s < 3; ++s)
        {
            for (auto* parameter : rig.p.getParameters())
                if (parameter != rig.p.getValueTreeState().getParameter (tk_vmb_bypass_b))
                    parameter->setValueNotifyingHost ((float) (rig.next() % 1001) / 1000.0f);
            juce::MemoryBlock state;
            rig.p.getStateInformation (state);
            states.push_back (state);
        }
        return states;
    }
}

// The counter sees what a render path could do wrong: new, a JUCE heap block
// (malloc underneath) and a growing buffer.
TEST (RealtimeSafety, CounterSeesEveryKindOfAllocation)
{
    vimbo::test::ScopedAllocationCounter counter;
    auto owned = std::make_unique<int> (1);
    EXPECT_EQ (counter.count(), 1u);

    juce::HeapBlock<float> block (64);
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.setSize (2, 4096, true);
    // Sanitizer builds count operator new only.
    if (vimbo::test::ScopedAllocationCounter::countsMalloc())
    {
        EXPECT_GE (counter.count(), 3u);
    }
}

TEST (RealtimeSafety, AudioThreadNeverAllocates)
{
    Rig rig;
    const auto states = savedStates (rig);
    auto* oversampling = rig.p.getValueTreeState().getParameter (tk_vmb_os_b);
    ASSERT_NE (oversampling, nullptr);

    // Every block size path and the first-time work happen before counting.
    for (int b = 0; b < 8; ++b)
        rig.block (b);

    std::atomic<bool> audioDone { false };
    std::atomic<int> restores { 0 };
    std::thread restorer ([&]
    {
        for (int s = 0; ! audioDone.load(); ++s)
        {
            const auto& state = states[(size_t) s % states.size()];
            rig.p.setStateInformation (state.getData(), (int) state.getSize());
            restores.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    size_t allocations = 0;
    std::thread audio ([&]
    {
        vimbo::test::ScopedAllocationCounter counter;
        for (int b = 0; b < 600 || restores.load() < 20; ++b)
        {
            if (b % 50 == 25)
            {
                // The factor setting (from the settings timer) and the switch.
                osFactor.store ((b / 50) % 2 == 0 ? 4.0f : 2.0f);
                rig.p.timerCallback (9);
                oversampling->setValueNotifyingHost (oversampling->getValue() < 0.5f ? 1.0f : 0.0f);
            }
            rig.automate (b);
            rig.block (b);
            if (b > 20000)
                break;
        }
        allocations = counter.count();
        audioDone.store (true);
    });

    // This thread is the message thread: timers and notifications run.
    while (! audioDone.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    audio.join();
    restorer.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_GE (restores.load(), 20);
    EXPECT_TRUE (rig.finite);
}

// A thread that holds the locks the message thread takes (state sequences,
// route publishing, A/B slots) for as long as the audio thread renders: every
// block still completes while they are held.
TEST (RealtimeSafety, BlocksNeverWaitForTheMessageThreadsLocks)
{
    Rig rig;
    for (int b = 0; b < 4; ++b)
        rig.block (b);

    std::mutex m;
    std::condition_variable cv;
    bool held = false, rendered = false, renderedWhileHeld = false;

    std::thread holder ([&]
    {
        const juce::ScopedLock state (rig.p.stateLock);
        std::unique_lock<std::mutex> lock (m);
        held = true;
        cv.notify_all();
        // A safety limit only: a blocked audio thread fails the test below
        // instead of hanging it.
        cv.wait_for (lock, std::chrono::seconds (20), [&] { return rendered; });
        renderedWhileHeld = rendered;
    });

    {
        std::unique_lock<std::mutex> lock (m);
        cv.wait (lock, [&] { return held; });
    }

    std::thread audio ([&]
    {
        for (int b = 0; b < 200; ++b)
        {
            rig.automate (b);
            rig.block (b);
        }
        std::lock_guard<std::mutex> lock (m);
        rendered = true;
        cv.notify_all();
    });

    holder.join();
    audio.join();
    EXPECT_TRUE (renderedWhileHeld);
}
