// The layout table: the parameters the panels attach their controls to (an ID
// the processor does not hold would leave a control silently unbound), and
// the selector areas and rectangles the panels and the artwork rely on.
#include "editor/PanelLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    namespace L = vimbo::layout;

    const L::Panel* const modulePanels[] { &L::vco1Panel, &L::vco2Panel, &L::vco3Panel, &L::vcf1Panel, &L::vcf2Panel,
                                           &L::eg1Panel, &L::eg2Panel, &L::eg3Panel, &L::noisePanel, &L::lfo1Panel,
                                           &L::lfo2Panel, &L::arpPanel };

    // Every control the table places: the module panels', the main panel's
    // own and the window header's.
    std::vector<const L::Control*> everyControl()
    {
        std::vector<const L::Control*> controls;
        for (const auto* panel : modulePanels)
            for (const auto& control : panel->controls)
                controls.push_back (&control);

        namespace M = L::main;
        for (const auto* control : { &M::arpDisplay, &M::outputKnob, &M::playingModeKnob, &M::pitchBendRangeKnob,
                                     &M::glideKnob, &M::glideTypeKnob, &M::glideTimeKnob, &M::unisonButton,
                                     &M::vcoPageSelector, &M::vcfPageSelector, &M::egPageSelector, &M::lfoPageSelector,
                                     &M::masterTuneKnob, &M::plateLed, &M::plateKnob, &M::presetManager,
                                     &M::modMatrixButton, &M::oscScope, &M::vcf1Response, &M::vcf2Response,
                                     &M::envelopeScope, &M::noiseScope, &M::lfoScope, &M::abSwitchButton,
                                     &M::abCopyButton, &M::panicButton, &M::oversamplingButton, &M::vco1Led,
                                     &M::vco2Led, &M::vco3Led, &L::header::settingsButton, &L::header::midiLearnButton })
            controls.push_back (control);
        return controls;
    }
}

TEST (PanelLayout, EveryParameterIDNamesAParameterOfTheProcessor)
{
    PluginProcessor processor;
    auto& tree = processor.getValueTreeState();

    // The page selectors keep their value in "EXTRA", not in a parameter.
    const juce::StringArray pageKeys { tk_vmb_vcosw_opt, tk_vmb_vcfsw_opt, tk_vmb_egsw_opt, tk_vmb_lfosw_opt };

    int bound = 0;
    juce::StringArray seen;
    for (const auto* control : everyControl())
    {
        const juce::String id (control->id);
        if (! id.startsWith ("tk_"))
        {
            // Children that bind nothing are named in camel case; an empty
            // name keeps a place that this panel leaves free (LFO 1's mono).
            EXPECT_TRUE (id.isEmpty() || juce::CharacterFunctions::isLowerCase (id[0])) << id;
            continue;
        }

        if (pageKeys.contains (id))
        {
            EXPECT_EQ (control->kind, L::Kind::selector) << id;
            continue;
        }

        EXPECT_NE (tree.getParameter (id), nullptr) << id << " names no parameter";
        EXPECT_NE (control->kind, L::Kind::component) << id;
        EXPECT_FALSE (seen.contains (id)) << id << " is placed twice";
        seen.add (id);
        ++bound;
    }

    EXPECT_GT (bound, 0);
}

TEST (PanelLayout, AreasPointAtKnobsOfTheirPanelAndEverythingFitsTheDesign)
{
    for (const auto* panel : modulePanels)
    {
        SCOPED_TRACE (panel->name);
        for (const auto& area : panel->areas)
        {
            ASSERT_LT ((size_t) area.target, panel->controls.size());
            const auto& knob = panel->controls[(size_t) area.target];
            EXPECT_TRUE (knob.kind == L::Kind::knob || knob.kind == L::Kind::switchKnob) << knob.id;
        }
        for (const auto& c : panel->controls)
        {
            EXPECT_GE (c.rect.x, 0);
            EXPECT_LE (c.rect.right(), L::designWidth);
            EXPECT_LE (c.rect.bottom(), L::designHeight);
        }
    }
}
