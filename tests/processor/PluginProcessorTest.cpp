/*
 * Drives complete PluginProcessor instances as a host would and reads internal results through
 * ProcessorProbe: start state, presets, bus layouts, timers, bypass, panic, gain and sample-rate
 * changes. The rendering tests set parameters by ID, prepare, send MIDI through processBlock in
 * blocks of 512 and then judge the samples or the notes the engine holds. The settings osFactor
 * and forceOsMode and the EngineRandom sequences belong to no processor, so tests that change the
 * settings put them back to 2 and 0. Renders that are compared sample by sample restart the random
 * sequences before the processor is built. Timer callbacks are mostly called by hand, so the
 * results do not depend on waiting.
 */
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"
#include "helpers/ProcessorProbe.h"
#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SynthEngineImpl.h"
#include "engine/dsp/DspUnit.h"
#include "engine/dsp/ReverbPart.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <type_traits>

namespace
{
    // Takes the value in the parameter's own units, such as 440 for a frequency. An unknown ID
    // fails the ASSERT, which returns from this helper only; the calling test carries on with the
    // parameter unset.
    void setParameter (PluginProcessor& p, const juce::String& id, float value)
    {
        auto* param = p.getValueTreeState().getParameter (id);
        ASSERT_NE (param, nullptr) << id;
        // The host-facing setter expects a value from 0 to 1, so the plain value goes through the
        // parameter's own range first. Listeners are told as part of the call, which lets tests
        // check the effects on the next line.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // The offset is a sample position inside the block that receives the buffer, so it has to stay
    // below that block's length. Channel 1 and velocity 100 are fixed.
    juce::MidiBuffer noteOn (int note, int offset)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), offset);
        return midi;
    }
}

TEST (PluginProcessorBasics, AnswersTheHostsQuestions)
{
    PluginProcessor p;
    EXPECT_EQ (p.getName(), "Vimbo");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p.isUsingDoublePrecision());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // There is one program, so selecting index 3 must change nothing, and asking for the name of
    // index 7 gives an empty string instead of the preset's name.
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");   // the Default preset is loaded
    EXPECT_EQ (p.getProgramName (7), juce::String());

    // The base parameter class carries no ID, hence the cast. The ASSERT stops the test before a
    // null result could be dereferenced.
    auto* bypass = dynamic_cast<juce::AudioProcessorParameterWithID*> (p.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "tk_vmb_bypass_b");

    // These are ASSERTs because the lines below dereference output bus 0.
    ASSERT_EQ (p.getBusCount (false), 1);
    ASSERT_EQ (p.getBusCount (true), 0);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

// The one program is named after the loaded preset (its leaf, as the name
// bar shows it), so a host never lists an unnamed program.
TEST (PluginProcessorBasics, TheProgramCarriesTheLoadedPresetsName)
{
    PluginProcessor p;
    // The shown name is the text after the last slash or backslash. "Bass/Fat" gives "Fat", "Pad"
    // has no separator and stays whole, and "Keys/" leaves nothing after the slash, so it falls
    // back to "Default" just as the empty name does.
    const std::pair<juce::var, juce::String> cases[] {
        { "Bass/Fat", "Fat" },
        { "Lead\\Soft", "Soft" },
        { "Pad", "Pad" },
        { "", "Default" },
        { "Keys/", "Default" },
    };
    for (const auto& [stored, shown] : cases)
    {
        p.setExtraProperty (stored, tk_vmb_presetname, extraStateType);
        EXPECT_EQ (p.getProgramName (0), shown) << stored.toString();
    }

    // A restored state that names no preset.
    juce::ValueTree state (stateRootType);
    // The bare root element, with no properties or children, travels in the same binary form that
    // a host stores and hands back.
    juce::MemoryBlock block;
    p.copyXmlToBinary (*state.createXml(), block);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p.getProgramName (0), "Default");
}

TEST (PluginProcessorBasics, AcceptsMonoAndStereoOutputsOnly)
{
    PluginProcessor p;
    // Only the output bus is varied. The layouts have no input bus, in line with the processor's
    // own input count of zero.
    const std::pair<juce::AudioChannelSet, bool> cases[] {
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::disabled(), false },
        { juce::AudioChannelSet::createLCR(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
        { juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& [set, accepted] : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), accepted) << set.getDescription();
    }
}

TEST (PluginProcessorBasics, ConstructorLeavesTheSpecifiedStartState)
{
    PluginProcessor p;
    // No block has been processed yet, so 120 is the tempo in force until something else supplies
    // one, and processor and engine must agree on it.
    EXPECT_EQ (ProcessorProbe::hostTempo (p), 120.0);
    EXPECT_EQ (ProcessorProbe::engine (p).tempo, 120.0);
    // The routing flag starts set so that the first block pushes the routes to the engine, which
    // also clears it.
    EXPECT_TRUE (p.modRoutingDirty.load());
    EXPECT_TRUE (p.stateRestored.load()); // the Default preset was restored
    EXPECT_EQ (p.wrapperTypeName, "Undefined");
    EXPECT_EQ (ProcessorProbe::senders (p).getVcfFollowState(), 0);
    EXPECT_EQ (p.navGroupIndex, -1);
    EXPECT_FALSE (p.modMatrixOpen.load());
    EXPECT_EQ (p.presetStore.parameters, &p.getValueTreeState());
    // isDirectory is true only for a folder that exists on disk, so the preset folder must be
    // there by the time the constructor returns.
    EXPECT_TRUE (p.presetStore.root.isDirectory());
    EXPECT_TRUE (p.presetStore.root.getFullPathName().endsWith ("Documents/Tamrisk/VIMBO/Presets"));

    for (const auto& id : { tk_vmb_vco1gain_s, tk_vmb_output_s, tk_vmb_noilpres_s })
        EXPECT_TRUE (p.isKnobEnabled (id));
}

TEST (PluginProcessorBasics, AaxWrapperInAnyCaseSkipsThePresetScan)
{
    // JUCE reads this type while an AudioProcessor is being constructed, so it has to be set
    // before the processor is built. It is put back straight afterwards, or later processors on
    // this thread would also be built as AAX.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    EXPECT_EQ (p.wrapperTypeName, "AAX");
    // Under AAX the store is left unconnected: no parameters, no undo manager and no Default
    // preset, so nothing is restored and stateRestored stays false.
    EXPECT_EQ (p.presetStore.parameters, nullptr);
    EXPECT_EQ (p.presetStore.undoManager, nullptr);
    EXPECT_FALSE (p.stateRestored.load());
    EXPECT_FALSE (p.presetStore.root.getChildFile ("Default.VMBPreset").exists());
}

TEST (PluginProcessorBasics, ListensToEveryParameter)
{
    PluginProcessor p;
    // The cached value is refreshed by the parameter listener, so seeing 440 there proves that the
    // change notification arrived.
    setParameter (p, tk_vmb_vcf1freq_s, 440.0f);
    EXPECT_NEAR (p.getCachedValue (FixedParam::tk_vmb_vcf1freq_s), 440.0f, 0.01f);

    // A parameter counts only if looking up its ID in the value tree gives back the very same
    // object. One that is outside the tree, or hidden behind another with the same ID, would lower
    // the total. Adding or removing a parameter means changing the expected 306.
    int registered = 0;
    for (auto* parameter : p.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            registered += p.getValueTreeState().getParameter (withID->paramID) == withID ? 1 : 0;
    EXPECT_EQ (registered, 306);
}

TEST (PluginProcessorBasics, PrepareToPlayResendsEveryParameter)
{
    PluginProcessor p;
    // Before preparation the cache holds start values that differ from the parameters' own: 10
    // against 20 and 0 against 0.1. That difference is what makes the resend visible below.
    ASSERT_EQ (p.getCachedValue (FixedParam::tk_vmb_noihpf_s), 10.0f);
    ASSERT_EQ (p.getCachedValue (FixedParam::tk_vmb_arprate_s), 0.0f);

    p.prepareToPlay (48000.0, 256);

    EXPECT_EQ (p.getCachedValue (FixedParam::tk_vmb_noihpf_s), 20.0f);
    EXPECT_FLOAT_EQ (p.getCachedValue (FixedParam::tk_vmb_arprate_s), 0.1f);
    EXPECT_EQ (p.getCachedValue (FixedParam::tk_vmb_vco3range_s), 4.0f);
    // Preparing also starts timer 9 at 250 ms, the timer that looks for changed oversampling
    // settings.
    EXPECT_TRUE (p.isTimerRunning (9));
    EXPECT_EQ (p.getTimerInterval (9), 250);
    EXPECT_EQ (ProcessorProbe::processSpec (p).sampleRate, 48000.0);
    EXPECT_EQ (ProcessorProbe::processSpec (p).maximumBlockSize, 256u);
}

TEST (PluginProcessorTimers, Timer9PicksUpChangedOversamplingSettings)
{
    PluginProcessor p;
    auto& handOver = ProcessorProbe::handOver (p);
    // With both settings unchanged since construction, the callback must not ask for an
    // oversampling change.
    p.timerCallback (9);
    EXPECT_FALSE (handOver.isOversamplingChangeRequested());

    osFactor.store (4.0f);
    p.timerCallback (9);
    EXPECT_TRUE (handOver.takeOversamplingRequest());
    EXPECT_EQ (handOver.getOsFactorSetting(), 4.0f);
    // The setting outlives this processor, so it goes back to 2 here; leaving 4 would change the
    // oversampling of later tests.
    osFactor.store (2.0f);

    forceOsMode.store (2);
    p.timerCallback (9);
    EXPECT_TRUE (handOver.takeOversamplingRequest());
    EXPECT_EQ (handOver.getForceOsModeSetting(), 2);
    forceOsMode.store (0);
    p.timerCallback (9);
}

TEST (PluginProcessorTimers, Timer0TurnsAPendingChangeIntoTheUnsavedMark)
{
    PluginProcessor p;
    // With no change pending the callback does nothing: the flag stays false and the stored
    // property still reads "INVALID" because no mark has been written.
    p.timerCallback (0);
    EXPECT_FALSE (p.presetModified.load());
    EXPECT_EQ (p.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType).toString(), "INVALID");

    // While timer 0 runs, every parameter change marks the preset as modified.
    p.startTimer (0, 1000);
    setParameter (p, tk_vmb_vco1tune_s, 3.0f);
    EXPECT_EQ (p.pendingPresetModified.load(), 1);

    // The mark is made in two stages. The parameter change only raises the pending value, and this
    // callback moves it on: it sets presetModified, writes the property into the extra state and
    // clears the pending value to 0.
    p.timerCallback (0);
    EXPECT_TRUE (p.presetModified.load());
    EXPECT_EQ (p.pendingPresetModified.load(), 0);
    EXPECT_TRUE ((bool) p.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType));
    p.stopTimer (0);
}

// Timer 0's lock-free copy follows every start and stop: the timers are
// reachable only through the processor's own calls (no juce::MultiTimer&
// to the processor can be formed), and a change marks the preset exactly
// while timer 0 runs.
TEST (PluginProcessorTimers, Timer0sLockFreeCopyFollowsEveryStartAndStop)
{
    // If the conversion were possible, a caller could start or stop timer 0 through the base class
    // and leave presetTimerRunning out of date. The extra parentheses keep the comma between the
    // template arguments from splitting the macro's argument.
    EXPECT_FALSE ((std::is_convertible_v<PluginProcessor*, juce::MultiTimer*>));

    PluginProcessor p;
    struct Step { const char* what; std::function<void()> action; };
    // The steps run in order on one processor, each from the state the previous one left. Repeated
    // starts and stops must not upset the copy, and timer 9 must not touch it.
    const Step steps[] {
        { "start 0", [&] { p.startTimer (0, 1000); } },
        { "start 0 again", [&] { p.startTimer (0, 500); } },
        { "start 9", [&] { p.startTimer (9, 250); } },
        { "stop 9", [&] { p.stopTimer (9); } },
        { "stop 0", [&] { p.stopTimer (0); } },
        { "stop 0 again", [&] { p.stopTimer (0); } },
        { "start 0 after a stop", [&] { p.startTimer (0, 1000); } },
    };
    float tune = 1.0f;
    for (const auto& step : steps)
    {
        step.action();
        EXPECT_EQ (p.presetTimerRunning.load(), p.isTimerRunning (0)) << step.what;

        // Clearing the value first keeps a mark from an earlier step from passing as this step's
        // result.
        p.pendingPresetModified.store (0);
        // The tune goes up by one per step, from 2 at the first to 8 at the last, because setting
        // a parameter to the value it already has would not reach the listeners as a change.
        setParameter (p, tk_vmb_vco1tune_s, tune += 1.0f);
        EXPECT_EQ (p.pendingPresetModified.load(), p.isTimerRunning (0) ? 1 : 0) << step.what;
    }
    p.stopTimer (0);
}

TEST (PluginProcessorTimers, DestroyingWithRunningTimersIsSafe)
{
    auto p = std::make_unique<PluginProcessor>();
    p->prepareToPlay (44100.0, 512);
    p->startTimer (0, 1);
    p.reset();
    // Timer callbacks are delivered by the message loop, so it runs for 20 ms after the processor
    // is gone. A callback still queued from the 1 ms timer would then reach a destroyed object;
    // the test passes by getting through this without a crash.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    SUCCEED();
}

namespace
{
    class PluginProcessorBlocks : public ::testing::Test
    {
    protected:
        void SetUp() override { processor.prepareToPlay (48000.0, 512); }

        // The MIDI buffer is taken by value because processBlock needs one it may modify. Callers
        // can therefore pass a temporary or {} and keep their own buffer unchanged.
        juce::AudioBuffer<double> renderDouble (juce::MidiBuffer midi, int numSamples = 512)
        {
            juce::AudioBuffer<double> buffer (2, numSamples);
            buffer.clear();
            processor.processBlock (buffer, midi);
            return buffer;
        }

        // The engine's random sequences start afresh for every processor a
        // test builds, so two processors render alike.
        struct FreshRandom
        {
            FreshRandom() { EngineRandom::resetForTesting(); }
        } freshRandom;
        // Members are constructed in the order they are declared, so freshRandom has to stay above
        // the processor: the random sequences must restart before the engine is built.
        PluginProcessor processor;
    };
}

TEST_F (PluginProcessorBlocks, BypassGivesExactSilence)
{
    setParameter (processor, tk_vmb_bypass_b, 1.0f);

    // The buffer is filled with 0.5 and a note starts in the same block, so the zeros can appear
    // only if the processor writes them over its input and the note stays unheard.
    juce::AudioBuffer<double> buffer (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.5);

    auto midi = noteOn (60, 0);
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0);
}

TEST_F (PluginProcessorBlocks, FloatAndDoubleBlocksAgree)
{
    // The fixture's processor was built right after a restart of the random sequences. Restarting
    // them again here gives the second processor the same starting point, without which exact
    // equality could not be expected.
    EngineRandom::resetForTesting();
    PluginProcessor floatProcessor;
    floatProcessor.prepareToPlay (48000.0, 512);
    floatProcessor.setProcessingPrecision (juce::AudioProcessor::singlePrecision);

    for (int block = 0; block < 8; ++block)
    {
        auto midi = block == 0 ? noteOn (60, 10) : juce::MidiBuffer();
        // renderDouble works on a copy of the events, so the float processor below receives the
        // same note at sample 10.
        const auto d = renderDouble (midi);

        juce::AudioBuffer<float> f (2, 512);
        f.clear();
        floatProcessor.processBlock (f, midi);

        // The double sample is narrowed to float before an exact comparison, so the two paths may
        // differ by that one rounding and nothing else.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (f.getSample (ch, i), (float) d.getSample (ch, i)) << block << " " << ch << " " << i;
    }
}

TEST_F (PluginProcessorBlocks, ZeroLengthBlockOnlyPushesRoutes)
{
    ASSERT_TRUE (processor.modRoutingDirty.load());
    juce::AudioBuffer<double> empty (2, 0);
    juce::MidiBuffer midi;
    // Pushing the routes must not depend on having samples to render. The float and bypassed calls
    // further down have no expectation of their own; they only have to cope with zero samples.
    processor.processBlock (empty, midi);
    EXPECT_FALSE (processor.modRoutingDirty.load());

    juce::AudioBuffer<float> emptyFloat (2, 0);
    processor.processBlock (emptyFloat, midi);
    processor.processBlockBypassed (emptyFloat, midi);
}

TEST_F (PluginProcessorBlocks, BypassedPathWithoutLatencyLeavesTheBufferUntouched)
{
    // The channels carry ramps of opposite sign, for example 0.1 and -0.1 at sample 10, so
    // swapped, mixed or shifted channels would show. Unlike the bypass parameter, which makes
    // processBlock output silence, processBlockBypassed passes the audio through.
    juce::AudioBuffer<double> buffer (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, i * 0.01);
        buffer.setSample (1, i, -i * 0.01);
    }
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), i * 0.01);
        EXPECT_EQ (buffer.getSample (1, i), -i * 0.01);
    }
}

namespace
{
    bool engineHolds (PluginProcessor& p, int note)
    {
        // A stamp of zero or more means the engine currently holds the note; a negative one means
        // it does not.
        return ProcessorProbe::engine (p).getSynth().getImpl().getGlobalPart().getNoteStamp (note) >= 0;
    }

    double peakOf (const juce::AudioBuffer<double>& buffer)
    {
        double peak = 0.0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            peak = std::max (peak, vimbo::test::peakAbs (buffer.getReadPointer (ch), (size_t) buffer.getNumSamples()));
        return peak;
    }
}

// With bypass on, MIDI still reaches the engine, which consumes it: the note
// held when bypass began is released, nothing piles up for later, and the
// engine plays normally once bypass ends.
TEST_F (PluginProcessorBlocks, BypassedBlocksStillConsumeTheirNotes)
{
    setParameter (processor, tk_vmb_eg1stn_s, 1.0f);   // notes that sound while held
    renderDouble (noteOn (60, 0));
    for (int block = 0; block < 20; ++block)
        renderDouble ({});
    // The rest of the test is about releasing this note, so it stops here if the note is not held
    // after about 213 ms.
    ASSERT_TRUE (engineHolds (processor, 60));

    setParameter (processor, tk_vmb_bypass_b, 1.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 5);
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100), 6);
    // One bypassed block has to give silence, use up both events and act on the note-off: no event
    // is left in the engine and note 60 is no longer held.
    EXPECT_EQ (peakOf (renderDouble (midi)), 0.0);
    EXPECT_EQ (ProcessorProbe::engine (processor).getEventCount(), 0);
    EXPECT_FALSE (engineHolds (processor, 60));

    // Sends 200 note-ons without a single note-off, cycling through notes 40 to 99 at offsets 0 to
    // 199. If bypassed events were queued or their notes kept, they would show in the event count
    // here or as held notes after bypass ends.
    for (int block = 0; block < 200; ++block)
        renderDouble (noteOn (40 + block % 60, block % 500));
    EXPECT_EQ (ProcessorProbe::engine (processor).getEventCount(), 0);

    setParameter (processor, tk_vmb_bypass_b, 0.0f);
    for (int block = 0; block < 20; ++block)
        renderDouble ({});
    for (int note = 0; note < 128; ++note)
        EXPECT_FALSE (engineHolds (processor, note)) << note;
    EXPECT_LT (peakOf (renderDouble ({})), 1.0e-4);

    renderDouble (noteOn (64, 0));
    // The peak is gathered over the 20 blocks after the note's own, since a single block might
    // catch the sound at a quiet point.
    double loudest = 0.0;
    for (int block = 0; block < 20; ++block)
        loudest = std::max (loudest, peakOf (renderDouble ({})));
    EXPECT_GT (loudest, 0.05);
}

// Panic from another thread only leaves a request: the engine plays on until
// the next block, which silences every note before it renders; a note of that
// same block still sounds.
TEST_F (PluginProcessorBlocks, APanicFromAnotherThreadIsCarriedOutByTheNextBlock)
{
    setParameter (processor, tk_vmb_eg1stn_s, 1.0f);
    renderDouble (noteOn (60, 0));
    renderDouble ({});
    ASSERT_TRUE (engineHolds (processor, 60));

    // Joining at once means the request is complete before the next check, so note 60 still being
    // held is due to the deferred reset and not to thread timing.
    std::thread ([this] { processor.resetVoices(); }).join();
    EXPECT_TRUE (engineHolds (processor, 60)) << "a request only";

    // The order inside the block matters: the reset runs before the block's own MIDI, so note 60
    // goes and note 64 stays. The other way round, the new note would be lost too.
    renderDouble (noteOn (64, 0));
    EXPECT_FALSE (engineHolds (processor, 60));
    EXPECT_TRUE (engineHolds (processor, 64));
}

TEST (PluginProcessorGain, OutputGainScalesTheOutput)
{
    auto renderWithGain = [] (float dB)
    {
        // Every render starts from the same random state, so the runs differ in output gain alone
        // and can be compared sample by sample.
        EngineRandom::resetForTesting();
        PluginProcessor p;
        p.prepareToPlay (48000.0, 512);
        setParameter (p, tk_vmb_eg1stn_s, 1.0f);
        setParameter (p, tk_vmb_output_s, dB);

        std::vector<double> out;
        for (int block = 0; block < 40; ++block)
        {
            juce::AudioBuffer<double> buffer (2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            p.processBlock (buffer, midi);
            // Each block adds 512 left samples and then 512 right ones. The order does not matter
            // as long as all renders use it, because only equal indices are compared.
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 512);
        }
        return out;
    };

    const auto unity = renderWithGain (0.0f);
    // Without this check a silent render would pass, as zero times any gain is still zero.
    ASSERT_GT (vimbo::test::rms (unity), 0.01);

    for (float dB : { -6.0f, 3.5f, -12.0f })
    {
        const auto scaled = renderWithGain (dB);
        // Converts decibels to a linear factor: -6 dB gives about 0.501, 3.5 dB about 1.496 and
        // -12 dB about 0.251.
        const double gain = std::pow (10.0, 0.05 * dB);
        ASSERT_EQ (scaled.size(), unity.size());
        // The allowed error is one millionth of the sample, plus a tiny fixed amount that keeps
        // the limit above zero where the sample itself is zero. The comparison starts at index 0,
        // so the gain gets no time to settle.
        for (size_t i = 0; i < unity.size(); ++i)
            ASSERT_NEAR (scaled[i], unity[i] * gain, 1.0e-6 * std::abs (unity[i]) + 1.0e-12) << dB << " dB, sample " << i;
    }
}

namespace
{
    // Oscillator 1 into filter 1, a held envelope, the noise at its lowest
    // and the plate full: every part that depends on the rate sounds.
    void setPlayingPatch (PluginProcessor& p, bool oversampling)
    {
        setParameter (p, tk_vmb_vco1tof1_b, 1.0f);
        setParameter (p, tk_vmb_vcf1freq_s, 4000.0f);
        setParameter (p, tk_vmb_eg1dcy_s, 300.0f);
        setParameter (p, tk_vmb_eg1stn_s, 0.8f);
        setParameter (p, tk_vmb_eg1rls_s, 150.0f);
        setParameter (p, tk_vmb_noilevel_s, -90.0f);
        setParameter (p, tk_vmb_plate_s, 100.0f);
        setParameter (p, tk_vmb_os_b, oversampling ? 1.0f : 0.0f);
    }

    // Host blocks of 512: a chord from the second block, released at
    // releaseAt (never when -1).
    std::vector<double> renderChord (PluginProcessor& p, double seconds, int releaseAt = -1)
    {
        std::vector<double> out;
        juce::AudioBuffer<float> buffer (2, 512);
        // Rounds up to whole blocks: 0.2 s at 8000 Hz is 1600 samples, or 3.125 blocks, so 4 are
        // rendered. The rate comes from getSampleRate, which prepareToPlay does not set when
        // called directly, so callers must call setRateAndBufferSizeDetails first.
        const int blocks = (int) std::ceil (seconds * p.getSampleRate() / 512.0);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            for (const int note : { 57, 60, 64 })
            {
                if (b == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 10);
                if (b == releaseAt)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            }
            // The buffer still holds the previous block's output, so it is cleared before every
            // call. Only the left channel is collected below.
            buffer.clear();
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    }

    // The silence is in the MIDI, not necessarily in the result: whatever the processor still has
    // ringing is returned, which is how the tests listen to a tail.
    std::vector<double> renderSilence (PluginProcessor& p, int blocks)
    {
        std::vector<double> out;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            p.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return out;
    }

    uint64_t plateWarnings (PluginProcessor& p)
    {
        // A running count, so tests compare it before and after a stretch of audio to learn
        // whether a delay line was clamped in between.
        return ProcessorProbe::reverb (p).getReverbPart()->getWarningCount();
    }
}

// A host may prepare at any rate (validators use 1,234,567.8 Hz): the output
// stays finite and bounded, and nothing is printed while rendering.
TEST (PluginProcessorRates, EveryRateFrom8kHzUpRendersFiniteOutputAndPrintsNothing)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0, 1234567.8 })
    {
        for (const bool oversampling : { false, true })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz" + (oversampling ? ", oversampled" : ""));
            PluginProcessor p;
            setPlayingPatch (p, oversampling);
            p.setRateAndBufferSizeDetails (rate, 512);
            p.prepareToPlay (rate, 512);

            // Capturing begins after preparation, so only output printed while rendering counts.
            // Both streams are collected before the first EXPECT, since a failure message printed
            // during capture would end up in the captured text.
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            const auto out = renderChord (p, 0.2);
            const auto printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();

            EXPECT_EQ (printed, "");
            EXPECT_TRUE (vimbo::test::allFinite (out));
            EXPECT_GT (vimbo::test::peakAbs (out), 0.01);
            EXPECT_LT (vimbo::test::peakAbs (out), 8.0);
        }
    }
}

// Oversampling switched while the plate's tail plays, 1x to 2x to 4x and back
// to 1x, as the editor's switch and the settings menu switch it: against a
// tail that is never switched, the 100 ms after each switch (past the 10 ms
// the new rate's filters take to fill) keep the level of the 100 ms before
// it within 1 dB.
TEST (PluginProcessorRates, SwitchingTheOversamplingKeepsThePlateTailsLevel)
{
    osFactor.store (2.0f);
    forceOsMode.store (0);
    auto start = [] (PluginProcessor& p)
    {
        setPlayingPatch (p, false);
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        return renderChord (p, 0.5, 10);   // released after 107 ms
    };
    // The steady processor plays the same blocks without a switch and serves as the reference for
    // how the tail decays by itself.
    PluginProcessor switched, steady;
    auto heard = start (switched), expected = start (steady);

    // Each switch, then 24 blocks (256 ms) of the tail.
    const std::function<void()> switches[] = { [&] { setParameter (switched, tk_vmb_os_b, 1.0f); },
                                               [&] { osFactor.store (4.0f); switched.timerCallback (9); },
                                               [&] { setParameter (switched, tk_vmb_os_b, 0.0f); } };
    constexpr size_t window = 4800, settle = 480;   // 100 ms, 10 ms
    for (size_t i = 0; i < std::size (switches); ++i)
    {
        // The size before the switch is the index of the first sample after it. The first switch
        // falls at 47 blocks, sample 24064, and its 4800-sample window before that lies wholly
        // after the release at sample 5120.
        const size_t at = heard.size();
        switches[i]();
        const auto a = renderSilence (switched, 24), b = renderSilence (steady, 24);
        heard.insert (heard.end(), a.begin(), a.end());
        expected.insert (expected.end(), b.begin(), b.end());
        // The expected factors are 2, 4 and 1 for the three switches; the last turns oversampling
        // off although osFactor is still 4.
        EXPECT_EQ (ProcessorProbe::oversampling (switched).getFactor(), i == 2 ? 1 : 2 * (int) (i + 1));

        auto level = [window] (const std::vector<double>& x, size_t from)
        {
            return vimbo::test::toDb (vimbo::test::rms (std::vector<double> (x.begin() + (std::ptrdiff_t) from,
                                                                             x.begin() + (std::ptrdiff_t) (from + window))));
        };
        // Levels are taken relative to the steady tail, so natural decay cancels out. If both
        // tails fall by 3 dB across the switch, before and after are equal, and only a jump caused
        // by the switch counts towards the 1 dB.
        const double before = level (heard, at - window) - level (expected, at - window);
        const double after = level (heard, at + settle) - level (expected, at + settle);
        EXPECT_NEAR (after, before, 1.0) << "switch " << i;
    }
    osFactor.store (2.0f);
}

// After running at a very high rate, a new preparation at 44.1 kHz leaves
// nothing of it: no plate tail and no line length from that rate (so no
// clamped delay either); the silence that follows is a new instance's, and
// a chord sounds as on a new instance.
TEST (PluginProcessorRates, ALaterPreparationAt44kHzStartsLikeANewInstance)
{
    PluginProcessor travelled;
    setPlayingPatch (travelled, false);
    travelled.setRateAndBufferSizeDetails (1234567.8, 512);
    travelled.prepareToPlay (1234567.8, 512);
    renderChord (travelled, 0.8, 200);   // released after 83 ms; the plate still rings
    // Confirms that the high rate really did clamp the delay lines; otherwise the unchanged count
    // at the end would prove nothing.
    EXPECT_GT (plateWarnings (travelled), 0u) << "the plate's lines are too short for this rate";

    travelled.setRateAndBufferSizeDetails (44100.0, 512);
    travelled.prepareToPlay (44100.0, 512);
    // Read after the new preparation, so only clamping at 44.1 kHz can raise the count from here
    // on.
    const auto warnings = plateWarnings (travelled);

    PluginProcessor fresh;
    setPlayingPatch (fresh, false);
    fresh.setRateAndBufferSizeDetails (44100.0, 512);
    fresh.prepareToPlay (44100.0, 512);

    // Silent to within -140 dB (the voices' own filters may still hold a
    // vanishing remainder of the last note).
    const auto expected = renderSilence (fresh, 100);
    const auto heard = renderSilence (travelled, 100);
    // The new instance has played no note, so its output must be exactly zero, while the travelled
    // one is allowed the small remainder.
    EXPECT_EQ (vimbo::test::peakAbs (expected), 0.0);
    EXPECT_LT (vimbo::test::peakAbs (heard), 1.0e-7);

    // A chord now plays as loud as on the new instance, without a clamped line.
    const auto a = renderChord (travelled, 1.0, 40);
    const auto b = renderChord (fresh, 1.0, 40);
    // The random sequences are not restarted in this test, so loudness over the whole chord is
    // compared, not single samples.
    EXPECT_NEAR (vimbo::test::toDb (vimbo::test::rms (a)), vimbo::test::toDb (vimbo::test::rms (b)), 0.5);
    EXPECT_EQ (plateWarnings (travelled), warnings);
}
