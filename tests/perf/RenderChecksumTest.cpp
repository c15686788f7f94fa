// A fixed workload on the full patch, rendered the way the processor renders
// (engine at the oversampled rate, plate reverb, the oversampling filters),
// compared bit for bit against checksums stored before the render paths were
// optimised. Any change of any output sample, down to one ulp, fails.
//
// A change that is meant to alter the sound must say so and record the new
// checksums printed by the failing test. The sums belong to this platform's
// IEEE double and float arithmetic as compiled here (x86-64, SSE2, no FMA
// contraction, no -ffast-math).
#include "engine/blocks/EngineRandom.h"
#include "engine/dsp/DspUnit.h"
#include "helpers/Checksum.h"
#include "helpers/FullPatch.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int hostBlock = 100;   // not a multiple of the engine's internal block

    using vimbo::test::Checksum;

    struct Rendered
    {
        std::vector<double> left, right;
    };

    // The engine, the reverb and the oversampler wired as the processor's
    // render path wires them.
    // With silenceFrom and returnAt (host blocks), every note is cut at
    // silenceFrom and the first chord plays again at returnAt: the voices
    // fall idle and silent in between and come back.
    Rendered renderWorkload (int factor, vimbo::test::FullPatchOptions options, int hostSamples,
                             int silenceFrom = -1, int returnAt = -1)
    {
        juce::ScopedNoDenormals noDenormals;
        EngineRandom::resetForTesting();

        const double rate = hostRate * factor;
        auto engine = std::make_unique<VoiceEngine>();
        engine->prepare (hostRate);
        engine->setSampleRate (4.0 * hostRate);
        engine->setSampleRate (rate);
        vimbo::test::applyFullPatch (*engine, options);

        DspUnit reverb { DspUnit::reverbKind };
        reverb.prepare ({ 4.0 * hostRate, (juce::uint32) (4 * hostBlock), 2 });
        reverb.prepare ({ rate, (juce::uint32) (factor * hostBlock), 2 });
        reverb.setParameter (50.0f);

        std::unique_ptr<juce::dsp::Oversampling<double>> oversampler;
        if (factor > 1)
        {
            oversampler = std::make_unique<juce::dsp::Oversampling<double>> (
                2, factor == 2 ? 1 : 2, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, false, true);
            oversampler->initProcessing ((size_t) hostBlock);
            oversampler->reset();
        }

        auto send = [&] (uint8_t status, int data1, int data2, int offset)
        {
            const uint8_t bytes[3] = { status, (uint8_t) data1, (uint8_t) data2 };
            engine->handleMidiMessage (bytes, offset * factor);
        };

        Rendered out;
        juce::AudioBuffer<double> buffer (2, hostBlock);
        const int blocks = hostSamples / hostBlock;
        for (int b = 0; b < blocks; ++b)
        {
            // Eight notes over the first blocks, a bend and the wheel, three
            // releases, two late notes, then everything released.
            if (b < 8)
                send (0x90, 36 + 5 * b, 60 + 8 * b, 13 * b);
            if (b == 40)
                send (0xE0, 0, 80, 7);
            if (b == 60)
                send (0xB0, 1, 90, 50);
            if (b == 100)
                for (int k = 0; k < 3; ++k)
                    send (0x80, 36 + 10 * k, 0, 20 * k);
            if (b == 140)
            {
                send (0x90, 91, 110, 0);
                send (0x90, 33, 70, 99);
            }
            if (b == blocks - 60 || b == silenceFrom)
                send (0xB0, 123, 0, 0);
            if (returnAt >= 0 && b >= returnAt && b < returnAt + 8)
                send (0x90, 36 + 5 * (b - returnAt), 60 + 8 * (b - returnAt), 13 * (b - returnAt));

            buffer.clear();
            juce::dsp::AudioBlock<double> hostView (buffer);
            auto renderView = oversampler != nullptr ? oversampler->processSamplesUp (hostView) : hostView;
            const int n = hostBlock * factor;
            double* channels[2] = { renderView.getChannelPointer (0), renderView.getChannelPointer (1) };
            engine->renderBlock (channels[0], channels[1], true, n);

            juce::AudioBuffer<double> view (channels, 2, n);
            reverb.process (view);
            if (oversampler != nullptr)
                oversampler->processSamplesDown (hostView);

            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + hostBlock);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + hostBlock);
        }
        return out;
    }

    uint64_t checksumOf (const Rendered& r)
    {
        Checksum sum;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            sum.add (r.left[i]);
            sum.add (r.right[i]);
        }
        return sum.value;
    }

    struct WorkloadCase
    {
        const char* name;
        int factor;
        vimbo::test::FullPatchOptions options;
        int hostSamples;
        uint64_t expected;
        int silenceFrom = -1, returnAt = -1;
    };

    // Recorded again when the noise filters took the state-variable form
    // (the noise plays at -14 dB here); the same workloads without the noise
    // kept the sums they had before, see below.
    const WorkloadCase workloads[] = {
        { "poly at 1x", 1, {}, 48000, 0xbf8ab791bd8ce390ull },
        { "poly at 4x", 4, {}, 24000, 0x234dcf6154ad0959ull },
        { "unison at 2x", 2, { true, false }, 24000, 0xb7eb5f73bea29181ull },
        { "silence and back at 1x", 1, {}, 120000, 0x385d0bb5b1568ee0ull, 200, 800 },
        { "LFO1 into LFO2's depth at 1x", 1, { false, true }, 24000, 0xcd13da6a282c213aull },
        { "serial filters, VCF2 following, LFO2 mono at 2x", 2, { false, false, true }, 24000, 0xd95bd686476245d1ull },
    };

    // The same workloads with the noise's level at exactly zero: everything
    // but the noise path, against sums recorded before the noise filters
    // changed their form. A change of the noise path alone leaves them.
    const WorkloadCase withoutNoise[] = {
        { "poly at 1x", 1, { false, false, false, false }, 48000, 0x877db684567b23dcull },
        { "poly at 4x", 4, { false, false, false, false }, 24000, 0x9d01426bf5455d75ull },
        { "unison at 2x", 2, { true, false, false, false }, 24000, 0x054bc69e6d94235full },
        { "silence and back at 1x", 1, { false, false, false, false }, 120000, 0xd71aac29918949b8ull, 200, 800 },
        { "LFO1 into LFO2's depth at 1x", 1, { false, true, false, false }, 24000, 0x157f2e6c668ab448ull },
        { "serial filters, VCF2 following, LFO2 mono at 2x", 2, { false, false, true, false }, 24000, 0x91fc5aa0b625abecull },
    };
}

TEST (RenderChecksum, ChecksumSeesOneUlp)
{
    Rendered r;
    r.left = { 0.25, -0.5 };
    r.right = { 0.125, 0.0 };
    const auto before = checksumOf (r);
    r.left[1] = std::nextafter (r.left[1], 0.0);
    EXPECT_NE (checksumOf (r), before);
}

TEST (RenderChecksum, FullPatchRendersBitExact)
{
    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto r = renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt);

        // A real signal: finite, audible, both channels moving.
        double peak = 0.0, energyLeft = 0.0, energyRight = 0.0;
        for (size_t i = 0; i < r.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (r.left[i]) && std::isfinite (r.right[i])) << "sample " << i;
            peak = std::max ({ peak, std::abs (r.left[i]), std::abs (r.right[i]) });
            energyLeft += r.left[i] * r.left[i];
            energyRight += r.right[i] * r.right[i];
        }
        EXPECT_GT (peak, 0.05);
        EXPECT_LT (peak, 8.0);
        EXPECT_GT (energyLeft, 0.0);
        EXPECT_GT (energyRight, 0.0);
        EXPECT_NE (r.left, r.right);

        const auto sum = checksumOf (r);
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum << " (peak " << std::dec << peak << ")";
    }
}

TEST (RenderChecksum, ScalarFilterPathRendersTheSameSums)
{
    // The voice filters' packed batch path (taken above where the processor
    // has it) and the scalar path give the same samples.
    if (! VoiceFilter::isPackedPathAvailable())
        GTEST_SKIP() << "no packed path: the test above ran the scalar path";

    VoiceFilter::setPackedPathEnabled (false);
    for (const auto& w : workloads)
    {
        SCOPED_TRACE (w.name);
        const auto sum = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum;
    }
    VoiceFilter::setPackedPathEnabled (true);
}

TEST (RenderChecksum, FullPatchWithoutTheNoiseRendersBitExact)
{
    for (const auto& w : withoutNoise)
    {
        SCOPED_TRACE (w.name);
        const auto sum = checksumOf (renderWorkload (w.factor, w.options, w.hostSamples, w.silenceFrom, w.returnAt));
        EXPECT_EQ (sum, w.expected) << w.name << ": checksum 0x" << std::hex << sum;
    }
}
