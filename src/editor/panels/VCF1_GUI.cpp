/*
 * Polls the routing knob on a timer and greys the pan knob while the routing is serial, touching
 * the pan only when the two disagree.
 */
#include "VCF1_GUI.h"

namespace
{
    constexpr float greyedAlpha = 0.5f;
}

VCF1_GUI::VCF1_GUI (PluginProcessor& p, float x, float y, float w, float h)
    : FilterPanel (p, vimbo::layout::vcf1Panel, x, y, w, h)
{
    startTimer (panTimer, panTimerMs);
}

VCF1_GUI::~VCF1_GUI()
{
    stopTimer (panTimer);
}

void VCF1_GUI::timerCallback (int timerID)
{
    if (timerID != panTimer)
        return;

    auto* routing = getKnob (vimbo::layout::vcf::routing);
    auto* pan = getKnob (vimbo::layout::vcf::pan);
    if (routing == nullptr || pan == nullptr)
        return;

    const bool serial = (int) routing->getValue() == serialRouting;
    // The pan's own enabled flag is the remembered state, so a tick that finds no change repaints
    // nothing.
    if (pan->isEnabled() && serial)
    {
        pan->setEnabled (false);
        pan->setAlpha (greyedAlpha);
        repaint();
    }
    else if (! pan->isEnabled() && ! serial)
    {
        pan->setEnabled (true);
        pan->setAlpha (1.0f);
        repaint();
    }
}
