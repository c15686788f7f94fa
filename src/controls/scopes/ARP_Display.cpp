/*
 * Polls the arpeggiator step and shows it as a row of lamps. The timer merely asks for a repaint;
 * paint reads the step through stepSource and picks one of two images per cell. The constructor
 * installs a step source and cuts the images before it starts the timer.
 */
#include "ARP_Display.h"

#include "controls/EmbeddedArt.h"
#include "processor/PluginProcessor.h"

ARP_Display::ARP_Display (PluginProcessor& p, float x, float y, float width, float height)
    : processor (p), designBounds (x, y, width, height)
{
    setStepSource ({});

    // Dark lamp above, lit lamp below; both halves share the cached image.
    const auto lamp = vimbo::art::image (vimbo::art::Id::arpLamp);
    if (lamp.isValid())
    {
        const int half = lamp.getHeight() / 2;
        darkLamp = lamp.getClippedImage ({ 0, 0, lamp.getWidth(), half });
        litLamp = lamp.getClippedImage ({ 0, half, lamp.getWidth(), half });
    }

    startTimer (repaintTimerId, repaintIntervalMs);
}

ARP_Display::~ARP_Display()
{
    stopTimer (repaintTimerId);
}

void ARP_Display::setStepSource (StepSource source)
{
    // An empty source falls back to the processor, because calling an empty std::function from
    // paint would throw.
    if (source)
        stepSource = std::move (source);
    else
        stepSource = [this] { return processor.getArpStep(); };
}

void ARP_Display::timerCallback (int timerID)
{
    if (timerID != repaintTimerId)
        return;

    repaint();
}

void ARP_Display::paint (juce::Graphics& g)
{
    // One reading for all five cells, so a step taken mid-paint never lights
    // two lamps.
    const int step = stepSource();

    const float cellWidth = (float) getWidth() / (float) numCells;
    const float h = (float) getHeight();

    for (int i = 0; i < numCells; ++i)
    {
        // A step of -1 or 5 equals no index, so all cells get the dark lamp.
        const auto& lamp = step == i ? litLamp : darkLamp;
        if (lamp.isValid())
            g.drawImage (lamp, { (float) i * cellWidth, 0.0f, cellWidth, h }, juce::RectanglePlacement::stretchToFit);
    }
}
