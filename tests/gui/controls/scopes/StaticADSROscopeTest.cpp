// The envelope scope: the outline's corners as drawn from parameter values,
// the flat areas and their drawing order, the minimum size and the
// reference pictures.

#include "ScopeTestSupport.h"

#include "controls/scopes/StaticADSROscope.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::scopes;
    namespace sc = vimbo::scopes;

    class StaticADSROscopeTest : public GuiTest {};

    struct Envelope { float attack, decay, sustain, release; };

    TEST_F (StaticADSROscopeTest, OutlineRunsThroughTheCornersOfTheEnvelope)
    {
        // attack, decay and release in milliseconds, sustain 0..1
        const Envelope cases[] {
            { 0.11f, 1.0f, 0.5f, 1.0f },          // the shortest times: 12.5 % each
            { 10000.0f, 20000.0f, 0.2f, 20000.0f },
            { 300.0f, 1200.0f, 0.8f, 2500.0f },
            { 1500.0f, 5.0f, 1.0f, 600.0f },
        };

        constexpr int w = 400, h = 100;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.attack << " " << c.decay << " " << c.sustain << " " << c.release);
            StaticADSROscope scope;
            scope.setSize (w, h);
            scope.setEnvelope (c.attack, c.decay, c.sustain, c.release);
            const auto image = render (scope);

            const auto o = sc::envelopeOutline (sc::envelopeDisplay (c.attack, c.decay, c.sustain, c.release),
                                                (float) w, (float) h);
            // Sample each segment where it is not steep: the stroke lies on the
            // straight line between its corners.
            const auto onSegment = [&] (float x0, float y0, float x1, float y1)
            {
                for (float t : { 0.3f, 0.5f, 0.7f })
                {
                    const int x = (int) (x0 + t * (x1 - x0));
                    if (std::abs ((y1 - y0) / (x1 - x0)) > 1.0f)
                        continue;
                    const float y = y0 + ((float) x + 0.5f - x0) / (x1 - x0) * (y1 - y0);
                    EXPECT_NEAR (strokeY (image, x), y, 1.5f) << "column " << x;
                }
            };
            onSegment (0.0f, o.bottom, o.x1, o.top);
            onSegment (o.x1, o.top, o.x2, o.sustainY);
            onSegment (o.x2, o.sustainY, o.x3, o.sustainY);
            onSegment (o.x3, o.sustainY, (float) w, o.bottom);
        }
    }

    TEST_F (StaticADSROscopeTest, AreaFillAndBaselineStackInOrder)
    {
        StaticADSROscope scope;
        scope.setSize (187, 49);
        scope.setEnvelope (0.11f, 1.0f, 0.5f, 1.0f);   // plateau from x 46.75 to 163.6 at y 24.5
        const auto image = render (scope);

        const auto fill = black (0x4C);
        // above the plateau: the dimming fill only; under it: the area, then the fill
        EXPECT_TRUE (pixelIs (image, 100, 10, fill));
        EXPECT_TRUE (pixelIs (image, 100, 35, stacked ({ white (0x14), fill })));
        EXPECT_TRUE (pixelIs (image, 60, 40, stacked ({ white (0x14), fill })));
        // the stroke over everything
        EXPECT_GE (image.getPixelAt (100, 24).getPixelARGB().getRed(), 0xD0);
    }

    TEST_F (StaticADSROscopeTest, NothingAtAllIsDrawnBelowFourPixels)
    {
        struct Size { int w, h; bool blank; };
        for (const auto& s : { Size { 3, 49, true }, Size { 187, 3, true }, Size { 4, 4, false }, Size { 4, 49, false } })
        {
            SCOPED_TRACE (testing::Message() << s.w << " x " << s.h);
            StaticADSROscope scope;
            scope.setSize (s.w, s.h);
            EXPECT_EQ (isBlank (render (scope)), s.blank);
        }
    }

    TEST_F (StaticADSROscopeTest, PicturesMatchTheReferencesAtFullAndHalfSize)
    {
        const Envelope setups[] {
            { 0.11f, 1.0f, 0.5f, 1.0f },
            { 20.0f, 400.0f, 0.7f, 800.0f },
            { 2500.0f, 1500.0f, 0.3f, 6000.0f },
            { 10000.0f, 20000.0f, 1.0f, 20000.0f },
            { 5.0f, 200.0f, 0.0f, 50.0f },
        };

        for (const auto size : { juce::Point<int> (187, 49), juce::Point<int> (93, 24) })
        {
            std::vector<juce::Image> pictures;
            for (const auto& s : setups)
            {
                StaticADSROscope scope;
                scope.setSize (size.x, size.y);
                scope.setEnvelope (s.attack, s.decay, s.sustain, s.release);
                pictures.push_back (render (scope));
            }

            // The shape the panel starts with, before any envelope arrives.
            StaticADSROscope fresh;
            fresh.setSize (size.x, size.y);
            pictures.push_back (render (fresh));
            const auto name = "static-adsr-oscope-" + juce::String (size.x) + "x" + juce::String (size.y);
            const auto picture = sheet (pictures);
            savePng (picture, name);
            EXPECT_TRUE (matchesReference (picture, name));
        }
    }
}
