/*
 * Draws the arrow beside a tree row as one stroked chevron, pointing down when the row is open and
 * right when it is closed.
 */
#include "LookAndFeel_MTree.h"

void LookAndFeel_MTree::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                  juce::Colour, bool isOpen, bool isMouseOver)
{
    const auto c = area.getCentre();
    // The smaller side sets the size, so the chevron keeps its shape in an oblong area: 20 by 30
    // gives s = 7.
    const float s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    juce::Path chevron;
    if (isOpen)
    {
        chevron.startNewSubPath (c.x - s, c.y - 0.5f * s);
        chevron.lineTo (c.x, c.y + 0.6f * s);
        chevron.lineTo (c.x + s, c.y - 0.5f * s);
    }
    else
    {
        chevron.startNewSubPath (c.x - 0.4f * s, c.y - s);
        chevron.lineTo (c.x + 0.6f * s, c.y);
        chevron.lineTo (c.x - 0.4f * s, c.y + s);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (isMouseOver ? 255 : 230)));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
