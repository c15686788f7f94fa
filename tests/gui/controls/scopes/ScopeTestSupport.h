#pragma once

// What the scope tests share: a fixture with a real processor, ticks for the
// scopes that keep their timer base private, and reading their pictures
// (renders, review sheets for the reference comparisons, expected colours of
// stacked translucent fills, where a stroked curve lies in a column).

#include "gui/GuiTest.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

namespace vimbo::test::scopes
{
    // A processor whose parameters the test sets by their raw values.
    class ProcessorScopeTest : public GuiTest
    {
    protected:
        PluginProcessor processor;

        void setRaw (const juce::String& id, float raw)
        {
            auto* p = processor.getValueTreeState().getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (p->convertTo0to1 (raw));
        }
    };

    // The animation ticks of a scope whose timer is private.
    template <typename Scope>
    void advance (Scope& scope, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            scope.timerCallback();
    }

    // The component alone on a transparent image, at its own size.
    inline juce::Image render (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
            .convertedToFormat (juce::Image::ARGB);
    }

    // Colours drawn one over the other onto a transparent pixel.
    inline juce::Colour stacked (std::initializer_list<juce::Colour> layers)
    {
        auto result = juce::Colours::transparentBlack;
        for (const auto& layer : layers)
            result = result.overlaidWith (layer);
        return result;
    }

    inline juce::Colour white (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); }
    inline juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }

    // Premultiplied channels within the tolerance (a transparent pixel has no
    // colour to compare).
    inline bool near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        const auto a = actual.getPixelARGB(), e = expected.getPixelARGB();
        return std::abs ((int) a.getAlpha() - (int) e.getAlpha()) <= tolerance
               && std::abs ((int) a.getRed() - (int) e.getRed()) <= tolerance
               && std::abs ((int) a.getGreen() - (int) e.getGreen()) <= tolerance
               && std::abs ((int) a.getBlue() - (int) e.getBlue()) <= tolerance;
    }

    inline testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                             int tolerance = 3)
    {
        const auto c = image.getPixelAt (x, y);
        if (near (c, expected, tolerance))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c.toDisplayString (true)
                                           << ", expected " << expected.toDisplayString (true);
    }

    // Where a light stroke crosses column x: the centre (in pixel
    // coordinates) of the pixels at least `lightFrom` bright (premultiplied
    // red), weighted by brightness; -1 when there are none.
    inline float strokeY (const juce::Image& image, int x, int lightFrom = 135)
    {
        double sum = 0.0, weight = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const int v = image.getPixelAt (x, y).getPixelARGB().getRed();
            if (v >= lightFrom)
            {
                sum += (y + 0.5) * v;
                weight += v;
            }
        }
        return weight > 0.0 ? (float) (sum / weight) : -1.0f;
    }

    inline bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // A sheet for review and reference: each picture on a row, once over the
    // dark of the panel's display windows and once over a mid grey that
    // shows the translucent fills plainly.
    inline juce::Image sheet (const std::vector<juce::Image>& pictures)
    {
        constexpr int gap = 4;
        int w = 0, h = gap;
        for (const auto& p : pictures)
        {
            w = juce::jmax (w, p.getWidth());
            h += p.getHeight() + gap;
        }

        juce::Image out (juce::Image::ARGB, 3 * gap + 2 * w, h, true);
        juce::Graphics g (out);
        g.fillAll (juce::Colour (0xff3a3d42));
        g.setColour (juce::Colour (0xff15171a));
        g.fillRect (0, 0, gap + w + gap / 2, h);
        g.setColour (juce::Colour (0xff7c8088));
        g.fillRect (gap + w + gap / 2, 0, w + gap + gap / 2, h);

        int y = gap;
        for (const auto& p : pictures)
        {
            g.drawImageAt (p, gap, y);
            g.drawImageAt (p, 2 * gap + w, y);
            y += p.getHeight() + gap;
        }
        return out;
    }
}
