/*
 * Shows either a standing periodic waveform or a stepped random line that scrolls left.
 * setNoiseMode picks between them, and setShape supplies speed, level, morph and width. A timer
 * tick asks for a repaint and, in random mode, first advances a phase whose whole steps shift new
 * values into history. paint rebuilds the path from the current settings and changes neither phase
 * nor history.
 */
#include "StaticOscope.h"

#include <algorithm>
#include <cmath>

namespace sc = vimbo::scopes;

StaticOscope::StaticOscope (juce::int64 seed) : random (seed)
{
    startTimer (timerIntervalMs);
}

StaticOscope::~StaticOscope()
{
    stopTimer();
}

void StaticOscope::setShape (float newSpeed, float newLevel, float newMorph, float newWidth)
{
    // A speed that is not a number would poison every point of the picture.
    newSpeed = std::isfinite (newSpeed) ? newSpeed : 0.0f;
    newLevel = juce::jlimit (0.0f, 1.0f, newLevel);
    newMorph = juce::jlimit (0.0f, 1.0f, newMorph);
    // At width 0 or 1 the square would be a flat line; these limits keep both of its levels.
    newWidth = juce::jlimit (0.01f, 0.99f, newWidth);

    speed = newSpeed;
    level = newLevel;
    morph = newMorph;
    width = newWidth;
}

void StaticOscope::setNoiseMode (int mode)
{
    const auto periodic = [this] (float shape)
    {
        // setShape writes morph too, so whichever call comes last decides the periodic shape.
        morph = shape;
        randomMode = false;
    };

    switch (mode)
    {
        case 0: periodic (sc::morphTriangle); break;
        case 1: periodic (1.0f); break;
        case 2: periodic (sc::morphSquare); break;
        case 3:
            // The history is filled only on entering random mode, so repeating mode 3 does not
            // make the picture jump.
            if (! randomMode)
            {
                randomMode = true;
                refillHistory();
            }
            break;
        default: break;
    }
}

void StaticOscope::refillHistory()
{
    for (auto& v : history)
        v = nextHistoryValue();
}

void StaticOscope::timerCallback()
{
    if (randomMode)
    {
        // A negative speed stands still instead of winding the phase down.
        scrollPhase = std::max (scrollPhase + speed / 30.0f, 0.0f);
        if (scrollPhase >= 1.0f)
        {
            // Whole steps shift the history and the fraction carries over: phase 0.4 at speed 45
            // becomes 1.9, which shifts by one and leaves 0.9.
            const float whole = std::floor (scrollPhase);
            scrollPhase -= whole;

            // A large jump replaces all values, so only counts below maxShiftPerTick reach the
            // cast and the shift.
            if (whole >= (float) maxShiftPerTick)
            {
                refillHistory();
            }
            else
            {
                const auto shift = (size_t) whole;
                // The oldest values at the front are overwritten. Moving forwards is valid for
                // this overlap because the destination starts before the source.
                std::move (history.begin() + (std::ptrdiff_t) shift, history.end(), history.begin());
                for (auto i = history.size() - shift; i < history.size(); ++i)
                    history[i] = nextHistoryValue();
            }
        }
    }

    repaint();
}

void StaticOscope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 2.0f || h < 2.0f)
        return;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xB2));
    g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) (h / 2.0f), w, 1.0f));

    const float cycles = sc::oscopeCycles (speed);
    const float mid = h / 2.0f;
    path.clear();

    if (! randomMode)
    {
        const int columns = (int) w;
        for (int i = 0; i < columns; ++i)
        {
            // At speed 1 two cycles fit, so column 150 of 200 gives 1.5 and phase 0.5, the peak of
            // the triangle.
            const float p = std::fmod ((float) i / w * cycles, 1.0f);
            const float y = mid - sc::oscopeShape (p, morph, width) * level * mid;
            if (i == 0)
                path.startNewSubPath ((float) i + 0.5f, y);
            else
                path.lineTo ((float) i + 0.5f, y);
        }
    }
    else
    {
        const int n = sc::randomStepCount (speed);
        const float step = w / (float) n;
        for (int i = 0; i < n; ++i)
        {
            // The newest n values are used, with the latest at the right: speed 30 gives 60 steps,
            // read from entries 440 to 499.
            const float y = mid - level * history[(size_t) (sc::historySize - n + i)] * mid;
            if (i == 0)
                path.startNewSubPath ((float) i * step, y);
            else
                path.lineTo ((float) i * step, y);
            // This second point makes the step flat; the next step starts at the same x and so
            // draws the vertical edge. The minimum stops rounding from passing the right edge.
            path.lineTo (std::min ((float) (i + 1) * step, w), y);
        }
    }

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));

    if (! path.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
        // Mitred joints keep the corners of the random steps sharp.
        g.strokePath (path, juce::PathStrokeType (1.5f, randomMode ? juce::PathStrokeType::mitered
                                                                    : juce::PathStrokeType::curved));
    }
}
