#include "MListBox.h"

MListBox::MListBox (const juce::String& name) : juce::ListBox (name, nullptr)
{
}

void MListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.fillAll (juce::Colour (0x4c555555));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    // The right edge lies outside: only the top, left and bottom show.
    g.setColour (juce::Colour (0x80d3d3d3));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, 1.1f * (float) getWidth(), (float) getHeight()), 1.0f);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    return onKey ? onKey (key) : true;
}
