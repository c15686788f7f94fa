/*
 * Renders the engine's noise generator and checks it by measurement: band power from averaged
 * spectra, correlation, loop positions, the modulated filter values and checksums of the samples.
 * The fixture owns a synth at 48 kHz and reads its generator directly; settings go in through the
 * synth, and audio comes out of the generator's output record in blocks of 44 samples. Successive
 * renders in a fixture test continue from the state the last one left. The checksum and filter
 * step tests build their own synths after resetting the engine's random source, because they need
 * the same noise again from run to run.
 */
#include "BlockEngineHelpers.h"
#include "engine/blocks/EngineRandom.h"

#include "helpers/AllocationCounter.h"
#include "helpers/Checksum.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using vimbo::test::makePreparedSynth;

namespace
{
    // Codes as setNoiseParams takes them. The generator's own per-voice setType is given a
    // different set in the checksum cases (7 to 11), so the two must not be mixed.
    enum Type { white = 0, pink = 1, perlin = 2, fbm = 3 };

    // A noise generator as the engine prepares it, voice 0 enabled and its
    // output in use.
    struct NoiseGeneratorFixture : ::testing::Test
    {
        std::unique_ptr<SynthEngine> synth = makePreparedSynth (48000.0);
        // A reference into the synth, so it has to be declared after it: members initialise in
        // declaration order.
        NoiseGenerator& noise = synth->getImpl().getNoise();

        // The defaults leave both filters almost fully open, so what is measured is the noise
        // itself. One Q serves both filters.
        void setType (int type, double lp = 20000.0, double hp = 20.0, double q = 0.707)
        {
            synth->setNoiseParams (type, lp, q, hp, q, 0.0, 0.0);
        }

        // Enables the voice, which stays enabled afterwards, and collects blocks * 44 samples. The
        // record is looked up once and its buffer read again after each block, so the record must
        // stay in place while rendering.
        std::vector<double> render (int voice, int blocks)
        {
            noise.setVoiceEnabled (voice, 1);
            std::vector<double> out;
            out.reserve ((size_t) blocks * 44);
            const auto* record = noise.peekOutput (voice);
            for (int b = 0; b < blocks; ++b)
            {
                noise.render();
                noise.endRender (-1);
                out.insert (out.end(), record->buffer, record->buffer + 44);
            }
            return out;
        }

        // Power in a band, from an averaged spectrum.
        static double bandPower (const std::vector<double>& x, double rate, double lo, double hi)
        {
            double sum = 0.0;
            const size_t fft = 8192;
            int frames = 0;
            // Frames follow each other without overlap and a tail shorter than 8192 samples is
            // dropped: 6000 blocks are 264000 samples, which gives 32 frames. Averaging them
            // steadies the estimate, since a single noise spectrum scatters widely from bin to
            // bin.
            for (size_t start = 0; start + fft <= x.size(); start += fft, ++frames)
            {
                const std::vector<double> frame (x.begin() + (long) start, x.begin() + (long) (start + fft));
                const auto spectrum = vimbo::test::powerSpectrum (frame, rate, fft);
                for (size_t b = spectrum.binOf (lo); b <= spectrum.binOf (hi); ++b)
                    sum += spectrum.power[b];
            }
            // Input shorter than one frame gives 0 instead of dividing by zero.
            return sum / std::max (frames, 1);
        }
    };
}

TEST_F (NoiseGeneratorFixture, EveryTypeMakesBoundedNoise)
{
    for (int type : { white, pink, perlin, fbm })
    {
        // A new synth per type, so that no filter or loop state of one type can hide a fault in
        // the next.
        auto s = makePreparedSynth (48000.0);
        auto& n = s->getImpl().getNoise();
        s->setNoiseParams (type, 20000.0, 0.707, 20.0, 0.707, 0.0, 0.0);
        n.setVoiceEnabled (0, 1);
        std::vector<double> out;
        for (int b = 0; b < 3000; ++b)
        {
            n.render();
            out.insert (out.end(), n.peekOutput (0)->buffer, n.peekOutput (0)->buffer + 44);
        }
        EXPECT_TRUE (vimbo::test::allFinite (out)) << type;
        // The lower bound rejects silence, which would pass the other two checks.
        EXPECT_GT (vimbo::test::rms (out), 0.05) << type;
        EXPECT_LT (vimbo::test::peakAbs (out), 4.0) << type;
    }
}

TEST_F (NoiseGeneratorFixture, WhiteIsFlatAndPinkFallsThreeDecibelsPerOctave)
{
    setType (white);
    const auto w = render (0, 6000);
    // Dividing by the width in hertz turns power into density. Without it flat noise would read
    // about 9 dB higher in the upper band, which is eight times as wide.
    const double wLow = bandPower (w, 48000.0, 200.0, 400.0) / 200.0;
    const double wHigh = bandPower (w, 48000.0, 1600.0, 3200.0) / 1600.0;
    EXPECT_NEAR (vimbo::test::powerToDb (wHigh / wLow), 0.0, 1.5);

    setType (pink);
    const auto p = render (0, 6000);
    const double pLow = bandPower (p, 48000.0, 200.0, 400.0) / 200.0;
    const double pHigh = bandPower (p, 48000.0, 1600.0, 3200.0) / 1600.0;
    // Three octaves apart: about -9 dB of power density.
    EXPECT_NEAR (vimbo::test::powerToDb (pHigh / pLow), -9.0, 1.5);
}

TEST_F (NoiseGeneratorFixture, EachTypeGoesThroughItsOwnFilters)
{
    for (int type : { white, pink })
    {
        // Low-pass at 1 kHz: the stop band begins three octaves above the cutoff, the pass band
        // lies wholly below it.
        setType (type, 1000.0, 20.0);
        const auto x = render (0, 6000);
        const double pass = bandPower (x, 48000.0, 300.0, 600.0) / 300.0;
        const double stop = bandPower (x, 48000.0, 8000.0, 16000.0) / 8000.0;
        EXPECT_LT (vimbo::test::powerToDb (stop / pass), -40.0) << type;

        setType (type, 20000.0, 4000.0);
        const auto y = render (0, 6000);
        // Ideal pink noise is about 17 dB denser in 100 to 400 Hz than in 8 to 16 kHz, and that
        // offsets part of what the high-pass removes. The limit has to leave room for it.
        const double low = bandPower (y, 48000.0, 100.0, 400.0) / 300.0;
        const double high = bandPower (y, 48000.0, 8000.0, 16000.0) / 8000.0;
        EXPECT_LT (vimbo::test::powerToDb (low / high), -25.0) << type;
    }

    // Perlin and FBM are smooth: almost nothing above a few kilohertz.
    for (int type : { perlin, fbm })
    {
        // The filters are open here, so the missing treble comes from the noise itself. The
        // comparison is of plain power, not density: at -30 dB the band above 6 kHz holds less
        // than a thousandth of the total.
        setType (type);
        const auto x = render (0, 6000);
        const double total = bandPower (x, 48000.0, 10.0, 24000.0);
        const double high = bandPower (x, 48000.0, 6000.0, 24000.0);
        EXPECT_LT (vimbo::test::powerToDb (high / total), -30.0) << type;
    }
}

TEST_F (NoiseGeneratorFixture, TwoInstancesAreUncorrelated)
{
    auto other = makePreparedSynth (48000.0);
    auto& noise2 = other->getImpl().getNoise();
    setType (white);
    other->setNoiseParams (white, 20000.0, 0.707, 20.0, 0.707, 0.0, 0.0);

    const auto a = render (0, 2000);
    noise2.setVoiceEnabled (0, 1);
    std::vector<double> b;
    // The block count must match the render above, because the sums below index both vectors by
    // the length of the first.
    for (int i = 0; i < 2000; ++i)
    {
        noise2.render();
        b.insert (b.end(), noise2.peekOutput (0)->buffer, noise2.peekOutput (0)->buffer + 44);
    }

    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // Normalised correlation: 1 for identical signals, -1 for inverted ones. Over 88000 samples
    // independent white noise scatters by about 1 / sqrt (88000) = 0.003, so 0.05 leaves a wide
    // margin while a shared random sequence would fail clearly.
    EXPECT_LT (std::abs (ab / std::sqrt (aa * bb)), 0.05);
    EXPECT_NE (noise.getChaosState(), noise2.getChaosState());
}

TEST_F (NoiseGeneratorFixture, RateFactorKeepsTheInBandLevelWhenTheRateDoubles)
{
    setType (white, 4000.0, 100.0);
    const auto at48 = render (0, 4000);

    synth->setSampleRate (96000.0);
    EXPECT_FLOAT_EQ (noise.getRateFactor(), 1.4f);
    // Twice the blocks at twice the rate cover the same time, about 3.7 seconds.
    const auto at96 = render (0, 8000);

    // Same band, twice the rate: white noise spreads over twice the
    // bandwidth, so its in-band power drops 3 dB; the factor 1.4 puts
    // about that back (2.9 dB).
    const double p48 = bandPower (at48, 48000.0, 500.0, 2000.0);
    const double p96 = bandPower (at96, 96000.0, 500.0, 2000.0);
    EXPECT_NEAR (vimbo::test::powerToDb (p96 / p48), 20.0 * std::log10 (1.4) - 3.0, 1.0);

    struct Case { double rate; float factor; };
    // The rates run on one synth and end with a drop from 192000 to 22050 Hz, so the factor must
    // also come back down. Below 44100 Hz it stays at 1.
    for (const auto c : { Case { 44100.0, 1.0f }, Case { 88200.0, 1.3f }, Case { 176400.0, 1.75f },
                          Case { 192000.0, 1.8f }, Case { 22050.0, 1.0f } })
    {
        synth->setSampleRate (c.rate);
        EXPECT_FLOAT_EQ (noise.getRateFactor(), c.factor) << c.rate;
    }
}

TEST_F (NoiseGeneratorFixture, PerlinLoopRenewsWithoutAClick)
{
    setType (perlin);
    const int loopBlocks = noise.getLoopLength() / 44;
    // Three full turns and ten blocks more, so the third seam is inside the recording with samples
    // on both sides.
    const auto x = render (0, loopBlocks * 3 + 10);

    // Around the loop seams no sample steps further than the smooth signal
    // does anywhere else.
    const size_t loop = (size_t) noise.getLoopLength();
    // Within 132 samples, three blocks, on either side of a seam. The loop must be longer than 132
    // samples or the unsigned subtraction would wrap.
    auto nearSeam = [loop] (size_t i) { const size_t r = i % loop; return r < 132 || r > loop - 132; };
    double elsewhere = 0.0, seamStep = 0.0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        const double step = std::abs (x[i] - x[i - 1]);
        // The opening samples also have a small remainder but no turn before them, so the first
        // half loop is counted as elsewhere.
        if (i > loop / 2 && nearSeam (i))
            seamStep = std::max (seamStep, step);
        else
            elsewhere = std::max (elsewhere, step);
    }
    // Keeps a silent output from passing the comparison below as 0 <= 0.
    EXPECT_GT (elsewhere, 0.0);
    EXPECT_LE (seamStep, elsewhere);
}

TEST_F (NoiseGeneratorFixture, NextLoopTurnIsReadyBeforeItIsDue)
{
    for (int type : { perlin, fbm })
    {
        setType (type);
        const int loopBlocks = noise.getLoopLength() / 44;
        render (0, 1);   // the first turn is built at once
        for (int turn = 0; turn < 3; ++turn)
        {
            // One block before this loop and loopBlocks - 2 here make loopBlocks - 1, which leaves
            // the position one block short of the end. The two blocks after the checks finish the
            // turn and play the first block of the next, so the following pass starts from the
            // same place. For fbm the same count holds only if its first block opens a new turn.
            render (0, loopBlocks - 2);
            // Last block of the turn: the next one is complete already, so the
            // turn itself costs no more than any other block.
            EXPECT_EQ (noise.getLoopPosition (0), noise.getLoopLength() - 44) << type;
            EXPECT_TRUE (noise.isNextLoopReady()) << type << " turn " << turn;
            render (0, 2);
        }
    }
}

TEST_F (NoiseGeneratorFixture, RateDropKeepsEveryReadInsideTheLoopAndAllocatesNothing)
{
    synth->setSampleRate (192000.0);
    setType (fbm);
    // Moves voice 15 about 132000 samples into a loop of 4363 * 44 = 191972. A loop lasting about
    // a second at 48000 Hz has some 48000 samples, so a position carried over unchanged would lie
    // far past its end.
    render (15, 3000);
    EXPECT_EQ (noise.getLoopLength(), (192000 / 44) * 44);

    {
        vimbo::test::ScopedAllocationCounter allocations;
        synth->setSampleRate (48000.0);
        // Calls the generator directly: the fixture's render fills a vector, and its allocation
        // would be counted.
        for (int b = 0; b < 200; ++b)
            noise.render();
        EXPECT_EQ (allocations.count(), 0u);
    }
    for (int v = 0; v < 16; ++v)
    {
        EXPECT_GE (noise.getLoopPosition (v), 0);
        // The bound allows voice v an offset of v blocks, which is 660 samples for voice 15.
        EXPECT_LE (noise.getLoopPosition (v), v * 44 + noise.getLoopLength());
    }
    const auto x = render (15, 2000);
    EXPECT_TRUE (vimbo::test::allFinite (x));
    EXPECT_GT (vimbo::test::rms (x), 0.05);
}

TEST_F (NoiseGeneratorFixture, ModulatedFiltersAndLevelByTheirRules)
{
    // The source is per block, so the tests below set the first element and leave the rest at
    // zero.
    float mod[44] {};
    PortRecord source;
    source.kind = PortRecord::perBlock;
    source.polarity = PortRecord::bipolar;
    source.buffer = mod;

    setType (white, 1000.0, 20.0, 0.707);
    auto& impl = synth->getImpl();
    // One source feeds both the cutoff (364) and the Q (366) of voice 0. The input not under test
    // has amount 0, so a value meant for one does not disturb the other.
    impl.connect (364, 900, &source, 0, 0, 0);
    impl.setAmount (364, 900, 0, 1.0f, 0);
    impl.connect (366, 901, &source, 0, 0, 0);
    impl.setAmount (366, 901, 0, 0.0f, 0);
    noise.setVoiceEnabled (0, 1);

    struct Case { float semitones; float hz; };
    // At amount 1 the source counts in semitones from 1000 Hz: 12 doubles it and -60 divides it by
    // 32. 70 would give about 57 kHz and is held at 20 kHz; -120 would give about 1 Hz and is held
    // at 20 Hz.
    for (const auto c : { Case { 12.0f, 2000.0f }, Case { -60.0f, 31.25f }, Case { 70.0f, 20000.0f }, Case { -120.0f, 20.0f } })
    {
        mod[0] = c.semitones;
        noise.render();
        EXPECT_NEAR (noise.getLpCutoff (0), c.hz, c.hz * 1e-3) << c.semitones;
    }

    // Resonance: +0.05 raises Q by 0.5; results below 0.1 are held at 0.1.
    impl.setAmount (364, 900, 0, 0.0f, 0);
    impl.setAmount (366, 901, 0, 1.0f, 0);
    mod[0] = 0.05f;
    noise.render();
    EXPECT_NEAR (noise.getLpQ (0), 1.207f, 1e-4);
    mod[0] = -1.0f;
    noise.render();
    EXPECT_FLOAT_EQ (noise.getLpQ (0), 0.1f);

    // A level sum of -1 silences the voice.
    impl.setAmount (366, 901, 0, 0.0f, 0);
    // The source still holds -1 from the Q check, so amount 1 makes the level sum -1. The whole
    // block has to be exactly zero, which leaves no room for a ramp or a filter tail.
    impl.connect (361, 902, &source, 0, 0, 0);
    impl.setAmount (361, 902, 0, 1.0f, 0);
    noise.render();
    double energy = 0.0;
    for (int i = 0; i < 44; ++i)
        energy += std::abs (noise.peekOutput (0)->buffer[i]);
    EXPECT_EQ (energy, 0.0);
}

TEST_F (NoiseGeneratorFixture, ZeroFrequencyOrQNeverDividesByZero)
{
    // The order is low-pass frequency and Q, then high-pass frequency and Q. The last row goes far
    // past both ends of the range. One generator runs through the rows, so a NaN caught in a
    // recursive filter's state would show in later blocks too.
    for (const auto& [lp, lpQ, hp, hpQ] : { std::tuple { 0.0, 0.0, 0.0, 0.0 }, std::tuple { 1000.0, 0.0, 20.0, 0.0 },
                                            std::tuple { 0.0, 0.707, 0.0, 0.707 }, std::tuple { 1e9, 1e9, -5.0, -1.0 } })
    {
        synth->setNoiseParams (white, lp, lpQ, hp, hpQ, 0.0, 0.0);
        const auto x = render (0, 200);
        EXPECT_TRUE (vimbo::test::allFinite (x)) << lp << " " << lpQ;
        EXPECT_LT (vimbo::test::peakAbs (x), 100.0);
    }
}

TEST_F (NoiseGeneratorFixture, UnusedOutputGoesSilentOnce)
{
    setType (white);
    // Leaves noise in the buffer, so the zeros checked below must have been written by the render
    // after the release.
    render (0, 10);
    // The use count covers the voices together and reaches 0 only when the last of the 16 has been
    // released.
    for (int v = 0; v < 16; ++v)
        synth->getImpl().releaseSource (169, v);
    EXPECT_EQ (noise.getVoiceOutputUses(), 0);
    noise.render();
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ (noise.peekOutput (0)->buffer[i], 0.0f);
}

namespace
{
    // One render of every voice's noise under a table of settings, summed
    // FNV-1a over the output bits (the voices in order, block by block).
    struct NoiseCase
    {
        const char* name;
        double rate;
        // Bit v stands for voice v, here and in the masks below, which choose the voices whose
        // input is modulated.
        uint32_t enabledMask;
        int32_t types[4];       // cycled over the voices (generator codes)
        uint32_t lpMask, hpMask, lpQMask, hpQMask, levelMask;
        bool chaos;
        // -1 matches no block and so turns the switch off.
        int toggleBlock;        // from this block on, voices 1 and 2 swap their enable
        uint64_t sum;
    };

    // Builds a synth for the case, routes one shared source to the masked inputs, sets types and
    // enables directly on the generator, then renders 400 blocks and returns the sum.
    uint64_t renderNoiseCase (const NoiseCase& c)
    {
        juce::ScopedNoDenormals noDenormals;
        // Must come before the synth is made. It lets a second call with the same case return the
        // same sum, which the failure message of the test below depends on.
        EngineRandom::resetForTesting();
        auto synth = makePreparedSynth (c.rate);
        auto& noise = synth->getImpl().getNoise();
        synth->setNoiseParams (0, 3000.0, 0.9, 120.0, 0.8, 0.0, 0.0);

        // Follows sin (0.05 b) in blocks 0 to 49, holds sin (2.45) up to block 99 and jumps to sin
        // (5) at block 100. Moving, constant and stepped modulation all enter the sum.
        float mod[44] {};
        PortRecord source;
        source.kind = PortRecord::perBlock;
        source.polarity = PortRecord::bipolar;
        source.buffer = mod;

        uint32_t id = 900;
        auto route = [&] (uint32_t mask, int32_t input, float amount)
        {
            for (int32_t v = 0; v < 16; ++v)
                if ((mask >> v) & 1u)
                {
                    noise.connect (input, &source, id, v, 0, 0);
                    // The amount grows with the voice, up to 2.5 times at voice 15 (60 semitones
                    // of low-pass sweep at full scale), so modulation applied to the wrong voice
                    // changes the sum.
                    noise.setAmount (input, id, v, amount * (1.0f + 0.1f * (float) v));
                    ++id;
                }
        };
        route (c.lpMask, NoiseGenerator::lpCutoffIn, 24.0f);
        route (c.hpMask, NoiseGenerator::hpCutoffIn, 30.0f);
        route (c.lpQMask, NoiseGenerator::lpQIn, 0.3f);
        route (c.hpQMask, NoiseGenerator::hpQIn, 0.2f);
        route (c.levelMask, NoiseGenerator::levelIn, 0.5f);
        if (c.chaos)
        {
            noise.connect (NoiseGenerator::chaosIn, &source, id, 0, 0, 0);
            noise.setAmount (NoiseGenerator::chaosIn, id, 0, 0.001f);
        }

        for (int32_t v = 0; v < 16; ++v)
        {
            noise.setType (c.types[v % 4], v);
            noise.setVoiceEnabled (v, (int32_t) ((c.enabledMask >> v) & 1u));
            // Takes the output into use, since an unused one goes silent.
            noise.getOutput (0, v);
        }

        vimbo::test::Checksum sum;
        for (int b = 0; b < 400; ++b)
        {
            // Each of the two voices gets the inverse of its own mask bit. 0x8003 goes from voices
            // 0, 1, 15 to 0, 2, 15, and 0x0001 goes from one voice to three.
            if (b == c.toggleBlock)
                for (int32_t v : { 1, 2 })
                    noise.setVoiceEnabled (v, ((c.enabledMask >> v) & 1u) != 0 ? 0 : 1);
            // A slow sweep that holds still for a while, then moves again.
            mod[0] = (b / 50) % 2 == 0 ? (float) std::sin (0.05 * b) : mod[0];
            noise.render();
            noise.endRender (b % 7 == 0 ? -1 : 1);
            // Disabled voices are summed too, so stale samples left in their buffers would be
            // noticed.
            for (int32_t v = 0; v < 16; ++v)
            {
                const auto* out = noise.peekOutput (v)->buffer;
                for (int i = 0; i < 44; ++i)
                    sum.add (out[i]);
            }
        }
        return sum.value;
    }
}

// The noise's render paths against sums recorded from the straightforward
// voice-by-voice render (recorded again when the filters took the
// state-variable form): every type, odd and even voice counts, gaps in the
// enabled voices, every modulation input, a rate with a rate factor.
TEST (NoiseGeneratorChecksum, EverySettingRendersTheRecordedSamples)
{
    // The sums depend on exact float bits: reordering arithmetic or drawing random numbers in
    // another order changes them even if the sound does not.
    const NoiseCase cases[] = {
        { "all white, lp swept", 48000.0, 0xffffu, { 7, 7, 7, 7 }, 0xffffu, 0, 0, 0, 0, false, -1, 0xba1d93c6ce6a77a7ull },
        { "odd voices, every type, hp and Q", 48000.0, 0xaaaau, { 7, 8, 9, 11 }, 0, 0x0f0fu, 0xff00u, 0x00ffu, 0, false, -1, 0x1843f6e31fe1e22bull },
        { "seven voices, level and chaos", 96000.0, 0x0697u, { 8, 10, 7, 11 }, 0x0005u, 0x0600u, 0, 0, 0x0017u, true, 150, 0xcfec25531d086660ull },
        { "one voice, pink", 44100.0, 0x0001u, { 8, 8, 8, 8 }, 0x0001u, 0x0001u, 0x0001u, 0x0001u, 0x0001u, false, 200, 0xf2e89db5d4c9510aull },
        { "three voices, perlin", 192000.0, 0x8003u, { 9, 9, 7, 9 }, 0x8000u, 0, 0x0002u, 0, 0, false, 100, 0x2abddff1dad6a784ull },
    };
    // The message is evaluated on failure only. It renders the case again and prints the sum
    // obtained.
    for (const auto& c : cases)
        EXPECT_EQ (renderNoiseCase (c), c.sum) << c.name << ": 0x" << std::hex << renderNoiseCase (c);
}

namespace
{
    // The peak of one voice's white noise through a high-pass at 62 Hz, Q 4.7,
    // over the second after one second at a high-pass of `fromHz`.
    double peakAfterHighPassAt (double rate, double fromHz)
    {
        // Gives both calls of the test the same noise, so their peaks differ through the filter's
        // history alone.
        EngineRandom::resetForTesting();
        auto synth = makePreparedSynth (rate);
        auto& noise = synth->getImpl().getNoise();
        noise.setVoiceEnabled (0, 1);
        const auto* out = noise.peekOutput (0)->buffer;
        const int second = (int) (rate / 44.0);

        double peak = 0.0;
        // Two passes of about a second. The peak is cleared at the start of each, so the result
        // belongs to the second pass. With fromHz at 62 nothing changes between them and the
        // result is the steady peak.
        for (const double hz : { fromHz, 62.0 })
        {
            synth->setNoiseParams (white, 20000.0, 0.707, hz, 4.7, 0.0, 0.0);
            peak = 0.0;
            for (int b = 0; b < second; ++b)
            {
                noise.render();
                noise.endRender (-1);
                for (int i = 0; i < 44; ++i)
                    peak = std::max (peak, (double) std::abs (out[i]));
            }
        }
        return peak;
    }
}

// A cutoff that jumps many octaves between two blocks (automation in one
// step, a velocity route) changes the sound without ringing far above what
// the filter gives in steady state: here a resonant high-pass stepped from
// 10 kHz down to 62 Hz.
TEST (NoiseGeneratorFilterStep, ACutoffStepPeaksAtMostTwiceTheSteadyStatePeak)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const double steadyPeak = peakAfterHighPassAt (rate, 62.0);
        const double stepPeak = peakAfterHighPassAt (rate, 10000.0);
        // A near silent reference would make the ratio below meaningless.
        EXPECT_GT (steadyPeak, 0.5);
        EXPECT_LE (stepPeak, 2.0 * steadyPeak) << "steady " << steadyPeak << ", after the step " << stepPeak;
    }
}
