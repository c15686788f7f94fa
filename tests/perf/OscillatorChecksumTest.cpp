// Bit-exact guard of the oscillator's render paths that the full-patch
// workloads do not reach: every wave mix and sine scale, glides across the
// table boundaries, per-sample and per-block pitch, linear FM through zero,
// PWM with a gliding width, wave modulation, amplitude modulation, hard sync,
// the enable switch, retrigger marks and the output protocol, at three
// rates. Each case's main and sync outputs are summed (FNV-1a over the bit
// patterns) and compared with sums recorded before the render path was
// optimised. A change that is meant to alter the sound must record the new
// sums the failing test prints.
#include "engine/dsp/OscillatorPart.h"
#include "engine/voice/VoiceOscillator.h"
#include "helpers/Checksum.h"
#include "helpers/TestPort.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <functional>
#include <utility>

namespace
{
    using vimbo::test::Checksum;
    using vimbo::test::TestPort;
    constexpr int32_t B = VoiceOscillator::blockSize;

    // A sync master, the oscillator under test and the sources that drive it.
    struct Rig
    {
        explicit Rig (double rate, int32_t number)
        {
            master.init (rate, 0, 1);
            syncRecord = master.takeSyncOutput();
            master.baseFrequency = 97.0f;
            master.setActive (1);

            osc.init (rate, 1, number);
            osc.takeMainOutput();
            osc.takeSyncOutput();
        }

        void connect (int32_t kind, TestPort& s, float amount, uint32_t sourceKind, uint32_t id)
        {
            osc.addInput (kind, &s.record, id, sourceKind);
            osc.getInput (kind)->setAmount (id, amount);
        }

        VoiceOscillator master, osc;
        const PortRecord* syncRecord = nullptr;
        TestPort slow, fast, other { PortRecord::perBlock };
    };

    struct Case
    {
        const char* name;
        double rate;
        int32_t number;
        float wave;
        std::function<void (Rig&)> setUp;
        std::function<void (Rig&, int block)> perBlock;   // before the block renders
        uint64_t expected;   // the cases with a sine recorded again when its shaper took the Pade form
    };

    // Fills a source with a sine of the given cycles per sample.
    void fillSine (TestPort& s, int block, double cyclesPerSample, double amplitude, double offset = 0.0)
    {
        for (int i = 0; i < B; ++i)
            s.values[(size_t) i] = (float) (offset + amplitude * std::sin (2.0 * 3.141592653589793
                                                                          * cyclesPerSample * (block * B + i)));
    }

    // Renders the case in one rig, or in two rigs with their oscillators
    // through processPair; detune scales the second rig's base frequency.
    struct Run
    {
        explicit Run (const Case& c, float detuneBy) : rig (c.rate, c.number), detune (detuneBy)
        {
            rig.osc.baseFrequency = 220.0f;
            rig.osc.setWave (c.wave);
            if (c.setUp)
                c.setUp (rig);
            rig.osc.setActive (1);
        }

        void begin (const Case& c, int block)
        {
            if (c.perBlock)
                c.perBlock (rig, block);
            base = rig.osc.baseFrequency;
            rig.osc.baseFrequency = base * detune;
            rig.master.process();
        }

        void end()
        {
            rig.osc.baseFrequency = base;
            for (int i = 0; i < B; ++i)
            {
                sum.add (rig.osc.getMainBuffer()[i]);
                sum.add ((uint32_t) rig.osc.getSyncBuffer()[i]);
            }
        }

        Rig rig;
        float detune, base = 0.0f;
        Checksum sum;
    };

    uint64_t render (const Case& c, int blocks, float detune = 1.0f)
    {
        juce::ScopedNoDenormals noDenormals;
        Run run (c, detune);
        for (int b = 0; b < blocks; ++b)
        {
            run.begin (c, b);
            run.rig.osc.process();
            run.end();
        }
        return run.sum.value;
    }

    std::pair<uint64_t, uint64_t> renderPaired (const Case& c, int blocks, float detune)
    {
        juce::ScopedNoDenormals noDenormals;
        Run first (c, 1.0f), second (c, detune);
        for (int b = 0; b < blocks; ++b)
        {
            first.begin (c, b);
            second.begin (c, b);
            VoiceOscillator::processPair (first.rig.osc, second.rig.osc);
            first.end();
            second.end();
        }
        return { first.sum.value, second.sum.value };
    }

    // The case in count rigs through processGroup, rig k detuned by
    // 1 + 0.21 k; each rig's sum.
    std::vector<uint64_t> renderGrouped (const Case& c, int blocks, int count)
    {
        juce::ScopedNoDenormals noDenormals;
        std::vector<std::unique_ptr<Run>> runs;
        std::vector<VoiceOscillator*> oscillators;
        for (int k = 0; k < count; ++k)
        {
            runs.push_back (std::make_unique<Run> (c, 1.0f + 0.21f * (float) k));
            oscillators.push_back (&runs.back()->rig.osc);
        }
        for (int b = 0; b < blocks; ++b)
        {
            for (auto& r : runs)
                r->begin (c, b);
            VoiceOscillator::processGroup (oscillators.data(), count);
            for (auto& r : runs)
                r->end();
        }
        std::vector<uint64_t> sums;
        for (auto& r : runs)
            sums.push_back (r->sum.value);
        return sums;
    }

    const Case cases[] = {
        { "saw glide over every table", 48000.0, 1, 0.0f, nullptr,
          [] (Rig& r, int b) { r.osc.baseFrequency = 20.0f * std::pow (1.02f, (float) b); }, 0x9aafb0a07c47938eull },
        { "saw and sine", 44100.0, 1, 0.2f, nullptr, nullptr, 0xd57a2f388b3fa1d3ull },
        { "sine, scale 2", 48000.0, 2, 0.3333f, nullptr,
          [] (Rig& r, int b) { r.osc.baseFrequency = 3000.0f + 40.0f * (float) b; }, 0xb4347dcfd21ac48ull },
        { "sine and rectangle, scale 3", 44100.0, 3, 0.5f, nullptr, nullptr, 0x1640ca28ca383be7ull },
        { "rectangle, gliding width", 48000.0, 2, 0.6666f, nullptr,
          [] (Rig& r, int b) { r.osc.width = (b / 40) % 2 == 0 ? 0.9f : 0.02f; }, 0x53fc2d2ed9ec04faull },
        { "rectangle and triangle", 192000.0, 1, 0.8f, nullptr, nullptr, 0xfd8134f5c139421cull },
        { "triangle glide", 48000.0, 3, 1.0f, nullptr,
          [] (Rig& r, int b) { r.osc.baseFrequency = 15000.0f * std::pow (0.98f, (float) b); }, 0x60326d6f9b8e7c8bull },
        { "wave changes", 48000.0, 1, 0.0f, nullptr,
          [] (Rig& r, int b) { if (b % 25 == 0) r.osc.setWave ((float) ((b / 25) % 7) / 6.0f); }, 0x8f3cb33427239be1ull },
        { "wave modulation per sample", 48000.0, 2, 0.1f,
          [] (Rig& r) { r.connect (VoiceOscillator::waveInputKind, r.slow, 0.8f, 0, 3); },
          [] (Rig& r, int b) { fillSine (r.slow, b, 1.0 / 9000.0, 1.0, 0.2); r.osc.setWave (0.1f); }, 0xaa1e50f46f0a6d5bull },
        { "audio-rate pitch FM over the tables", 48000.0, 1, 0.0f,
          [] (Rig& r) { r.connect (VoiceOscillator::pitchInputKind, r.fast, 1.0f, 0, 4); },
          [] (Rig& r, int b) { fillSine (r.fast, b, 1.0 / 190.0, 30.0); }, 0xa08eaabc291a0d2full },
        { "slow pitch on the block path, all shapes", 44100.0, 3, 0.55f,
          [] (Rig& r) {
              r.connect (VoiceOscillator::pitchInputKind, r.slow, 0.5f, 0, 4);
              r.connect (VoiceOscillator::pitchInputKind, r.other, 1.0f, 0, 5);
          },
          [] (Rig& r, int b) { fillSine (r.slow, b, 1.0 / 40000.0, 2.0); r.other.fill ((float) (b % 13) * 0.7f); }, 0x7f65de403f2785c9ull },
        { "linear FM through zero", 48000.0, 1, 0.4f,
          [] (Rig& r) { r.connect (VoiceOscillator::linearFmInputKind, r.fast, 1.0f, 0, 6); },
          [] (Rig& r, int b) { fillSine (r.fast, b, 1.0 / 310.0, 1.4); }, 0x20fa53e12e2964c7ull },
        { "PWM per sample and per block", 48000.0, 2, 0.6666f,
          [] (Rig& r) { r.connect (VoiceOscillator::pwmInputKind, r.slow, 0.45f, 0, 8); },
          [] (Rig& r, int b) {
              fillSine (r.slow, b, 1.0 / 4000.0, 1.0);
              if (b == 100)
                  r.osc.getInput (VoiceOscillator::pwmInputKind)->setAmount (8, 0.0f);
          }, 0xb1eb6eb37457ea5eull },
        { "amplitude modulation", 48000.0, 1, 0.7f,
          [] (Rig& r) {
              r.connect (VoiceOscillator::amplitudeInputKind, r.fast, 0.6f, 1, 9);
              r.connect (VoiceOscillator::amplitudeInputKind, r.other, -0.4f, 0, 10);
          },
          [] (Rig& r, int b) { fillSine (r.fast, b, 1.0 / 500.0, 1.0); r.other.fill ((float) (b % 5) * 0.2f); }, 0x4fa6fde38a685584ull },
        { "hard sync, switched", 48000.0, 1, 0.45f,
          [] (Rig& r) { r.osc.addInput (VoiceOscillator::syncInputKind, r.syncRecord, 99, 0); },
          [] (Rig& r, int b) {
              r.osc.setSync ((b / 30) % 2 == 0);
              r.master.baseFrequency = 97.0f + (float) b;
          }, 0xa49331b46aa77792ull },
        { "enable, retrigger, activity and outputs", 48000.0, 2, 0.9f, nullptr,
          [] (Rig& r, int b) {
              r.osc.enabled = (uint8_t) ((b / 17) % 3 != 1);
              if (b % 23 == 5)
                  r.osc.retriggerMark = 1;
              r.osc.setActive ((b / 41) % 4 != 3 ? 1 : 0);
              if (b == 90)
                  r.osc.giveBackMainOutput();
              if (b == 120)
                  r.osc.takeMainOutput();
              if (b == 150)
                  r.osc.giveBackSyncOutput();
          }, 0x143033742c13b861ull },
    };
}

TEST (OscillatorChecksum, EveryRenderPathMatchesItsStoredSum)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const uint64_t got = render (c, 400);
        EXPECT_EQ (got, c.expected) << c.name << ": 0x" << std::hex << got << "ull";
    }
}

// Two oscillators rendered side by side give what each gives alone: the first
// its stored sum, the second (detuned, so its lane differs) its own sum.
TEST (OscillatorChecksum, PairedOscillatorsRenderAsAlone)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto [first, second] = renderPaired (c, 400, 1.37f);
        EXPECT_EQ (first, c.expected);
        EXPECT_EQ (second, render (c, 400, 1.37f));
    }
}

// Groups of every size up to the widest lanes and past them (a full group
// and a lone rest), on wide lanes and on narrow ones only: each oscillator
// gives what it gives alone.
TEST (OscillatorChecksum, GroupedOscillatorsRenderAsAloneAtEitherWidth)
{
    for (const bool wide : { true, false })
    {
        if (wide && ! OscillatorPart::hasWideLanes())
            continue;
        OscillatorPart::allowWideLanes (wide);
        for (const int count : { 3, 4, 5 })
            for (const auto& c : cases)
            {
                SCOPED_TRACE (std::string (c.name) + (wide ? ", wide, " : ", narrow, ") + std::to_string (count));
                const auto sums = renderGrouped (c, 200, count);
                for (int k = 0; k < count; ++k)
                    EXPECT_EQ (sums[(size_t) k], render (c, 200, 1.0f + 0.21f * (float) k)) << "oscillator " << k;
            }
    }
    OscillatorPart::allowWideLanes (true);
}
