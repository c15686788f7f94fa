// The noise scope with a seeded generator: the curve's rise and glide by
// each type's smoothing, the jitter and fray's spikes, the name and colour
// switch, the silent picture, the clamped type, the minimum size and the
// reference pictures.

#include "ScopeTestSupport.h"

#include "controls/scopes/StaticNoiseScope.h"

#include <vector>

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::scopes;
    namespace sc = vimbo::scopes;

    class StaticNoiseScopeTest : public GuiTest {};

    constexpr juce::int64 seed = 4321;
    using History = std::array<float, sc::noisePoints>;

    void set (StaticNoiseScope& scope, const sc::NoiseSettings& s)
    {
        scope.setNoiseSettings (s.type, s.lowPassHz, s.highPassHz, s.lowPassQ, s.highPassQ, s.level);
    }

    sc::NoiseSettings openFilters (int type, float level) { return { type, 20000.0f, 20.0f, 0.707f, 0.707f, level }; }

    // A seeded scope with the settings, animated for a number of ticks.
    std::unique_ptr<StaticNoiseScope> makeScope (const sc::NoiseSettings& s, int ticks, int w = 187, int h = 49)
    {
        auto scope = std::make_unique<StaticNoiseScope> (seed);
        scope->setSize (w, h);
        set (*scope, s);
        advance (*scope, ticks);
        return scope;
    }

    // Every point moved the type's share of the way from where it was toward
    // its level plus some jitter (within the type's range; fray may add a spike).
    testing::AssertionResult movedBySmoothing (const History& before, const History& after, const sc::NoiseSettings& s)
    {
        const auto& type = sc::noiseTypes[s.type];
        const float a = type.smoothing;
        const float below = type.jitterDb / 2.0f;
        const float above = type.jitterDb / 2.0f + (s.type == 3 ? type.jitterDb * sc::spikeShare : 0.0f);
        const auto clampDb = [] (float v) { return juce::jlimit (sc::noiseFloorDb, sc::noiseCeilingDb, v); };

        for (int i = 0; i < sc::noisePoints; ++i)
        {
            const float db = sc::noisePointDb (s, i);
            const float prev = before[(size_t) i];
            const float lo = clampDb (a * clampDb (db - below) + (1.0f - a) * prev);
            const float hi = clampDb (a * clampDb (db + above) + (1.0f - a) * prev);
            const float v = after[(size_t) i];
            if (v < lo - 1.0e-3f || v > hi + 1.0e-3f)
                return testing::AssertionFailure() << "point " << i << " went from " << prev << " to " << v
                                                   << ", expected " << lo << " .. " << hi;
        }
        return testing::AssertionSuccess();
    }

    TEST_F (StaticNoiseScopeTest, FromAFreshStartTheCurveRisesByTheTypesSmoothing)
    {
        for (int type = 0; type < sc::numNoiseTypes; ++type)
        {
            SCOPED_TRACE (sc::noiseTypes[type].name);
            StaticNoiseScope scope (seed);
            const auto s = openFilters (type, 1.0f);
            set (scope, s);

            auto before = scope.getHistory();
            for (float v : before)
                ASSERT_EQ (v, -60.0f) << "starts flat on the floor";

            for (int tick = 0; tick < 4; ++tick)
            {
                advance (scope, 1);
                const auto after = scope.getHistory();
                EXPECT_TRUE (movedBySmoothing (before, after, s)) << "tick " << tick + 1;
                before = after;
            }
        }

        // White noise gets 45 % of the way in the first tick, on average over the points.
        StaticNoiseScope scope (seed);
        const auto s = openFilters (0, 1.0f);
        set (scope, s);
        advance (scope, 1);
        double share = 0.0;
        for (int i = 0; i < sc::noisePoints; ++i)
            share += (scope.getHistory()[(size_t) i] + 60.0) / (sc::noisePointDb (s, i) + 60.0);
        EXPECT_NEAR (share / sc::noisePoints, 0.45, 0.005);
    }

    // The top rows of the picture, which the curve (at most +12 dB, 70 % of
    // the way up) never reaches: the name and the dimming fill only.
    juce::Image nameRows (const juce::Image& image)
    {
        return image.getClippedImage ({ 0, 0, image.getWidth(), 14 }).createCopy();
    }

    int countPixels (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += near (image.getPixelAt (x, y), colour) ? 1 : 0;
        return n;
    }

    TEST_F (StaticNoiseScopeTest, TypeSwitchChangesNameAndColourAtOnceWhileTheCurveGlides)
    {
        const auto nameColour = [] (int type)
        {
            return stacked ({ white (0x1A), juce::Colour (sc::noiseTypes[type].argb).withAlpha ((juce::uint8) 0x99),
                              black (0x4C) });
        };
        auto ether = makeScope (openFilters (2, 0.8f), 5);
        auto scope = makeScope (openFilters (0, 0.8f), 30);
        const auto whiteName = nameRows (render (*scope));
        ASSERT_GT (countPixels (whiteName, nameColour (0)), 40) << "the name reaches into the top rows";

        const auto before = scope->getHistory();
        set (*scope, openFilters (2, 0.8f));
        const auto switched = nameRows (render (*scope));

        // No tick yet: the name and its colour are already those of "ETHER".
        EXPECT_EQ (countPixels (switched, nameColour (0)), 0);
        EXPECT_GT (countPixels (switched, nameColour (2)), 40);
        const auto d = compareImages (switched, nameRows (render (*ether)), 3);
        EXPECT_EQ (d.mismatched, 0) << "same name as a scope that always showed ether noise";
        EXPECT_GT (compareImages (switched, whiteName, 3).mismatched, 40);

        // ...while the curve glides toward ether's tilt at 15 % a tick.
        advance (*scope, 1);
        EXPECT_TRUE (movedBySmoothing (before, scope->getHistory(), openFilters (2, 0.8f)));
    }

    TEST_F (StaticNoiseScopeTest, JitterAndFraySpikesHaveTheirSizeAndRate)
    {
        // From two histories the jitter of a tick follows exactly, wherever
        // the target cannot have been clamped.
        struct Case { int type; float minimum, maximum, mean, spikeShare; };
        const Case cases[] {
            { 0, -4.0f, 4.0f, 0.0f, 0.0f },
            { 2, -1.25f, 1.25f, 0.0f, 0.0f },
            // 6 % of fray's points get 7.2 dB more: the mean rises by 0.43 dB,
            // and the 60 % of spikes that land above 6 dB show it plainly.
            { 3, -6.0f, 13.2f, 0.06f * 7.2f, 0.06f * 0.6f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (sc::noiseTypes[c.type].name);
            StaticNoiseScope scope (seed);
            const auto s = openFilters (c.type, c.type == 2 ? 1.0f : 0.1f);
            set (scope, s);
            advance (scope, 40);

            const float a = sc::noiseTypes[c.type].smoothing;
            std::vector<float> jitter;
            for (int tick = 0; tick < 300; ++tick)
            {
                const auto before = scope.getHistory();
                advance (scope, 1);
                for (int i = 0; i < sc::noisePoints; ++i)
                {
                    const float db = sc::noisePointDb (s, i);
                    if (db + c.minimum < -59.9f || db + c.maximum > 11.9f)
                        continue;   // the target may be clamped here
                    jitter.push_back ((scope.getHistory()[(size_t) i] - (1.0f - a) * before[(size_t) i]) / a - db);
                }
            }

            double sum = 0.0;
            int aboveRange = 0;
            float lo = 100.0f, hi = -100.0f;
            for (float j : jitter)
            {
                sum += j;
                lo = std::min (lo, j);
                hi = std::max (hi, j);
                aboveRange += j > 6.05f ? 1 : 0;
            }
            const auto n = (double) jitter.size();
            EXPECT_GE (lo, c.minimum - 0.01f);
            EXPECT_LE (hi, c.maximum + 0.01f);
            EXPECT_GT (hi, c.maximum - 0.5f) << "the range is used up to its top";
            EXPECT_NEAR (sum / n, c.mean, 0.07);
            EXPECT_NEAR (aboveRange / n, c.spikeShare, 0.006);
        }
    }

    TEST_F (StaticNoiseScopeTest, LevelZeroDrawsOnlyTheBaselineAndTheName)
    {
        auto scope = makeScope (openFilters (1, 0.0f), 60);
        const auto image = render (*scope);

        // The name sits in columns 65 to 138; the baseline is row 46.
        for (int y = 0; y < 49; ++y)
        {
            for (int x = 0; x < 187; ++x)
            {
                if (x >= 65 && x < 139)
                    continue;
                if (y == 46)
                    ASSERT_TRUE (pixelIs (image, x, y, white (0x4C)));
                else
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
        EXPECT_GT (countPixels (image, stacked ({ white (0x1A), juce::Colour (0xffffc0cb).withAlpha ((juce::uint8) 0x99) })),
                   100) << "the name, undimmed";

        // The curve's history keeps settling on the floor, jittering only upward.
        for (float v : scope->getHistory())
        {
            EXPECT_GE (v, -60.0f);
            EXPECT_LE (v, -60.0f + sc::noiseTypes[1].jitterDb / 2.0f);
        }
    }

    TEST_F (StaticNoiseScopeTest, FlatAreasAndTheCurveStackInOrder)
    {
        const auto image = render (*makeScope (openFilters (0, 0.8f), 30));

        const auto fill = black (0x4C);
        const auto area = stacked ({ fill, white (0x66) });
        for (const int x : { 10, 40, 160, 180 })
        {
            EXPECT_TRUE (pixelIs (image, x, 5, fill)) << "above the curve";
            EXPECT_TRUE (pixelIs (image, x, 40, area)) << "under the curve";
            const float y = strokeY (image, x);
            EXPECT_GE (y, 15.0f);
            EXPECT_LE (y, 30.0f);
        }
    }

    TEST_F (StaticNoiseScopeTest, TypesOutsideTheTablesDrawAsTheNearest)
    {
        struct Case { int type, shownAs; };
        for (const auto& c : { Case { 7, 3 }, Case { -1, 0 }, Case { 1000000, 3 }, Case { -50, 0 } })
        {
            SCOPED_TRACE (c.type);
            const auto picture = [] (int type)
            {
                auto scope = makeScope (openFilters (type, 0.7f), 12);
                EXPECT_GE (scope->getSettings().type, 0);
                EXPECT_LE (scope->getSettings().type, 3);
                return render (*scope);
            };
            EXPECT_EQ (compareImages (picture (c.type), picture (c.shownAs), 0).largest, 0);
        }
    }

    TEST_F (StaticNoiseScopeTest, SeededJitterRepeatsAndDefaultJitterDiffers)
    {
        const auto historyOf = [] (StaticNoiseScope& scope)
        {
            advance (scope, 3);
            return scope.getHistory();
        };
        StaticNoiseScope a (seed), b (seed), c, d;
        EXPECT_EQ (historyOf (a), historyOf (b));
        EXPECT_NE (historyOf (c), historyOf (d));
    }

    TEST_F (StaticNoiseScopeTest, NothingAtAllIsDrawnBelowFourPixels)
    {
        struct Size { int w, h; bool blank; };
        for (const auto& s : { Size { 3, 49, true }, Size { 187, 3, true }, Size { 4, 4, false } })
        {
            SCOPED_TRACE (testing::Message() << s.w << " x " << s.h);
            StaticNoiseScope scope (seed);
            scope.setSize (s.w, s.h);
            advance (scope, 3);
            EXPECT_EQ (isBlank (render (scope)), s.blank);
        }
    }

    TEST_F (StaticNoiseScopeTest, PicturesMatchTheReferencesAtFullAndHalfSize)
    {
        const sc::NoiseSettings setups[] {
            openFilters (0, 0.8f), openFilters (1, 0.8f), openFilters (2, 0.8f), openFilters (3, 0.8f),
            { 0, 2000.0f, 20.0f, 6.0f, 0.707f, 0.6f },      // a resonant low-pass
            { 1, 5000.0f, 500.0f, 0.707f, 2.0f, 1.0f },     // a band between the filters
            { 2, 20000.0f, 20.0f, 0.707f, 0.707f, 0.0f },   // silent: name and baseline only
        };

        for (const auto size : { juce::Point<int> (187, 49), juce::Point<int> (93, 24) })
        {
            std::vector<juce::Image> pictures;
            for (const auto& s : setups)
            {
                pictures.push_back (render (*makeScope (s, 25, size.x, size.y)));
            }
            const auto name = "static-noise-scope-" + juce::String (size.x) + "x" + juce::String (size.y);
            const auto picture = sheet (pictures);
            savePng (picture, name);
            EXPECT_TRUE (matchesReference (picture, name));
        }
    }
}
