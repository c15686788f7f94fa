/*
 * Measures the processor's oversampled path from the outside by putting a probe in place of the
 * engine. ProbeProcessor overrides the two engine hooks, so a test sees the MIDI offsets and block
 * lengths the engine would get and can follow a known impulse or sine to the output. The factor
 * comes from the process-wide osFactor and forceOsMode plus a parameter. The fixture forces these
 * before prepareToPlay and resets them after each test. At run time a change passes from
 * timerCallback(9) to the next block, and the new latency is reported later from the message loop.
 */
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"
#include "helpers/AllocationCounter.h"
#include "helpers/ProcessorProbe.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // The processor with the engine replaced by a probe: it records the MIDI
    // offsets it receives and renders an impulse at every note-on, plus an
    // optional sine, so the oversampled path can be measured.
    class ProbeProcessor : public PluginProcessor
    {
    public:
        // offset counts samples at the engine rate, relative to the start of the render call it
        // belongs to.
        struct Event { uint8_t status, data1; int32_t offset; };

        // Fixed storage, so recording on the audio thread allocates nothing; events past the 64th
        // are not recorded.
        std::array<Event, 64> events {};
        int numEvents = 0;
        // Given per host sample, so the tone keeps its pitch at any factor. Zero turns the sine
        // off.
        double sineCyclesPerHostSample = 0.0;
        // Counts engine samples, so a 512-sample host block adds 2048 at factor 4.
        int64_t renderedSamples = 0;
        int largestRender = 0;

        int currentFactor() const { return getRenderFactor(); }

    protected:
        void sendMidiToEngine (const uint8_t* bytes, int32_t offset) override
        {
            if (numEvents < (int) events.size())
                events[(size_t) numEvents++] = { bytes[0], bytes[1], offset };
            // The mask removes the channel, so a note-on from any channel queues an impulse for
            // the coming render call.
            if ((bytes[0] & 0xF0) == 0x90 && numPending < (int) pending.size())
                pending[(size_t) numPending++] = offset;
        }

        void renderEngine (double* left, double* right, bool, int32_t n) override
        {
            const int factor = currentFactor();
            for (int i = 0; i < n; ++i)
            {
                // Turns the engine's sample count into host time: at factor 4, engine sample 400
                // is host time 100. As the count runs on across calls, the sine has no jump
                // between blocks while the factor stays the same.
                const double hostTime = (double) (renderedSamples + i) / factor;
                left[i] = sineCyclesPerHostSample > 0.0
                              ? std::sin (juce::MathConstants<double>::twoPi * sineCyclesPerHostSample * hostTime)
                              : 0.0;
            }
            // Added rather than assigned, so an impulse sits on top of a running sine.
            for (int k = 0; k < numPending; ++k)
                if (pending[(size_t) k] < n)
                    left[pending[(size_t) k]] += 1.0;
            // Offsets are relative to one call, so none may carry over into the next.
            numPending = 0;

            // The right pointer is null when the output bus is mono.
            if (right != nullptr)
                std::copy (left, left + n, right);

            renderedSamples += n;
            largestRender = std::max (largestRender, (int) n);
        }

    private:
        std::array<int32_t, 16> pending {};
        int numPending = 0;
    };

    void setParameter (PluginProcessor& p, const juce::String& id, float value)
    {
        // setValueNotifyingHost expects a normalised value, so the plain value is converted first.
        auto* param = p.getValueTreeState().getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    int findPeakIndex (const juce::AudioBuffer<double>& buffer, int channel)
    {
        return (int) vimbo::test::peakIndex (buffer.getReadPointer (channel), (size_t) buffer.getNumSamples());
    }

    juce::MidiBuffer noteAt (int offset, int note = 60)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
        return midi;
    }

    // Counts the host notifications and where they arrive.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
        {
            ++calls;
            // Stays false once a single call has come from another thread, so one check at the end
            // covers them all.
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            if (details.latencyChanged)
                lastLatency = p->getLatencySamples();
        }
        int calls = 0;
        int lastLatency = -1;
        bool onMessageThread = true;
    };

    // Runs the dispatch loop for 50 ms so that messages queued by another thread are delivered
    // before the test goes on.
    void runMessageLoop()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    class Oversampling : public ::testing::Test
    {
    protected:
        // The first processor of the process reads the settings file, which
        // would overwrite the factors the tests force.
        static void SetUpTestSuite() { PluginProcessor first; }

        // Both values belong to the whole process, so a forced factor would otherwise leak into
        // the next test.
        void TearDown() override
        {
            osFactor.store (2.0f);
            forceOsMode.store (0);
        }

        // Factor 1 forces oversampling off, 2 and 4 force it on at that factor.
        static void forceFactor (int factor)
        {
            // Mode 2 is always off and mode 1 always on. Factor 1 leaves osFactor as it was,
            // because the mode alone decides.
            forceOsMode.store (factor == 1 ? 2 : 1);
            if (factor > 1)
                osFactor.store ((float) factor);
        }

        // A probe processor prepared at the forced factor, the plate off (the
        // probe's impulses and sines are measured without its tail).
        static std::unique_ptr<ProbeProcessor> prepared (int factor, int blockSize = 512, double rate = 48000.0)
        {
            // The factor has to be in place before prepareToPlay, which sets up the render factor
            // checked below.
            forceFactor (factor);
            auto p = std::make_unique<ProbeProcessor>();
            setParameter (*p, tk_vmb_plate_s, 0.0f);
            p->prepareToPlay (rate, blockSize);
            EXPECT_EQ (p->currentFactor(), factor);
            return p;
        }

        // midi is taken by value because processBlock wants a modifiable buffer; the caller's
        // events stay intact for a second run.
        static juce::AudioBuffer<double> render (PluginProcessor& p, juce::MidiBuffer midi, int numSamples = 512)
        {
            juce::AudioBuffer<double> buffer (2, numSamples);
            buffer.clear();
            p.processBlock (buffer, midi);
            return buffer;
        }
    };
}

TEST_F (Oversampling, FactorFollowsTheParameterAndTheSettings)
{
    struct Case { int32_t mode; bool parameterOn; float factorSetting; int factor; };
    const Case cases[] {
        { 0, false, 4.0f, 1 },
        { 0, true, 2.0f, 2 },
        { 0, true, 4.0f, 4 },
        { 0, true, 3.0f, 2 },   // any factor but 2 and 4 gives 2
        { 0, true, 8.0f, 2 },
        { 1, false, 4.0f, 4 },  // always on
        { 1, false, 2.0f, 2 },
        { 2, true, 4.0f, 1 },   // always off
        { 7, true, 4.0f, 4 },   // other modes follow the parameter
        { -1, false, 4.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " on " << c.parameterOn << " factor " << c.factorSetting);
        // Set before the processor is built, so construction and prepareToPlay both see the values
        // of this case.
        forceOsMode.store (c.mode);
        osFactor.store (c.factorSetting);

        PluginProcessor p;
        setParameter (p, tk_vmb_os_b, c.parameterOn ? 1.0f : 0.0f);
        p.prepareToPlay (48000.0, 512);

        const auto& stage = ProcessorProbe::oversampling (p);
        EXPECT_EQ (stage.getFactor(), c.factor);
        EXPECT_EQ (stage.isActive(), c.factor > 1);
        // The engine runs at the multiplied rate, for example 192000 Hz at factor 4.
        EXPECT_EQ (ProcessorProbe::engine (p).getSampleRate(), 48000.0 * c.factor);
        EXPECT_EQ (p.getLatencySamples(), stage.getLatency());
        EXPECT_EQ (stage.getLatency() > 0, c.factor > 1);
        // The mode is handed over as stored, even 7 or -1; only the choice of factor treats those
        // like 0.
        EXPECT_EQ (ProcessorProbe::handOver (p).getForceOsModeSetting(), c.mode);
    }
}

TEST_F (Oversampling, BeforePrepareToPlayTheBlockRendersDirectly)
{
    ProbeProcessor p;
    EXPECT_EQ (p.currentFactor(), 1);

    // Even a pending switch finds no oversampler and stays at the host rate.
    setParameter (p, tk_vmb_os_b, 1.0f);
    render (p, noteAt (100), 256);
    EXPECT_EQ (p.currentFactor(), 1);
    EXPECT_FALSE (ProcessorProbe::oversampling (p).isActive());
    // The whole host block went to the engine in one call, and the offset below was not scaled.
    EXPECT_EQ (p.largestRender, 256);
    EXPECT_EQ (p.events[0].offset, 100);
}

// The impulse the engine writes at a note's scaled offset leaves the plug-in at
// the note's host offset plus the reported latency, and a low sine is delayed
// by the reported latency to within half a sample.
TEST_F (Oversampling, SoundArrivesAtTheReportedLatency)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        const auto p = prepared (factor);
        const int latency = p->getLatencySamples();
        EXPECT_EQ (latency == 0, factor == 1);

        // At factor 4 the note reaches the engine at offset 1600, and the impulse comes back at
        // host sample 400 plus the latency. The latency has to stay below 112 samples for the peak
        // to fall inside this block.
        const auto out = render (*p, noteAt (400));
        EXPECT_EQ (findPeakIndex (out, 0), 400 + latency);
        EXPECT_EQ (findPeakIndex (out, 1), 400 + latency);

        // A fresh processor, so the impulse's filter tail does not disturb the phase measurement.
        const auto sine = prepared (factor);
        sine->sineCyclesPerHostSample = 1.0 / 128.0; // four whole periods per block
        juce::AudioBuffer<double> steady (2, 512);
        // Only the last block is kept: by then the filters have settled. It starts at host sample
        // 7 * 512, which is passed on as the time reference for the phase.
        for (int block = 0; block < 8; ++block)
            steady = render (*sine, {});
        const double delay = vimbo::test::phaseDelay (steady.getReadPointer (0), 512, 7 * 512, 1.0 / 128.0);
        EXPECT_NEAR (delay, latency, 0.5);
    }
}

TEST_F (Oversampling, MidiOffsetsAreScaledToTheEngineRate)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        const auto p = prepared (factor);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 400);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 511);
        render (*p, midi);

        ASSERT_EQ (p->numEvents, 3);
        EXPECT_EQ (p->events[0].offset, 0);
        EXPECT_EQ (p->events[1].offset, 400 * factor);
        // An event lands on the first engine sample of its host sample: at factor 4, offset 511
        // becomes 2044, not 2047.
        EXPECT_EQ (p->events[2].offset, 511 * factor);
        EXPECT_EQ (p->renderedSamples, 512 * factor);
    }
}

TEST_F (Oversampling, BypassedPathIsDelayedByTheReportedLatency)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        forceFactor (factor);
        PluginProcessor p;
        p.prepareToPlay (48000.0, 512);
        ASSERT_EQ (ProcessorProbe::oversampling (p).getFactor(), factor);
        const int latency = p.getLatencySamples();

        juce::AudioBuffer<double> d (2, 256);
        juce::AudioBuffer<float> f (2, 256);
        d.clear();
        f.clear();
        // Position and level differ between the channels, so swapped or shared delay lines would
        // show.
        d.setSample (0, 10, 1.0);
        d.setSample (1, 20, -0.5);
        f.setSample (0, 10, 1.0f);
        f.setSample (1, 20, -0.5f);

        juce::MidiBuffer midi;
        p.processBlockBypassed (d, midi);
        // Exact equality holds because the bypassed path only delays samples; filtering would
        // change the values.
        EXPECT_EQ (d.getSample (0, 10 + latency), 1.0);
        EXPECT_EQ (d.getSample (1, 20 + latency), -0.5);
        EXPECT_EQ (findPeakIndex (d, 0), 10 + latency);

        p.prepareToPlay (48000.0, 512); // fresh delay lines for the float block
        p.processBlockBypassed (f, midi);
        EXPECT_EQ (f.getSample (0, 10 + latency), 1.0f);
        EXPECT_EQ (f.getSample (1, 20 + latency), -0.5f);
    }
}

// The settings menu changes the process-wide values, timer 9 picks them up, the
// next block switches, and the host hears of the new latency from the message
// thread only.
TEST_F (Oversampling, SwitchingAtRunTimeReportsTheNewLatencyFromTheMessageThread)
{
    forceFactor (1);
    ProbeProcessor p;
    HostListener listener;
    p.prepareToPlay (48000.0, 512);
    p.addListener (&listener);
    ASSERT_EQ (p.getLatencySamples(), 0);

    // Runs the block on a thread other than the message thread. Joining at once keeps it from
    // overlapping with the test's own calls.
    const auto renderOnAudioThread = [&p] (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<double> buffer (2, 512);
        buffer.clear();
        std::thread audio ([&] { p.processBlock (buffer, midi); });
        audio.join();
        return buffer;
    };

    int expected2x = 0;
    // Starting from factor 1, each entry differs from the one before, so every round is a real
    // switch.
    for (int factor : { 4, 2, 1 })
    {
        SCOPED_TRACE (factor);
        const int before = p.getLatencySamples();
        forceFactor (factor);
        // Called directly instead of waiting for the timer. It only requests the change; the
        // factor itself moves in the next block.
        p.timerCallback (9);
        ASSERT_TRUE (ProcessorProbe::handOver (p).isOversamplingChangeRequested());

        // Makes events[0] the note of this round.
        p.numEvents = 0;
        const auto out = renderOnAudioThread (noteAt (100));
        EXPECT_EQ (p.currentFactor(), factor);
        EXPECT_EQ (p.events[0].offset, 100 * factor);
        // The block has already switched, but the host must still see the old latency until the
        // message loop runs.
        EXPECT_EQ (p.getLatencySamples(), before) << "reported on the audio thread";

        // From here only notifications delivered by the message loop are counted.
        listener.calls = 0;
        runMessageLoop();
        EXPECT_GE (listener.calls, 1);
        EXPECT_TRUE (listener.onMessageThread);
        const int latency = ProcessorProbe::oversampling (p).getLatency();
        EXPECT_EQ (p.getLatencySamples(), latency);
        // The block that carries out the switch already renders with the new delay: its note at
        // 100 peaks at 100 plus the new latency.
        EXPECT_EQ (findPeakIndex (out, 0), 100 + latency);
        if (factor == 2)
            expected2x = latency;
    }

    EXPECT_GT (expected2x, 0);
    EXPECT_EQ (p.getLatencySamples(), 0);

    // The parameter switches too: off to 2x, reported after the message loop.
    forceOsMode.store (0);
    osFactor.store (2.0f);
    // Mode 0 hands the decision back to the parameter, so the parameter change below is what
    // triggers the switch.
    p.timerCallback (9);
    setParameter (p, tk_vmb_os_b, 1.0f);
    renderOnAudioThread ({});
    runMessageLoop();
    EXPECT_EQ (p.currentFactor(), 2);
    // Both ways of switching to 2x have to report the same latency.
    EXPECT_EQ (p.getLatencySamples(), expected2x);

    // Off again: the bypassed path is no longer delayed.
    setParameter (p, tk_vmb_os_b, 0.0f);
    renderOnAudioThread ({});
    runMessageLoop();
    EXPECT_EQ (p.getLatencySamples(), 0);
    juce::AudioBuffer<double> bypassed (2, 16);
    bypassed.clear();
    bypassed.setSample (0, 3, 1.0);
    juce::MidiBuffer none;
    p.processBlockBypassed (bypassed, none);
    EXPECT_EQ (bypassed.getSample (0, 3), 1.0);

    // The listener is declared after the processor and so destroyed first; it must be removed
    // before that.
    p.removeListener (&listener);
}

TEST_F (Oversampling, PendingLatencyReportDiesWithTheProcessor)
{
    forceFactor (1);
    // Declared outside the inner block so that it outlives the processor and can still be read
    // afterwards.
    HostListener listener;
    {
        ProbeProcessor p;
        p.prepareToPlay (48000.0, 512);
        p.addListener (&listener);
        forceFactor (4);
        p.timerCallback (9);
        juce::AudioBuffer<double> buffer (2, 512);
        juce::MidiBuffer midi;
        // This block switches to factor 4 and leaves a latency report waiting, as the message loop
        // has not run yet.
        std::thread audio ([&] { p.processBlock (buffer, midi); });
        audio.join();
        listener.calls = 0;
        p.removeListener (&listener);
    }
    // The waiting report comes due only now, after the destructor. It must be dropped, since the
    // processor it refers to no longer exists.
    runMessageLoop();
    EXPECT_EQ (listener.calls, 0);
}

// A host block larger than announced renders in chunks of the announced size,
// MIDI split by offset: the output equals that of announced-size blocks.
TEST_F (Oversampling, BlocksLargerThanAnnouncedRenderAsAnnouncedBlocks)
{
    for (int factor : { 1, 2, 4 })
    {
        SCOPED_TRACE (factor);
        // Three processors in the same state: one gets the large block, one the same input cut up
        // by hand, one the float version.
        const auto large = prepared (factor, 256);
        const auto announced = prepared (factor, 256);
        const auto floats = prepared (factor, 256);
        for (auto* p : { large.get(), announced.get(), floats.get() })
            p->sineCyclesPerHostSample = 0.01;

        // 1000 samples split into three chunks of 256 and one of 232. The events at 100, 700 and
        // 999 fall into the first, third and fourth chunk.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
        midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 700);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 999);
        const auto big = render (*large, midi, 1000);
        EXPECT_LE (large->largestRender, 256 * factor);

        juce::AudioBuffer<double> expected (2, 1000);
        for (int start = 0; start < 1000; start += 256)
        {
            const int length = std::min (256, 1000 - start);
            juce::MidiBuffer part;
            // Takes the events from start up to start + length and shifts them to count from the
            // start of this part.
            part.addEvents (midi, start, length, -start);
            const auto block = render (*announced, part, length);
            for (int ch = 0; ch < 2; ++ch)
                expected.copyFrom (ch, start, block, ch, 0, length);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (big.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;

        ASSERT_EQ (large->numEvents, 3);
        // Offsets restart in each chunk: 700 - 512 = 188 and 999 - 768 = 231, the last sample of
        // the short chunk, each times the factor.
        EXPECT_EQ (large->events[1].offset, (700 - 512) * factor);
        EXPECT_EQ (large->events[2].offset, (999 - 768) * factor);

        // The float path chunks as well and keeps its work buffer.
        juce::AudioBuffer<float> f (2, 1000);
        f.clear();
        floats->processBlock (f, midi);
        // The buffer keeps the announced 256 samples; growing it to 1000 would mean allocating
        // while rendering.
        EXPECT_EQ (ProcessorProbe::workBuffer (*floats).getNumSamples(), 256);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (f.getSample (0, i), (float) big.getSample (0, i)) << i;
    }
}

TEST_F (Oversampling, FloatAndDoubleBlocksAgree)
{
    for (int factor : { 2, 4 })
    {
        SCOPED_TRACE (factor);
        // Two processors with the same setup, so the sample type of the host buffer is the only
        // difference.
        const auto d = prepared (factor, 128, 44100.0);
        const auto f = prepared (factor, 128, 44100.0);
        d->sineCyclesPerHostSample = f->sineCyclesPerHostSample = 0.013;
        f->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

        // Several blocks in a row also compare the filter state carried from one block to the
        // next; the note in block 2 adds an impulse to the sine.
        for (int block = 0; block < 6; ++block)
        {
            const auto midi = block == 2 ? noteAt (17) : juce::MidiBuffer();
            const auto expected = render (*d, midi, 128);
            juce::AudioBuffer<float> out (2, 128);
            out.clear();
            auto m = midi;
            f->processBlock (out, m);
            // Rounding the double result to float must give exactly the float output, so the float
            // path may differ only in its last conversion.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    ASSERT_EQ (out.getSample (ch, i), (float) expected.getSample (ch, i)) << block << " " << i;
        }
    }
}

TEST_F (Oversampling, MonoOutputRendersTheLeftChannelOnly)
{
    forceFactor (4);
    ProbeProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout has to be set before prepareToPlay, which takes the channel count from it.
    ASSERT_TRUE (p.setBusesLayout (mono));
    p.prepareToPlay (48000.0, 512);
    ASSERT_EQ (ProcessorProbe::processSpec (p).numChannels, 1u);

    juce::AudioBuffer<double> buffer (1, 512);
    buffer.clear();
    auto midi = noteAt (50);
    p.processBlock (buffer, midi);
    // 512 host samples at factor 4 make 2048 engine samples, and the engine is not called a second
    // time for a missing right channel.
    EXPECT_EQ (p.renderedSamples, 2048);
    EXPECT_EQ (findPeakIndex (buffer, 0), 50 + p.getLatencySamples());
}

// Steady rendering and a factor switch on the audio thread allocate nothing:
// everything rate-dependent was prepared for the largest factor.
TEST_F (Oversampling, RenderingAndSwitchingDoNotAllocate)
{
    forceFactor (1);
    ProbeProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.sineCyclesPerHostSample = 0.01;

    juce::AudioBuffer<double> d (2, 512);
    juce::AudioBuffer<float> f (2, 512);
    auto midi = noteAt (100);
    p.processBlock (d, midi); // the first block pushes the modulation routes

    // Goes up, down, off and up again, so a factor already used once is reached a second time.
    for (int factor : { 4, 2, 1, 4 })
    {
        SCOPED_TRACE (factor);
        forceFactor (factor);
        p.timerCallback (9);
        size_t allocations = 0;
        std::thread audio ([&]
        {
            // The counter lives inside the thread function, so starting the thread is not counted.
            vimbo::test::ScopedAllocationCounter counter;
            // This first block carries out the pending switch, so the switch is part of the count.
            // The float and bypassed blocks after it run at the new factor.
            p.processBlock (d, midi);
            p.processBlock (f, midi);
            p.processBlockBypassed (d, midi);
            allocations = counter.count();
        });
        audio.join();
        EXPECT_EQ (p.currentFactor(), factor);
        EXPECT_EQ (allocations, 0u);
        // Delivers the queued latency report between rounds, outside the counted stretch.
        runMessageLoop();
    }
}
