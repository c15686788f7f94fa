/*
 * Drives the filter unit with sines, noise, impulses and constant input, and compares the output
 * with formulas, with bounds or with a second instance. The Filter helper chooses a model, sets
 * the parameters, resets and then passes samples through one at a time, with state carried from
 * one run to the next. Other tests call the models directly or pull the block graph by tick, where
 * the output blocks share one computation. Most parameter checks filter a sample before reading
 * the model, because a new target is smoothed on its way there.
 */
#include "engine/dsp/DspUnit.h"
#include "engine/dsp/FilterPart.h"
#include "engine/dsp/Random15.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <complex>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 44100.0;
    constexpr double pi = 3.141592653589793;

    // A kind-2 unit prepared at 44100 Hz with the state-variable model.
    struct Filter
    {
        // The default model is the state-variable one; the tests that loop over models pass
        // another code.
        explicit Filter (int32_t model = R_618B::FilterBlock::stateVariable, double sampleRate = rate)
        {
            unit.prepare ({ sampleRate, 44, 1 });
            unit.setFilterModel (model);
        }

        // The reset has to come last: it starts the smoothers at the values just set. Without it
        // the filter would glide from the earlier ones, and a measurement would catch a moving
        // cutoff.
        void set (float cutoff, float resonance, int32_t mode)
        {
            unit.setFilterMode (mode);
            unit.setFilterCutoff (cutoff);
            unit.setFilterResonance (resonance);
            unit.resetFilter();
        }

        // Works on a copy and does not reset, so a second run continues from the state the first
        // one left.
        std::vector<double> run (const std::vector<double>& in)
        {
            std::vector<double> out (in);
            for (auto& v : out)
                unit.filterSample (v);
            return out;
        }

        R_618B::FilterBlock& block() { return unit.getFilterPart()->block; }
        DspUnit unit { DspUnit::filterKind };
    };

    // The state-variable responses (bilinear, prewarped) times the 10 Hz DC blocker.
    double expectedGain (int32_t mode, double hz, double cutoff, double resonance)
    {
        // Damping falls as resonance rises: 0.5 gives 1, 1.0 gives 0 and 2.0 gives -2.
        const double k = 2.0 - 2.0 * resonance;
        // The ratio of tangents is the prewarped frequency, exactly 1 at the cutoff. There s * s
        // is -1, so d is k * i and the lowpass gain is 1 / k.
        const double w = std::tan (pi * hz / rate) / std::tan (pi * cutoff / rate);
        const std::complex<double> s (0.0, w);
        const auto d = s * s + k * s + 1.0;
        std::complex<double> h;
        switch (mode)
        {
            case 0: h = 1.0 / d; break;
            case 1: h = s / d; break;
            case 2: h = s * s / d; break;
            // The notch numerator is 0 where w is 1, which makes the gain 0 at the centre.
            default: h = (s * s + 1.0) / d; break;
        }
        // The constant is 2 pi times 10 Hz. The result, about 0.99858, is rounded to single
        // precision before use.
        const double a = (double) (float) std::exp (-62.83185307179586 / rate);
        const auto z1 = std::polar (1.0, -2.0 * pi * hz / rate);
        // The factor 1 - z1 is 0 at 0 Hz, so even the lowpass has no gain at DC.
        const auto dc = a * (1.0 - z1) / (1.0 - a * z1);
        return std::abs (h * dc);
    }

    // Maps 0 to -amplitude and 32767 to +amplitude. The fixed seed makes each call with the same
    // arguments return the same samples.
    std::vector<double> noise (size_t n, double amplitude, uint32_t seed = 3)
    {
        stk::Random15 r (seed);
        std::vector<double> x (n);
        for (auto& v : x)
            v = amplitude * ((double) r.next() / 16383.5 - 1.0);
        return x;
    }
}

TEST (FilterBlock, StateVariableResponsesMatchTheirFormulas)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case { int32_t mode; float cutoff; float resonance; };
    for (const auto c : { Case { 0, 1000.0f, 0.5f }, Case { 0, 3000.0f, 0.9f }, Case { 1, 1000.0f, 0.5f }, Case { 1, 500.0f, 0.8f },
                          Case { 2, 1000.0f, 0.5f }, Case { 2, 5000.0f, 0.75f }, Case { 3, 1000.0f, 0.5f }, Case { 3, 2000.0f, 0.6f } })
    {
        for (const double ratio : { 0.125, 0.5, 0.9, 1.0, 1.1, 2.0, 8.0 })
        {
            const double hz = c.cutoff * ratio;
            // Some ratios leave the usable band, such as 5000 Hz times 8, and the notch has no
            // finite level in dB at its centre.
            if (hz > 18000.0 || (c.mode == 3 && ratio == 1.0))
                continue;
            // A new filter for each frequency keeps the ringing of one sine out of the next
            // measurement.
            Filter f;
            f.set (c.cutoff, c.resonance, c.mode);
            const auto out = f.run (sine (hz, rate, 44100, 0.01));
            const double measured = toDb (amplitudeAt (out, 22050, hz, rate) / 0.01);
            const double expected = toDb (expectedGain (c.mode, hz, c.cutoff, c.resonance));
            EXPECT_NEAR (measured, expected, 0.1) << "mode " << c.mode << " cutoff " << c.cutoff << " at " << hz;
        }
    }
}

TEST (FilterBlock, GainAtTheCutoffSlopesAndNotchDepth)
{
    // Resonance 0.5 gives damping 1: 0 dB at the cutoff for lowpass, bandpass and highpass.
    for (int32_t mode : { 0, 1, 2 })
    {
        Filter f;
        f.set (1000.0f, 0.5f, mode);
        const auto out = f.run (sine (1000.0, rate, 44100, 0.01));
        EXPECT_NEAR (toDb (amplitudeAt (out, 22050, 1000.0, rate) / 0.01), 0.0, 0.05) << mode;
    }

    // 12 dB per octave far from the cutoff (a little more near half the
    // rate, where the bilinear map compresses the octave).
    auto gainAt = [] (int32_t mode, double hz)
    {
        Filter f;
        f.set (mode == 0 ? 200.0f : 2000.0f, 0.5f, mode);
        return toDb (amplitudeAt (f.run (sine (hz, rate, 44100, 0.01)), 22050, hz, rate) / 0.01);
    };
    // The lowpass is read three and four octaves above its 200 Hz cutoff, and the highpass three
    // and four octaves below its 2000 Hz one.
    EXPECT_NEAR (gainAt (0, 1600.0) - gainAt (0, 3200.0), 12.2, 0.3);
    EXPECT_NEAR (gainAt (2, 250.0) - gainAt (2, 125.0), 12.0, 0.3);

    // The notch removes its centre, and 0.1 % beside it still 54 dB.
    for (const auto& [hz, depth] : { std::pair { 1000.0, -100.0 }, { 1001.0, -50.0 }, { 999.0, -50.0 } })
    {
        Filter notch;
        notch.set (1000.0f, 0.5f, 3);
        const auto out = notch.run (sine (hz, rate, 44100, 0.01));
        EXPECT_LT (toDb (amplitudeAt (out, 22050, hz, rate) / 0.01), depth) << hz;
    }
}

TEST (FilterBlock, BlocksDcAtEveryOutput)
{
    for (int32_t mode : { 0, 1, 2, 3 })
    {
        Filter f;
        f.set (2000.0f, 0.5f, mode);
        const auto out = f.run (std::vector<double> (88200, 0.5));
        // A 10 Hz blocker decays with a time constant of about 700 samples, so only the tail from
        // sample 80000 is judged.
        EXPECT_LT (peakAbs (out.data() + 80000, 8200), 1e-3) << mode;
    }
}

TEST (FilterBlock, CachedCoefficientsGiveIdenticalOutput)
{
    // The two differ only in whether coefficients are kept while the parameters stand still.
    Filter cached, computed;
    computed.block().getStateVariable().cacheCoefficients = false;
    const auto in = noise (88200, 0.5);
    std::vector<double> a, b;
    for (size_t i = 0; i < in.size(); ++i)
    {
        // The cutoff gets a new target every half second: 300, 2505, 4710 and 6915 Hz. Both
        // filters must receive it before the same sample.
        if (i % 22050 == 0)
            for (auto* f : { &cached, &computed })
            {
                f->unit.setFilterCutoff (300.0f + (float) i * 0.1f);
                f->unit.setFilterResonance (0.5f + (float) (i % 3) * 0.2f);
            }
        double x = in[i], y = in[i];
        cached.unit.filterSample (x);
        computed.unit.filterSample (y);
        a.push_back (x);
        b.push_back (y);
    }
    // The comparison is exact: skipping a recomputation must not change a single bit.
    EXPECT_EQ (a, b);

    // The smoothed targets settle (their float states stop moving after some
    // 8000 samples), and then nothing is recomputed.
    EXPECT_LT (cached.block().getStateVariable().coefficientUpdates, 88200 / 2);
    // Without the cache the count equals the number of samples.
    EXPECT_EQ (computed.block().getStateVariable().coefficientUpdates, 88200);
}

TEST (FilterBlock, CutoffIsClampedToTheModelRange)
{
    Filter high, low;
    high.set (50000.0f, 0.5f, 0);
    low.set (5.0f, 0.5f, 0);
    double x = 0.1;
    // One sample is filtered first, since the getter below reads the cutoff held by the model, not
    // the one requested from the block.
    high.unit.filterSample (x);
    low.unit.filterSample (x);
    // The upper limit follows the sample rate: 0.49 * 44100 is 21609.
    EXPECT_NEAR (high.block().getStateVariable().getCutoff(), 21609.0, 0.01);
    EXPECT_EQ (low.block().getStateVariable().getCutoff(), 20.0);
}

TEST (FilterBlock, ResetStartsTheSmoothersAtTheTargets)
{
    Filter f;
    f.set (3000.0f, 0.7f, 0);
    double x = 0.1;
    f.unit.filterSample (x);
    EXPECT_FLOAT_EQ ((float) f.block().getStateVariable().getCutoff(), 3000.0f);
    EXPECT_FLOAT_EQ ((float) f.block().getStateVariable().getDamping(), (float) (2.0 - 2.0 * 0.7f));

    // A new target glides at 10 Hz.
    f.unit.setFilterCutoff (6000.0f);
    f.unit.filterSample (x);
    // One smoothing step covers 1 - exp(-2 pi 10 / 44100), about 0.00142, of the 3000 Hz distance,
    // so the cutoff reads about 3004.27 Hz.
    EXPECT_NEAR (f.block().getStateVariable().getCutoff(), 3000.0 + 3000.0 * (1.0 - std::exp (-2.0 * pi * 10.0 / rate)), 0.01);
}

TEST (FilterBlock, FullResonanceRingsWithinTheNodeLimit)
{
    Filter f;
    // Resonance 1 makes the damping 0, so the impulse below keeps ringing instead of dying away.
    f.set (800.0f, 1.0f, 0);
    std::vector<double> in (88200, 0.0);
    in[0] = 4.0;
    const auto out = f.run (in);
    EXPECT_GT (peakAbs (out.data() + 80000, 8200), 1e-3);        // still ringing
    // The limit of 8 applies inside the filter, at the level after the input gain; dividing by
    // that gain brings it back to the output's scale. The 1e-9 allows for rounding.
    EXPECT_LE (peakAbs (out), 8.0 / f.block().getInputGain() + 1e-9);
}

TEST (FilterBlock, NegativeDampingStaysBoundedAndRecoversAtOnce)
{
    // Resonance 2 (damping -2) under loud noise for two seconds.
    Filter f;
    f.set (2000.0f, 2.0f, 0);
    const auto screaming = f.run (noise (88200, 1.0));
    EXPECT_TRUE (allFinite (screaming));
    auto& svf = f.block().getStateVariable();
    // Negative damping feeds energy in, so only the bound on the two states keeps them from
    // growing without end.
    EXPECT_LE (std::abs (svf.getState1()), SVFilter::stateBound);
    EXPECT_LE (std::abs (svf.getState2()), SVFilter::stateBound);

    // Back to ordinary resonance and silence: quiet within a fifth of a second.
    f.unit.setFilterResonance (0.5f);
    // There is no reset before this run: the filter has to recover from the state the noise left.
    const auto after = f.run (std::vector<double> (8820, 0.0));
    EXPECT_LT (peakAbs (after.data() + 6000, 2820), 1e-3);
}

TEST (FilterBlock, CoefficientDenominatorsAreGuarded)
{
    stk::DSPContext context;
    SVFilter svf (&context);
    // At a quarter of the rate g is tan(pi / 4), which is 1, and resonance 2 gives k = -2, so (-2
    // + 1) * 1 + 1 is 0.
    svf.setParams (rate / 4.0, 2.0);          // (k + g) g + 1 = 0 without the guard
    SallenKeyFilter sk (&context);
    // Here resonance 2 gives k = 4, and with g = 1 the denominator is 2 * 2 - 4 = 0.
    sk.setParams (rate / 4.0, 2.0);           // (1 + g)^2 - k g = 0 without the guard
    DiodeLadder diode (&context);
    diode.reset();                            // g = 0: the back-substitution divides 0 by 0
    stk::Random15 r (5);
    for (int i = 0; i < 44100; ++i)
    {
        const float x = (float) r.next() / 16383.5f - 1.0f;
        ASSERT_TRUE (std::isfinite (svf.process (x)));
        ASSERT_TRUE (std::isfinite (sk.process (x)));
        ASSERT_EQ (diode.process (x), 0.0f);
    }
}

TEST (FilterBlock, NonFiniteValuesDoNotLatch)
{
    Filter f, reference;
    f.set (1500.0f, 0.6f, 0);
    reference.set (1500.0f, 0.6f, 0);

    f.unit.setFilterCutoff (std::nanf (""));
    f.unit.setFilterResonance (std::numeric_limits<float>::infinity());
    // Both setters ignore a value that is not finite and keep the last good one.
    EXPECT_EQ (f.block().getCutoff(), 1500.0f);
    EXPECT_EQ (f.block().getResonance(), 0.6f);

    // 1e300 is finite as a double but far above the float maximum of about 3.4e38, so testing the
    // double with isfinite alone would not catch it.
    for (double bad : { std::nan (""), 1e300, -std::numeric_limits<double>::infinity() })
    {
        double x = bad;
        f.unit.filterSample (x);
        EXPECT_TRUE (std::isfinite (x)) << bad;
    }

    // From silence the disturbed filter plays like a fresh one.
    f.unit.resetFilter();
    const auto in = sine (300.0, rate, 4410, 0.3);
    const auto a = f.run (in), b = reference.run (in);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1e-9) << i;
}

TEST (FilterBlock, ModelSelection)
{
    Filter f;
    f.set (1000.0f, 0.5f, 0);
    f.run (sine (200.0, rate, 100, 0.5));
    // The 100 samples of sine give the state a value to lose, so a needless reset would show.
    const double s1 = f.block().getStateVariable().getState1();

    // Selecting the current model again does not touch it.
    f.unit.setFilterModel (3);
    EXPECT_EQ (f.block().getStateVariable().getState1(), s1);

    f.unit.setFilterModel (9);
    // An unknown model code is stored as given, while the transistor ladder does the filtering.
    EXPECT_EQ (f.block().getModel(), 9);
    EXPECT_NE (dynamic_cast<TransistorLadder*> (&f.block().getCurrent()), nullptr);
    f.unit.setFilterModel (0);
    EXPECT_EQ (f.block().getModel(), 0);

    for (int32_t mode : { 7, -1 })
    {
        // Going back to mode 2 first makes the fall to 0 visible for each bad value. Unlike a
        // model code, a bad mode is not kept.
        f.unit.setFilterMode (2);
        f.unit.setFilterMode (mode);
        EXPECT_EQ (f.block().getMode(), 0);
    }
}

TEST (FilterBlock, PreparesAtTheTruncatedRate)
{
    DspUnit unit (DspUnit::filterKind);
    unit.prepare ({ 44100.7, 44, 1 });
    EXPECT_EQ (unit.getFilterPart()->context.getSampleRate(), 44100.0);
    EXPECT_EQ (unit.getFilterPart()->context.getRateDivisor(), 1u);
}

TEST (FilterBlock, PullGraphComputesOncePerTick)
{
    // A source that counts how often it is pulled. Reading lastValue does not count, so pulls
    // shows how often the filter really asked for input.
    struct Constant : IBlock
    {
        using IBlock::IBlock;
        double pull (const TickContext&) override { ++pulls; return 0.2; }
        double lastValue() const override { return 0.2; }
        int pulls = 0;
    };

    FilterPart part;
    part.block.setModel (3);
    part.block.setCutoff (1000.0f);
    part.block.setResonance (0.5f);
    part.block.reset();

    TickContext tick;
    EXPECT_EQ (part.block.pull (tick), 0.0);           // nothing connected
    Constant source (&part.context);
    // The block holds a plain pointer to its input, so source has to outlive the pulls below.
    part.block.input = &source;

    tick.tick = 1;
    const double y = part.block.pull (tick);
    // The tick number has not changed, so the stored value is returned and the source is not
    // pulled again. A second computation would advance the filter state twice for one sample.
    EXPECT_EQ (part.block.pull (tick), y);
    EXPECT_EQ (source.pulls, 1);
    // The highpass output reads the model's result from the same tick and divides by the input
    // gain, as the other outputs do not pull the source a second time either.
    EXPECT_EQ (part.highpass.pull (tick), (double) part.block.getCurrent().highpassOut() / part.block.getInputGain());
    EXPECT_EQ (source.pulls, 1);

    tick.tick = 2;
    // Any output may be the first one pulled in a tick: here the notch triggers the computation,
    // and the block then already holds its value.
    part.notch.pull (tick);
    EXPECT_EQ (source.pulls, 2);
    EXPECT_EQ (part.block.lastValue(), part.block.pull (tick));
}

TEST (FilterModels, LaddersAndSallenKeyAreLowpassesAndStayBounded)
{
    juce::ScopedNoDenormals noDenormals;
    // Code 3, the state-variable model, is left out because the tests above measure it against
    // exact formulas.
    for (int32_t model : { 0, 1, 2, 4 })
    {
        // A low sine passes, a sine three octaves above the cutoff is cut.
        auto gainAt = [model] (double hz)
        {
            Filter f (model);
            f.set (1000.0f, 0.0f, 0);
            return toDb (amplitudeAt (f.run (sine (hz, rate, 44100, 0.01)), 22050, hz, rate) / 0.01);
        };
        const double pass = gainAt (100.0), stop = gainAt (8000.0);
        EXPECT_GT (pass, -6.0) << model;
        // Model 4 is the Sallen-Key filter. Its second-order slope of 12 dB per octave gives
        // roughly 36 dB over three octaves, hence the lower demand.
        EXPECT_LT (stop - pass, model == 4 ? -30.0 : -50.0) << model;

        // Full resonance under full-scale noise, at several cutoffs.
        for (const float cutoff : { 30.0f, 1000.0f, 12000.0f, 30000.0f })
        {
            Filter f (model);
            // Full resonance is 2 for the Sallen-Key and 1 for the ladders. The 30000 Hz cutoff
            // lies above half the rate, so it also puts the upper clamp under load.
            f.set (cutoff, model == 4 ? 2.0f : 1.0f, 0);
            const auto out = f.run (noise (44100, 1.0));
            EXPECT_TRUE (allFinite (out)) << model << " " << cutoff;
            // The Sallen-Key states are limited to +-8; its output gain grows
            // as the denominator closes at k = 4.
            EXPECT_LT (peakAbs (out), model == 4 ? 5000.0 : 200.0) << model << " " << cutoff;
        }
    }
}

TEST (FilterModels, ParameterRanges)
{
    stk::DSPContext context;
    DiodeLadder diode (&context);
    diode.setParams (1000.0, 0.0);
    // Feedback is 0.7 * 7 * resonance plus an offset of about 0.8: 0 gives 0.8 and 1 gives 5.7.
    // Resonance 3 gives 5.7 too, because it is limited to 1.
    EXPECT_DOUBLE_EQ (diode.getFeedback(), 0.800000011920929);
    diode.setParams (1000.0, 1.0);
    EXPECT_DOUBLE_EQ (diode.getFeedback(), 0.7 * 7.0 + 0.800000011920929);
    diode.setParams (10.0, 3.0);
    EXPECT_EQ (diode.getCutoff(), 70.0);
    EXPECT_DOUBLE_EQ (diode.getFeedback(), 0.7 * 7.0 + 0.800000011920929);

    OTACascade ota (&context);
    ota.setParams (20000.0, 0.5);
    // Each model has its own ceiling: 0.35 * 44100 is 15435 here, while the transistor ladder
    // below reaches 0.49 * 44100.
    EXPECT_NEAR (ota.getCutoff(), 15435.0, 0.01);

    TransistorLadder ladder (&context);
    ladder.setParams (30000.0, 5.0);
    EXPECT_NEAR (ladder.getCutoff(), 21609.0, 0.01);
    EXPECT_DOUBLE_EQ (ladder.getFeedback(), 4.444444444444445);

    // Before any setParams after a reset the ladders are closed.
    ladder.reset();
    diode.reset();
    // The parameters set earlier do not survive the reset, so an input of 0.5 gives exactly 0
    // until setParams is called again.
    EXPECT_EQ (ladder.process (0.5f), 0.0f);
    EXPECT_EQ (diode.process (0.5f), 0.0f);
}
