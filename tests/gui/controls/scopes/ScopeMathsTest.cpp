// The arithmetic of the shape displays, as tables: the morphing shape at and
// between its blend points, the envelope mapping and segment widths, the
// noise spectrum's level per point, and the response scope's Q and
// vertical mapping.

#include "controls/scopes/ScopeMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    namespace sc = vimbo::scopes;
    // Non-finite inputs for the step count and decibel tables below, where each must give a
    // defined result instead of passing through.
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    // The pure shapes sit at morph 0, 0.33, 0.66 and 1, and between two of them the expected value
    // is a linear mix. Morph is held to 0..1, so -3 gives the saw and 5 the sine.
    TEST (ScopeMaths, ShapeAtAndBetweenTheBlendPoints)
    {
        struct Case { float phase, morph, width, expected; };
        // The saw follows 2 * phase - 1, so phase 0.25 gives -0.5. The last row is morph 0.83,
        // which lies 0.17 / 0.34, or half, of the way from triangle to sine: -0.5 + 1.2071 * 0.5 =
        // 0.1036.
        const Case cases[] {
            // saw
            { 0.0f, 0.0f, 0.5f, -1.0f }, { 0.25f, 0.0f, 0.5f, -0.5f }, { 0.75f, 0.0f, 0.5f, 0.5f },
            { 0.25f, -3.0f, 0.5f, -0.5f },
            // square, its duty cycle from the width
            { 0.25f, 0.33f, 0.5f, 1.0f }, { 0.75f, 0.33f, 0.5f, -1.0f },
            { 0.005f, 0.33f, 0.01f, 1.0f }, { 0.02f, 0.33f, 0.01f, -1.0f }, { 0.5f, 0.33f, 0.99f, 1.0f },
            // triangle
            { 0.0f, 0.66f, 0.5f, -1.0f }, { 0.25f, 0.66f, 0.5f, 0.0f }, { 0.5f, 0.66f, 0.5f, 1.0f },
            { 0.75f, 0.66f, 0.5f, 0.0f },
            // sine, and anything past it
            { 0.25f, 1.0f, 0.5f, 1.0f }, { 0.75f, 1.0f, 0.5f, -1.0f }, { 0.125f, 5.0f, 0.5f, 0.70710677f },
            // halfway between: saw -0.5 and square 1; square 1 and triangle 0;
            // triangle -0.5 and sine 0.7071
            { 0.25f, 0.165f, 0.5f, 0.25f },
            { 0.25f, 0.495f, 0.5f, 0.5f },
            { 0.125f, 0.83f, 0.5f, -0.5f + (0.70710677f + 0.5f) * (0.17f / 0.33999997f) },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "phase " << c.phase << " morph " << c.morph << " width " << c.width);
            EXPECT_NEAR (sc::oscopeShape (c.phase, c.morph, c.width), c.expected, 1.0e-5f);
        }
    }

    // Counts the positive samples over one whole cycle, which catches a wrong duty cycle that the
    // few phases in the table above could miss.
    TEST (ScopeMaths, SquareHighPartFollowsTheWidth)
    {
        for (const float width : { 0.01f, 0.5f, 0.99f })
        {
            constexpr int samples = 100000;
            int high = 0;
            // The half step puts each sample in the middle of its slot, so none is meant to land
            // on the start of the cycle or on the falling edge, where rounding would decide the
            // sign.
            for (int k = 0; k < samples; ++k)
                high += sc::oscopeShape (((float) k + 0.5f) / (float) samples, 0.33f, width) > 0.0f ? 1 : 0;
            // Width 0.01 should give about 1000 high samples of 100000; the tolerance allows 10
            // samples either way. The cast keeps the division from being done in integers.
            EXPECT_NEAR ((double) high / samples, (double) width, 1.0e-4) << width;
        }
    }

    TEST (ScopeMaths, CyclesAndRandomStepsFollowTheSpeed)
    {
        // Speed 0 still shows a quarter of a cycle, and a negative speed is treated as 0.
        EXPECT_FLOAT_EQ (sc::oscopeCycles (0.0f), 0.25f);
        EXPECT_FLOAT_EQ (sc::oscopeCycles (-4.0f), 0.25f);
        EXPECT_FLOAT_EQ (sc::oscopeCycles (1.0f), 2.0f);

        struct Case { float speed; int steps; };
        // Two steps per unit of speed, rounded and held to 20..500: 10.25 gives 20.5 and so 21,
        // which plain truncation would miss. Infinity of either sign and NaN give the minimum, so
        // positive infinity does not count as a very high speed.
        const Case cases[] {
            { 0.0f, 20 }, { 0.0001f, 20 }, { 10.0f, 20 }, { 10.25f, 21 }, { 30.0f, 60 }, { 249.5f, 499 },
            { 250.0f, 500 }, { 1.0e9f, 500 }, { -7.0f, 20 }, { inf, 20 }, { -inf, 20 }, { nan, 20 },
        };
        for (const auto& c : cases)
            EXPECT_EQ (sc::randomStepCount (c.speed), c.steps) << c.speed;
    }

    // Each time becomes its position in its range, raised to the power 0.4 so that short times
    // still take visible room. Attack runs from 0.05 to 10000, decay and release from 1 to 20000;
    // values outside are clamped. Sustain is only clamped to 0..1.
    TEST (ScopeMaths, EnvelopeValuesMapToDisplayUnits)
    {
        struct Case { float attack, decay, sustain, release; sc::EnvelopeDisplay expected; };
        // The expected result for a time in the middle of its range, about 0.758: attack 5000.025
        // gives (5000.025 - 0.05) / 9999.95 = 0.5 before the power.
        const float half = std::pow (0.5f, 0.4f);
        const Case cases[] {
            { 0.05f, 1.0f, 0.0f, 1.0f, { 0.0f, 0.0f, 0.0f, 0.0f } },
            { 10000.0f, 20000.0f, 1.0f, 20000.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
            { 0.0f, -5.0f, -0.5f, 0.0f, { 0.0f, 0.0f, 0.0f, 0.0f } },
            { 1.0e6f, 1.0e6f, 1.5f, 1.0e6f, { 1.0f, 1.0f, 1.0f, 1.0f } },
            { 5000.025f, 10000.5f, 0.3f, 10000.5f, { half, half, 0.3f, half } },
            { 0.11f, 20.0f, 0.7f, 300.0f, { std::pow (0.06f / 9999.95f, 0.4f), std::pow (19.0f / 19999.0f, 0.4f), 0.7f,
                                            std::pow (299.0f / 19999.0f, 0.4f) } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.attack << " " << c.decay << " " << c.sustain << " " << c.release);
            const auto e = sc::envelopeDisplay (c.attack, c.decay, c.sustain, c.release);
            EXPECT_NEAR (e.attack, c.expected.attack, 1.0e-4f);
            EXPECT_NEAR (e.decay, c.expected.decay, 1.0e-4f);
            EXPECT_NEAR (e.sustain, c.expected.sustain, 1.0e-6f);
            EXPECT_NEAR (e.release, c.expected.release, 1.0e-4f);
        }
    }

    TEST (ScopeMaths, EnvelopeSegmentsShareTheWidth)
    {
        // Shares of the width: attack, decay, sustain plateau, release.
        struct Case { sc::EnvelopeDisplay e; float a, d, s, r; };
        // Each time counts for at least 0.05 and the plateau for a fixed 0.25, then all four are
        // divided by their sum. With every time at its minimum the sum is 0.4, so a time gets 0.05
        // / 0.4 = 0.125 and the plateau 0.625.
        const Case cases[] {
            { { 0.0f, 0.0f, 0.5f, 0.0f }, 0.125f, 0.125f, 0.625f, 0.125f },   // every time at its minimum
            { { 0.05f, 0.01f, 0.5f, 0.03f }, 0.125f, 0.125f, 0.625f, 0.125f },
            { { 1.0f, 1.0f, 0.5f, 1.0f }, 1.0f / 3.25f, 1.0f / 3.25f, 0.25f / 3.25f, 1.0f / 3.25f },
            { { 0.5f, 0.0f, 0.5f, 0.2f }, 0.5f / 1.0f, 0.05f / 1.0f, 0.25f / 1.0f, 0.2f / 1.0f },
        };

        const float w = 187.0f, h = 49.0f;
        for (const auto& c : cases)
        {
            // The corners are running positions from the left edge, so the widths are differences
            // between them, and the release takes what remains up to w.
            const auto o = sc::envelopeOutline (c.e, w, h);
            EXPECT_NEAR (o.x1, c.a * w, 1.0e-3f);
            EXPECT_NEAR (o.x2 - o.x1, c.d * w, 1.0e-3f);
            EXPECT_NEAR (o.x3 - o.x2, c.s * w, 1.0e-3f);
            EXPECT_NEAR (w - o.x3, c.r * w, 1.0e-3f);
        }

        struct Level { float sustain, y; };
        // Sustain maps linearly between margins of 5 % of the height, with y growing downward: 1
        // lies on the top line, 0 on the bottom line and 0.5 at half the height, 24.5.
        for (const auto& l : { Level { 1.0f, 0.05f * h }, Level { 0.0f, 0.95f * h }, Level { 0.5f, 0.5f * h } })
        {
            const auto o = sc::envelopeOutline ({ 0.1f, 0.1f, l.sustain, 0.1f }, w, h);
            EXPECT_NEAR (o.sustainY, l.y, 1.0e-4f) << l.sustain;
            EXPECT_FLOAT_EQ (o.top, 0.05f * h);
            EXPECT_FLOAT_EQ (o.bottom, 0.95f * h);
        }
    }

    TEST (ScopeMaths, NoisePointsSpanTwentyHertzToTwentyKilohertz)
    {
        EXPECT_NEAR (sc::noisePointFrequency (0), 20.0f, 1.0e-3f);
        EXPECT_NEAR (sc::noisePointFrequency (sc::noisePoints - 1), 20000.0f, 0.5f);
        // The square root spreads out the low end: point 45 is a quarter of the way along but
        // already at about 639 Hz, where an even logarithmic axis would give about 114 Hz. The 179
        // is the last point's index written out, so it must change along with noisePoints.
        EXPECT_NEAR (sc::noisePointFrequency (45), 20.0f * std::pow (10.0f, 3.0f * std::sqrt (45.0f / 179.0f)), 0.01f);
        // Strictly rising, so no two neighbouring points share a frequency.
        for (int i = 1; i < sc::noisePoints; ++i)
            ASSERT_GT (sc::noisePointFrequency (i), sc::noisePointFrequency (i - 1)) << i;
    }

    TEST (ScopeMaths, NoiseLevelPerTypeFrequencyAndFilters)
    {
        struct Case { int type; float f, lowPass, highPass, lowQ, highQ, level, db; float tolerance; };
        // Tilts count from 20 Hz, so 2000 Hz is two decades: -20 dB for pink, -40 dB for ether.
        // Gains add in decibels, as with both corners at 500 Hz: twice -3.01. The result is not
        // limited to the display range, since 19.08 and -80 come back as they are; only past -100
        // dB, as with the -120 dB at 20 Hz, does -60 take its place. A tolerance of 0 asks for
        // exactly that value.
        const Case cases[] {
            // open filters: white is flat, pink falls 10 dB and ether 20 dB a decade
            { 0, 1000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, 0.0f, 0.05f },
            { 0, 1000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 0.5f, -6.02f, 0.05f },
            { 1, 2000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -20.0f, 0.05f },
            { 2, 2000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -40.0f, 0.05f },
            { 1, 200.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -10.0f, 0.05f },
            // fray: its bumps reach the top at 400 Hz, 0.65 far from them
            { 3, 400.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, 0.0f, 0.05f },
            { 3, 100.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -2.88f, 0.02f },
            // at a corner with Q 0.707 the level is 3 dB down; with Q 9 it rises 19 dB
            { 0, 20.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -3.01f, 0.02f },
            { 0, 20000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 1.0f, -3.01f, 0.02f },
            { 0, 1000.0f, 1000.0f, 20.0f, 9.0f, 0.707f, 1.0f, 19.08f, 0.02f },
            { 0, 500.0f, 500.0f, 500.0f, 0.707f, 0.707f, 1.0f, -6.02f, 0.05f },
            // a high-pass at 20 kHz: 40 dB a decade below it, the floor below -100 dB
            { 0, 200.0f, 20000.0f, 20000.0f, 0.707f, 0.707f, 1.0f, -80.0f, 0.05f },
            { 0, 20.0f, 20000.0f, 20000.0f, 0.707f, 0.707f, 1.0f, -60.0f, 0.0f },
            // silence, and a resonance so sharp the formula would divide by nothing
            { 0, 1000.0f, 20000.0f, 20.0f, 0.707f, 0.707f, 0.0f, -60.0f, 0.0f },
            { 0, 1000.0f, 1000.0f, 20.0f, 1.0e9f, 0.707f, 1.0f, -60.0f, 0.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "type " << c.type << " at " << c.f << " Hz, lp " << c.lowPass << " hp "
                                             << c.highPass << " level " << c.level);
            // Filled by position, and the frequency is left out because it is a separate argument.
            // Five of the members are floats, so a changed order would still compile and only show
            // up as wrong levels.
            const sc::NoiseSettings s { c.type, c.lowPass, c.highPass, c.lowQ, c.highQ, c.level };
            EXPECT_NEAR (sc::noiseLevelDb (s, c.f), c.db, c.tolerance);
        }
    }

    TEST (ScopeMaths, NoiseCurveMapsDecibelsIntoTheLowerSeventyPercent)
    {
        const float h = 49.0f, bottom = 0.95f * h;
        struct Case { float db, y; };
        // Here the range is clamped, to -60..12 dB. With h 49 the lines are at 2.45 and 46.55, so
        // 12 dB lies at 46.55 - 0.7 * 44.1 = 15.68, and -24 dB, the middle of the range, at
        // 31.115.
        const Case cases[] {
            { -60.0f, bottom }, { -100.0f, bottom }, { 12.0f, bottom - 0.7f * (bottom - 0.05f * h) },
            { 40.0f, bottom - 0.7f * (bottom - 0.05f * h) }, { -24.0f, bottom - 0.35f * (bottom - 0.05f * h) },
        };
        for (const auto& c : cases)
            EXPECT_NEAR (sc::noiseCurveY (c.db, h), c.y, 1.0e-4f) << c.db;

        // The type indexes the table of noise types, so a number outside 0..3 has to become the
        // nearest valid one first.
        EXPECT_EQ (sc::clampNoiseType (7), 3);
        EXPECT_EQ (sc::clampNoiseType (-1), 0);
        EXPECT_EQ (sc::clampNoiseType (2), 2);
    }

    TEST (ScopeMaths, ResponseQPerTypeAndResonance)
    {
        struct Case { int type; float resonance, q; };
        // Q runs linearly from 0.1 to 6: resonance 0.25 gives 0.1 + 0.25 * 5.9 = 1.575. Type 3
        // uses 1 - resonance instead, so the same 0.25 gives 0.1 + 0.75 * 5.9 = 4.525.
        const Case cases[] {
            { 0, 0.0f, 0.1f }, { 0, 1.0f, 6.0f }, { 0, 0.5f, 3.05f }, { 1, 0.0f, 0.1f }, { 1, 1.0f, 6.0f },
            { 2, 0.25f, 1.575f }, { 2, 1.0f, 6.0f },
            // the notch narrows as the resonance falls
            { 3, 1.0f, 0.1f }, { 3, 0.0f, 6.0f }, { 3, 0.25f, 4.525f },
        };
        for (const auto& c : cases)
            EXPECT_NEAR (sc::responseQ (c.type, c.resonance), c.q, 1.0e-5f) << c.type << " " << c.resonance;
    }

    TEST (ScopeMaths, ResponseAxesAndTheDecibelFloor)
    {
        EXPECT_NEAR (sc::responseFrequency (0, 187), 5.0, 1.0e-9);
        EXPECT_NEAR (sc::responseFrequency (187, 187), 48000.0, 1.0e-6);
        // The axis is logarithmic, so half the width is the geometric mean of the two ends, about
        // 490 Hz, and not their average.
        EXPECT_NEAR (sc::responseFrequency (100, 200), std::sqrt (5.0 * 48000.0), 1.0e-6);

        struct Db { double magnitude, db; };
        // 20 * log10 of the magnitude, never below -100: 1e-9 would be -180. Zero, negative and
        // NaN magnitudes have no usable logarithm and give the floor too.
        const Db dbs[] {
            { 1.0, 0.0 }, { 0.1, -20.0 }, { 10.0, 20.0 }, { 1.0e-5, -100.0 }, { 1.0e-9, -100.0 }, { 0.0, -100.0 },
            { -1.0, -100.0 }, { (double) nan, -100.0 },
        };
        for (const auto& d : dbs)
            EXPECT_NEAR (sc::magnitudeToDb (d.magnitude), d.db, 1.0e-9) << d.magnitude;

        // The margin is a twentieth of the width, taken off the top and the bottom.
        struct Band { int w, h, margin; float top, bottom; };
        // The margin is cut to a whole number: 187 / 20 gives 9 and 19 / 20 gives 0. In the 187 x
        // 10 case the bottom would be 10 - 9 = 1, above the top, so it is held at the top and the
        // band has no height.
        const Band bands[] {
            { 187, 49, 9, 9.0f, 40.0f }, { 93, 24, 4, 4.0f, 20.0f }, { 187, 10, 9, 9.0f, 9.0f }, { 19, 49, 0, 0.0f, 49.0f },
        };
        for (const auto& b : bands)
        {
            SCOPED_TRACE (testing::Message() << b.w << " x " << b.h);
            const auto band = sc::responseBand (b.w, b.h);
            EXPECT_EQ (band.margin, b.margin);
            EXPECT_FLOAT_EQ (band.top, b.top);
            EXPECT_FLOAT_EQ (band.bottom, b.bottom);
        }

        const auto band = sc::responseBand (187, 49);
        struct Y { double db; float y; };
        // The band's 31 pixels cover -24..24 dB. Unlike the noise curve, values beyond it are not
        // clamped: -100 dB lies 76 dB under the band's lower end, at about 89, well below the
        // picture's height of 49.
        const Y ys[] { { -24.0, 40.0f }, { 24.0, 9.0f }, { 0.0, 24.5f }, { -100.0, 40.0f + 76.0f / 48.0f * 31.0f } };
        for (const auto& y : ys)
            EXPECT_NEAR (sc::responseY (y.db, band), y.y, 1.0e-4f) << y.db;
    }
}
