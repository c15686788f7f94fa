/*
 * Checks the wavetable oscillator from the bottom up: first the shared bank of band-limited
 * tables, then one oscillator reading one table, then the whole part with its four waveform
 * outputs. The table tests read the bank directly, the alias sweep drives an oscillator with exact
 * phases and measures it through an FFT, and the part tests feed in a frequency sample by sample
 * and look at the outputs, the master phase and the cycle flag. A part carries its phase from one
 * render call to the next, so tests that need phase 0 build a new part or prepare it again.
 */
#include "engine/dsp/OscillatorPart.h"
#include "engine/dsp/RadixFft.h"
#include "helpers/Signal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 44100.0;

    struct Rendered
    {
        std::vector<double> saw, rect, triangle, sine;
    };

    // Advances the part by n samples and leaves it there, so a second call continues the same note
    // instead of starting over.
    Rendered render (OscillatorPart& part, float frequency, size_t n)
    {
        Rendered r;
        for (auto* v : { &r.saw, &r.rect, &r.triangle, &r.sine })
            v->resize (n);
        for (size_t i = 0; i < n; ++i)
            part.render (frequency, &r.saw[i], &r.rect[i], &r.triangle[i], &r.sine[i]);
        return r;
    }

    struct PreparedPart : OscillatorPart
    {
        // Without prepare the part renders only zeros, so this wrapper lets a test declare a part
        // that is ready to play.
        explicit PreparedPart (int32_t r = (int32_t) rate) { prepare (r); }
    };

    // Harmonic and non-harmonic power of one table read at an increment of
    // m / 65536 cycles per sample: the read is exactly periodic in a window of
    // 65536 samples, so its spectrum has no leakage, and with m odd no alias
    // lands on a harmonic bin.
    struct AliasMeasure
    {
        double signal = 0.0, alias = 0.0;
        int32_t harmonics = 0;
        double ratioDb() const { return powerToDb (signal / alias); }
    };

    AliasMeasure measureTableRead (const WaveTableSet& set, int32_t m)
    {
        constexpr size_t n = 65536;
        stk::DSPContext context;
        WTableOsc osc (&context);
        osc.setTableSet (&set);
        const double increment = (double) m / (double) n;
        // The increment comes before any read because it decides which table the oscillator uses.
        osc.setIncrement (increment);

        std::vector<std::complex<double>> x (n);
        // The phase is computed afresh from integers, so no rounding error builds up over the
        // window. With m = 3 and i = 30000 it is 90000 % 65536 = 24464, and dividing by a power of
        // two is exact in a double.
        for (size_t i = 0; i < n; ++i)
            x[i] = osc.read ((double) ((i * (size_t) m) % n) / (double) n);
        RadixFft (n).forward (x);

        AliasMeasure a;
        a.harmonics = osc.getTable()->harmonics;
        // Bin 0 is skipped so that a constant offset counts as neither signal nor alias, and the
        // upper half only mirrors the lower for real input.
        for (size_t b = 1; b < n / 2; ++b)
        {
            const double p = std::norm (x[b]);
            // Harmonic k sits exactly in bin k * m. A multiple of m beyond the table's own
            // harmonic count still goes to the alias side, since the table cannot have put it
            // there.
            const bool harmonic = b % (size_t) m == 0 && (int32_t) (b / (size_t) m) <= a.harmonics;
            if (harmonic)
                a.signal += p;
            else
                a.alias += p;
        }
        return a;
    }

    int32_t oddStepFor (double hz)
    {
        const auto m = (int32_t) std::lround (hz * 65536.0 / rate);
        // Setting the lowest bit makes the step odd, which the leakage-free measurement relies on.
        // 440 Hz gives 653.9, rounded to 654 and raised to 655, so the tone played is about 440.8
        // Hz.
        return m | 1;
    }
}

TEST (WaveTableOscTables, BudgetsFallByTheFactorAndEachTableStaysBelowHalfTheRate)
{
    const auto& bank = WaveTableBank::get();
    for (const auto* set : { &bank.sawtooth, &bank.triangle })
    {
        ASSERT_EQ (set->count, 50);
        // The budgets fit a factor of 0.9 truncated at every step: 921.6 becomes 921, then 828.9
        // becomes 828. Truncating only at the end would give 829 for the third table.
        EXPECT_EQ (set->tables[0].harmonics, 1024);
        EXPECT_EQ (set->tables[1].harmonics, 921);
        EXPECT_EQ (set->tables[2].harmonics, 828);
        EXPECT_EQ (set->tables[47].harmonics, 3);
        EXPECT_EQ (set->tables[48].harmonics, 2);
        EXPECT_EQ (set->tables[49].harmonics, 1);
        EXPECT_DOUBLE_EQ (set->tables[0].topFreq, 1.0 / 2048.0);
        for (int32_t i = 0; i < set->count; ++i)
        {
            const int32_t length = set->tables[i].length;
            EXPECT_TRUE (length >= 2048 && length <= 32768 && (length & (length - 1)) == 0) << length;
            // At topFreq a table's highest harmonic lands on half the rate, so the product is 0.5
            // whatever the budget.
            EXPECT_NEAR (set->tables[i].topFreq * set->tables[i].harmonics, 0.5, 1e-5) << i;
            if (i > 0)
            {
                EXPECT_LE (length, set->tables[i - 1].length);
                // The limits must rise strictly, because the lookup picks the first table whose
                // limit exceeds the increment. Lengths may repeat between neighbours.
                EXPECT_GT (set->tables[i].topFreq, set->tables[i - 1].topFreq);
            }
        }
    }

    ASSERT_EQ (bank.sine.count, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ (bank.sine.tables[i].harmonics, 128 >> i);

    // The fullest table peaks at exactly 0.999; the sine table is -0.999 sin.
    float peak = 0.0f;
    // 2048 is the shortest length accepted above, so this scan stays inside the table.
    for (int32_t i = 0; i < 2048; ++i)
        peak = std::max (peak, std::abs (bank.sawtooth.tables[0].samples[i]));
    EXPECT_FLOAT_EQ (peak, 0.999f);
    EXPECT_EQ (bank.sine.tables[7].length, 256);
    // Sample 64 of 256 is a quarter of the cycle, where the sine is 1.
    EXPECT_NEAR (bank.sine.tables[7].samples[64], -0.999f, 1e-6);

    // Sawtooth tables are rising ramps: the middle of the cycle crosses zero upward.
    const auto& t = bank.sawtooth.tables[30];
    const int32_t half = t.length / 2;
    EXPECT_LT (t.samples[half - t.length / 16], t.samples[half]);
    EXPECT_LT (t.samples[half], t.samples[half + t.length / 16]);
    EXPECT_NEAR (t.samples[half], 0.0f, 1e-6);
}

TEST (WaveTableOscTables, TableChoiceFollowsTheIncrement)
{
    const auto& saw = WaveTableBank::get().sawtooth;
    EXPECT_EQ (saw.tables[saw.findTable (20.0 / rate)].harmonics, 1024);

    // 5000 / 44100 is about 0.113. A budget of 4 reaches 0.5 / 4 = 0.125, while 5 harmonics would
    // already stop at 0.1.
    const auto& at5k = saw.tables[saw.findTable (5000.0 / rate)];
    EXPECT_EQ (at5k.harmonics, 4);
    EXPECT_NEAR (at5k.topFreq, 0.125, 1e-6);

    EXPECT_EQ (saw.findTable (0.6), saw.count - 1);

    // The first table whose topFreq exceeds the increment, whatever the hint;
    // band-limited for every increment below the last table's limit.
    for (double inc = 1e-5; inc < 0.6; inc *= 1.01)
    {
        // The last table is the fallback when no limit exceeds the increment, so the search below
        // leaves it out.
        int32_t expected = saw.count - 1;
        for (int32_t i = 0; i < saw.count - 1; ++i)
            if (saw.tables[i].topFreq > inc)
            {
                expected = i;
                break;
            }
        // 80 and -3 lie outside the 50 tables: a hint may only be a starting point, never an index
        // to trust.
        for (int32_t hint : { 0, 10, 25, 49, 80, -3 })
        {
            ASSERT_EQ (saw.findTable (inc, hint), expected) << inc << " from " << hint;
        }
        // From 0.5 upward even a single harmonic is no longer below half the rate, so the bound
        // can't hold there.
        if (inc < 0.5)
        {
            EXPECT_LT (saw.tables[expected].harmonics * inc, 0.5) << inc;
        }
    }
}

TEST (WaveTableOscTables, SharedByEveryOscillator)
{
    PreparedPart a, b;
    // Pointers are compared, not contents: both parts must point into the one bank. Increments are
    // in cycles per sample, so the same tables serve 96000 Hz too.
    EXPECT_EQ (a.getSawOscillator().getTable(), b.getSawOscillator().getTable());
    a.prepare (96000);
    EXPECT_EQ (a.getSawOscillator().getTable(), &WaveTableBank::get().sawtooth.tables[0]);
}

TEST (WaveTableOsc, SignalToAliasAcrossTheRange)
{
    // Every harmonic is below half the rate, and the interpolation folds
    // almost nothing back.
    const auto& bank = WaveTableBank::get();
    for (double hz = 20.0; hz <= 16000.0; hz *= 1.17)
        for (const auto* set : { &bank.sawtooth, &bank.triangle })
            EXPECT_GT (measureTableRead (*set, oddStepFor (hz)).ratioDb(), 85.0) << hz << " Hz";
}

TEST (WaveTableOscPart, SawAt440HoldsItsHarmonicsWithAliasesFarDown)
{
    PreparedPart part;
    // The first tenth of a second is thrown away, so the measured window starts in the middle of a
    // held note.
    render (part, 440.0f, 4410);
    const auto r = render (part, 440.0f, 65536);
    const auto spectrum = powerSpectrum (r.saw, rate, 65536);

    const double f0 = 440.0;
    // 0.5 / (440 / 44100) is 50.1, cut to 50: the fiftieth harmonic at 22000 Hz still fits below
    // 22050 Hz.
    const auto budget = (int32_t) (0.5 / (f0 / rate));
    const auto& table = *part.getSawOscillator().getTable();
    ASSERT_EQ (table.harmonics, 50);
    ASSERT_LE (table.harmonics, budget);

    // Each harmonic region: the window's main lobe and the close-in skirt of
    // the phase jitter, +-40 Hz. The aliases of 440 Hz at 44100 Hz would land
    // 100 Hz or more away from a harmonic.
    std::vector<bool> harmonicBin (spectrum.power.size(), false);
    auto halfWidth = [&] (double) { return (size_t) (40.0 / spectrum.binHz); };
    const double fundamental = spectrum.powerAround (f0, halfWidth (f0));
    for (int32_t k = 1; k <= table.harmonics; ++k)
    {
        const double hz = k * f0;
        const double level = powerToDb (spectrum.powerAround (hz, halfWidth (hz)) / fundamental);
        // A sawtooth's harmonic k has 1/k of the fundamental's amplitude: -6.02 dB for k = 2, -20
        // dB for k = 10.
        EXPECT_NEAR (level, -20.0 * std::log10 ((double) k), 0.2) << "harmonic " << k;
        const size_t c = spectrum.binOf (hz), w = halfWidth (hz);
        for (size_t b = c - w; b <= c + w && b < harmonicBin.size(); ++b)
            harmonicBin[b] = true;
    }

    double alias = 0.0, loudest = 0.0;
    // The lowest bins are left out so that a constant offset, spread by the window, doesn't count
    // as alias.
    for (size_t b = 8; b < spectrum.power.size(); ++b)
        if (! harmonicBin[b])
        {
            alias += spectrum.power[b];
            loudest = std::max (loudest, spectrum.power[b]);
        }
    const double peakBin = *std::max_element (spectrum.power.begin(), spectrum.power.end());
    // No single component comes near -60 dB; the sum includes the jitter's
    // skirt beyond 40 Hz.
    EXPECT_LT (powerToDb (loudest / peakBin), -75.0);
    EXPECT_LT (powerToDb (alias / fundamental), -55.0);
}

TEST (WaveTableOscPart, SweepAlwaysPlaysATableBelowHalfTheRate)
{
    PreparedPart part;
    double dummy[4];
    const int n = 441000;
    for (int i = 0; i < n; ++i)
    {
        // Ten seconds of exponential sweep from 20 Hz towards 16000 Hz, passing about 566 Hz
        // halfway, so each octave gets equal time.
        const float hz = (float) (20.0 * std::pow (800.0, (double) i / n));
        part.render (hz, dummy, dummy + 1, dummy + 2, dummy + 3);
        const auto& osc = part.getSawOscillator();
        // At most a rounding step above half the rate, at a table's edge.
        ASSERT_LE (osc.getTable()->harmonics * osc.getIncrement(), 0.5 + 1e-6) << hz;
        ASSERT_LE (std::abs (dummy[0]), 1.0);
    }
}

TEST (WaveTableOscPart, HeldNoteKeepsItsPitchOverTenSeconds)
{
    struct Case { int32_t sampleRate; float hz; };
    for (const auto c : { Case { 44100, 27.5f }, Case { 44100, 440.0f }, Case { 44100, 3520.0f },
                          Case { 48000, 12000.0f }, Case { 192000, 440.0f } })
    {
        PreparedPart part (c.sampleRate);
        double out[4];
        int64_t wraps = 0;
        const int64_t n = 10 * (int64_t) c.sampleRate;
        for (int64_t i = 0; i < n; ++i)
        {
            part.render (c.hz, out, out + 1, out + 2, out + 3);
            // The flag must be taken after every sample, because it holds one wrap at most and a
            // second would be lost.
            wraps += part.takeCycleFlag() ? 1 : 0;
        }
        // Whole wraps plus the current phase give the exact distance travelled. At 27.5 Hz the
        // tolerance is only 0.14 of a cycle in 275, so counting wraps alone would be too coarse.
        const double cycles = (double) wraps + part.getMasterPhase();
        const double mean = cycles / 10.0;
        EXPECT_NEAR (mean / c.hz, 1.0, 0.0005) << c.hz << " Hz at " << c.sampleRate;
    }
}

TEST (WaveTableOscPart, FrequencyIsClampedAndNaNSafe)
{
    struct Case { float in; double played; };
    const float inf = std::numeric_limits<float>::infinity();
    // Input is held to 0.1 to 16000 Hz, and NaN falls to the lower end.
    for (const auto c : { Case { 20000.0f, 16000.0 }, Case { 0.0f, 0.1 }, Case { -50.0f, 0.1 },
                          Case { std::nanf (""), 0.1 }, Case { inf, 16000.0 }, Case { -inf, 0.1 } })
    {
        PreparedPart part;
        double out[4];
        part.render (c.in, out, out + 1, out + 2, out + 3);
        // A ratio keeps the tolerance relative: at 0.1 Hz the increment itself is only about
        // 2.3e-6.
        EXPECT_NEAR (part.getSawOscillator().getIncrement() / (c.played / rate), 1.0, 1e-6) << c.in;
        for (int i = 0; i < 1000; ++i)
        {
            part.render (c.in, out, out + 1, out + 2, out + 3);
            for (double v : out)
                ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 1.0) << c.in;
        }
    }
}

TEST (WaveTableOscPart, RectangleFollowsTheWidth)
{
    PreparedPart zero;
    zero.width = 0.0f;
    const auto flat = render (zero, 220.0f, 2000);
    EXPECT_EQ (peakAbs (flat.rect), 0.0);

    PreparedPart half;
    half.width = 0.5f;
    // 100 Hz at 44100 Hz is 441 samples per cycle, so indices 110 and 330 are the middles of the
    // two halves.
    const auto r = render (half, 100.0f, 441);
    // One cycle: about +0.85 in the first half, -0.85 in the second.
    EXPECT_NEAR (r.rect[110], 0.85, 0.03);
    EXPECT_NEAR (r.rect[330], -0.85, 0.03);
    EXPECT_NEAR (r.rect[110], -r.rect[330], 0.01);
    double mean = 0.0;
    for (double v : r.rect)
        mean += v;
    EXPECT_NEAR (mean / 441.0, 0.0, 0.01);
}

TEST (WaveTableOscPart, SineScaleFollowsTheMode)
{
    // Mode 0 shares the scale of mode 3. The peaks of 1.0 and 1.001 differ by about 8e-4, well
    // over the tolerance of 2e-4.
    for (const auto& [mode, scale] : { std::pair { 1, 1.0f }, { 2, 1.005f }, { 3, 1.001f }, { 0, 1.001f } })
    {
        PreparedPart part;
        part.mode = mode;
        const auto r = render (part, 100.0f, 441);
        EXPECT_NEAR (peakAbs (r.sine), std::tanh (1.2f * 0.999f) * scale, 2e-4) << mode;
    }
}

TEST (WaveTableOscPart, CycleFlagRisesOncePerWrap)
{
    PreparedPart part;
    double out[4];
    int flags = 0;
    for (int i = 0; i < 44100; ++i)
    {
        part.render (1000.0f, out, out + 1, out + 2, out + 3);
        if (part.takeCycleFlag())
        {
            ++flags;
            // Taking the flag also clears it.
            EXPECT_FALSE (part.takeCycleFlag());
        }
    }
    // The last wrap may fall just before or just after the final sample, hence the allowance of
    // one.
    EXPECT_NEAR (flags, 1000, 1);
}

TEST (WaveTableOscPart, PhaseAboveOneWrapsAndRaisesTheFlag)
{
    PreparedPart atZero, atOne;
    // 1.5 is clamped to 1.0, not folded to 0.5. The next render then wraps it to 0, which is why
    // both parts must give identical samples.
    atOne.setPhase (1.5f);
    EXPECT_EQ (atOne.getMasterPhase(), 1.0);

    double a[4], b[4];
    atZero.render (440.0f, a, a + 1, a + 2, a + 3);
    atOne.render (440.0f, b, b + 1, b + 2, b + 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (a[i], b[i]);
    EXPECT_TRUE (atOne.takeCycleFlag());
    EXPECT_FALSE (atZero.takeCycleFlag());

    atOne.setPhase (-3.0f);
    EXPECT_EQ (atOne.getMasterPhase(), 0.0);
}

TEST (WaveTableOscPart, SilentBeforePrepareAndRestartedByEachPrepare)
{
    OscillatorPart part;
    // The nines make sure that render really writes zeros and doesn't just leave the outputs
    // alone.
    double out[4] = { 9, 9, 9, 9 };
    part.render (440.0f, out, out + 1, out + 2, out + 3);
    for (double v : out)
        EXPECT_EQ (v, 0.0);

    part.prepare (44100);
    const auto first = render (part, 440.0f, 500);
    const double phaseAfterFirst = part.getMasterPhase();
    part.prepare (96000);
    EXPECT_EQ (part.getMasterPhase(), 0.0);
    part.prepare (44100);

    // The same waveform from phase 0; the jitter draws go on, so the phase
    // differs by a hair later on.
    const auto again = render (part, 440.0f, 500);
    EXPECT_EQ (again.saw[0], first.saw[0]);
    EXPECT_NEAR (part.getMasterPhase(), phaseAfterFirst, 1e-3);
}

TEST (WaveTableOscPart, OutputIsReproducible)
{
    PreparedPart a, b;
    // Exact equality needs each part to start its own jitter sequence from the same state; one
    // stream shared by both would make the second render differ.
    EXPECT_EQ (render (a, 261.6f, 20000).saw, render (b, 261.6f, 20000).saw);
}
