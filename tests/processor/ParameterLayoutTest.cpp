/*
 * Pins down the parameter list that a host sees: 97 fixed parameters followed by 209 modulation
 * amounts, with IDs, names, ranges, defaults and order. Two hand-written tables hold the expected
 * values, and the fixture builds a real processor whose host list is walked by index against them.
 * The position in a table is the position in the host, so the fixed table covers 0 to 96 and the
 * routes, read source by source, continue from 97 to 305. The last test leaves the host list aside
 * and looks at the cached initial values, some of which lie outside the ranges.
 */
#include "processor/PluginProcessor.h"
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

namespace
{
    // The expected layout, written out independently of the code that builds it.
    struct ExpectedParameter
    {
        const char* id;
        const char* name;
        bool isSwitch;
        // The four numbers of a JUCE NormalisableRange; for a switch they only fill the row, since
        // just its default is compared.
        float start, end, interval, skew;
        float defaultValue; // after snapping to the range; 1 or 0 for switches
    };

    constexpr bool S = true, F = false;

    // The row order is the expected host order, so a row must not move on its own. Defaults are
    // the snapped ones: the EG1 attack starts from 0.02 and the noise high-pass from 10, and their
    // ranges lift them to 0.11 and 20, as CacheKeepsInitialValuesThatTheRangeSnaps shows from the
    // other side. A suffix of _s doesn't settle the kind: tk_vmb_vco1fm_s, for one, is a switch.
    // The space at the end of "Plate " belongs to the name.
    const ExpectedParameter expectedFixed[] {
        { "tk_vmb_infodump_b", "InfoDump", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_bypass_b", "Bypass", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_eg1atck_s", "EG1 Attack", F, 0.11f, 10000, 0.01f, 0.4f, 0.11f },
        { "tk_vmb_eg1dcy_s", "EG1 Decay", F, 1, 20000, 0.01f, 0.4f, 1 },
        { "tk_vmb_eg1stn_s", "EG1 Sustain", F, 0, 1, 0.01f, 1, 0.02f },
        { "tk_vmb_eg1rls_s", "EG1 Release", F, 1, 20000, 0.01f, 0.4f, 10 },
        { "tk_vmb_eg2atck_s", "EG2 Attack", F, 0.11f, 10000, 0.01f, 0.4f, 0.11f },
        { "tk_vmb_eg2dcy_s", "EG2 Decay", F, 1, 20000, 0.01f, 0.4f, 1 },
        { "tk_vmb_eg2stn_s", "EG2 Sustain", F, 0, 1, 0.01f, 1, 0.02f },
        { "tk_vmb_eg2rls_s", "EG2 Release", F, 1, 20000, 0.01f, 0.4f, 10 },
        { "tk_vmb_eg3atck_s", "EG3 Attack", F, 0.11f, 10000, 0.01f, 0.4f, 0.11f },
        { "tk_vmb_eg3dcy_s", "EG3 Decay", F, 1, 20000, 0.01f, 0.4f, 1 },
        { "tk_vmb_eg3stn_s", "EG3 Sustain", F, 0, 1, 0.01f, 1, 0.02f },
        { "tk_vmb_eg3rls_s", "EG3 Release", F, 1, 20000, 0.01f, 0.4f, 10 },
        { "tk_vmb_vco1range_s", "VCO1 Range", F, 0, 4, 1, 1, 0 },
        { "tk_vmb_vco1gain_s", "VCO1 Gain", F, -40, 0, 0.01f, 1, 0 },
        { "tk_vmb_vco1tune_s", "VCO1 Tune", F, -48, 48, 0.01f, 1, 0 },
        { "tk_vmb_vco1width_s", "VCO1 Width", F, 0, 1, 0.0001f, 1, 0.5f },
        { "tk_vmb_vco1wave_s", "VCO1 Wave", F, 0, 1, 0.01f, 1, 0 },
        { "tk_vmb_vco1tof1_b", "VCO1 toF1", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco1tof2_b", "VCO1 toF2", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco1fm_s", "VCO1 FM", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco1amtfm_s", "VCO1 FM Amt", F, 0, 1, 0.0001f, 1, 0 },
        { "tk_vmb_vco2range_s", "VCO2 Range", F, 0, 4, 1, 1, 0 },
        { "tk_vmb_vco2gain_s", "VCO2 Gain", F, -40, 0, 0.01f, 1, 0 },
        { "tk_vmb_vco2tune_s", "VCO2 Tune", F, -48, 48, 0.01f, 1, 0 },
        { "tk_vmb_vco2width_s", "VCO2 Width", F, 0, 1, 0.0001f, 1, 0.5f },
        { "tk_vmb_vco2wave_s", "VCO2 Wave", F, 0, 1, 0.01f, 1, 0 },
        { "tk_vmb_vco2trig_b", "VCO2 Trig SW", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco2sync_b", "VCO2 Sync SW", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco2keyoff_b", "VCO2 KeyOff SW", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco2tof1_b", "VCO2 toF1", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco2tof2_b", "VCO2 toF2", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco3range_s", "VCO3 Range", F, 0, 4, 1, 1, 4 },
        { "tk_vmb_vco3gain_s", "VCO3 Gain", F, -40, 0, 0.01f, 1, 0 },
        { "tk_vmb_vco3wshape_s", "VCO3 Shape", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_vco3trig_b", "VCO3 Trig SW", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco3tune_s", "VCO3 Tune", F, -48, 48, 0.01f, 1, 0 },
        { "tk_vmb_vco3tof1_b", "VCO3 toF1", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vco3tof2_b", "VCO3 toF2", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vcf1type_s", "VCF1 Type", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_vcf1freq_s", "VCF1 Freq", F, 1, 20000, 0.01f, 0.28f, 1000 },
        { "tk_vmb_vcf1res_s", "VCF1 Res", F, 0, 1, 0.001f, 1, 0 },
        { "tk_vmb_vcf1keyb_s", "VCF1 KeyB", F, -1, 1, 0.01f, 1, 0 },
        { "tk_vmb_vcf1env_s", "VCF1 EG2 Amt", F, -1, 1, 0.001f, 1, 0 },
        { "tk_vmb_vcf1tof2_s", "VCF1 toF2 Mode", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_vcf1pan_s", "VCF1 Pan", F, -1, 1, 0.01f, 1, 0 },
        { "tk_vmb_vcf2type_s", "VCF2 Type", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_vcf2freq_s", "VCF2 Freq", F, 1, 20000, 0.01f, 0.28f, 1000 },
        { "tk_vmb_vcf2res_s", "VCF2 Res", F, 0, 1, 0.001f, 1, 0 },
        { "tk_vmb_vcf2keyb_s", "VCF2 KeyB", F, -1, 1, 0.001f, 1, 0 },
        { "tk_vmb_vcf2env_s", "VCF2 EG2 Amt", F, -1, 1, 0.001f, 1, 0 },
        { "tk_vmb_vcf2pan_s", "VCF2 Pan", F, -1, 1, 0.01f, 1, 0 },
        { "tk_vmb_noitype_s", "Noise Type", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_noihpf_s", "Noise Hpf", F, 20, 20000, 1, 0.4f, 20 },
        { "tk_vmb_noihpres_s", "Noise Hpf Res", F, 0.1f, 3, 0.01f, 1, 0.71f },
        { "tk_vmb_noilpf_s", "Noise Lpf", F, 200, 20000, 1, 0.4f, 20000 },
        { "tk_vmb_noilpres_s", "Noise Lpf Res", F, 0.1f, 3, 0.01f, 1, 0.71f },
        { "tk_vmb_noilevel_s", "Noise Level", F, -90, 0, 0.01f, 1, 0 },
        { "tk_vmb_noipan_s", "Noise Pan", F, -1, 1, 0.01f, 1, 0 },
        { "tk_vmb_output_s", "VCA OUT", F, -12, 12, 0.01f, 1, 0 },
        { "tk_vmb_arprate_s", "ARP Rate", F, 0.1f, 12, 0.01f, 1, 0.1f },
        { "tk_vmb_arpon_b", "ARP On", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_arpkhold_b", "ARP Key Hold", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_arpholdmode_b", "ARP Hold Mode", S, 0, 1, 1, 1, 1 },
        { "tk_vmb_arpmodrange_s", "ARP Range", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_arpsync_b", "ARP BPM", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_arpmode_s", "ARP Mode", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_arplaststep_s", "ARP LastStep", F, 1, 5, 1, 1, 1 },
        { "tk_vmb_arpstep1_s", "ARP Step1", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_arpstep2_s", "ARP Step2", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_arpstep3_s", "ARP Step3", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_arpstep4_s", "ARP Step4", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_arpstep5_s", "ARP Step5", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_lfo1wave_s", "LFO1 Wave", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_lfo1rate_s", "LFO1 Rate", F, 0.01f, 30, 0.01f, 0.6f, 0.01f },
        { "tk_vmb_lfo1delay_s", "LFO1 Delay", F, 0, 5000, 0.1f, 0.6f, 0 },
        { "tk_vmb_lfo1depth_s", "LFO1 Depth", F, 0, 1, 0.00001f, 1, 0 },
        { "tk_vmb_lfo1sync_b", "LFO1 BPM", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_lfo1trig_b", "LFO1 Trig", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_lfo2wave_s", "LFO2 Wave", F, 0, 3, 1, 1, 0 },
        { "tk_vmb_lfo2rate_s", "LFO2 Rate", F, 0.01f, 30, 0.01f, 0.6f, 0.01f },
        { "tk_vmb_lfo2delay_s", "LFO2 Delay", F, 0, 5000, 0.1f, 0.6f, 0 },
        { "tk_vmb_lfo2depth_s", "LFO2 Depth", F, 0, 1, 0.00001f, 1, 0 },
        { "tk_vmb_lfo2sync_b", "LFO2 BPM", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_lfo2trig_b", "LFO2 Trig", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_lfo2mono_b", "LFO2 Mono", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_glide_s", "Glide Type", F, 0, 2, 1, 1, 0 },
        { "tk_vmb_glide_time_s", "Glide Time", F, 0, 1, 0.001f, 1, 0 },
        { "tk_vmb_playingmode_s", "Playing Mode", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_unison_b", "Unison", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_glide_type_s", "Glide Curve", S, 0, 1, 1, 1, 0 },
        { "tk_vmb_vdetune_s", "Voice Detune", F, 0, 1, 0.01f, 1, 0.33f },
        { "tk_vimbo_mtune_s", "Master Tune", F, -100, 100, 0.01f, 1, 0 },
        { "tk_vmb_pbrange_s", "PB Range", F, 1, 12, 1, 1, 1 },
        { "tk_vmb_plate_s", "Plate ", F, 0, 100, 1, 1, 0 },
        { "tk_vmb_os_b", "Oversampling", S, 0, 1, 1, 1, 0 },
    };

    struct ExpectedSource
    {
        const char* source;
        std::vector<const char*> targets; // a leading '+' marks a unipolar route
    };

    // Sources and their targets both stand in host order. The sign belongs to the route and not to
    // the target: VCO1 Gain is unipolar from LFO1 but bipolar from KB. The rows hold 209 routes,
    // which with the 97 fixed parameters makes 306.
    const ExpectedSource expectedRoutes[] {
        { "VELO", { "+VCA OUT", "VCF1 EG AMT", "VCF2 EG AMT", "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCF1 Res",
                    "VCF2 Res", "EG3 AM", "EG1 Att", "EG2 Att", "EG3 Att", "EG1 Dec", "EG2 Dec", "Noise LVL",
                    "Noise HPF", "Noise LPF", "M Tune" } },
        { "LFO1", { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM", "VCO2 PWM", "+FM Amt", "+VCO1 Gain",
                    "+VCO2 Gain", "+VCO3 Gain", "+Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes",
                    "Noise LPRes", "Noise Pan", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCF1 Pan",
                    "VCF2 Pan", "LFO2 RATE", "+LFO2 AM", "VCO1 Wave", "VCO2 Wave", "M Tune" } },
        { "LFO2", { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM", "VCO2 PWM", "+FM Amt", "+VCO1 Gain",
                    "+VCO2 Gain", "+VCO3 Gain", "+Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes",
                    "Noise LPRes", "Noise Pan", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "VCF1 Pan",
                    "VCF2 Pan", "LFO1 RATE", "+LFO1 AM", "VCO1 Wave", "VCO2 Wave", "M Tune" } },
        { "AT", { "+FM Amt", "+VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                  "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "LFO1 RATE", "LFO2 RATE", "LFO1 AM", "LFO2 AM",
                  "+VCO3 Gain", "M Tune", "+VCO1 AM", "+VCO2 AM" } },
        { "WHEEL", { "+FM Amt", "+VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                     "LFO1 AM", "LFO2 AM", "LFO1 RATE", "LFO2 RATE", "Noise HPF", "Noise LPF", "EG1 Att",
                     "EG1 Dec", "EG2 Att", "EG2 Dec", "M Tune" } },
        { "EG1", { "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan" } },
        { "BREATH", { "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "+VCA OUT", "EG2 AM", "+FM Amt",
                      "+Noise LVL", "VCO1 Wave", "VCO2 Wave", "LFO1 AM", "LFO2 AM", "M Tune" } },
        { "EG2", { "VCF1 Res", "VCF2 Res", "+Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes" } },
        { "EG3", { "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "+FM Amt", "+VCO1 Gain", "+VCO2 Gain", "+VCO3 Gain",
                   "+Noise LVL", "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise Pan", "VCF1 Freq",
                   "VCF2 Freq", "VCO1 PWM", "VCO2 PWM", "VCO1 Wave", "VCO2 Wave", "+LFO1 RATE", "+LFO1 AM",
                   "+LFO2 RATE", "+LFO2 AM", "VCF1 Res", "VCF2 Res", "M Tune" } },
        { "ARP", { "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res", "+VCA OUT", "+FM Amt", "+VCO1 Gain",
                   "+VCO2 Gain", "+VCO3 Gain", "+Noise LVL", "VCO1 Tune", "VCO2 Tune", "VCO3 Tune", "VCO1 PWM",
                   "VCO2 PWM", "M Tune" } },
        { "KB", { "Noise HPF", "Noise LPF", "Noise HPRes", "Noise LPRes", "Noise LVL", "VCO1 Gain", "VCO2 Gain",
                  "VCO3 Gain", "VCF1 Res", "VCF2 Res", "LFO1 RATE", "LFO2 RATE", "FM Amt", "EG2 AM" } },
        { "POLYAT", { "+FM Amt", "+VCA OUT", "EG2 AM", "EG3 AM", "VCF1 Freq", "VCF2 Freq", "VCF1 Res", "VCF2 Res",
                      "VCO1 Tune", "VCO2 Tune", "LFO1 AM", "LFO2 AM", "+VCO3 Gain", "VCO3 Tune", "VCO1 PWM",
                      "VCO2 PWM", "VCO1 Wave", "VCO2 Wave", "+VCO1 AM", "+VCO2 AM" } },
    };

    juce::String expectedKey (juce::String name)
    {
        // Spaces become single underscores, so "VCF1 EG AMT" turns into VCF1_EG_AMT and the double
        // underscore stays free as the separator in the ID.
        return name.replaceCharacter (' ', '_');
    }

    class ParameterLayoutTest : public ::testing::Test
    {
    protected:
        // Must stand before params, which binds to this processor's list while the members are
        // built in order of declaration.
        PluginProcessor processor;
        const juce::Array<juce::AudioProcessorParameter*>& params = processor.getParameters();

        juce::RangedAudioParameter* ranged (int index) const
        {
            // An index past the end gives null from juce::Array, and so does a parameter of
            // another kind from the cast, so callers check for null.
            return dynamic_cast<juce::RangedAudioParameter*> (params[index]);
        }
    };
}

// Covers what is common to all 306 parameters, whatever their kind; the tests after it compare the
// two parts of the list separately.
TEST_F (ParameterLayoutTest, HostHas306ParametersAndTheIDListMatchesTheHostOrder)
{
    ASSERT_EQ (params.size(), 306);

    for (int i = 0; i < params.size(); ++i)
    {
        // IDs and version hints exist only on this subclass, so the cast is checked before they
        // are used.
        auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getVersionHint(), 1) << p->paramID;
        EXPECT_EQ (p->getParameterIndex(), i);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), juce::String());
    }
}

TEST_F (ParameterLayoutTest, FixedParametersFollowTheLayoutTable)
{
    // Guards the loop below, which reads the table by a fixed count.
    ASSERT_EQ ((int) std::size (expectedFixed), 97);

    for (int i = 0; i < 97; ++i)
    {
        const auto& e = expectedFixed[i];
        SCOPED_TRACE (e.id);
        auto* p = ranged (i);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->paramID, juce::String (e.id));
        EXPECT_EQ (p->getName (100), juce::String (e.name));

        // The cast decides about the kind: a switch must be a real bool parameter, and not a float
        // from 0 to 1 with interval 1.
        if (e.isSwitch)
        {
            auto* b = dynamic_cast<juce::AudioParameterBool*> (p);
            ASSERT_NE (b, nullptr);
            // The call goes through the base class because AudioParameterBool and
            // AudioParameterFloat keep their override of getDefaultValue() private. The default is
            // normalised, which for a switch is 0 or 1 and needs no conversion.
            EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (b)->getDefaultValue(), e.defaultValue);
        }
        else
        {
            auto* f = dynamic_cast<juce::AudioParameterFloat*> (p);
            ASSERT_NE (f, nullptr);
            const auto& r = f->getNormalisableRange();
            EXPECT_FLOAT_EQ (r.start, e.start);
            EXPECT_FLOAT_EQ (r.end, e.end);
            EXPECT_FLOAT_EQ (r.interval, e.interval);
            EXPECT_FLOAT_EQ (r.skew, e.skew);
            EXPECT_FALSE (r.symmetricSkew);
            // The default comes back normalised and is converted to real units first. The skewed
            // conversion there and back costs some precision, so the tolerance grows with the
            // value: 0.02 at 20000, but never less than 0.0001.
            EXPECT_NEAR (r.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (f)->getDefaultValue()), e.defaultValue,
                         std::max (1e-4f, std::abs (e.defaultValue) * 1e-6f));
        }
    }
}

TEST_F (ParameterLayoutTest, ModulationAmountsFollowTheRouteTableInSourceOrder)
{
    // Continues where the fixed parameters end; the index runs on across all sources and isn't
    // reset per source.
    int index = 97;
    int unipolarCount = 0;

    for (const auto& source : expectedRoutes)
    {
        for (const char* rawTarget : source.targets)
        {
            // The sign is only a mark in the table, so it is cut off before the ID and the name
            // are built from the target.
            const bool unipolar = rawTarget[0] == '+';
            const juce::String target (unipolar ? rawTarget + 1 : rawTarget);
            // For the first route this gives vmb_amt_VELO__VCA_OUT.
            const auto id = "vmb_amt_" + juce::String (source.source) + "__" + expectedKey (target);
            SCOPED_TRACE (id.toStdString());

            auto* f = dynamic_cast<juce::AudioParameterFloat*> (params[index]);
            ASSERT_NE (f, nullptr);
            EXPECT_EQ (f->paramID, id);
            // The visible name keeps the spaces that the ID replaces: VELO->VCA OUT Amt.
            EXPECT_EQ (f->getName (100), juce::String (source.source) + "->" + target + " Amt");

            const auto& r = f->getNormalisableRange();
            EXPECT_EQ (r.start, unipolar ? 0.0f : -1000.0f);
            EXPECT_EQ (r.end, 1000.0f);
            EXPECT_EQ (r.interval, 1.0f);
            EXPECT_EQ (r.skew, 0.5f);
            EXPECT_TRUE (r.symmetricSkew);
            // Zero sits at different places: a bipolar route has it in the middle, normalised 0.5,
            // and a unipolar one at the very start. Both must come back as exactly 0, so an amount
            // is 0 until it is set.
            EXPECT_EQ (r.convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (f)->getDefaultValue()), 0.0f);

            unipolarCount += unipolar ? 1 : 0;
            ++index;
        }
    }

    // Reaching 306 shows that the table used up the whole host list, so no parameter is left over
    // after the last route.
    EXPECT_EQ (index, 306);
    EXPECT_EQ (unipolarCount, 44);
}

// The double underscore separates source and target, so an ID can be split in just one way. It
// must occur once in each amount ID and nowhere else in it.
TEST_F (ParameterLayoutTest, EveryAmountIDHoldsExactlyOneDoubleUnderscore)
{
    for (int i = 97; i < 306; ++i)
    {
        const auto id = vimbo::test::parameterIDsOf (processor)[i];
        const int first = id.indexOf ("__");
        ASSERT_GE (first, 0) << id;
        // Searching on from first + 1 and not first + 2 also catches three underscores in a row.
        EXPECT_EQ (id.indexOf (first + 1, "__"), -1) << id;
    }
}

TEST_F (ParameterLayoutTest, UnipolarAmountsStillSkewAroundTheMiddleOfTheirRange)
{
    auto* velo = dynamic_cast<juce::AudioParameterFloat*> (processor.getValueTreeState().getParameter ("vmb_amt_VELO__VCA_OUT"));
    ASSERT_NE (velo, nullptr);
    EXPECT_NEAR (velo->getNormalisableRange().convertFrom0to1 (0.5f), 500.0f, 1e-3f);
}

TEST_F (ParameterLayoutTest, CacheKeepsInitialValuesThatTheRangeSnaps)
{
    // The cache holds the initial values until the first re-send writes it,
    // in a processor that loads no preset (the Default preset's sound sets
    // some of them; the AAX wrapper skips the preset scan).
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    // The wrapper type applies to the next processor built, so it is set just before this line and
    // put back right after it, or later processors would be built as AAX too.
    PluginProcessor unloaded;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    // Initial values reach the cache unsnapped: 10 lies below the range start of 20, 0.02 below
    // 0.11, and 5 above the end at 4, where the layout table has 20, 0.11 and 4 as defaults.
    EXPECT_EQ (unloaded.getCachedValue (FixedParam::tk_vmb_noihpf_s), 10.0f);
    EXPECT_EQ (unloaded.getCachedValue (FixedParam::tk_vmb_eg1atck_s), 0.02f);
    EXPECT_EQ (unloaded.getCachedValue (FixedParam::tk_vmb_vco3range_s), 5.0f);
    // These two are legal values, so cache and layout agree on them.
    EXPECT_EQ (unloaded.getCachedValue (FixedParam::tk_vmb_arpholdmode_b), 1.0f);
    EXPECT_EQ (unloaded.getCachedValue (FixedParam::tk_vmb_vdetune_s), 0.33f);
}
