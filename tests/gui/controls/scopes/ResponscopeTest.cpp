// The filter response scope on a real processor's parameters: redrawing on
// any change and never when idle, the damped low-pass, the notch's Q, the
// dB floor, the margin, a missing parameter and the reference pictures.

#include "ScopeTestSupport.h"

#include "controls/scopes/Responscope.h"
#include "controls/scopes/ScopeMaths.h"

#include <cmath>
#include <vector>

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::scopes;
    namespace sc = vimbo::scopes;

    class ResponscopeTest : public ProcessorScopeTest
    {
    protected:
        // Writes the raw parameter values of filter 1 only. In these tests type 0 is the low-pass
        // and type 3 the notch. A scope's curve follows at its next tick, not at once.
        void setFilter1 (int type, float cutoff, float resonance)
        {
            setRaw (tk_vmb_vcf1type_s, (float) type);
            setRaw (tk_vmb_vcf1freq_s, cutoff);
            setRaw (tk_vmb_vcf1res_s, resonance);
        }

        // Setting the size already builds the curve from the current parameters. Tests that set
        // the filter before calling this start from the right curve, and later changes need a
        // tick.
        std::unique_ptr<Responscope> makeScope (int w = 187, int h = 49)
        {
            auto scope = std::make_unique<Responscope> (processor, tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s);
            scope->setSize (w, h);
            return scope;
        }
    };

    // Takes one point per path element. For a path of a start and straight lines, x1 and y1 are
    // the end of each piece, so the index in the result is the column.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.push_back ({ it.x1, it.y1 });
        return points;
    }

    // The curve's level in dB at a column, read back through the band.
    double dbAt (const Responscope& scope, int column)
    {
        const auto band = sc::responseBand (scope.getWidth(), scope.getHeight());
        const auto y = (double) pointsOf (scope.getCurve())[(size_t) column].y;
        // Undoes the linear dB scale: the band's bottom is -24 dB, its top +24 dB and the middle
        // 0.5 * 48 - 24 = 0 dB. Points outside the band are extrapolated, which is how levels down
        // to -100 dB can be read.
        return (y - band.bottom) / (band.top - band.bottom) * 48.0 - 24.0;
    }

    int columnNearest (double hz, int w)
    {
        int best = 0;
        // Distance is the logarithm of the frequency ratio, so 500 and 2000 Hz are equally far
        // from 1000 Hz. On a tie the lower column stays, as the comparison is strict.
        for (int i = 1; i < w; ++i)
            if (std::abs (std::log (sc::responseFrequency (i, w) / hz)) < std::abs (std::log (sc::responseFrequency (best, w) / hz)))
                best = i;
        return best;
    }

    TEST_F (ResponscopeTest, AnyOfItsParametersRedrawsWithinOneTickAndIdleTicksCostNothing)
    {
        setFilter1 (0, 1000.0f, 0.5f);
        auto scope = makeScope();
        tick (*scope);
        // Counts are compared with this settled value, since building the scope has already caused
        // rebuilds of its own.
        const int settled = scope->getRebuildCount();
        tick (*scope, 5);
        EXPECT_EQ (scope->getRebuildCount(), settled) << "nothing changed";

        struct Change { const char* what; const juce::String& id; float raw; bool redraws; };
        // The rows run in order on one scope and their changes add up. The repeated cutoff is a
        // non-change only because the first row has already set 2500 Hz.
        const Change changes[] {
            { "cutoff", tk_vmb_vcf1freq_s, 2500.0f, true },
            { "resonance", tk_vmb_vcf1res_s, 0.8f, true },
            { "type", tk_vmb_vcf1type_s, 2.0f, true },
            { "the same cutoff again", tk_vmb_vcf1freq_s, 2500.0f, false },
            { "the other filter's cutoff", tk_vmb_vcf2freq_s, 300.0f, false },
            { "the other filter's type", tk_vmb_vcf2type_s, 3.0f, false },
        };

        for (const auto& c : changes)
        {
            SCOPED_TRACE (c.what);
            const auto before = pointsOf (scope->getCurve());
            const int count = scope->getRebuildCount();
            setRaw (c.id, c.raw);
            tick (*scope);
            // Exactly one rebuild per change: a second one in the same tick would fail too. The
            // points are compared as well, so a rebuild that left the curve as it was does not
            // pass.
            EXPECT_EQ (scope->getRebuildCount(), count + (c.redraws ? 1 : 0));
            EXPECT_EQ (pointsOf (scope->getCurve()) != before, c.redraws);
            tick (*scope, 3);
            EXPECT_EQ (scope->getRebuildCount(), count + (c.redraws ? 1 : 0)) << "then idle again";
        }
    }

    TEST_F (ResponscopeTest, QFollowsTheResonanceInvertedForTheNotch)
    {
        struct Case { int type; float resonance, q; };
        auto scope = makeScope();
        // Q runs linearly from 0.1 to 6 with the resonance: 0.1 + 0.5 * 5.9 = 3.05. For the notch
        // it runs the other way, so full resonance gives 0.1 and the widest notch.
        for (const auto& c : { Case { 0, 0.0f, 0.1f }, Case { 0, 1.0f, 6.0f }, Case { 2, 0.5f, 3.05f },
                               Case { 3, 1.0f, 0.1f }, Case { 3, 0.0f, 6.0f } })
        {
            setFilter1 (c.type, 1000.0f, c.resonance);
            // There is no tick before this, so getQ has to reflect the parameters as they are now,
            // not as they were at the last rebuild.
            EXPECT_NEAR (scope->getQ(), c.q, 1.0e-5f) << c.type << " " << c.resonance;
        }
    }

    TEST_F (ResponscopeTest, StronglyDampedLowPassIsTwentyDecibelsDownAtItsCutoff)
    {
        setFilter1 (0, 1000.0f, 0.0f);
        auto scope = makeScope();
        tick (*scope);

        // A second-order low-pass has a gain of Q at its cutoff. Resonance 0 gives Q 0.1, and 20 *
        // log10 (0.1) is -20 dB. The tolerance covers the nearest column not lying exactly on 1000
        // Hz.
        EXPECT_NEAR (dbAt (*scope, columnNearest (1000.0, 187)), -20.0, 0.5);
        EXPECT_NEAR (dbAt (*scope, 0), 0.0, 0.1) << "flat at the bottom of the range";

        const auto band = sc::responseBand (187, 49);
        // y grows downwards, so a level at or below 0 dB has a y at or beyond that of 0 dB. The
        // 0.01 pixel is for float rounding.
        for (const auto& p : pointsOf (scope->getCurve()))
            ASSERT_GE (p.y, sc::responseY (0.0, band) - 0.01f) << "never above 0 dB, so never above the band";
    }

    TEST_F (ResponscopeTest, NotchWidthAndDepthStopAtTheFloor)
    {
        // The notch on a column's frequency (to the parameter's 0.01 Hz), so
        // that its depth shows.
        const int column = columnNearest (1000.0, 187);
        const auto cutoff = (float) (std::round (sc::responseFrequency (column, 187) * 100.0) / 100.0);
        const auto band = sc::responseBand (187, 49);

        // The column limits bound how many columns lie more than 3 dB down, which measures the
        // notch's width. A notch is about cutoff / Q wide at that level: some 10000 Hz for Q 0.1,
        // but only 167 Hz for Q 6 at 1000 Hz.
        struct Case { float resonance; int minColumns, maxColumns; double deepestDb; double tolerance; };
        const Case cases[] {
            { 1.0f, 60, 187, -100.0, 0.01 },   // Q 0.1: the widest notch, deeper than the floor
            { 0.0f, 1, 7, -70.0, 15.0 },       // Q 6: the narrowest
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.resonance);
            setFilter1 (3, cutoff, c.resonance);
            auto scope = makeScope();
            tick (*scope);

            int below = 0;
            for (int i = 0; i < 187; ++i)
                below += dbAt (*scope, i) < -3.0 ? 1 : 0;
            EXPECT_GE (below, c.minColumns);
            EXPECT_LE (below, c.maxColumns);

            float deepest = 0.0f;
            for (const auto& p : pointsOf (scope->getCurve()))
            {
                ASSERT_TRUE (std::isfinite (p.y));
                // The largest y is the deepest level, so the floor is an upper limit on y. The
                // finite check comes first because a perfect notch has zero gain, whose logarithm
                // is minus infinity.
                ASSERT_LE (p.y, sc::responseY (-100.0, band) + 0.01f) << "never below -100 dB";
                deepest = std::max (deepest, p.y);
            }
            // The wide notch is cut off at the floor and reads -100 almost exactly. The narrow one
            // depends strongly on how far the rounded cutoff is from the column, hence the 15 dB
            // of tolerance.
            EXPECT_NEAR (dbAt (*scope, column), c.deepestDb, c.tolerance);
            // The scope is 49 pixels high, so the curve itself is not limited to the component.
            EXPECT_GT (deepest, 49.0f) << "drawn past the component's edge, where it is clipped";
        }
    }

    TEST_F (ResponscopeTest, CurveStartsAtTheMarginWithOnePointPerColumn)
    {
        setFilter1 (1, 800.0f, 0.4f);
        struct Size { int w, h; float firstX; };
        for (const auto& s : { Size { 187, 49, 9.0f }, Size { 93, 24, 4.0f }, Size { 10, 10, 0.0f } })
        {
            SCOPED_TRACE (s.w);
            auto scope = makeScope (s.w, s.h);
            const auto points = pointsOf (scope->getCurve());
            ASSERT_EQ ((int) points.size(), s.w) << "built as soon as the scope has its size";
            EXPECT_FLOAT_EQ (points.front().x, s.firstX);
            // Points are one pixel apart from the margin on: at width 187 they run from x = 9 to
            // 195, so the last ones lie beyond the right edge.
            EXPECT_FLOAT_EQ (points.back().x, s.firstX + (float) (s.w - 1));
        }

        // With no size there are no columns. The path has to be empty, and painting has to cope
        // with that.
        auto scope = makeScope (0, 0);
        EXPECT_TRUE (scope->getCurve().isEmpty());
        EXPECT_TRUE (isBlank (render (*scope)));
    }

    TEST_F (ResponscopeTest, AMissingParameterLeavesTheScopeBlankAndItsTimerOff)
    {
        struct Ids { const char* what; juce::String cutoff, resonance, type; };
        // Each case spoils one ID and leaves the other two valid, so a single parameter that is
        // not found is enough to turn the scope off.
        const Ids cases[] {
            { "cutoff", "tk_vmb_vcf9freq_s", tk_vmb_vcf1res_s, tk_vmb_vcf1type_s },
            { "resonance", tk_vmb_vcf1freq_s, "", tk_vmb_vcf1type_s },
            { "type", tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, "VCF1 Type" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            Responscope scope (processor, c.cutoff, c.resonance, c.type);
            EXPECT_FALSE (scope.hasParameters());
            EXPECT_FALSE (scope.isTimerRunning());
            scope.setSize (187, 49);
            // Changes a real parameter and then ticks by hand although the timer is off, so a
            // rebuild that skipped the parameter check would be counted.
            setRaw (tk_vmb_vcf1freq_s, 3000.0f);
            tick (scope, 2);
            EXPECT_EQ (scope.getRebuildCount(), 0);
            EXPECT_TRUE (scope.getCurve().isEmpty());
            EXPECT_TRUE (isBlank (render (scope)));
        }

        // The counterpart with all three parameters: its timer runs from construction, every 33
        // ms, or about 30 times a second.
        auto working = makeScope();
        EXPECT_TRUE (working->isTimerRunning());
        EXPECT_EQ (working->getTimerInterval(), 33);
    }

    TEST_F (ResponscopeTest, PicturesMatchTheReferencesAtFullAndHalfSize)
    {
        struct Setup { int type; float cutoff, resonance; };
        const Setup setups[] {
            { 0, 1000.0f, 0.5f }, { 0, 1000.0f, 0.0f }, { 0, 4000.0f, 1.0f }, { 1, 1000.0f, 0.8f },
            { 2, 300.0f, 0.3f }, { 3, 1000.0f, 0.0f }, { 3, 1000.0f, 1.0f }, { 0, 20000.0f, 0.2f },
        };

        for (const auto size : { juce::Point<int> (187, 49), juce::Point<int> (93, 24) })
        {
            std::vector<juce::Image> pictures;
            // One scope is used for all the setups, so a picture that kept anything of the curve
            // before it would differ from its reference.
            auto scope = makeScope (size.x, size.y);
            for (const auto& s : setups)
            {
                setFilter1 (s.type, s.cutoff, s.resonance);
                // Painting shows the curve of the last rebuild, so the new parameters need a tick
                // before the render.
                tick (*scope);
                pictures.push_back (render (*scope));
            }
            const auto name = "responscope-" + juce::String (size.x) + "x" + juce::String (size.y);
            const auto picture = sheet (pictures);
            savePng (picture, name);
            EXPECT_TRUE (matchesReference (picture, name));
        }
    }
}
