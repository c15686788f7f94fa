#include "PluginGUI.h"

#include "controls/EmbeddedArt.h"
#include "processor/PluginProcessor.h"

PluginGUI::PluginGUI (PluginProcessor& p)
    : presetManager (p), processor (p)
{
    setName ("PGUI");

    backgroundImage = vimbo::art::image (vimbo::art::Id::background);
    vcoPage2Image = vimbo::art::image (vimbo::art::Id::overlayVco2);
    vcoPage3Image = vimbo::art::image (vimbo::art::Id::overlayVco3);
    vcfPage2Image = vimbo::art::image (vimbo::art::Id::overlayVcf2);

    vcoPageSelector.setName (tk_vmb_vcosw_opt);
    vcoPageSelector.setRange (1.0, 3.0, 0.0);
    vcfPageSelector.setName (tk_vmb_vcfsw_opt);
    vcfPageSelector.setRange (1.0, 2.0, 0.0);

    addAndMakeVisible (presetManager);
}

PluginGUI::~PluginGUI() = default;

void PluginGUI::resized()
{
}

void PluginGUI::updateOsButtonVisibility()
{
}

void PluginGUI::refreshRateKnobs()
{
}
