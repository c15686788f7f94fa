#include "PresetManagerStub.h"

#include "processor/PluginProcessor.h"

PresetManagerStub::PresetManagerStub (PluginProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameButton);
    for (auto* c : std::initializer_list<juce::Component*> { &closeButton, &overwritePanel, &deletePanel,
                                                             &renameWarningPanel, &saveAsPanel, &renamePanel })
        addChildComponent (c);
}

void PresetManagerStub::clearRedDotState()
{
    processor.setExtraProperty (0, tk_vmb_reddotstate, extraStateType);
    processor.presetModified = false;
    processor.pendingPresetModified = 0;
}

void PresetManagerStub::setBrowserVisible (bool show)
{
    closeButton.setVisible (show);
    for (auto* panel : std::initializer_list<juce::Component*> { &saveAsPanel, &overwritePanel, &deletePanel,
                                                                 &renamePanel, &renameWarningPanel })
        panel->setVisible (false);
}

void PresetManagerStub::refreshPresetNameFromState()
{
    // An empty or absent name leaves the button's last text in place.
    const auto name = processor.getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString();
    if (name.isNotEmpty())
        nameButton.setButtonText (name);
}
