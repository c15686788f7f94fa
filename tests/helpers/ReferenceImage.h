#pragma once

// Compares a picture with a committed reference PNG within a tolerance.
// A pixel matches when each channel lies within the bound of the range the
// reference's 3 x 3 neighbourhood spans (an anti-aliased edge that moved a
// fraction of a pixel); all but a small share of pixels must match, so flat
// areas and shapes must match closely.
//
// With VIMBO_UPDATE_REFERENCES=1 in the environment a comparison writes the
// picture as the new reference instead (for a person to review before it is
// committed) and passes. On a failure the actual picture and a difference
// picture go into the artefacts folder.
//
// Needs only JUCE's graphics classes, so every test binary can use it.

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

namespace vimbo::test
{
    struct ReferenceTolerance
    {
        int channel = 10;              // largest difference per channel (0..255) of a matching pixel
        double mismatchShare = 0.004;  // share of pixels allowed to exceed it
    };

    struct ReferenceDifference
    {
        bool sameSize = false;
        int mismatched = 0;   // pixels beyond the bound of their place and its neighbours
        int total = 0;
        int largest = 0;      // largest channel difference seen
    };

    // Pixel statistics of two pictures (both read unpremultiplied, alpha included).
    ReferenceDifference compareImages (const juce::Image& actual, const juce::Image& expected, int channelTolerance);

    // Red where a pixel is beyond the bound, a dimmed grey of the expected
    // picture elsewhere.
    juce::Image makeDifferenceImage (const juce::Image& actual, const juce::Image& expected, int channelTolerance);

    bool updatingReferences();

    // The check itself: `name` is the reference's file name without ".png"
    // inside `referenceFolder`; `artefacts` receives <name>-actual.png and
    // <name>-diff.png on failure.
    ::testing::AssertionResult matchesReference (const juce::Image& actual, const juce::String& name,
                                                 const juce::File& referenceFolder, const juce::File& artefacts,
                                                 ReferenceTolerance tolerance = {});

    juce::Image loadPng (const juce::File& file);
    bool writePng (const juce::Image& image, const juce::File& file);
}
