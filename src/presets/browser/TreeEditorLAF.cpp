/*
 * Covers the editor's background with black at alpha 76 of 255, about 30 per cent, whatever size
 * is passed.
 */
#include "TreeEditorLAF.h"

void TreeEditorLAF::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor&)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 76));
}
