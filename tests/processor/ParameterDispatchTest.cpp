// The parameter dispatch: what each parameter sends the engine, and how a
// change reaches the audio thread.
#include "processor/PluginProcessor.h"
#include "helpers/ProcessorProbe.h"
#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SynthEngineImpl.h"
#include "engine/dsp/ReverbPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    constexpr double basePitch = 261.62;

    // A host transport with a tempo the test sets.
    struct TestPlayHead final : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            return info;
        }
        double bpm = 120.0;
    };

    // Each test gets its own prepared processor. The usual cycle is set(), which leaves a change
    // waiting, then render(), which runs one block and lets the engine take it, and then a read of
    // the engine through the accessors. A read before render() still sees the old engine state.
    struct ParameterDispatch : ::testing::Test
    {
        // The processor member is already built when this body runs, so the random state is reset
        // after construction and before SetUp prepares the processor.
        ParameterDispatch() { EngineRandom::resetForTesting(); }

        void SetUp() override { processor->prepareToPlay (48000.0, 512); }

        // As the editor or the host would, from this (non-audio) thread.
        void set (const juce::String& id, float value)
        {
            auto* param = processor->getValueTreeState().getParameter (id);
            // A null here ends only set() and not the calling test, since a fatal assertion
            // returns from the function it stands in.
            ASSERT_NE (param, nullptr) << id;
            // The parameter wants a normalised value, so the real one is snapped to the
            // parameter's range and converted first. A value outside the range can't get through
            // here; ValuesOutsideTheirRangesNeverLeaveATable calls parameterChanged() for that.
            param->setValueNotifyingHost (param->convertTo0to1 (value));
        }

        void render (juce::MidiBuffer midi = {}, int samples = 512)
        {
            juce::AudioBuffer<double> buffer (2, samples);
            buffer.clear();
            processor->processBlock (buffer, midi);
            last = buffer;
        }

        static juce::MidiBuffer controller (int number, int value)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
            return midi;
        }

        VoiceEngine& engine() { return ProcessorProbe::engine (*processor); }
        SynthEngineImpl& impl() { return engine().getSynth().getImpl(); }
        GlobalPart& part() { return impl().getGlobalPart(); }
        SynthVoice& voice (int v) { return impl().getVoice (v); }
        VoiceOscillator& osc (int o, int v = 0) { return engine().getOscillator (o, v); }

        // Finds a slot by its source id among the first count entries, so a check doesn't depend
        // on the order of the slots. A missing slot records a failure and gives NaN, which
        // compares equal to nothing, so the caller's own check fails as well.
        float slotAmount (const ModInput& input, uint32_t id)
        {
            for (int32_t i = 0; i < input.count; ++i)
                if (input.slots[i].sourceId == id)
                    return input.slots[i].amount;
            ADD_FAILURE() << "no slot " << id;
            return std::numeric_limits<float>::quiet_NaN();
        }

        std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
        juce::AudioBuffer<double> last;
    };

    // Turns a frequency ratio into cents with the rounded semitone ratio 1.059463094: that ratio
    // itself gives 100, and 2.0 gives about 1200.
    double cents (double ratio) { return 100.0 * std::log (ratio) / std::log (1.059463094); }
}

//==============================================================================
TEST_F (ParameterDispatch, AChangeFromAnotherThreadWaitsForTheNextBlock)
{
    ASSERT_FALSE (ProcessorProbe::handOver (*processor).hasPending());
    set (tk_vmb_vco1tune_s, 12.0f);
    set (makeModAmountID ("LFO1", "VCF1 Freq"), 500.0f);

    EXPECT_EQ (processor->getCachedValue (FixedParam::tk_vmb_vco1tune_s), 12.0f);   // the cache at once
    EXPECT_EQ (engine().getTuneFactor (0), 1.0);                                   // the engine not yet
    EXPECT_TRUE (ProcessorProbe::handOver (*processor).hasPending());

    render();
    EXPECT_DOUBLE_EQ (engine().getTuneFactor (0), std::pow (2.0, 12.0 / 12.0));
    EXPECT_FALSE (ProcessorProbe::handOver (*processor).hasPending());
}

namespace
{
    // Records what the engine holds when the block renders.
    struct ProbeProcessor final : PluginProcessor
    {
        // Reads the tune factor before it passes the block on, so tuneAtRender shows what the
        // engine held when rendering began and not what a later step left behind.
        void renderEngine (double* left, double* right, bool isPlaying, int32_t numSamples) override
        {
            tuneAtRender = ProcessorProbe::engine (*this).getTuneFactor (0);
            PluginProcessor::renderEngine (left, right, isPlaying, numSamples);
        }
        double tuneAtRender = 0.0;
    };
}

TEST (ParameterDispatchThreads, AMappedControllerActsInItsOwnBlock)
{
    EngineRandom::resetForTesting();
    ProbeProcessor p;
    p.prepareToPlay (48000.0, 256);
    p.midiMap.ccToParameter[74].store (p.midiMap.indexOfParameter (tk_vmb_vco1tune_s));

    juce::AudioBuffer<double> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 127), 0);
    p.processBlock (buffer, midi);

    // The highest controller value, 127, lands on the end of the range at +48: 2 to the power 48 /
    // 12 is 16.
    EXPECT_NEAR (p.tuneAtRender, 16.0, 1e-9);   // +48 semitones, already in this block
    EXPECT_FALSE (ProcessorProbe::handOver (p).hasPending());
}

// Deferred groups are applied in group order, as the re-send of
// prepareToPlay applies them: key-off comes after VCO2's tune.
TEST_F (ParameterDispatch, DeferredGroupsApplyInTheirOrder)
{
    // The key-off switch is set first and the tune second, the reverse of the order in which they
    // must be applied.
    set (tk_vmb_vco2keyoff_b, 1.0f);
    set (tk_vmb_vco2tune_s, 7.0f);
    render();
    // Dividing by the range factor leaves the pitch alone. Key-off fixes it at 220; had the tune
    // been applied last, +7 semitones would give about 392.
    EXPECT_NEAR (osc (1).baseFrequency / engine().getRangeFactor (1), 220.0, 0.01);

    processor->prepareToPlay (48000.0, 512);
    EXPECT_NEAR (osc (1).baseFrequency / engine().getRangeFactor (1), 220.0, 0.01);
}

// Runs a table of steps against one processor. State carries over from step to step: the tunes
// step counts on the range factor 4 from the step before it, and glide 1.0 keeps the glide type
// set with glide 0.7. Moving or dropping a row can therefore break a later one.
TEST_F (ParameterDispatch, EveryConversionReachesTheEngine)
{
    using Values = std::vector<std::pair<juce::String, float>>;
    struct Step
    {
        const char* what;
        Values values;
        std::function<void()> check;
    };

    // The checks capture by reference and run after their step has rendered. No play head is set
    // here, so the synced rates rest on 120 beats a minute: 24 per quarter at two quarters a
    // second is 48 per second, and a cycle of 32 quarters lasts 16 seconds, which is 0.0625.
    const Step steps[] {
        { "envelope times", { { tk_vmb_eg2atck_s, 120.0f }, { tk_vmb_eg2dcy_s, 162.0f }, { tk_vmb_eg2stn_s, 0.5f }, { tk_vmb_eg2rls_s, 324.0f } },
          [&] {
              for (int v = 0; v < 16; ++v)
              {
                  // Record 1 belongs to EG2 and must be the same for all 16 voices. The times are
                  // scaled on the way: attack 120 / 1.2 = 100, decay 162 / 1.62 = 100 and release
                  // 324 / 1.62 = 200, while the sustain level passes unchanged.
                  const float* e = engine().getEnvelopeRecord (v, 1);
                  EXPECT_FLOAT_EQ (e[0], 100.0f);
                  EXPECT_FLOAT_EQ (e[1], 100.0f);
                  EXPECT_FLOAT_EQ (e[2], 0.5f);
                  EXPECT_FLOAT_EQ (e[3], 200.0f);
              }
          } },
        { "ranges", { { tk_vmb_vco1range_s, 4.0f }, { tk_vmb_vco2range_s, 0.0f }, { tk_vmb_vco3range_s, 4.0f } },
          [&] {
              EXPECT_EQ (engine().getRangeFactor (0), 4.0);    // choice 4 sends 5
              EXPECT_EQ (engine().getRangeFactor (1), 0.25);
              EXPECT_EQ (engine().getRangeFactor (2), 2.0);    // VCO3 sends the choice itself
          } },
        { "tunes", { { tk_vmb_vco1tune_s, -12.0f }, { tk_vmb_vco3tune_s, 7.0f }, { tk_vimbo_mtune_s, 50.0f } },
          [&] {
              EXPECT_NEAR (engine().getTuneFactor (0), 0.5, 1e-12);
              EXPECT_NEAR (engine().getTuneFactor (2), std::pow (2.0, 7.0 / 12.0), 1e-12);
              // The master tune counts in cents, so 50 is half a semitone.
              EXPECT_NEAR (engine().getMasterTuneFactor(), std::pow (1.059463094, 0.5), 1e-12);
              EXPECT_FLOAT_EQ (osc (0, 3).baseFrequency, (float) (0.5 * basePitch * 4.0 * engine().getMasterTuneFactor()));
          } },
        { "pitch-bend range", { { tk_vmb_pbrange_s, 7.0f } },
          [&] { EXPECT_FLOAT_EQ (slotAmount (osc (2, 5).pitchInput, 17), 7.0f); } },
        { "gains", { { tk_vmb_vco2gain_s, -6.0f }, { tk_vmb_vco3gain_s, -40.0f } },
          [&] {
              EXPECT_NEAR (voice (2).gainBlock (0).getStageTarget (0), 0.501187f, 1e-5f);
              EXPECT_EQ (osc (1, 2).enabled, 1);
              EXPECT_EQ (osc (2, 2).enabled, 0);    // the range start switches off
          } },
        { "width and wave", { { tk_vmb_vco1width_s, 0.3f }, { tk_vmb_vco2wave_s, 0.4f }, { tk_vmb_vco3wshape_s, 2.0f } },
          [&] {
              EXPECT_FLOAT_EQ (osc (0, 9).width, 0.3f);
              EXPECT_FLOAT_EQ (osc (1, 9).wave, 0.4f);
              EXPECT_FLOAT_EQ (osc (2, 9).wave, 0.66f);
              EXPECT_FLOAT_EQ (osc (2, 9).width, 0.5f);   // VCO3's width is fixed
          } },
        { "FM amount, exponential", { { tk_vmb_vco1amtfm_s, 0.7f } },
          [&] {
              EXPECT_NEAR (voice (0).gainBlock (2).getStageTarget (0), 0.2f, 1e-6f);
              EXPECT_EQ (engine().getRouteFlags().fmExpConnected, 1);
          } },
        { "FM amount, linear", { { tk_vmb_vco1amtfm_s, 0.85f }, { tk_vmb_vco1fm_s, 1.0f } },
          [&] {
              EXPECT_NEAR (voice (0).gainBlock (2).getStageTarget (0), 0.4f, 1e-6f);
              EXPECT_EQ (engine().getRouteFlags().fmExpConnected, 0);
              EXPECT_EQ (engine().getRouteFlags().fmLinConnected, 1);
          } },
        { "glide 0.7", { { tk_vmb_glide_time_s, 0.7f }, { tk_vmb_glide_s, 1.0f } },
          [&] { EXPECT_FLOAT_EQ (part().getGlideTime (4), 600.0f); EXPECT_EQ (part().getLegato(), 1); } },
        { "glide 1.0", { { tk_vmb_glide_time_s, 1.0f } }, [&] { EXPECT_FLOAT_EQ (part().getGlideTime (4), 3000.0f); } },
        { "glide 0", { { tk_vmb_glide_time_s, 0.0f } }, [&] { EXPECT_FLOAT_EQ (part().getGlideTime (4), 0.0f); } },
        { "plate", { { tk_vmb_plate_s, 25.0f } },
          [&] { EXPECT_FLOAT_EQ (ProcessorProbe::reverb (*processor).getReverbPart()->getAmount(), 50.0f); } },
        { "LFO rate, synced, last band", { { tk_vmb_lfo1sync_b, 1.0f }, { tk_vmb_lfo1rate_s, 30.0f } },
          [&] { EXPECT_FLOAT_EQ (voice (0).lfoBlock (0).getRate(), 48.0f); } },     // 24 per quarter at 120
        { "LFO rate, synced, first band", { { tk_vmb_lfo1rate_s, 0.01f } },
          [&] { EXPECT_FLOAT_EQ (voice (0).lfoBlock (0).getRate(), 0.0625f); } },   // 32 quarters per cycle
        { "arpeggiator rate, synced", { { tk_vmb_arpsync_b, 1.0f }, { tk_vmb_arprate_s, 12.0f } },
          [&] { EXPECT_NEAR (part().getFirstStepMs(), 1000.0 / 48.0, 1e-9); } },
        { "arpeggiator rate, synced, first band", { { tk_vmb_arprate_s, 0.1f } },
          [&] { EXPECT_NEAR (part().getFirstStepMs(), 3000.0, 1e-9); } },
        { "arpeggiator mode 1", { { tk_vmb_arpmode_s, 1.0f }, { tk_vmb_arpmodrange_s, 3.0f } },
          [&] { EXPECT_EQ (part().getArpMode(), 2); EXPECT_EQ (part().getArpOctaveRange(), 4); } },
        { "arpeggiator mode 2", { { tk_vmb_arpmode_s, 2.0f } }, [&] { EXPECT_EQ (part().getArpMode(), 1); } },
        { "arpeggiator steps", { { tk_vmb_arplaststep_s, 3.0f }, { tk_vmb_arpstep1_s, 2.0f }, { tk_vmb_arpstep2_s, 1.0f }, { tk_vmb_arpstep3_s, 0.0f } },
          [&] {
              EXPECT_EQ (part().getArpLastStep(), 3);
              EXPECT_EQ (part().getArpStepLevel (0), 1.0f);
              EXPECT_EQ (part().getArpStepLevel (1), 0.5f);
              EXPECT_EQ (part().getArpStepLevel (2), 0.0f);
          } },
        { "noise", { { tk_vmb_noitype_s, 3.0f }, { tk_vmb_noilevel_s, -20.0f }, { tk_vmb_noipan_s, 0.5f } },
          [&] {
              EXPECT_EQ (impl().getNoise().getVoiceType (7), 11);
              EXPECT_NEAR (voice (7).gainBlock (1).getStageTarget (7), 0.1f, 1e-6f);
              // Pan 0.5 gives (1 + 0.5) / 2 = 0.75 for target 2. The VCF1 step reads target 0
              // instead, where pan -0.5 gives (1 - (-0.5)) / 2, again 0.75.
              EXPECT_FLOAT_EQ (voice (7).mixBlock (1).getValueTarget (2), 0.75f);
          } },
        { "VCF1", { { tk_vmb_vco1tof1_b, 1.0f }, { tk_vmb_vcf1keyb_s, 0.5f }, { tk_vmb_vcf1env_s, 0.25f }, { tk_vmb_vcf1pan_s, -0.5f } },
          [&] {
              // The keyboard amount is scaled by 48, so 0.5 becomes 24.
              EXPECT_FLOAT_EQ (slotAmount (engine().getFilter (0, 1).cutoffIn, 27), 24.0f);
              EXPECT_FLOAT_EQ (slotAmount (engine().getFilter (0, 1).cutoffIn, 28), 96.0f);
              EXPECT_FLOAT_EQ (voice (1).gainBlock (3).getStageTarget (0), 0.25f);
              EXPECT_FLOAT_EQ (voice (1).mixBlock (0).getValueTarget (0), 0.75f);
          } },
        { "VCF1 into VCF2 in series", { { tk_vmb_vcf1tof2_s, 2.0f } },
          [&] {
              const auto flags = engine().getRouteFlags();
              EXPECT_EQ (flags.vcf1ToVcf2, 1);
              EXPECT_EQ (flags.vcf1ToOutput, 0);
              EXPECT_EQ (flags.vcf2ToOutput, 1);
              EXPECT_EQ (engine().getVcf2Follow(), 0);
          } },
        { "VCF2 follows VCF1", { { tk_vmb_vcf1freq_s, 800.0f }, { tk_vmb_vcf1tof2_s, 1.0f } },
          [&] {
              EXPECT_EQ (engine().getVcf2Follow(), 1);
              // The reference is taken from VCF1's frequency when following begins. The next step
              // moves that frequency to 1500 and still expects 800.
              EXPECT_NEAR (engine().getVcf2Reference(), 800.0, 0.01);
              EXPECT_EQ (engine().getRouteFlags().vcf1ToOutput, 1);
              EXPECT_EQ (engine().getRouteFlags().vcf1ToVcf2, 0);
          } },
        { "the follow reference stays", { { tk_vmb_vcf1freq_s, 1500.0f } },
          [&] { EXPECT_NEAR (engine().getVcf2Reference(), 800.0, 0.01); } },
        { "VCF1 alone", { { tk_vmb_vcf1tof2_s, 0.0f } },
          [&] { EXPECT_EQ (engine().getVcf2Follow(), 0); EXPECT_EQ (ProcessorProbe::senders (*processor).getVcfFollowState(), 0); } },
        { "unison in poly", { { tk_vmb_playingmode_s, 1.0f }, { tk_vmb_unison_b, 1.0f }, { tk_vmb_vdetune_s, 1.0f } },
          [&] {
              // Unison lowers the output level, by 5 dB in poly (a factor of about 0.562) and by 1
              // dB in mono (about 0.891), as the next step shows.
              EXPECT_NEAR (engine().pendingOutputLevel, std::pow (10.0, -5.0 / 20.0), 1e-6);
              EXPECT_EQ (part().getPlayMode(), 1);
              EXPECT_EQ (part().getVoicesPerNote(), 2);
              EXPECT_NEAR (cents (engine().getVoiceDetune (0)), -20.0, 0.01);
              EXPECT_NEAR (cents (engine().getVoiceDetune (3)), 18.4, 0.01);
          } },
        { "unison in mono", { { tk_vmb_playingmode_s, 0.0f } },
          [&] {
              // Only the play mode changed, yet level and detune must both follow, since they
              // depend on unison and play mode together.
              EXPECT_NEAR (engine().pendingOutputLevel, std::pow (10.0, -1.0 / 20.0), 1e-6);
              EXPECT_EQ (part().getPlayMode(), 6);
              EXPECT_NEAR (cents (engine().getVoiceDetune (3)), 20.0, 0.01);
          } },
        { "no unison", { { tk_vmb_unison_b, 0.0f } },
          [&] { EXPECT_EQ (engine().pendingOutputLevel, 1.0); EXPECT_EQ (engine().getVoiceDetune (3), 1.0); } },
    };

    // The LFOs run only while something listens to them.
    processor->setModConnected ("LFO1", "VCF1 Res", true);
    processor->setModConnected ("LFO2", "VCF1 Res", true);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        for (const auto& [id, value] : step.values)
            set (id, value);
        render();
        step.check();
    }
}

// An LFO amount into pitch is bent by a power of 1.5, while an EG3 amount into the same target
// stays linear. Both routes sit in one pitch input, told apart by their slot ids.
TEST_F (ParameterDispatch, ALfoRouteIntoPitchGetsThePitchCurve)
{
    set (makeModAmountID ("LFO1", "VCO2 Tune"), 500.0f);
    set (makeModAmountID ("EG3", "VCO2 Tune"), 500.0f);
    processor->setModConnected ("LFO1", "VCO2 Tune", true);
    processor->setModConnected ("EG3", "VCO2 Tune", true);
    render();
    // An amount of 500 is half of the full 1000; 0.5 to the power 1.5 is 0.353553, and times 48
    // that gives about 16.97.
    EXPECT_NEAR (slotAmount (osc (1, 4).pitchInput, 25 + 7 * 171), 48.0f * 0.353553f, 1e-4f);
    EXPECT_NEAR (slotAmount (osc (1, 4).pitchInput, 4 + 7 * 171), 48.0f * 0.5f, 1e-4f);

    set (makeModAmountID ("LFO1", "VCO2 Tune"), -1000.0f);
    render();
    // The curve keeps the sign: the full negative amount gives the full -48.
    EXPECT_NEAR (slotAmount (osc (1, 4).pitchInput, 25 + 7 * 171), -48.0f, 1e-4f);
}

// While a knob is disabled the engine gets its replacement; enabled again,
// the parameter's own value.
TEST_F (ParameterDispatch, DisabledKnobsSendTheirReplacement)
{
    struct Row
    {
        const juce::String& id;
        float value;
        std::function<float()> read;
        float whileOff, whenOn;
    };
    // The first row packs two facts into one number by adding 10 when the oscillator is enabled:
    // off gives 0.01, which is -40 dB with the oscillator disabled, and on gives 0.501187 + 10.
    // The noise level falls back to -90 dB, which is 3.16e-5 and still above the tolerance of
    // 1e-5, so it can't pass for zero. The plate amount is ten times the square root: 64 gives 80.
    const Row rows[] {
        { tk_vmb_vco2gain_s, -6.0f, [&] { return voice (0).gainBlock (0).getStageTarget (0) + 10.0f * osc (1).enabled; }, 0.01f, 10.501187f },
        { tk_vmb_vco1amtfm_s, 0.7f, [&] { return voice (0).gainBlock (2).getStageTarget (0); }, 0.0f, 0.2f },
        { tk_vmb_lfo1depth_s, 0.6f, [&] { return voice (0).lfoBlock (0).getDepth(); }, 0.0f, 0.6f },
        { tk_vmb_lfo2depth_s, 0.3f, [&] { return voice (0).lfoBlock (1).getDepth(); }, 0.0f, 0.3f },
        { tk_vmb_vcf2env_s, 0.4f, [&] { return voice (0).gainBlock (4).getStageTarget (0); }, 0.0f, 0.4f },
        { tk_vmb_vcf2keyb_s, 0.5f, [&] { return slotAmount (engine().getFilter (1, 0).cutoffIn, 27); }, 0.0f, 24.0f },
        { tk_vmb_noilevel_s, -20.0f, [&] { return voice (0).gainBlock (1).getStageTarget (7); }, 3.1622776e-5f, 0.1f },
        { tk_vmb_plate_s, 64.0f, [&] { return ProcessorProbe::reverb (*processor).getReverbPart()->getAmount(); }, 0.0f, 80.0f },
        { tk_vmb_noihpres_s, 2.0f, [&] { return impl().getNoise().getHpQ (0); }, 0.707f, 2.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        set (row.id, row.value);
        processor->setKnobEnabled (row.id, false);
        EXPECT_FALSE (processor->isKnobEnabled (row.id));
        render();
        EXPECT_NEAR (row.read(), row.whileOff, 1e-5f);

        // A change of another member of the group while disabled still sends the replacement.
        if (row.id == tk_vmb_lfo1depth_s)
        {
            set (tk_vmb_lfo1rate_s, 3.0f);
            render();
            EXPECT_EQ (row.read(), 0.0f);
        }

        processor->setKnobEnabled (row.id, true);
        render();
        EXPECT_NEAR (row.read(), row.whenOn, 1e-5f);
    }

    // Other IDs have no flag.
    processor->setKnobEnabled (tk_vmb_vco1tune_s, false);
    EXPECT_TRUE (processor->isKnobEnabled (tk_vmb_vco1tune_s));
    EXPECT_FALSE (ProcessorProbe::handOver (*processor).hasPending());
}

TEST_F (ParameterDispatch, TheEngineHasItsPatchBeforeAnyParameterMoves)
{
    EngineRandom::resetForTesting();
    PluginProcessor fresh;   // no prepareToPlay yet
    for (int o = 0; o < 3; ++o)
    {
        auto& engine = ProcessorProbe::engine (fresh);
        EXPECT_NEAR (engine.getOscillator (o, 0).baseFrequency / engine.getRangeFactor (o), basePitch, 0.01) << o;
    }

    // And after prepareToPlay a note sounds.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    render (midi);
    double peak = 0.0;
    for (int i = 0; i < 512; ++i)
        peak = std::max (peak, std::abs (last.getSample (0, i)));
    EXPECT_GT (peak, 0.01);
}

//==============================================================================
// Mends.

// The arpeggiator group is re-sent at every tempo change; a held pedal must
// survive it, and key hold gives the pedal's state back when it ends.
TEST_F (ParameterDispatch, ATempoChangeKeepsTheHeldPedalAndKeyHoldGivesItBack)
{
    // Handed over as a pointer, so it must be detached before the test ends: the processor lives
    // in the fixture and outlasts this local.
    TestPlayHead head;
    processor->setPlayHead (&head);

    render (controller (64, 127));
    ASSERT_EQ (engine().getSustainOn(), 1);

    head.bpm = 90.0;
    render();
    EXPECT_EQ (engine().getSustainOn(), 1);
    EXPECT_EQ (part().getSustainActive(), 1);

    // A pedal of -1 means no pedal event in that block; 0 and 127 are sent as controller 64.
    struct Step { const char* what; int pedal; float arp, hold; int sustain; };
    // The second row lifts the pedal while key hold keeps the sustain on, so nothing changes yet.
    // The fourth row switches the arpeggiator off, the hold ends and the lifted pedal shows as 0.
    // The last rows go the other way: the pedal goes down, hold comes and goes, and the sustain
    // stays 1.
    const Step steps[] {
        { "arpeggiator with key hold", -1, 1.0f, 1.0f, 1 },
        { "pedal up under key hold", 0, 1.0f, 1.0f, 1 },
        { "a tempo change", -1, 1.0f, 1.0f, 1 },
        { "arpeggiator off: the pedal is up", -1, 0.0f, 1.0f, 0 },
        { "pedal down", 127, 0.0f, 1.0f, 1 },
        { "arpeggiator on again", -1, 1.0f, 1.0f, 1 },
        { "key hold off: the pedal is down", -1, 1.0f, 0.0f, 1 },
        { "a tempo change", -1, 1.0f, 0.0f, 1 },
    };
    // The LFOs run only while something listens to them.
    processor->setModConnected ("LFO1", "VCF1 Res", true);
    processor->setModConnected ("LFO2", "VCF1 Res", true);

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        set (tk_vmb_arpon_b, step.arp);
        set (tk_vmb_arpkhold_b, step.hold);
        // A new tempo in every step makes the arpeggiator group be sent again each time, on top of
        // what the row itself changes.
        head.bpm += 7.0;
        render (step.pedal >= 0 ? controller (64, step.pedal) : juce::MidiBuffer());
        EXPECT_EQ (engine().getSustainOn(), step.sustain);
        EXPECT_EQ (part().getSustainActive(), step.sustain);
    }
    processor->setPlayHead (nullptr);
}

// The retrigger flag depends on the switch and on the play mode, whichever
// changed last; each change here lands in its own block.
TEST_F (ParameterDispatch, Vco2RetriggerFollowsTheSwitchAndThePlayMode)
{
    struct Step { const juce::String& id; float value; int flag; };
    // The flag is set only when the switch is on and the mode is poly, so the rows reach that
    // state from both sides: first by the mode, later by the switch. The last row sets another
    // VCO2 switch and expects the flag to stay.
    const Step steps[] {
        { tk_vmb_vco2trig_b, 1.0f, 0 },       // mono
        { tk_vmb_playingmode_s, 1.0f, 1 },    // poly: now on
        { tk_vmb_playingmode_s, 0.0f, 0 },
        { tk_vmb_vco2trig_b, 0.0f, 0 },
        { tk_vmb_playingmode_s, 1.0f, 0 },
        { tk_vmb_vco2trig_b, 1.0f, 1 },
        { tk_vmb_vco2sync_b, 1.0f, 1 },
    };
    for (const auto& step : steps)
    {
        set (step.id, step.value);
        render();
        EXPECT_EQ (engine().vco2Retrigger, step.flag) << step.id << " " << step.value;
    }
}

// A mark may come only from a change the user or the host makes, not from the processor's own
// re-sends. The mark also depends on the preset timer, as the end of the test shows.
TEST_F (ParameterDispatch, OnlyTheUsersChangesMarkThePresetAsChanged)
{
    TestPlayHead head;
    processor->setPlayHead (&head);
    // The interval of 100 seconds is long enough that the timer doesn't fire during the test; only
    // its running state matters.
    processor->startTimer (0, 100000);
    EXPECT_TRUE (processor->presetTimerRunning.load());
    processor->midiMap.ccToParameter[20].store (processor->midiMap.indexOfParameter (tk_vmb_vcf1res_s));

    struct Step { const char* what; std::function<void()> action; int marked; };
    const Step steps[] {
        { "prepareToPlay", [&] { processor->prepareToPlay (44100.0, 256); }, 0 },
        { "a tempo change", [&] { head.bpm = 133.0; render(); }, 0 },
        { "a knob disabled", [&] { processor->setKnobEnabled (tk_vmb_plate_s, false); render(); }, 0 },
        { "an editor change", [&] { set (tk_vmb_vcf1res_s, 0.4f); }, 1 },
        { "a mapped controller", [&] { render (controller (20, 90)); }, 1 },
        { "an amount from the host", [&] { set (makeModAmountID ("EG1", "Noise Pan"), 10.0f); }, 1 },
    };
    for (const auto& step : steps)
    {
        processor->pendingPresetModified.store (0);
        step.action();
        EXPECT_EQ (processor->pendingPresetModified.load(), step.marked) << step.what;
    }

    processor->stopTimer (0);
    EXPECT_FALSE (processor->presetTimerRunning.load());
    processor->pendingPresetModified.store (0);
    // A real change again, 0.8 after other values, yet without the running timer it leaves no
    // mark.
    set (tk_vmb_vcf1res_s, 0.8f);
    EXPECT_EQ (processor->pendingPresetModified.load(), 0);
    processor->setPlayHead (nullptr);
}

// Values the tree never sends but a direct call can: a rate outside its
// range stays inside its table, no number changes nothing, and a choice
// outside its range changes nothing.
TEST_F (ParameterDispatch, ValuesOutsideTheirRangesNeverLeaveATable)
{
    set (tk_vmb_arpsync_b, 1.0f);
    set (tk_vmb_lfo2sync_b, 1.0f);
    processor->setModConnected ("LFO2", "VCF1 Res", true);

    struct Rate { float arp, lfo; double stepMs; float lfoRate; };
    // Rates too high stop at the last band and rates too low at the first. The third row expects
    // the second row's results, since NaN and infinity are not taken and the older values stay;
    // infinity treated as a large number would give 48. The row order therefore matters.
    const Rate rates[] {
        { 1000.0f, 1.0e9f, 1000.0 / 48.0, 48.0f },
        { -50.0f, -1.0e9f, 3000.0, 0.0625f },
        { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3000.0, 0.0625f },
    };
    for (const auto& r : rates)
    {
        // Called directly, because set() would snap the value into the range first.
        processor->parameterChanged (tk_vmb_arprate_s, r.arp);
        processor->parameterChanged (tk_vmb_lfo2rate_s, r.lfo);
        render();
        EXPECT_NEAR (part().getFirstStepMs(), r.stepMs, 1e-9) << r.arp;
        EXPECT_FLOAT_EQ (voice (0).lfoBlock (1).getRate(), r.lfoRate) << r.lfo;
    }
    // The cache keeps -50 as it was sent, so the limit is applied on the way to the engine and not
    // when the value is stored.
    EXPECT_FLOAT_EQ (processor->getCachedValue (FixedParam::tk_vmb_arprate_s), -50.0f);   // NaN is not taken

    // Choices outside their ranges.
    set (tk_vmb_vcf1keyb_s, 0.5f);
    // Known good values go in first, so that a choice refused below leaves something recognisable
    // behind.
    set (tk_vmb_noitype_s, 2.0f);
    set (tk_vmb_glide_time_s, 0.7f);
    set (tk_vmb_vco1range_s, 2.0f);
    set (tk_vmb_arpholdmode_b, 0.0f);
    render();

    for (const auto& [id, value] : { std::pair { tk_vmb_vcf1type_s, 9.0f }, { tk_vmb_noitype_s, 5.0f }, { tk_vmb_glide_s, 3.0f },
                                     { tk_vmb_vco1range_s, 5.0f }, { tk_vmb_vco2range_s, -2.0f }, { tk_vmb_arpholdmode_b, 2.0f },
                                     { tk_vmb_lfo1wave_s, 1.0e12f } })
        processor->parameterChanged (id, value);
    processor->parameterChanged (tk_vmb_vcf1keyb_s, 1.0f);   // the filter group, with its bad type
    // With the bad glide type in place the new time must not arrive: 1.0 would give 3000, but 600
    // from 0.7 stays.
    processor->parameterChanged (tk_vmb_glide_time_s, 1.0f);
    render();

    EXPECT_FLOAT_EQ (slotAmount (engine().getFilter (0, 0).cutoffIn, 27), 24.0f);
    EXPECT_EQ (impl().getNoise().getVoiceType (0), 9);
    EXPECT_FLOAT_EQ (part().getGlideTime (0), 600.0f);
    EXPECT_EQ (engine().getRangeFactor (0), 1.0);
    EXPECT_EQ (engine().getRangeFactor (1), 0.25);
    EXPECT_EQ (part().getHoldMode(), 0);

    // VCO3's range and shape have their own fallbacks.
    processor->parameterChanged (tk_vmb_vco3range_s, 7.0f);
    processor->parameterChanged (tk_vmb_vco3wshape_s, 9.0f);
    render();
    // Unlike VCO1, which kept its last range, VCO3 goes to 0.25 for a range it doesn't know, and
    // an unknown shape becomes wave position 0.
    EXPECT_EQ (engine().getRangeFactor (2), 0.25);
    EXPECT_EQ (osc (2).wave, 0.0f);
}

// The plate falls silent with the voices when bypass begins, instead of
// playing its old tail once rendering resumes.
TEST_F (ParameterDispatch, BypassEndsThePlateTail)
{
    // A full plate, full sustain and a held note fill the reverb for 40 blocks, about 427 ms, so
    // there is a strong tail to lose.
    set (tk_vmb_plate_s, 100.0f);
    set (tk_vmb_eg1stn_s, 1.0f);
    set (tk_vmb_playingmode_s, 1.0f);
    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    render (on);
    for (int i = 0; i < 40; ++i)
        render();

    // One bypassed block is enough: the voices and the plate must both be cleared when bypass
    // begins.
    set (tk_vmb_bypass_b, 1.0f);
    render();
    set (tk_vmb_bypass_b, 0.0f);

    double peak = 0.0;
    // The note was never released, so 20 blocks, about 213 ms, stay silent only if the voice ended
    // along with the tail.
    for (int i = 0; i < 20; ++i)
    {
        render();
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 512; ++n)
                peak = std::max (peak, std::abs (last.getSample (ch, n)));
    }
    EXPECT_LT (peak, 1.0e-6);
}
