/*
 * Animates an imitation of a noise spectrum. Each timer tick moves the points in history part of
 * the way towards freshly jittered targets computed from the settings, then asks for a repaint.
 * setNoiseSettings just stores its values, so a new curve emerges over the following ticks, while
 * the name and colour switch at the next paint. Painting never advances the animation, so extra
 * repaints do not speed it up.
 */
#include "StaticNoiseScope.h"

#include "controls/EmbeddedArt.h"

namespace sc = vimbo::scopes;

StaticNoiseScope::StaticNoiseScope (juce::int64 seed) : random (seed)
{
    history.fill (sc::noiseFloorDb);
    startTimer (timerIntervalMs);
}

StaticNoiseScope::~StaticNoiseScope()
{
    stopTimer();
}

void StaticNoiseScope::setNoiseSettings (int type, float lowPassHz, float highPassHz, float lowPassQ,
                                         float highPassQ, float level)
{
    // The type indexes four-entry tables.
    settings = { sc::clampNoiseType (type), lowPassHz, highPassHz, lowPassQ, highPassQ, level };
}

void StaticNoiseScope::timerCallback()
{
    const auto& type = sc::noiseTypes[settings.type];
    const float a = type.smoothing;

    for (int i = 0; i < sc::noisePoints; ++i)
    {
        // The random value is spread evenly around zero: 8 dB of jitter for type 0 means -4 to +4
        // dB.
        float jitter = (2.0f * random.nextFloat() - 1.0f) * type.jitterDb / 2.0f;
        // A spike adds 12 * 0.6 = 7.2 dB on top of the jitter. The type is tested first, so other
        // types draw one random number per point, not two.
        if (settings.type == 3 && random.nextFloat() < sc::spikeChance)
            jitter += type.jitterDb * sc::spikeShare;

        const float target = juce::jlimit (sc::noiseFloorDb, sc::noiseCeilingDb, sc::noisePointDb (settings, i) + jitter);
        auto& h = history[(size_t) i];
        // With smoothing 0.45, a point at -60 dB and a steady target of 0 dB goes to -33, then
        // -18.15.
        h = juce::jlimit (sc::noiseFloorDb, sc::noiseCeilingDb, a * target + (1.0f - a) * h);
    }

    repaint();
}

void StaticNoiseScope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 4.0f || h < 4.0f)
        return;

    const float bottom = 0.95f * h;
    const auto& type = sc::noiseTypes[settings.type];
    const auto colour = juce::Colour (type.argb);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
    g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) bottom, w, 1.0f));

    const juce::Rectangle<int> nameArea ((int) (0.35f * w), (int) (0.38f * h), (int) (0.4f * w), (int) (0.24f * h));
    g.setFont (vimbo::pixelFont (0.92f * h, true));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1A));
    g.drawFittedText (type.name, nameArea, juce::Justification::centred, 1);
    g.setFont (vimbo::pixelFont (0.9f * h, true));
    g.setColour (colour.withAlpha ((juce::uint8) 0x99));
    g.drawFittedText (type.name, nameArea, juce::Justification::centred, 1);

    // Returning before the veil leaves the baseline and name undimmed when the level is
    // practically zero.
    if (settings.level < 0.005f)
        return;

    curve.clear();
    for (int i = 0; i < sc::noisePoints; ++i)
    {
        const float x = (float) i / (float) (sc::noisePoints - 1) * w;
        const float y = sc::noiseCurveY (history[(size_t) i], h);
        if (i == 0)
            curve.startNewSubPath (x, y);
        else
            curve.lineTo (x, y);
    }

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));

    // The fill needs a closed shape down to the baseline; working on a copy keeps those edges out
    // of the stroked curve.
    auto area = curve;
    area.lineTo (w, bottom);
    area.lineTo (0.0f, bottom);
    area.closeSubPath();
    g.setColour (colour.withAlpha ((juce::uint8) 0x66));
    g.fillPath (area);

    g.setColour (colour.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (curve, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));
}
