/*
 * Turns three polled parameters into a stored filter curve. A timer tick compares cutoff, Q and
 * type with the values last used and, on a change, updates the coefficients, rebuilds the path and
 * asks for a repaint. That order matters, since rebuildPath reads whatever coefficients are
 * current. A resize rebuilds the path alone, because the coefficients do not depend on the size,
 * and paint just strokes the result.
 */
#include "Responscope.h"

#include "ScopeMaths.h"
#include "processor/PluginProcessor.h"

namespace sc = vimbo::scopes;

Responscope::Responscope (PluginProcessor& processor, const juce::String& cutoffID, const juce::String& resonanceID,
                          const juce::String& typeID)
{
    auto& tree = processor.getValueTreeState();
    auto* c = tree.getRawParameterValue (cutoffID);
    auto* r = tree.getRawParameterValue (resonanceID);
    auto* t = tree.getRawParameterValue (typeID);

    // All or nothing: a scope with a missing parameter has nothing to show.
    if (c == nullptr || r == nullptr || t == nullptr)
        return;

    // hasParameters tests cutoffValue alone, so the three pointers are stored together, once all
    // were found.
    cutoffValue = c;
    resonanceValue = r;
    typeValue = t;

    // The last-seen values stay at -1 here. Q is never below 0.1, so the first tick sees a change
    // and draws the curve.
    updateCoefficients();
    startTimer (timerIntervalMs);
}

Responscope::~Responscope()
{
    stopTimer();
}

float Responscope::getCutoff() const noexcept
{
    return hasParameters() ? cutoffValue->load (std::memory_order_relaxed) : 0.0f;
}

int Responscope::getType() const noexcept
{
    return hasParameters() ? (int) typeValue->load (std::memory_order_relaxed) : 0;
}

float Responscope::getQ() const noexcept
{
    // A resonance of 0.25 gives Q 1.575 for a low-pass but 4.525 for the notch, so the type has to
    // be read along with the resonance.
    return hasParameters() ? sc::responseQ (getType(), resonanceValue->load (std::memory_order_relaxed))
                           : sc::responseQ (0, 0.0f);
}

void Responscope::updateCoefficients()
{
    if (! hasParameters())
        return;

    using Make = juce::dsp::IIR::ArrayCoefficients<float>;
    // The coefficient makers need a corner inside (0, Nyquist).
    const float f = juce::jlimit (1.0f, (float) (sc::responseSampleRate * 0.49), getCutoff());
    const float q = getQ();

    switch (getType())
    {
        case 0: coefficients = Make::makeLowPass (sc::responseSampleRate, f, q); break;
        case 1: coefficients = Make::makeBandPass (sc::responseSampleRate, f, q); break;
        case 2: coefficients = Make::makeHighPass (sc::responseSampleRate, f, q); break;
        case 3: coefficients = Make::makeNotch (sc::responseSampleRate, f, q); break;
        // An unknown type keeps the previous coefficients, so the curve keeps its shape.
        default: break;
    }
}

void Responscope::rebuildPath()
{
    curve.clear();

    const int w = getWidth();
    if (! hasParameters() || w <= 0)
        return;

    ++rebuildCount;

    // At 200 x 100 the margin is 10 and the band runs from y 10 to 90, with 0 dB at 50. Levels
    // outside the band are not clamped: -100 dB lands near y 217, below the component.
    const auto band = sc::responseBand (w, getHeight());
    const auto y = [&] (int i)
    {
        const double f = sc::responseFrequency (i, w);
        return sc::responseY (sc::magnitudeToDb (coefficients.getMagnitudeForFrequency (f, sc::responseSampleRate)),
                              band);
    };

    // One point per pixel from the margin on; the last ones fall past the
    // right edge and are clipped.
    curve.startNewSubPath ((float) band.margin, y (0));
    for (int i = 1; i < w; ++i)
        curve.lineTo ((float) (band.margin + i), y (i));
}

void Responscope::timerCallback()
{
    if (! hasParameters())
        return;

    const float cutoff = getCutoff();
    const float q = getQ();
    const int type = getType();
    // The type is compared as well as Q, since low-pass, band-pass and high-pass share the same Q
    // at equal resonance.
    if (cutoff == lastCutoff && q == lastQ && type == lastType)
        return;

    lastCutoff = cutoff;
    lastQ = q;
    lastType = type;
    updateCoefficients();
    rebuildPath();
    repaint();
}

void Responscope::resized()
{
    // A path stores a marker, x and y per line point, hence three values for each pixel column.
    curve.preallocateSpace (3 * getWidth());
    rebuildPath();
}

void Responscope::paint (juce::Graphics& g)
{
    if (! hasParameters())
        return;

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));

    if (! curve.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
        g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
