/*
 * Checks VoiceFilter by feeding hand-filled source blocks into it and reading its output, cutoff
 * buffer and inner state back after each block. The earlier tests drive one or two filters through
 * Vcf, whose run writes a block into the shared source and then calls process, so the source must
 * be filled first. The last two tests build pairs of identical batches on the same sources and
 * require the lane paths to reproduce the objects' path bit for bit. They choose the path with
 * FilterLanes::setPath, which stays in force until it is set again, so they switch it before each
 * batch and return to automatic after a case.
 */
#include "engine/dsp/FilterPart.h"
#include "engine/voice/FilterLaneBank.h"
#include "engine/voice/VoiceFilter.h"
#include "helpers/Signal.h"
#include "helpers/TestPort.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 44100.0;
    constexpr int32_t B = VoiceFilter::maxBlockSize;
    // run copies B samples into a source and the filter takes B out of it, so the two block sizes
    // have to agree.
    static_assert (TestPort::blockSize == B);

    using Source = TestPort;

    // An initialised, active filter whose output is taken.
    struct Vcf : VoiceFilter
    {
        // The fourth setParams argument is the gain, held at 1 here; Batch calls setParams again
        // to bring in its own. Activation comes last, so the filter starts from these parameters
        // and not from its defaults.
        explicit Vcf (float hz = 1000.0f, float resonance = 0.0f, int32_t filterType = lowpass)
        {
            init (rate, B);
            setParams (hz, resonance, filterType, 1.0f);
            takeOutput();
            setActive (1);
        }

        // The record is registered under id first, because setAmount then finds the connection by
        // that id. The filter gets the record's address, so the source must live as long as the
        // filter processes. Two sources on one input need different ids, or the amount could not
        // be told apart; the tests keep 1 for the audio.
        void connect (int32_t kind, Source& s, float amount, uint32_t id = 1)
        {
            addInput (kind, &s.record, id, 0);
            getInput (kind)->setAmount (id, amount);
        }

        // Streams x through the audio input given by source, block by block.
        std::vector<double> run (Source& audio, const std::vector<double>& x)
        {
            std::vector<double> result;
            // Takes whole blocks only: with 44 samples a block, an x of 100 samples gives 88
            // results and the last 12 are dropped. Filter state carries over between calls, so
            // several runs in a row act like one long stream.
            for (size_t start = 0; start + B <= x.size(); start += B)
            {
                for (int i = 0; i < B; ++i)
                    audio.values[(size_t) i] = (float) x[start + (size_t) i];
                process();
                result.insert (result.end(), getOutputBuffer(), getOutputBuffer() + B);
            }
            return result;
        }

        // Returns a copy, because the next processed block overwrites the filter's buffer; the
        // following test needs the old values after that.
        std::vector<double> cutoffs() const
        {
            std::vector<double> c;
            for (int i = 0; i < B; ++i)
                c.push_back (getCutoffAt (i));
            return c;
        }
    };
}

TEST (VoiceFilter, ResonanceParameterMapsPerType)
{
    // The targets fit 0.5 + resonance / 2 for types 0 to 2 and 1 - resonance / 2 for type 3, the
    // notch. So 0.5 gives 0.75 on either side, while 1 gives 1 for a lowpass but 0.5 for the
    // notch.
    struct Case { int32_t type; float resonance; float target; };
    for (const auto c : { Case { 0, 0.0f, 0.5f }, Case { 0, 1.0f, 1.0f }, Case { 1, 0.5f, 0.75f }, Case { 2, 1.0f, 1.0f },
                          Case { 3, 1.0f, 0.5f }, Case { 3, 0.0f, 1.0f }, Case { 3, 0.5f, 0.75f } })
    {
        VoiceFilter f;
        f.init (rate, B);
        f.setParams (1000.0f, c.resonance, c.type, 1.0f);
        EXPECT_FLOAT_EQ (f.getResonanceTarget(), c.target) << c.type << " " << c.resonance;
        // The type has to reach the inner block unchanged as its mode.
        EXPECT_EQ (f.getUnit().getFilterPart()->block.getMode(), c.type);
    }
}

TEST (VoiceFilter, ResonanceModulationIsScaledAndClamped)
{
    // Modulation counts double on top of the base and the result is held within 0.5 to 2: 0.75 + 2
    // * 0.1 = 0.95 passes, 0.75 + 2 = 2.75 ends at 2, and 0.75 - 2 = -1.25 ends at 0.5.
    for (const auto& [sum, expected] : { std::pair { 1.0f, 2.0f }, { -1.0f, 0.5f }, { 0.1f, 0.95f } })
    {
        Vcf f (1000.0f, 0.5f);       // base 0.75
        Source audio, mod (PortRecord::perBlock);
        f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
        mod.fill (sum);
        f.connect (VoiceFilter::resonanceInputKind, mod, 1.0f, 2);
        // Twenty silent blocks, about 20 ms, come before the reading, so the result does not hang
        // on how the first block after connecting behaves.
        f.run (audio, std::vector<double> (B * 20, 0.0));
        EXPECT_NEAR (f.getCurrentResonance(), expected, 1e-4) << sum;
    }
}

TEST (VoiceFilter, TypesSelectTheFilterOutputs)
{
    // Resonance parameter 0 gives damping 1: 0 dB at the cutoff for
    // lowpass, bandpass and highpass, and the notch removes it.
    for (int32_t type : { 0, 1, 2, 3 })
    {
        // The notch maps its parameter the other way round, so it needs 1 where the others need 0
        // to arrive at the same target of 0.5.
        Vcf f (1000.0f, type == 3 ? 1.0f : 0.0f, type);
        Source audio;
        f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
        // The amplitude of 0.01 keeps the signal small enough for the filter to act almost
        // linearly; a loud sine would be bent by the saturation and the gain would no longer be
        // that of the filter curve.
        const auto out = f.run (audio, sine (1000.0, rate, 44 * 1000, 0.01));
        const double gain = toDb (amplitudeAt (out, 22000, 1000.0, rate) / 0.01);
        if (type == 3)
            EXPECT_LT (gain, -60.0);
        else
            EXPECT_NEAR (gain, 0.0, 0.1) << type;
    }
}

TEST (VoiceFilter, OutputIsClampedToOneAndAHalf)
{
    Vcf f (5000.0f, 0.0f);
    Source audio;
    f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    // A 200 Hz sine lies far below the 5000 Hz cutoff and passes at nearly its full amplitude of
    // 10, so the peak must sit exactly on the limit.
    const auto out = f.run (audio, sine (200.0, rate, 44 * 200, 10.0));
    EXPECT_FLOAT_EQ ((float) peakAbs (out), 1.5f);

    // The NaN block goes to the same filter, which still holds the state of the loud run, and the
    // output has to be finite within that very block.
    const auto nan = f.run (audio, std::vector<double> (B, std::nan ("")));
    EXPECT_TRUE (allFinite (nan));
}

TEST (VoiceFilter, CutoffBufferEdgeCases)
{
    // A fresh filter holds 500 everywhere.
    {
        VoiceFilter f;
        f.init (rate, B);
        for (int i = 0; i < B; ++i)
            EXPECT_EQ (f.getCutoffAt (i), 500.0);
    }

    // No audio: the output is zeroed once and the buffer gets clamped values.
    for (const auto& [cutoff, expected] : { std::pair { 30000.0f, 20000.0 }, { 2.0f, 5.0 }, { 800.0f, 800.0 } })
    {
        // With no input connected a single process call fills the buffer, held to 5 to 20000 Hz:
        // 30000 becomes 20000 and 2 becomes 5. This lower limit differs from the 1 Hz the unit
        // gets when audio is present.
        Vcf f (cutoff);
        f.process();
        for (int i = 0; i < B; ++i)
        {
            EXPECT_NEAR (f.getCutoffAt (i), expected, 1e-3) << cutoff;
            EXPECT_EQ (f.getOutputBuffer()[i], 0.0f);
        }
    }

    // With audio the buffer takes the unclamped product; the unit gets 1..20000 Hz.
    for (const auto& [cutoff, unit] : { std::pair { 32000.0f, 20000.0f }, { 0.5f, 1.0f } })
    {
        // Buffer and unit part ways here: 32000 stays 32000 in the buffer while the unit runs at
        // 20000, and 0.5 stays 0.5 while the unit runs at 1. Whoever follows this buffer has to
        // limit the values itself, as the following test does.
        Vcf f (cutoff);
        Source audio;
        f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
        f.run (audio, std::vector<double> (B, 0.0));
        for (int i = 0; i < B; ++i)
            EXPECT_FLOAT_EQ ((float) f.getCutoffAt (i), cutoff) << i;
        EXPECT_EQ (f.getCurrentCutoff(), unit);
        EXPECT_EQ (f.getUnit().getFilterPart()->block.getCutoff(), unit);
    }

    // External: reads give 500, and writes only land while external.
    Vcf f;
    // The filter is not external yet, so this write is dropped and the read finds the initial 500.
    f.setCutoffAt (3, 1234.0);
    EXPECT_EQ (f.getCutoffAt (3), 500.0);
    f.setExternalCutoff (1);
    f.setCutoffAt (3, 1234.0);
    EXPECT_EQ (f.getCutoffAt (3), 500.0);
    f.setExternalCutoff (0);
    // Leaving external mode uncovers the stored 1234, which shows that the 500 just before came
    // from the read being masked and not from a lost write.
    EXPECT_EQ (f.getCutoffAt (3), 1234.0);
    f.setCutoffAt (-1, 1.0);
    f.setCutoffAt (B, 1.0);
    // An index one past the end reads as the 500 fallback instead of reaching beyond the buffer.
    EXPECT_EQ (f.getCutoffAt (B), 500.0);
}

TEST (VoiceFilter, OncePerBlockCutoffFillsTheWholeBuffer)
{
    // VCF2 follows every sample of this buffer, so each one must carry the
    // block's cutoff, not what an earlier block left there.
    Vcf f (1000.0f);
    Source audio, env (PortRecord::perBlock);
    f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    f.connect (VoiceFilter::cutoffInputKind, env, 1.0f, 2);
    for (int block = 0; block < 50; ++block)
    {
        // The source climbs half a semitone per block, up to 24.5, so consecutive blocks differ
        // and a sample left over from the block before would not equal c[0].
        env.fill ((float) block * 0.5f);
        f.run (audio, std::vector<double> (B, 0.0));
        const auto c = f.cutoffs();
        for (int i = 1; i < B; ++i)
            ASSERT_EQ (c[(size_t) i], c[0]) << block << " " << i;
    }
}

TEST (VoiceFilter, AudioAmountFadesPerBlockAndSnaps)
{
    Vcf f (20000.0f);
    Source audio;
    audio.fill (0.0f);
    f.connect (VoiceFilter::audioInputKind, audio, 0.0f);
    // Four blocks at amount 0 settle the smoothed amount at 0, so the step to 1 below starts from
    // a known value.
    f.run (audio, std::vector<double> (B * 4, 0.0));

    f.audioIn.setAmount (1, 1.0f);
    // The one-pole step for a 10 ms time constant, taken once per block of 44 samples: 1 - exp
    // (-44 / 441) is about 0.095. The smoothed amount therefore goes 0, 0.095, 0.181 and so on.
    const float smooth = (float) (1.0 - std::exp (-44.0 / (10.0 * 44.1f)));
    float expected = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        f.run (audio, std::vector<double> (B, 0.1));
        // Mirrors the filter's rule: move by a share of the remaining distance, and jump to the
        // target once that distance is 0.0001 or less. This is reached after about 93 blocks, so
        // the 200 of the loop leave plenty at exactly 1 for the equality check after it.
        expected = std::abs (expected - 1.0f) > 0.0001f ? expected + (1.0f - expected) * smooth : 1.0f;
        ASSERT_NEAR (f.audioIn.slots[0].smoothedAmount, expected, 1e-6) << block;
    }
    EXPECT_EQ (f.audioIn.slots[0].smoothedAmount, 1.0f);

    // A filter that becomes active takes the amount at once.
    f.setActive (0);
    // Changed while the filter is inactive, with the smoothed amount still at 1. No block is
    // processed before the check, so a fade would still show 1 there.
    f.audioIn.setAmount (1, 0.25f);
    f.setActive (1);
    EXPECT_EQ (f.audioIn.slots[0].smoothedAmount, 0.25f);
}

TEST (VoiceFilter, Vcf2FollowsVcf1WithOneBlockLag)
{
    // VCF1 swept by a once-per-block source; VCF2 follows through the
    // engine's loop: before VCF1 runs, every sample of VCF1's buffer (the
    // previous block's cutoff) shifted by VCF2's offset goes to VCF2.
    Vcf vcf1 (1000.0f), vcf2 (3000.0f);
    Source audio, sweep (PortRecord::perBlock), wobble (PortRecord::perSample);
    vcf1.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    vcf2.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    vcf1.connect (VoiceFilter::cutoffInputKind, sweep, 1.0f, 2);
    // VCF2 keeps its distance in hertz, not in semitones: when VCF1 moves from 1000 to 1500, VCF2
    // goes from 3000 to 3500.
    const double atFollow = 1000.0, vcf2Cutoff = 3000.0;

    // VCF1 has not processed anything yet, so its buffer holds 500 and VCF2 is expected at 500 -
    // 1000 + 3000 = 2500 in the first block.
    std::vector<double> previous = vcf1.cutoffs();
    for (int block = 0; block < 200; ++block)
    {
        // The first hundred blocks test the buffer filled from a once-per-block source, the rest
        // one that changes from sample to sample. The new id 3 adds this source beside the sweep
        // instead of touching it.
        if (block == 100)   // from here VCF1 moves per sample
            vcf1.connect (VoiceFilter::cutoffInputKind, wobble, 1.0f, 3);
        for (int i = 0; i < B; ++i)
            wobble.values[(size_t) i] = (float) std::sin (0.05 * (block * B + i)) * 3.0f;
        sweep.fill ((float) block * 0.1f);

        // External mode must be on before the writes, since they are dropped otherwise. The copy
        // must also come before VCF1 runs: afterwards it would read the current block and the lag
        // would be gone.
        vcf2.setExternalCutoff (1);
        for (int i = 0; i < B; ++i)
            vcf2.setCutoffAt (i, std::clamp (vcf1.getCutoffAt (i) - atFollow + vcf2Cutoff, 20.0, 20000.0));

        vcf1.run (audio, std::vector<double> (B, 0.0));
        vcf2.run (audio, std::vector<double> (B, 0.0));

        // VCF2 ran at the last sample's followed cutoff of VCF1's previous block.
        const double expected = std::clamp (previous[B - 1] - atFollow + vcf2Cutoff, 20.0, 20000.0);
        // The tolerance is relative because the filter reports its cutoff as a float, whose
        // rounding error grows with the frequency.
        ASSERT_NEAR (vcf2.getCurrentCutoff(), expected, expected * 1e-6) << block;
        // Taken after the comparison, so that at the next pass it is the block VCF2 has just
        // followed.
        previous = vcf1.cutoffs();
    }

    // Switched off, VCF2 returns to its own cutoff.
    vcf2.setExternalCutoff (0);
    // A single block has to be enough to get back within 1 Hz of 3000; the followed cutoff must
    // not linger.
    vcf2.run (audio, std::vector<double> (B, 0.0));
    EXPECT_NEAR (vcf2.getCurrentCutoff(), 3000.0f, 1.0f);
}

TEST (VoiceFilter, StrongResonanceModulationRecoversWhenItEnds)
{
    // Resonance driven to 2 (negative damping) for seconds: once the
    // modulation ends the filter is quiet again at once.
    Vcf f (2000.0f, 1.0f);
    // The parameter of 1 gives a target of 1, and the modulation of 1 counts double, so the sum of
    // 3 is held at 2.
    Source audio, mod (PortRecord::perBlock);
    f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    f.connect (VoiceFilter::resonanceInputKind, mod, 1.0f, 2);
    mod.fill (1.0f);
    const auto loud = f.run (audio, sine (300.0, rate, 44 * 2000, 0.5));
    EXPECT_TRUE (allFinite (loud));
    // The peak has to exceed the input's own 0.5, which shows that the resonance really was driven
    // up before the recovery is judged.
    EXPECT_GT (peakAbs (loud), 0.5);

    // Both parts go: the modulation through its amount and the filter's own resonance through its
    // parameter, which leaves a target of 0.5 and thus damping 1.
    f.resonanceIn.setAmount (2, 0.0f);
    f.setParams (2000.0f, 0.0f, VoiceFilter::lowpass, 1.0f);
    const auto after = f.run (audio, std::vector<double> (44 * 300, 0.0));
    // The first 200 blocks, about 0.2 s, are left to the decay; the last 100 must stay below
    // 0.001.
    EXPECT_LT (peakAbs (after.data() + 44 * 200, 44 * 100), 1e-3);
}

TEST (VoiceFilter, InactiveOrWithoutAudioTheOutputIsSilent)
{
    Vcf f;
    Source audio;
    f.connect (VoiceFilter::audioInputKind, audio, 1.0f);
    f.run (audio, sine (500.0, rate, B * 10, 0.5));
    EXPECT_GT (std::abs (f.getOutputBuffer()[20]), 0.0f);

    f.setActive (0);
    // Read without a process call in between: switching off has to clear the output itself,
    // because a listener may still read the buffer. The block run next must not fill it again.
    EXPECT_EQ (f.getOutputBuffer()[20], 0.0f);
    f.run (audio, sine (500.0, rate, B, 0.5));
    EXPECT_EQ (f.getOutputBuffer()[20], 0.0f);

    f.setActive (1);
    // Now the filter is active but has lost its only audio input, the other way to silence; one
    // block must be enough to clear what was there.
    f.audioIn.disconnect (1);
    f.run (audio, sine (500.0, rate, B, 0.5));
    EXPECT_EQ (f.getOutputBuffer()[20], 0.0f);
}

namespace
{
    // A batch of voice filters with their own sources, for the comparison of
    // the packed and the scalar batch path.
    struct BatchCase
    {
        const char* name;
        int filters;
        float amplitude;            // of the audio sources (large ones reach fastTanh's exp branch)
        float resonance;
        float cutoffSemitones;      // per-sample cutoff modulation depth (0: none)
        // Counts double, as for any resonance modulation: 0.3 at an envelope of 1 raises the
        // resonance by 0.6 before the limit.
        float resonanceModulation;  // per-block resonance modulation depth
        // Passed to setParams. With 1.0e36 and audio of 3.0e3 the product of 3.0e39 lies beyond
        // the largest float, about 3.4e38, so the overflow is reached by finite samples as well.
        float gain;
        bool uncached = false;      // coefficients recomputed every sample
        bool follow = false;        // every other filter follows an external cutoff
        bool gaps = false;          // the audio stops for long stretches (silent filters) and returns
        bool nonFinite = false;     // NaN and infinity in the audio
    };

    // Two batches made from the same case and sources start alike and hear the same input, so a
    // difference between them comes from the path they are processed on. The sources are
    // referenced, not owned, and must outlive the batch.
    struct Batch
    {
        // Owns the filters singly on the heap, so the addresses in pointers stay valid while this
        // vector grows. Both vectors keep the same order, and processBatch takes the second one.
        std::vector<std::unique_ptr<Vcf>> filters;
        std::vector<VoiceFilter*> pointers;

        Batch (const BatchCase& c, std::vector<std::unique_ptr<Source>>& audio, Source& lfo, Source& envelope)
        {
            // Cutoffs and types spread over the batch: sixteen filters run from 150 to 2400 Hz and
            // go through the four types in turn, so one lane group holds mixed types.
            for (int f = 0; f < c.filters; ++f)
            {
                auto vcf = std::make_unique<Vcf> (150.0f * (float) (f + 1), c.resonance, f % 4);
                vcf->setParams (150.0f * (float) (f + 1), c.resonance, f % 4, c.gain);
                vcf->connect (VoiceFilter::audioInputKind, *audio[(size_t) f], 1.0f);
                // At depth 0 nothing is connected, which leaves the cutoff unmodulated. Otherwise
                // the depth varies by filter: 24 semitones become 8, 16 and 24, so that
                // neighbouring lanes move differently.
                if (c.cutoffSemitones != 0.0f)
                    vcf->connect (VoiceFilter::cutoffInputKind, lfo, c.cutoffSemitones * (float) (f % 3 + 1) / 3.0f, 2);
                if (c.resonanceModulation != 0.0f)
                    vcf->connect (VoiceFilter::resonanceInputKind, envelope, c.resonanceModulation, 3);
                vcf->getUnit().getFilterPart()->block.getStateVariable().cacheCoefficients = ! c.uncached;
                pointers.push_back (vcf.get());
                filters.push_back (std::move (vcf));
            }
        }
    };
}

TEST (VoiceFilter, LanesAtEitherWidthMatchTheObjectsPathBitForBit)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The trailing flags are uncached, follow, gaps and nonFinite, in this order. The filter
    // counts are chosen to include partly filled groups and the lone filter, where lanes without a
    // filter must not disturb the others.
    const BatchCase cases[] = {
        { "sixteen, moderate", 16, 0.5f, 0.4f, 0.0f, 0.0f, 1.0f },
        { "sixteen, per-sample cutoff and loud", 16, 6.0f, 0.8f, 24.0f, 0.3f, 1.0f },
        { "seven (a partial group), full resonance, driven", 7, 20.0f, 1.0f, 36.0f, 1.0f, 0.7f },
        { "eleven swept through a quarter of the rate at the lowest damping", 11, 0.5f, 1.0f, 60.0f, 1.0f, 1.0f },
        { "three, uncached coefficients", 3, 1.0f, 0.6f, 12.0f, 0.0f, 1.0f, true },
        { "thirteen following and held cutoffs", 13, 2.0f, 0.5f, 0.0f, 0.2f, 1.0f, false, true },
        { "nine with silent stretches", 9, 1.5f, 0.9f, 12.0f, 0.0f, 1.0f, false, false, true },
        { "sixteen with NaN, infinity and overflowing gain", 16, 3.0e3f, 0.7f, 48.0f, 0.5f, 1.0e36f, false, false, false, true },
        { "a lone filter, swept and driven", 1, 8.0f, 0.95f, 36.0f, 0.5f, 1.0f },
        { "a lone filter with NaN and infinity", 1, 3.0e3f, 0.7f, 48.0f, 0.5f, 1.0e36f, false, false, false, true },
        { "two, one following", 2, 2.0f, 0.5f, 12.0f, 0.2f, 1.0f, false, true },
    };

    using Path = FilterLanes::Path;
    // Narrow lanes are tested on any machine, wide ones only where FilterLanes reports them.
    std::vector<std::pair<Path, const char*>> paths { { Path::narrow, "narrow lanes" } };
    if (FilterLanes::hasWideLanes())
        paths.push_back ({ Path::wide, "wide lanes" });

    // Flushes denormal numbers to zero for this thread, for both batches alike. States that die
    // away in silent stretches could otherwise end in tiny leftovers that slow the test down.
    juce::ScopedNoDenormals noDenormals;
    for (const auto& c : cases)
        for (const auto& [path, pathName] : paths)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + pathName);
            std::vector<std::unique_ptr<Source>> audio;
            for (int f = 0; f < c.filters; ++f)
                audio.push_back (std::make_unique<Source>());
            Source lfo, envelope (PortRecord::perBlock);
            Batch lanes (c, audio, lfo, envelope), objects (c, audio, lfo, envelope);

            for (int block = 0; block < 400; ++block)
            {
                // With gaps set, blocks 60 to 119, 180 to 239 and 300 to 359 are silent, long
                // enough for filters to fall quiet and wake again.
                const bool quiet = c.gaps && (block / 60) % 2 == 1;
                for (int f = 0; f < c.filters; ++f)
                    for (int i = 0; i < B; ++i)
                    {
                        const int t = block * B + i;
                        // A saw per filter, each at its own pitch.
                        const double phase = std::fmod (t * (0.003 + 0.0011 * f), 1.0);
                        float x = quiet ? 0.0f : c.amplitude * (float) (2.0 * phase - 1.0);
                        // One bad sample every 997, moved by 31 samples per filter so that the
                        // lanes are hit at different times. The kinds take turns: NaN, then
                        // infinity, then minus infinity.
                        if (c.nonFinite && (t + 31 * f) % 997 == 0)
                            x = (t / 997) % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : ((t / 997) % 3 == 1 ? inf : -inf);
                        audio[(size_t) f]->values[(size_t) i] = x;
                    }
                // Besides the slow sine, an offset of 0.25 switches on and off every 50 blocks, so
                // the cutoff also jumps between blocks.
                for (int i = 0; i < B; ++i)
                    lfo.values[(size_t) i] = (float) std::sin (0.0007 * (block * B + i)) + (block % 50 < 10 ? 0.0f : 0.25f);
                // Held at 1 for 250 blocks, then decaying; block 250 enters at exp (-10 / 20),
                // about 0.61, and block 320 jumps back to 1.
                envelope.fill (block < 250 ? 1.0f : (float) std::exp (-(block % 80) / 20.0));

                // Both batches get the same external values. The odd filters follow while the even
                // ones keep their own cutoff, so a group holds both kinds; a lone filter has to be
                // the follower itself.
                for (auto* batch : { &lanes, &objects })
                    for (size_t f = (c.filters > 1 ? 1 : 0); c.follow && f < batch->filters.size(); f += 2)
                    {
                        batch->filters[f]->setExternalCutoff (1);
                        // Filter 1 steps from 340 to 1840 Hz in steps of 250, each held for 16
                        // samples. As 16 does not divide 44, changes fall at varying places within
                        // a block.
                        for (int i = 0; i < B; ++i)   // held over stretches of samples, moving between them
                            batch->filters[f]->setCutoffAt (i, 300.0 + 40.0 * (double) f + (double) ((block * B + i) / 16 % 7) * 250.0);
                    }

                // Must come right before the lanes are processed, and again before the other
                // batch, since the setting applies to whatever is processed next.
                FilterLanes::setPath (path);
                // A lone filter takes the plain process call, so that this entry is held against
                // the batch path too.
                if (c.filters == 1)
                    lanes.filters[0]->process();
                else
                    VoiceFilter::processBatch (lanes.pointers.data(), c.filters);
                FilterLanes::setPath (Path::objects);
                VoiceFilter::processBatch (objects.pointers.data(), c.filters);

                for (int f = 0; f < c.filters; ++f)
                {
                    const auto* a = lanes.filters[(size_t) f]->getOutputBuffer();
                    const auto* b = objects.filters[(size_t) f]->getOutputBuffer();
                    // Compares bytes, not values: a zero of the other sign counts as a difference,
                    // which an ordinary float comparison would let pass.
                    ASSERT_EQ (std::memcmp (a, b, sizeof (float) * B), 0) << "filter " << f << ", block " << block;
                    ASSERT_EQ (lanes.filters[(size_t) f]->getCurrentCutoff(), objects.filters[(size_t) f]->getCurrentCutoff());

                    // The state left in the objects for the next block.
                    const auto& p = lanes.filters[(size_t) f]->getUnit().getFilterPart()->block.getStateVariable();
                    const auto& q = objects.filters[(size_t) f]->getUnit().getFilterPart()->block.getStateVariable();
                    // Equal counts show that the coefficients were recomputed equally often, not
                    // merely that the results agree. The state comparisons below would also fail
                    // on NaN, which never equals itself, so none may be left behind by the
                    // non-finite cases.
                    ASSERT_EQ (p.coefficientUpdates, q.coefficientUpdates);
                    ASSERT_EQ (p.getCutoff(), q.getCutoff());
                    ASSERT_EQ (p.getDamping(), q.getDamping());
                    ASSERT_EQ (p.getState1(), q.getState1());
                    ASSERT_EQ (p.getState2(), q.getState2());
                }
            }
            // Hands the choice back, so that later tests do not run on a path forced here.
            FilterLanes::setPath (Path::automatic);

            // The workload sounded.
            float peak = 0.0f;
            // Two silent batches would match as well, so at least one filter must still be
            // sounding. The case with gaps ends in a sounding stretch, as 399 / 60 = 6 is even.
            for (auto& f : lanes.filters)
                peak = std::max (peak, std::abs (f->getOutputBuffer()[B - 1]));
            EXPECT_GT (peak, 0.0f);
        }
}

TEST (VoiceFilter, ABankKeepsItsFiltersStateAcrossBlocksIdleVoicesAndChanges)
{
    // Filters homed in a bank (one lane each, as the engine's voices) against
    // the same filters on the objects' own path; the homed ones' state is
    // read only where the case says, so it lives in the bank for long runs.
    struct Case
    {
        const char* name;
        // The lane of each filter, in filter order; its length is also the number of filters. Gaps
        // between the numbers leave lanes of a group empty.
        std::vector<int32_t> lanes;
        int idleEvery;       // a filter sits out stretches of blocks (0: never)
        int modeChangeAt;    // even filters change type at this block (-1: never)
        int modelSwitchAt;   // filter 0 runs another model from here for 40 blocks (-1: never)
        int readStateEvery;  // the homed state is read back every this many blocks
    };
    const Case cases[] = {
        { "sixteen, state read only at the end", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }, 0, -1, -1, 1000 },
        { "five spread lanes, voices coming and going", { 0, 3, 6, 9, 15 }, 3, -1, -1, 1000 },
        { "a lone filter in a high lane, resting now and then", { 13 }, 4, -1, -1, 1000 },
        { "twelve with type changes and a model switch", { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 14, 15 }, 5, 150, 200, 1000 },
        { "three in one group, state read every few blocks", { 4, 5, 7 }, 2, 90, -1, 7 },
    };

    using Path = FilterLanes::Path;
    std::vector<Path> paths { Path::narrow };
    if (FilterLanes::hasWideLanes())
        paths.push_back (Path::wide);

    juce::ScopedNoDenormals noDenormals;
    for (const auto& c : cases)
        for (const auto path : paths)
        {
            SCOPED_TRACE (std::string (c.name) + (path == Path::wide ? ", wide lanes" : ", narrow lanes"));
            const auto n = (int) c.lanes.size();
            std::vector<std::unique_ptr<Source>> audio;
            for (int f = 0; f < n; ++f)
                audio.push_back (std::make_unique<Source>());
            Source lfo, envelope (PortRecord::perBlock);
            // The amplitude of 2 is not read by Batch; the saw written below carries the same
            // factor itself.
            const BatchCase setup { "", n, 2.0f, 0.8f, 24.0f, 0.3f, 1.0f };
            auto bank = std::make_unique<FilterLaneBank>();   // outlives its filters
            Batch homed (setup, audio, lfo, envelope), objects (setup, audio, lfo, envelope);
            // Only the homed batch gets lanes, before the first block. The other one is never
            // attached and serves as the reference.
            for (int f = 0; f < n; ++f)
                homed.filters[(size_t) f]->setLane (bank.get(), c.lanes[(size_t) f]);

            // Reading a homed filter's state is more than a look: it brings the state back from
            // the bank. Calling this in each block would end the long runs in the bank that the
            // cases are about, so the loop does it only at the case's own interval.
            auto sameState = [&] (int f)
            {
                const auto& p = homed.filters[(size_t) f]->getUnit().getFilterPart()->block.getStateVariable();
                const auto& q = objects.filters[(size_t) f]->getUnit().getFilterPart()->block.getStateVariable();
                return p.coefficientUpdates == q.coefficientUpdates && p.getCutoff() == q.getCutoff()
                    && p.getState1() == q.getState1() && p.getState2() == q.getState2();
            };

            for (int block = 0; block < 320; ++block)
            {
                for (int f = 0; f < n; ++f)
                    for (int i = 0; i < B; ++i)
                    {
                        const double phase = std::fmod ((block * B + i) * (0.003 + 0.0011 * f), 1.0);
                        audio[(size_t) f]->values[(size_t) i] = 2.0f * (float) (2.0 * phase - 1.0);
                    }
                for (int i = 0; i < B; ++i)
                    lfo.values[(size_t) i] = (float) std::sin (0.0007 * (block * B + i));
                envelope.fill ((float) std::exp (-(block % 80) / 20.0));

                for (auto* batch : { &homed, &objects })
                    for (int f = 0; f < n; ++f)
                    {
                        auto& filter = *batch->filters[(size_t) f];
                        // Rests last 23 blocks and are shifted by filter. With idleEvery 3, filter
                        // 0 rests in blocks 0 to 22 and again from 69 to 91, while its neighbours
                        // rest at other times, so the group's occupancy keeps changing.
                        if (c.idleEvery > 0)
                            filter.setActive ((block / 23 + f) % c.idleEvery == 0 ? 0 : 1);
                        // Moves on to the next type with the same cutoff, resonance and gain:
                        // filter 0 goes from type 0 to 1, filter 2 from 2 to 3. The odd ones stay,
                        // so the change hits part of a group in mid-run.
                        if (block == c.modeChangeAt && f % 2 == 0)
                            filter.setParams (150.0f * (float) (f + 1), 0.8f, (f + 1) % 4, 1.0f);
                        if (f == 0 && (block == c.modelSwitchAt || block == c.modelSwitchAt + 40))
                            filter.getUnit().setFilterModel (block == c.modelSwitchAt ? 1 : 3);
                    }

                FilterLanes::setPath (path);
                VoiceFilter::processBatch (homed.pointers.data(), n);
                FilterLanes::setPath (Path::objects);
                VoiceFilter::processBatch (objects.pointers.data(), n);

                for (int f = 0; f < n; ++f)
                {
                    const auto* a = homed.filters[(size_t) f]->getOutputBuffer();
                    const auto* b = objects.filters[(size_t) f]->getOutputBuffer();
                    ASSERT_EQ (std::memcmp (a, b, sizeof (float) * B), 0) << "filter " << f << ", block " << block;
                    // With 7 the state is read after blocks 6, 13, 20 and so on. With 1000 it
                    // never happens within the 320 blocks, and the first read is the one after the
                    // loop.
                    if ((block + 1) % c.readStateEvery == 0)
                    {
                        ASSERT_TRUE (sameState (f)) << "filter " << f << ", block " << block;
                    }
                }
            }
            FilterLanes::setPath (Path::automatic);
            // For most cases this is the first time the state leaves the bank, so it has to show
            // the result of all 320 blocks at once.
            for (int f = 0; f < n; ++f)
                EXPECT_TRUE (sameState (f)) << "filter " << f;

            float peak = 0.0f;
            for (auto& f : homed.filters)
                peak = std::max (peak, std::abs (f->getOutputBuffer()[B - 1]));
            EXPECT_GT (peak, 0.0f);
        }
}
