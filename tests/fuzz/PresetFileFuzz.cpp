// Any bytes as the Default preset file: loading it never changes a file with
// content (an empty one, what an interrupted first write leaves, is written
// again as the factory preset), a file without a state block changes nothing,
// and the state stays valid.
#include "FuzzHarness.h"
#include "processor/state/StateBlock.h"
#include "presets/PresetFiles.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vimbo::fuzz::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace vimbo::fuzz;

    auto& p = processor();
    const auto file = p.presetStore.root.getChildFile (PresetFiles::defaultPresetFileName);
    const juce::MemoryBlock content (data, size);
    check (file.replaceWithData (data, size) || size == 0, "the preset file is written");
    if (size == 0)
        file.create();

    const auto before = saveState();
    PluginProcessor::loadDefaultPreset (p.presetStore, p);

    juce::MemoryBlock after;
    check (file.loadFileAsData (after), "the preset file is still there");
    if (size == 0)
    {
        check (readStateBlock (after.getData(), after.getSize()) != nullptr, "an empty Default preset is written again");
    }
    else
    {
        check (after == content, "loading leaves the preset file as it was");
        if (readStateBlock (data, size) == nullptr)
            check (saveState() == before, "a file without a state block changes nothing");
    }

    checkStateIsValid();
    checkRendersFinite();
    return 0;
}
