/*
 * Builds an LFO page from seven parameter IDs and remaps the rate knob's travel to suit the sync
 * state. The constructor applies the mapping once the base class has bound the controls, and
 * buttonClicked repeats it when the sync switch reports a change.
 */
#include "LFO_GUI.h"

namespace
{
    namespace lfo = vimbo::layout::lfo;

    // The rate knob's own range: the parameter's, with the skew set by the sync state.
    constexpr double rateStart = 0.01, rateEnd = 30.0, rateInterval = 0.01;

    ModulePanel::Options lfoOptions (const juce::StringArray& ids)
    {
        ModulePanel::Options options;
        options.ids = ids;
        options.areasBefore = lfo::mono;
        return options;
    }
}

LFO_GUI::LFO_GUI (PluginProcessor& p, float x, float y, float w, float h, const juce::String& rateID,
                  const juce::String& waveID, const juce::String& delayID, const juce::String& depthID,
                  const juce::String& triggerID, const juce::String& syncID, const juce::String& monoID)
    : ModulePanel (p, vimbo::layout::lfo2Panel, x, y, w, h,
                   lfoOptions ({ rateID, waveID, delayID, depthID, triggerID, syncID, monoID }))
{
    // Attaching the knob made the parameter's default its return value, so this has to come after
    // the base constructor.
    if (auto* depth = getKnob (lfo::depth))
        depth->setDoubleClickReturnValue (true, depthResetValue, juce::ModifierKeys::altModifier);

    // The sync switch's first update arrived before the panel listened.
    refreshRateSkew();
}

void LFO_GUI::refreshRateSkew()
{
    auto* sync = getSwitch (lfo::sync);
    auto* rate = getKnob (lfo::rate);
    if (sync == nullptr || rate == nullptr)
        return;

    // Halfway along the travel a skew of 1 gives a rate of about 15, while 0.55 gives 0.5 to the
    // power 1 / 0.55, about 0.28 of the range, so about 8.5.
    const double skew = sync->getToggleState() ? syncedRateSkew : freeRateSkew;
    rate->setNormalisableRange (juce::NormalisableRange<double> (rateStart, rateEnd, rateInterval, skew, false));
    rate->updateText();
}

void LFO_GUI::buttonClicked (juce::Button* button)
{
    if (button == getSwitch (lfo::sync))
    {
        refreshRateSkew();
        repaint();
    }

    ModulePanel::buttonClicked (button);
}
