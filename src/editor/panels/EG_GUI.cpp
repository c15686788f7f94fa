/*
 * Feeds four parameter IDs into the shared fader table and forces one height and size on the
 * faders whenever the base class lays them out.
 */
#include "EG_GUI.h"

namespace
{
    ModulePanel::Options envelopeIDs (const juce::String& attack, const juce::String& decay,
                                      const juce::String& sustain, const juce::String& release)
    {
        ModulePanel::Options options;
        // Matched to the table's rows by position, so this order must follow the table.
        options.ids = { attack, decay, sustain, release };
        return options;
    }
}

EG_GUI::EG_GUI (PluginProcessor& p, float x, float y, float w, float h, const juce::String& attackID,
                const juce::String& decayID, const juce::String& sustainID, const juce::String& releaseID)
    : ModulePanel (p, vimbo::layout::eg1Panel, x, y, w, h, envelopeIDs (attackID, decayID, sustainID, releaseID))
{
}

void EG_GUI::placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look, int imageW, int imageH)
{
    namespace eg = vimbo::layout::eg;
    // The replacement happens in design units, before scaling, so the faders still follow the
    // panel's size.
    ModulePanel::placeKnob ({ design.x, eg::faderY, eg::faderW, eg::faderH }, knob, look, imageW, imageH);
}
