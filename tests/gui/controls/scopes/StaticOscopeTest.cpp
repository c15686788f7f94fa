// The oscillator and LFO scope: the periodic shape as drawn, the random
// steps and their scrolling, the mode switches, the flat areas, the minimum
// size and the reference pictures.

#include "ScopeTestSupport.h"

#include "controls/scopes/StaticOscope.h"

#include <cmath>
#include <limits>

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::scopes;
    namespace sc = vimbo::scopes;

    // Drives the scope by two routes: some tests render it and measure the curve's height in
    // single columns, others advance it by ticks and compare the history before and after. A mode
    // of 0 to 2 replaces the morph given to setShape, so the shape is set first and the mode
    // second. Random mode stays on through a later setShape, which lets a test change the speed
    // alone while the history is scrolling. The scopes are local to a test or a table row, so no
    // history or phase leaks from one case to the next.
    class StaticOscopeTest : public GuiTest {};

    // One seed for the repeatable cases: two scopes built with it fill their histories alike,
    // which the reference picture of the random steps depends on.
    constexpr juce::int64 seed = 1234;

    // Returns the history by value, so the result stays as it was when the scope is advanced
    // again.
    std::array<float, sc::historySize> historyAfter (StaticOscope& scope, int ticks)
    {
        advance (scope, ticks);
        return scope.getHistory();
    }

    // True when the history moved `shift` places toward the start.
    bool shiftedBy (const std::array<float, sc::historySize>& before, const std::array<float, sc::historySize>& after,
                    int shift)
    {
        // Compares the part both histories share: with shift 3, after[0] must equal before[3], and
        // the last three places are left out because their values are new. With shift 0 this
        // covers the whole array.
        for (int i = 0; i + shift < sc::historySize; ++i)
            if (after[(size_t) i] != before[(size_t) (i + shift)])
                return false;
        // A real shift must also bring a new value into the last place. Without this, a history of
        // equal values would pass for any shift.
        return shift == 0 || after[(size_t) (sc::historySize - 1)] != before[(size_t) (sc::historySize - 1)];
    }

    TEST_F (StaticOscopeTest, PeriodicShapeIsDrawnAcrossTheWidth)
    {
        // mode -1: setShape only; otherwise setNoiseMode(mode) follows it, as the
        // LFO scope's feed does, and overrides the morph (7 is no mode at all).
        struct Case { const char* name; float speed, level, morph, width; int mode; float shownMorph; };
        // The last column is the morph the picture must show, not the one passed in: a morph of -2
        // is drawn as 0, and mode 0 draws 0.66 although setShape was given 0.
        const Case cases[] {
            { "saw, two cycles", 1.0f, 1.0f, 0.0f, 0.5f, -1, 0.0f },
            { "square", 1.0f, 0.8f, 0.33f, 0.5f, -1, 0.33f },
            { "narrow square", 1.5f, 0.5f, 0.33f, 0.25f, -1, 0.33f },
            { "triangle", 0.5f, 1.0f, 0.66f, 0.5f, -1, 0.66f },
            { "standing sine: a quarter cycle", 0.0f, 1.0f, 1.0f, 0.5f, -1, 1.0f },
            { "between square and triangle", 2.0f, 0.9f, 0.5f, 0.3f, -1, 0.5f },
            { "level and morph clamped", 1.0f, 3.0f, -2.0f, 0.5f, -1, 0.0f },
            { "mode 0 is the triangle", 1.0f, 1.0f, 0.0f, 0.5f, 0, 0.66f },
            { "mode 1 is the sine", 1.0f, 1.0f, 0.0f, 0.5f, 1, 1.0f },
            { "mode 2 is the square", 1.0f, 1.0f, 0.0f, 0.5f, 2, 0.33f },
            { "mode 7 changes nothing", 1.0f, 1.0f, 0.0f, 0.5f, 7, 0.0f },
        };

        constexpr int w = 400, h = 100;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            StaticOscope scope (seed);
            scope.setSize (w, h);
            scope.setShape (c.speed, c.level, c.morph, c.width);
            if (c.mode >= 0)
                scope.setNoiseMode (c.mode);
            const auto image = render (scope);

            // Cycles and curve come from the scope's own helper functions, so this test checks
            // that the drawing follows them, not that their formulas are right.
            const float cycles = sc::oscopeCycles (c.speed);
            const float level = juce::jlimit (0.0f, 1.0f, c.level);
            // Maps a column to a row. The centre is row 50 and up is smaller, so a shape value of
            // 1 at level 0.8 gives 50 - 0.8 * 50 = 10. The fmod keeps the position within one
            // cycle, from 0 up to but not including 1.
            const auto expectedY = [&] (int i)
            {
                const float p = std::fmod ((float) i / (float) w * cycles, 1.0f);
                return (float) h / 2.0f - sc::oscopeShape (p, c.shownMorph, c.width) * level * (float) h / 2.0f;
            };

            int checked = 0;
            for (int i = 2; i < w - 2; i += 3)
            {
                // Steep edges have no single row to check.
                const float y = expectedY (i);
                // Both neighbours are compared, so the columns on either side of a jump are
                // skipped as well as those on a slope.
                if (std::abs (expectedY (i - 1) - y) > 1.5f || std::abs (expectedY (i + 1) - y) > 1.5f)
                    continue;
                EXPECT_NEAR (strokeY (image, i), y, 1.5f) << "column " << i;
                ++checked;
            }
            // The loop visits 132 columns, from 2 to 395. Requiring more than 60 measured ones
            // keeps a case from passing because nearly all its columns were skipped as steep.
            EXPECT_GT (checked, 60);
        }
    }

    TEST_F (StaticOscopeTest, RandomModeShowsOneFlatStepPerCycleWithinTheLimits)
    {
        struct Case { float speed; int steps; };
        // The expected step counts show the limits: speeds 0 and 4 both give 20, speed 30 gives
        // 60, and speed 1000 stops at 500.
        for (const auto& c : { Case { 0.0f, 20 }, Case { 4.0f, 20 }, Case { 30.0f, 60 }, Case { 1000.0f, 500 } })
        {
            SCOPED_TRACE (c.speed);
            StaticOscope scope (seed);
            // Wide enough for the highest count: 500 steps over 3000 pixels are 6 pixels each, so
            // every step has a middle clear of its edges.
            constexpr int w = 3000, h = 100;
            scope.setSize (w, h);
            scope.setShape (c.speed, 0.9f, 0.5f, 0.5f);
            scope.setNoiseMode (3);
            ASSERT_TRUE (scope.isRandomMode());
            const auto image = render (scope);
            const auto& history = scope.getHistory();

            const float step = (float) w / (float) c.steps;
            for (int i = 0; i < c.steps; ++i)
            {
                // The picture shows the newest values, with the latest at the right: the last step
                // reads place historySize - 1, and the first reads c.steps places before the end.
                const float expected = (float) h / 2.0f - 0.9f * history[(size_t) (sc::historySize - c.steps + i)] * (float) h / 2.0f;
                // Samples the middle of a step, away from the vertical edges. With 60 steps of 50
                // pixels, step 0 is read at column 25 and step 1 at column 75.
                const int x = (int) (((float) i + 0.5f) * step);
                ASSERT_NEAR (strokeY (image, x), expected, 1.5f) << "step " << i;
            }
        }
    }

    TEST_F (StaticOscopeTest, HistoryRefillsOnlyOnEnteringRandomMode)
    {
        StaticOscope scope (seed);
        scope.setShape (0.0f, 1.0f, 0.5f, 0.5f);

        // These are copies, not references, so the refills below can't change the values they are
        // compared with.
        const auto initial = scope.getHistory();
        scope.setNoiseMode (3);
        const auto first = scope.getHistory();
        EXPECT_NE (first, initial);
        for (float v : first)
        {
            ASSERT_GE (v, -1.0f);
            ASSERT_LE (v, 1.0f);
        }

        scope.setNoiseMode (3);
        EXPECT_EQ (scope.getHistory(), first) << "already random: no refill";

        // Leaving random mode must keep the values. The refill belongs to the change into mode 3,
        // which is why the same call that did nothing above has an effect after this one.
        scope.setNoiseMode (1);
        EXPECT_FALSE (scope.isRandomMode());
        EXPECT_EQ (scope.getHistory(), first);
        scope.setNoiseMode (3);
        EXPECT_NE (scope.getHistory(), first) << "entering again refills";

        const auto second = scope.getHistory();
        scope.setNoiseMode (9);
        EXPECT_TRUE (scope.isRandomMode()) << "an unknown mode changes nothing";
        EXPECT_EQ (scope.getHistory(), second);
    }

    TEST_F (StaticOscopeTest, SeededHistoriesRepeatAndDefaultOnesDiffer)
    {
        const auto historyOf = [] (StaticOscope& scope)
        {
            scope.setNoiseMode (3);
            return scope.getHistory();
        };
        // Each scope enters random mode just once, so first fills are compared with first fills.
        // The two built without a seed must not share a sequence.
        StaticOscope a (seed), b (seed), c, d;
        EXPECT_EQ (historyOf (a), historyOf (b));
        EXPECT_NE (historyOf (c), historyOf (d));
    }

    TEST_F (StaticOscopeTest, RandomStepsScrollWithTheSpeed)
    {
        // The phase gains speed / 30 a tick; each whole step shifts one place.
        struct Case { float speed; int ticks, shift; };
        // At speed 15 the phase gains 0.5 a tick, so one tick moves nothing and the second moves
        // one place. At speed 45 it gains 1.5: the first tick moves one place and keeps 0.5, the
        // second reaches 2.0 and moves two more, 3 in all.
        const Case cases[] {
            { 0.0f, 60, 0 }, { 15.0f, 1, 0 }, { 15.0f, 2, 1 }, { 30.0f, 1, 1 }, { 30.0f, 3, 3 }, { 45.0f, 2, 3 },
            { 90.0f, 1, 3 }, { 600.0f, 1, 20 }, { -30.0f, 10, 0 },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "speed " << c.speed << ", " << c.ticks << " ticks");
            StaticOscope scope (seed);
            scope.setShape (c.speed, 1.0f, 0.5f, 0.5f);
            scope.setNoiseMode (3);
            const auto before = scope.getHistory();
            EXPECT_TRUE (shiftedBy (before, historyAfter (scope, c.ticks), c.shift));
        }

        // A negative speed stands still and leaves no debt for a later one.
        StaticOscope scope (seed);
        // If negative speeds were added up, 50 ticks would leave the phase near -1.67 million, and
        // the single tick at speed 30, which adds 1, would not move the history.
        scope.setShape (-1.0e6f, 1.0f, 0.5f, 0.5f);
        scope.setNoiseMode (3);
        advance (scope, 50);
        scope.setShape (30.0f, 1.0f, 0.5f, 0.5f);
        const auto before = scope.getHistory();
        EXPECT_TRUE (shiftedBy (before, historyAfter (scope, 1), 1));
    }

    TEST_F (StaticOscopeTest, HugeAndNonFiniteSpeedsReturnAtOnce)
    {
        constexpr float inf = std::numeric_limits<float>::infinity();

        // Not a number: stands still, like speed 0.
        for (const float speed : { inf, -inf, std::numeric_limits<float>::quiet_NaN() })
        {
            SCOPED_TRACE (speed);
            StaticOscope scope (seed);
            scope.setSize (187, 49);
            scope.setShape (speed, 1.0f, 0.5f, 0.5f);
            scope.setNoiseMode (3);
            const auto before = scope.getHistory();
            // Shift 0 requires every place to be unchanged after the three ticks. The render that
            // follows checks that such a speed still yields a picture.
            EXPECT_TRUE (shiftedBy (before, historyAfter (scope, 3), 0));
            EXPECT_FALSE (isBlank (render (scope)));
        }

        // Larger than the history: one full refill, and only the fraction of
        // the phase is kept, so a speed of 0 then stands still.
        for (const float speed : { 1.0e9f, 3.0e38f, 15000.0f })
        {
            SCOPED_TRACE (speed);
            StaticOscope scope (seed);
            scope.setShape (speed, 1.0f, 0.5f, 0.5f);
            scope.setNoiseMode (3);
            const auto before = scope.getHistory();
            const auto after = historyAfter (scope, 1);
            int same = 0;
            for (size_t i = 0; i < after.size(); ++i)
                same += after[i] == before[i] ? 1 : 0;
            // A few equal places are allowed, since a new random value may happen to match the old
            // one.
            EXPECT_LT (same, 5) << "every value is new";

            // Whole steps left in the phase would go on scrolling the history during these five
            // ticks, even at speed 0.
            scope.setShape (0.0f, 1.0f, 0.5f, 0.5f);
            EXPECT_TRUE (shiftedBy (after, historyAfter (scope, 5), 0));
        }
    }

    TEST_F (StaticOscopeTest, CentreLineIsDimmedUnderTheFill)
    {
        // A quarter of a saw cycle stays in the lower half, clear of the centre line.
        StaticOscope scope (seed);
        scope.setSize (187, 49);
        scope.setShape (0.0f, 1.0f, 0.0f, 0.5f);
        const auto image = render (scope);

        const auto fill = black (0x4C);
        // The centre line's colour is mixed from both layers, and their order matters: the dark
        // fill lies over the light line and dims it.
        const auto centre = stacked ({ white (0xB2), fill });
        // Of 49 rows, 24 is the middle one. Rows 23 and 25 must show the bare fill, which proves
        // the line is exactly one pixel thick, and the columns run from the first to the last.
        for (const int x : { 0, 60, 120, 186 })
        {
            EXPECT_TRUE (pixelIs (image, x, 24, centre));
            EXPECT_TRUE (pixelIs (image, x, 5, fill));
            EXPECT_TRUE (pixelIs (image, x, 23, fill));
            EXPECT_TRUE (pixelIs (image, x, 25, fill));
        }
        // The curve itself, 1.5 pixels wide over the fill.
        const float y = strokeY (image, 93);
        ASSERT_GE (y, 30.0f);
        // The fill alone has an alpha of 0x4C, so a value of at least 0xD0 can only come from the
        // stroke lying over it.
        EXPECT_GE (image.getPixelAt (93, (int) y).getAlpha(), 0xD0);
    }

    TEST_F (StaticOscopeTest, NothingAtAllIsDrawnBelowTwoPixels)
    {
        struct Size { int w, h; bool blank; };
        // One pixel in either direction is enough to leave the image empty, while 2 x 2 already
        // draws. Both modes must agree on this.
        for (const auto& s : { Size { 1, 49, true }, Size { 187, 1, true }, Size { 1, 1, true }, Size { 2, 2, false },
                               Size { 2, 49, false } })
        {
            for (const bool random : { false, true })
            {
                SCOPED_TRACE (testing::Message() << s.w << " x " << s.h << (random ? " random" : " periodic"));
                StaticOscope scope (seed);
                scope.setSize (s.w, s.h);
                scope.setShape (1.0f, 1.0f, 0.5f, 0.5f);
                if (random)
                    scope.setNoiseMode (3);
                EXPECT_EQ (isBlank (render (scope)), s.blank);
            }
        }
    }

    TEST_F (StaticOscopeTest, PicturesMatchTheReferencesAtFullAndHalfSize)
    {
        struct Setup { float speed, level, morph, width; int mode; int ticks; };
        // The last row scrolls by 7 * 5 / 30, about 1.17 places, so its picture shows one whole
        // shift. The other rows run no ticks.
        const Setup setups[] {
            { 1.0f, 1.0f, 0.0f, 0.5f, -1, 0 },     // saw
            { 1.0f, 0.9f, 0.33f, 0.5f, -1, 0 },    // square
            { 1.0f, 0.9f, 0.33f, 0.01f, -1, 0 },   // the narrowest pulse
            { 1.5f, 1.0f, 0.66f, 0.5f, -1, 0 },    // triangle
            { 0.0f, 1.0f, 1.0f, 0.5f, -1, 0 },     // a standing sine's quarter
            { 2.0f, 0.6f, 0.83f, 0.5f, -1, 0 },    // between triangle and sine
            { 5.0f, 0.8f, 0.0f, 0.5f, 3, 7 },      // random steps, scrolled
        };

        // The second size is half of the first with the fractions dropped: 93.5 becomes 93 and
        // 24.5 becomes 24.
        for (const auto size : { juce::Point<int> (187, 49), juce::Point<int> (93, 24) })
        {
            std::vector<juce::Image> pictures;
            for (const auto& s : setups)
            {
                StaticOscope scope (seed);
                scope.setSize (size.x, size.y);
                scope.setShape (s.speed, s.level, s.morph, s.width);
                if (s.mode >= 0)
                    scope.setNoiseMode (s.mode);
                advance (scope, s.ticks);
                pictures.push_back (render (scope));
            }
            const auto name = "static-oscope-" + juce::String (size.x) + "x" + juce::String (size.y);
            const auto picture = sheet (pictures);
            savePng (picture, name);
            EXPECT_TRUE (matchesReference (picture, name));
        }
    }
}
