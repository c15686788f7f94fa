/*
 * Draws an envelope as four straight segments from bottom left to bottom right. setEnvelope
 * converts the parameters to display units once, and paint derives the corners from those and the
 * current size.
 */
#include "StaticADSROscope.h"

namespace sc = vimbo::scopes;

void StaticADSROscope::setEnvelope (float attack, float decay, float sustain, float release)
{
    envelope = sc::envelopeDisplay (attack, decay, sustain, release);
    repaint();
}

void StaticADSROscope::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (w < 4.0f || h < 4.0f)
        return;

    // The default envelope has weights 0.1, 0.2, 0.25 and 0.2, so at width 300 the corners fall at
    // x 40, 120 and 220.
    const auto o = sc::envelopeOutline (envelope, w, h);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x4C));
    g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) o.bottom, w, 1.0f));

    juce::Path outline;
    outline.startNewSubPath (0.0f, o.bottom);
    outline.lineTo (o.x1, o.top);
    outline.lineTo (o.x2, o.sustainY);
    outline.lineTo (o.x3, o.sustainY);
    outline.lineTo (w, o.bottom);

    auto area = outline;
    area.closeSubPath();
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x14));
    g.fillPath (area);

    // This veil dims the baseline and fill beneath it; the outline comes later to stay bright.
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    g.strokePath (outline, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));
}
