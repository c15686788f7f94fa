/*
 * Both functions only work out pixel rectangles; clip turns each into a view and gives a null
 * image when there is no source or no area. Callers thus get the expected number of entries even
 * when nothing can be cut.
 */
#include "StripFrames.h"

namespace vimbo::strips
{
    namespace
    {
        juce::Image clip (const juce::Image& image, int x, int y, int w, int h)
        {
            if (! image.isValid() || w <= 0 || h <= 0)
                return {};
            return image.getClippedImage ({ x, y, w, h });
        }
    }

    void insertFrames (juce::Array<juce::Image>& frames, const juce::Image& strip, int count)
    {
        if (count <= 0)
            return;

        const int width = strip.isValid() ? strip.getWidth() : 0;
        const int height = strip.isValid() ? strip.getHeight() : 0;
        // Integer division runs before the cast: 100 rows in 3 frames give 33, with offsets 0, 33
        // and 66. Fewer rows than frames give 0 and null frames.
        const auto frameHeight = (float) (height / count);

        for (int i = 0; i < count; ++i)
            frames.insert (i, clip (strip, 0, (int) ((float) i * frameHeight), width, (int) frameHeight));
    }

    std::array<juce::Image, 2> splitStateImage (const juce::Image& image)
    {
        const int width = image.isValid() ? image.getWidth() : 0;
        const int half = image.isValid() ? (int) ((float) image.getHeight() * 0.5f) : 0;
        return { clip (image, 0, 0, width, half), clip (image, 0, half, width, half) };
    }
}
