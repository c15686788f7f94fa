// Every parameter at one end of its range, and both filters at full resonance
// under full modulation, for 10 s of dense playing each: the output stays
// finite and bounded.
#include "HostSession.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
    using namespace vimbo::test;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;
    constexpr double caseSeconds = 10.0;
    // These cases peak near +21 dBFS at most; a runaway goes far past this.
    constexpr float peakBound = 64.0f;

    void connectEveryRoute (PluginProcessor& p, bool onlyFilters)
    {
        for (const auto& source : p.modTargets.routes())
            for (const auto& entry : source.entries)
                if (! onlyFilters || entry.name.startsWith ("VCF"))
                    p.setModConnected (source.source, entry.name, true);
    }

    // Ten seconds of a chord over the whole keyboard with the controllers
    // at one end, re-struck every second, with the transport running.
    void playHard (HostSession& session, bool high)
    {
        const int bend = high ? 16383 : 0;
        const int pressure = high ? 127 : 0;
        const auto velocity = (juce::uint8) (high ? 127 : 1);
        const int blocksPerStrike = (int) (sampleRate / blockSize);

        for (int block = 0; block * blockSize < caseSeconds * sampleRate; ++block)
        {
            juce::MidiBuffer midi;
            if (block % blocksPerStrike == 0)
            {
                for (const int note : { 0, 12, 24, 36, 48, 55, 60, 64, 67, 72, 84, 96, 108, 120, 127 })
                {
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 1);
                    midi.addEvent (juce::MidiMessage::aftertouchChange (1, note, pressure), 2);
                }
                midi.addEvent (juce::MidiMessage::pitchWheel (1, bend), 2);
                midi.addEvent (juce::MidiMessage::channelPressureChange (1, pressure), 2);
                for (const int cc : { 1, 2, 11 })
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, pressure), 2);
            }
            session.render (blockSize, midi);
        }
    }

    void expectFiniteAndBounded (const HostSession& session, const std::string& name)
    {
        std::cout << name << ": peak " << toDb (session.peak()) << " dBFS\n";
        EXPECT_EQ (session.nonFiniteSamples(), 0) << name;
        EXPECT_LE (session.peak(), peakBound) << name;
    }

    // Bypass at its maximum would turn every case into silence.
    bool isBypass (int parameterIndex) { return parameterIndex == FixedParam::tk_vmb_bypass_b; }
}

namespace
{
    struct EndCase
    {
        bool high;         // every parameter at its maximum, else its minimum
        bool everyRoute;   // every matrix route connected, so the amounts act
    };

    std::string caseName (const EndCase& c)
    {
        return std::string (c.high ? "Maximum" : "Minimum") + (c.everyRoute ? "EveryRoute" : "");
    }

    void PrintTo (const EndCase& c, std::ostream* out) { *out << caseName (c); }
}

class EveryParameterAtOneEnd : public testing::TestWithParam<EndCase> {};

TEST_P (EveryParameterAtOneEnd, StaysFiniteAndBounded)
{
    const auto c = GetParam();
    HostSession session (sampleRate, blockSize);
    auto& p = session.processor();

    if (c.everyRoute)
        connectEveryRoute (p, false);
    for (int i = 0; i < session.numParameters(); ++i)
        session.setNormalised (i, isBypass (i) ? 0.0f : (c.high ? 1.0f : 0.0f));

    playHard (session, c.high);
    expectFiniteAndBounded (session, caseName (c));

    // At full depth a route from pressure, breath or the arpeggiator into the
    // output level closes it while its source rests, so only the cases
    // without routes must be heard.
    if (! c.everyRoute)
    {
        EXPECT_GT (session.peak(), 0.0f) << caseName (c) << ": the case must make sound to show anything";
    }
}

INSTANTIATE_TEST_SUITE_P (ExtremeSettings, EveryParameterAtOneEnd,
                          testing::Values (EndCase { false, false }, EndCase { true, false },
                                           EndCase { false, true }, EndCase { true, true }),
                          [] (const auto& caseInfo) { return caseName (caseInfo.param); });

//==============================================================================
namespace
{
    struct ResonantCase
    {
        int filterType;   // both filters
        float cutoff;     // normalised, both filters
        bool oversampled;
    };

    std::string caseName (const ResonantCase& c)
    {
        return "Type" + std::to_string (c.filterType) + "Cutoff" + std::to_string ((int) (c.cutoff * 100))
               + (c.oversampled ? "Oversampled" : "");
    }

    void PrintTo (const ResonantCase& c, std::ostream* out) { *out << caseName (c); }
}

class FullResonance : public testing::TestWithParam<ResonantCase> {};

TEST_P (FullResonance, UnderFullModulationStaysFiniteAndBounded)
{
    const auto c = GetParam();
    HostSession session (sampleRate, blockSize);
    auto& p = session.processor();

    // Every source into every filter target at full amount, the LFOs fast and
    // deep, the envelopes snappy, the filters at full resonance, key tracking
    // and envelope amount at their ends, all three oscillators into both.
    connectEveryRoute (p, true);
    for (const auto& source : p.modTargets.routes())
        for (const auto& entry : source.entries)
            if (entry.name.startsWith ("VCF"))
                session.setNormalised (makeModAmountID (source.source, entry.name), 1.0f);

    const std::pair<const juce::String*, float> settings[] {
        { &tk_vmb_vcf1type_s, (float) c.filterType / 3.0f }, { &tk_vmb_vcf2type_s, (float) c.filterType / 3.0f },
        { &tk_vmb_vcf1res_s, 1.0f }, { &tk_vmb_vcf2res_s, 1.0f },
        { &tk_vmb_vcf1freq_s, c.cutoff }, { &tk_vmb_vcf2freq_s, c.cutoff },
        { &tk_vmb_vcf1keyb_s, 1.0f }, { &tk_vmb_vcf2keyb_s, 1.0f },
        { &tk_vmb_vcf1env_s, 1.0f }, { &tk_vmb_vcf2env_s, 1.0f },
        { &tk_vmb_vco1tof1_b, 1.0f }, { &tk_vmb_vco1tof2_b, 1.0f }, { &tk_vmb_vco2tof1_b, 1.0f },
        { &tk_vmb_vco2tof2_b, 1.0f }, { &tk_vmb_vco3tof1_b, 1.0f }, { &tk_vmb_vco3tof2_b, 1.0f },
        { &tk_vmb_lfo1depth_s, 1.0f }, { &tk_vmb_lfo2depth_s, 1.0f },
        { &tk_vmb_lfo1rate_s, 1.0f }, { &tk_vmb_lfo2rate_s, 0.8f },
        { &tk_vmb_eg2atck_s, 0.0f }, { &tk_vmb_eg2dcy_s, 0.1f }, { &tk_vmb_eg2stn_s, 0.5f },
        { &tk_vmb_vcf1tof2_s, 0.5f }, { &tk_vmb_output_s, 1.0f }, { &tk_vmb_os_b, c.oversampled ? 1.0f : 0.0f },
    };
    for (const auto& [id, value] : settings)
        session.setNormalised (*id, value);

    playHard (session, true);
    expectFiniteAndBounded (session, caseName (c));
    EXPECT_GT (session.peak(), 0.0f) << caseName (c);
}

INSTANTIATE_TEST_SUITE_P (ExtremeSettings, FullResonance,
    testing::Values (ResonantCase { 0, 1.0f, false }, ResonantCase { 1, 1.0f, false }, ResonantCase { 2, 1.0f, false },
                     ResonantCase { 3, 1.0f, false }, ResonantCase { 0, 0.5f, true }, ResonantCase { 1, 0.5f, true },
                     ResonantCase { 2, 0.5f, true }, ResonantCase { 3, 0.5f, true }, ResonantCase { 1, 0.0f, false },
                     ResonantCase { 3, 0.0f, true }),
    [] (const auto& caseInfo) { return caseName (caseInfo.param); });
