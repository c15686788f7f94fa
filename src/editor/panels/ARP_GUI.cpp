/*
 * Configures a table-driven panel for the arpeggiator and reacts to the sync switch before handing
 * every click on to the base class.
 */
#include "ARP_GUI.h"

namespace
{
    namespace arp = vimbo::layout::arp;

    ModulePanel::Options arpOptions()
    {
        ModulePanel::Options options;
        options.areasBefore = arp::keyHold;
        return options;
    }
}

ARP_GUI::ARP_GUI (PluginProcessor& p, float x, float y, float w, float h)
    : ModulePanel (p, vimbo::layout::arpPanel, x, y, w, h, arpOptions())
{
    if (auto* hold = getSwitch (arp::keyHold))
        hold->rightClickPassesThrough = true;
    if (auto* mode = getKnob (arp::mode))
        mode->rightClickPassesThrough = true;
    for (int i = 0; i < getNumAreas(); ++i)
        getArea (i).rightClickPassesThrough = true;
}

void ARP_GUI::buttonClicked (juce::Button* button)
{
    // The rate's text shows note values while synced and rates while free.
    if (button == getSwitch (arp::sync))
    {
        if (auto* rate = getKnob (arp::rate))
            rate->updateText();
        repaint();
    }

    // The base still has to see the click, because it is what turns a press on an area into a knob
    // value.
    ModulePanel::buttonClicked (button);
}
