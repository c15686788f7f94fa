/*
 * Checks a picture against a stored PNG and leaves evidence when they differ. The check first
 * brings the picture to ARGB, then either stores it as the new reference or loads the old one and
 * counts the pixels that fail both a direct comparison and a look at the reference's neighbouring
 * pixels. The count is held against a share of the whole area. A failed comparison writes the
 * actual picture and a map of the differences, which uses the same pixel test as the count.
 */
#include "ReferenceImage.h"

#include <cstdlib>

namespace vimbo::test
{
    namespace
    {
        // The worst channel decides, not the sum: differences of 3, 8, 0 and 5 give 8.
        int channelDifference (juce::Colour a, juce::Colour b)
        {
            const int dr = std::abs ((int) a.getRed() - (int) b.getRed());
            const int dg = std::abs ((int) a.getGreen() - (int) b.getGreen());
            const int db = std::abs ((int) a.getBlue() - (int) b.getBlue());
            const int da = std::abs ((int) a.getAlpha() - (int) b.getAlpha());
            return juce::jmax (dr, dg, db, da);
        }

        // An anti-aliased edge that moved by a fraction of a pixel gives a
        // pixel between its neighbours' colours: within the range of the
        // reference's 3 x 3 neighbourhood (plus the bound) it is no real
        // difference. A changed flat area has no such range.
        bool nearAMatch (juce::Colour actual, const juce::Image::BitmapData& expected, int x, int y, int tolerance)
        {
            // Starts with the range inside out, so the first pixel visited sets both ends of it.
            int lo[4] = { 255, 255, 255, 255 }, hi[4] = { 0, 0, 0, 0 };
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    // At the picture's border only the neighbours that exist count. The centre is
                    // one of them as long as x and y lie inside the reference, so the range is
                    // always filled.
                    if (nx < 0 || ny < 0 || nx >= expected.width || ny >= expected.height)
                        continue;
                    const auto c = expected.getPixelColour (nx, ny);
                    const int v[4] = { c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() };
                    for (int i = 0; i < 4; ++i)
                    {
                        lo[i] = juce::jmin (lo[i], v[i]);
                        hi[i] = juce::jmax (hi[i], v[i]);
                    }
                }
            const int a[4] = { actual.getRed(), actual.getGreen(), actual.getBlue(), actual.getAlpha() };
            // Each channel is tested against its own range. If red spans 40 to 200 around the
            // pixel and the tolerance is 10, a red from 30 to 210 passes.
            for (int i = 0; i < 4; ++i)
                if (a[i] < lo[i] - tolerance || a[i] > hi[i] + tolerance)
                    return false;
            return true;
        }

        bool sameSize (const juce::Image& a, const juce::Image& b)
        {
            // Two invalid images don't count as the same size, so an empty picture can't match an
            // empty reference.
            return a.isValid() && b.isValid() && a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
        }
    }

    ReferenceDifference compareImages (const juce::Image& actual, const juce::Image& expected, int channelTolerance)
    {
        ReferenceDifference d;
        d.sameSize = sameSize (actual, expected);
        // The counts stay at zero here, so callers must look at sameSize before they trust
        // mismatched.
        if (! d.sameSize)
            return d;

        const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
        d.total = actual.getWidth() * actual.getHeight();

        for (int y = 0; y < actual.getHeight(); ++y)
        {
            for (int x = 0; x < actual.getWidth(); ++x)
            {
                const auto ca = a.getPixelColour (x, y);
                const int diff = channelDifference (ca, e.getPixelColour (x, y));
                // Taken before the neighbourhood is consulted, so it can exceed the tolerance even
                // when no pixel is counted as mismatched.
                d.largest = juce::jmax (d.largest, diff);
                // The nine-pixel scan runs only for pixels that fail the direct comparison, which
                // keeps the usual case cheap.
                if (diff > channelTolerance && ! nearAMatch (ca, e, x, y, channelTolerance))
                    ++d.mismatched;
            }
        }
        return d;
    }

    juce::Image makeDifferenceImage (const juce::Image& actual, const juce::Image& expected, int channelTolerance)
    {
        // Covers the larger extent each way, so that areas only one picture has show up in
        // magenta.
        const int w = juce::jmax (actual.getWidth(), expected.getWidth());
        const int h = juce::jmax (actual.getHeight(), expected.getHeight());
        // An image needs at least one pixel each way, even if both inputs are empty.
        juce::Image out (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
        juce::Image::BitmapData o (out, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const bool inA = x < actual.getWidth() && y < actual.getHeight();
                const bool inE = x < expected.getWidth() && y < expected.getHeight();
                // Must come before the pixel test, which needs a position that exists in both
                // pictures.
                if (! inA || ! inE)
                {
                    o.setPixelColour (x, y, juce::Colours::magenta);
                    continue;
                }
                const auto ca = actual.getPixelAt (x, y);
                const auto ce = expected.getPixelAt (x, y);
                // The same condition as in compareImages, so for equal sizes the red pixels are
                // exactly the mismatched ones. The others reach at most 35 % brightness, which
                // lets the red stand out.
                if (channelDifference (ca, ce) > channelTolerance && ! nearAMatch (ca, e, x, y, channelTolerance))
                    o.setPixelColour (x, y, juce::Colours::red);
                else
                    o.setPixelColour (x, y, juce::Colour::greyLevel (ce.getPerceivedBrightness() * 0.35f));
            }
        }
        return out;
    }

    bool updatingReferences()
    {
        const char* flag = std::getenv ("VIMBO_UPDATE_REFERENCES");
        // Unset, blank and "0" mean no; any other text means yes, even "false".
        return flag != nullptr && juce::String (flag).trim().isNotEmpty() && juce::String (flag).trim() != "0";
    }

    juce::Image loadPng (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return {};
        juce::PNGImageFormat png;
        return png.decodeImage (in).convertedToFormat (juce::Image::ARGB);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        // JUCE's file stream appends to an existing file, so without the deletion the new PNG
        // would land behind the old data.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    ::testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name,
                                                 const juce::File& referenceFolder, const juce::File& artefacts,
                                                 ReferenceTolerance tolerance)
    {
        const auto referenceFile = referenceFolder.getChildFile (name + ".png");
        // Gives the picture the format that loadPng returns, so both sides are read alike.
        const auto picture = actual.convertedToFormat (juce::Image::ARGB);

        // Returns before any comparison, so in this mode only a failed write can fail a test.
        if (updatingReferences())
        {
            if (! writePng (picture, referenceFile))
                return ::testing::AssertionFailure() << "could not write " << referenceFile.getFullPathName();
            return ::testing::AssertionSuccess() << "wrote " << referenceFile.getFullPathName();
        }

        const auto expected = loadPng (referenceFile);
        // A reference that is absent and one that can't be decoded both end here. With nothing to
        // compare, only the actual picture is saved.
        if (! expected.isValid())
        {
            writePng (picture, artefacts.getChildFile (name + "-actual.png"));
            return ::testing::AssertionFailure()
                   << "no reference " << referenceFile.getFullPathName()
                   << " (run with VIMBO_UPDATE_REFERENCES=1 to write it, then review it)";
        }

        const auto d = compareImages (picture, expected, tolerance.channel);
        // Rounds down: 30 x 30 pixels at a share of 0.004 give 3.6, so 3 may differ. With unequal
        // sizes both this and the mismatch count are 0, which is why sameSize is tested as well.
        const auto allowed = (int) ((double) d.total * tolerance.mismatchShare);
        if (d.sameSize && d.mismatched <= allowed)
            return ::testing::AssertionSuccess();

        writePng (picture, artefacts.getChildFile (name + "-actual.png"));
        writePng (makeDifferenceImage (picture, expected, tolerance.channel), artefacts.getChildFile (name + "-diff.png"));

        // Reported separately, because the pixel counts say nothing when the sizes differ.
        if (! d.sameSize)
            return ::testing::AssertionFailure()
                   << name << ": size " << picture.getWidth() << " x " << picture.getHeight()
                   << ", reference " << expected.getWidth() << " x " << expected.getHeight();

        return ::testing::AssertionFailure()
               << name << ": " << d.mismatched << " of " << d.total << " pixels differ by more than "
               << tolerance.channel << " (allowed " << allowed << ", largest difference " << d.largest
               << "); see " << artefacts.getFullPathName();
    }
}
