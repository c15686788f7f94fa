/*
 * Paints the backdrop below the rows and the outline above them, and lets the hook decide whether
 * a key is used.
 */
#include "MListBox.h"
#include "BrowserPane.h"

MListBox::MListBox (const juce::String& name) : juce::ListBox (name, nullptr)
{
}

void MListBox::paint (juce::Graphics& g)
{
    browserpane::paintBackdrop (g, juce::Colour (0x4c555555));
}

void MListBox::paintOverChildren (juce::Graphics& g)
{
    browserpane::paintOutline (g, *this);
}

bool MListBox::keyPressed (const juce::KeyPress& key)
{
    return onKey ? onKey (key) : true;
}
