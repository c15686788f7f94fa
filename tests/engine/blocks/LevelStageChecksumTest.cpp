// Bit-exact guard of the level stages' render paths: the gain block and the
// output mix over a table of wirings (per-sample and block-rate signals and
// modulation, both kinds, positive and negative amounts, both modes, several
// sources on one list), with gliding amounts, gains and pans, a gliding third
// gain stage, a gain scale and a restarted gate. Every output sample of every
// case goes into one sum per block type, compared with sums recorded before
// the stages were optimised. A change that is meant to alter the sound must
// record the new sums the failing test prints.
#include "BlockTestSources.h"

#include "engine/blocks/GainBlock.h"
#include "engine/blocks/OutputMixBlock.h"
#include "helpers/Checksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace vimbo::test;

namespace
{
    constexpr int32_t B = engineBlockSize;
    constexpr int blocksPerCase = 16;

    // Reproducible values in [-1, 1).
    struct Random
    {
        uint32_t state;
        float next() noexcept
        {
            state = state * 1664525u + 1013904223u;
            return (float) (int32_t) state * (1.0f / 2147483648.0f);
        }
    };

    // A source the case owns: per-sample sources take new values every
    // block, block-rate ones a new first value.
    struct Source
    {
        std::unique_ptr<TestSource> port;
        float scale = 1.0f, offset = 0.0f;

        Source (int32_t kind, float s, float o) : port (std::make_unique<TestSource> (kind)), scale (s), offset (o) {}

        void refill (Random& r) noexcept
        {
            for (auto& x : port->buffer)
                x = offset + scale * r.next();
        }
    };

    template <typename Block>
    struct Wiring
    {
        Block& block;
        std::vector<Source> sources;
        uint32_t nextId = 1;

        // Connects a new source to port and returns its id.
        uint32_t add (int32_t port, int32_t kind, uint32_t sourceKind, float amount, float scale = 1.0f, float offset = 0.0f)
        {
            sources.emplace_back (kind, scale, offset);
            const uint32_t id = nextId++;
            block.connect (port, sources.back().port->get(), id, sourceKind, 0);
            block.setAmount (port, id, amount);
            return id;
        }

        void refill (Random& r) noexcept
        {
            for (auto& s : sources)
                s.refill (r);
        }
    };

    // Modulation list variants: 0 none, 1 per-sample, 2 per-sample of kind
    // 1, 3 block-rate, 4 per-sample and block-rate, 5 two per-sample with a
    // negative amount.
    template <typename Block>
    void addModulation (Wiring<Block>& w, int32_t port, int variant)
    {
        switch (variant)
        {
            case 1: w.add (port, PortRecord::perSample, 0, 0.6f, 0.5f); break;
            case 2: w.add (port, PortRecord::perSample, 1, 0.8f, 0.5f, 0.5f); break;
            case 3: w.add (port, PortRecord::perBlock, 0, 0.7f, 0.5f); break;
            case 4: w.add (port, PortRecord::perSample, 1, 0.5f, 0.5f, 0.5f);
                    w.add (port, PortRecord::perBlock, 0, -0.4f, 0.5f); break;
            case 5: w.add (port, PortRecord::perSample, 0, -0.5f, 0.5f);
                    w.add (port, PortRecord::perSample, 1, 0.3f, 0.5f, 0.5f); break;
            default: break;
        }
    }

    // Signal list variants: 0 none, 1 one per-sample, 2 two per-sample, 3
    // one block-rate, 4 per-sample and block-rate.
    template <typename Block>
    void addSignals (Wiring<Block>& w, int32_t port, int variant)
    {
        switch (variant)
        {
            case 1: w.add (port, PortRecord::perSample, 0, 0.9f); break;
            case 2: w.add (port, PortRecord::perSample, 0, 0.7f);
                    w.add (port, PortRecord::perSample, 0, -0.45f); break;
            case 3: w.add (port, PortRecord::perBlock, 0, 0.8f); break;
            case 4: w.add (port, PortRecord::perSample, 0, 0.6f);
                    w.add (port, PortRecord::perBlock, 0, 0.5f); break;
            default: break;
        }
    }

    // Renders one case: amounts, gains and pans change at block 4, the gate
    // closes at block 10 and opens again at 12.
    template <typename Block, typename Change>
    void renderCase (Block& block, Wiring<Block>& w, uint32_t seed, Checksum& sum, Change&& change)
    {
        Random r { seed };
        w.refill (r);
        block.getOutput();
        block.setGate (1);
        for (int b = 0; b < blocksPerCase; ++b)
        {
            if (b == 4)
            {
                for (uint32_t id = 1; id < w.nextId; id += 2)
                    for (int32_t port = 0; port < 7; ++port)
                        block.setAmount (port, id, 0.25f + 0.1f * (float) id);
                change();
            }
            if (b == 10) block.setGate (0);
            if (b == 12) block.setGate (1);
            w.refill (r);
            block.processBlock();
            sum.add (block.peekOutput().buffer, B);
        }
    }
}

TEST (LevelStageChecksum, GainBlockPathsMatchTheirRecordedSum)
{
    juce::ScopedNoDenormals noDenormals;
    Checksum sum;
    uint32_t seed = 1;

    for (int mult = 0; mult < 2; ++mult)
        for (int signals = 0; signals < 5; ++signals)
            for (int mod1 = 0; mod1 < 6; ++mod1)
                for (int mod2 = 0; mod2 < 4; ++mod2)
                    for (int stage3 = 0; stage3 < 3; ++stage3)
                    {
                        auto gain = std::make_unique<GainBlock>();
                        gain->allocate (48000.0f, B);
                        gain->setModes (1, mult);
                        if ((seed % 3) == 0)
                            gain->setGainScale (2);
                        gain->setGain (0.8f, 0);
                        gain->setGain (1.1f, 6);
                        gain->setGain (stage3 == 0 ? 1.0f : 0.5f, 7);

                        Wiring<GainBlock> w { *gain, {}, 1 };
                        addSignals (w, GainBlock::signalIn, signals);
                        addModulation (w, GainBlock::stage1ModIn, mod1);
                        addModulation (w, GainBlock::stage2ModIn, mod2);

                        renderCase (*gain, w, seed++, sum, [&]
                        {
                            gain->setGain (0.3f, 0);
                            gain->setGain (0.6f, 6);
                            if (stage3 == 2)
                                gain->setGain (0.9f, 7);
                        });
                    }

    std::printf ("gain block sum %llu\n", (unsigned long long) sum.value);
    EXPECT_EQ (sum.value, 16579408259560073755ull);
}

TEST (LevelStageChecksum, OutputMixPathsMatchTheirRecordedSum)
{
    juce::ScopedNoDenormals noDenormals;
    Checksum sum;
    uint32_t seed = 1;

    for (int mult = 0; mult < 2; ++mult)
        for (int signals = 0; signals < 27; ++signals)
            for (int pans = 0; pans < 27; ++pans)
                for (int amplitude = 0; amplitude < 4; ++amplitude)
                {
                    auto mix = std::make_unique<OutputMixBlock>();
                    mix->allocate (48000.0f, B);
                    mix->setModes (1, mult);
                    if ((seed % 3) == 0)
                        mix->setGainScale (1);
                    const float values[5] { 0.9f, 0.4f, 0.7f, 1.2f, 0.8f };
                    const int32_t indices[5] { 0, 1, 2, 6, 7 };
                    for (int k = 0; k < 5; ++k)
                        mix->setValue (values[k], indices[k]);

                    Wiring<OutputMixBlock> w { *mix, {}, 1 };
                    const int signalVariants[3] { 0, 1, 4 };
                    const int panVariants[3] { 0, 1, 3 };
                    for (int m = 0, s = signals, p = pans; m < 3; ++m, s /= 3, p /= 3)
                    {
                        // Signal variant 2 stands in for 4 on the second mixer.
                        addSignals (w, OutputMixBlock::vcf1In + m, m == 1 && s % 3 == 2 ? 2 : signalVariants[s % 3]);
                        addModulation (w, OutputMixBlock::panAModIn + m, panVariants[p % 3]);
                    }
                    const int amplitudeVariants[4] { 0, 2, 3, 4 };
                    addModulation (w, OutputMixBlock::amplitudeIn, amplitudeVariants[amplitude]);

                    renderCase (*mix, w, seed++, sum, [&]
                    {
                        mix->setValue (0.2f, 0);
                        mix->setValue (1.0f, 2);
                        mix->setValue (0.5f, 7);
                    });
                }

    std::printf ("output mix sum %llu\n", (unsigned long long) sum.value);
    EXPECT_EQ (sum.value, 4254695346594116567ull);
}
