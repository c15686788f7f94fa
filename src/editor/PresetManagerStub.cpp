#include "PresetManagerStub.h"

#include "processor/PluginProcessor.h"

PresetManagerStub::PresetManagerStub (PluginProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

void PresetManagerStub::clearRedDotState()
{
    processor.setExtraProperty (0, tk_vmb_reddotstate, extraStateType);
    processor.presetModified = false;
    processor.pendingPresetModified = 0;
}
