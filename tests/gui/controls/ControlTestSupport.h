#pragma once

// Small pieces the control and look tests share: an opaque stage to place
// controls on, rendering without saving, letting deferred look work run,
// and pixel statistics over an area.

#include "gui/GuiTest.h"

#include <functional>

namespace vimbo::test
{
    // An opaque black parent, so pictures of its children have a known ground.
    struct Stage : public juce::Component
    {
        Stage (int w, int h) { setSize (w, h); setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    // A control with a look of its own, the look made first as the panels
    // declare them, so the control goes first.
    template <typename LookType, typename ControlType>
    struct WithLook
    {
        LookType look;
        ControlType control;

        template <typename... LookArgs>
        explicit WithLook (LookArgs&&... args) : look (std::forward<LookArgs> (args)...)
        {
            control.setLookAndFeel (&look);
        }

        ~WithLook() { control.setLookAndFeel (nullptr); }
    };

    // The component's picture, not saved.
    inline juce::Image render (juce::Component& c, float scale = 1.0f)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    }

    // Paints once, so every look binds to its control, then lets the bind
    // steps that run after the paint finish.
    inline void bindLooks (juce::Component& c)
    {
        render (c);
        pumpMessages (20);
    }

    // Counts the pixels of an area that satisfy a test.
    inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                            const std::function<bool (juce::Colour)>& test)
    {
        int n = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += test (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }

    // The largest and smallest of the brightest channel over an area.
    inline int brightestChannel (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        countPixels (image, area, [&] (juce::Colour c)
        {
            best = juce::jmax (best, (int) c.getRed(), (int) c.getGreen(), (int) c.getBlue());
            return false;
        });
        return best;
    }

    inline int darkestChannel (const juce::Image& image, juce::Rectangle<int> area)
    {
        int least = 255;
        countPixels (image, area, [&] (juce::Colour c)
        {
            least = juce::jmin (least, juce::jmax ((int) c.getRed(), (int) c.getGreen(), (int) c.getBlue()));
            return false;
        });
        return least;
    }

    // Pixels that differ between two pictures of one size (all of them if the sizes differ).
    inline int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return a.getWidth() * a.getHeight();
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    inline bool isTransparent (const juce::Image& image)
    {
        return countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() != 0; }) == 0;
    }
}
