// Any bytes as a MIDI-map file: a file that is refused changes nothing, a
// file that is taken leaves only valid bindings, and those save and load back
// unchanged.
#include "FuzzHarness.h"

namespace
{
    // Copies the atomics one by one into a plain array, which can then be compared with ==.
    std::array<int32_t, MidiMap::numControllers> bindings (const MidiMap& map)
    {
        std::array<int32_t, MidiMap::numControllers> result;
        for (size_t cc = 0; cc < result.size(); ++cc)
            result[cc] = map.ccToParameter[cc].load();
        return result;
    }

    juce::File scratchFolder()
    {
        // The folder is looked up once and kept, so the first call has to come after processor()
        // has redirected HOME.
        static const auto folder = [] {
            auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("mapfuzz");
            f.createDirectory();
            return f;
        }();
        return folder;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    vimbo::fuzz::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace vimbo::fuzz;

    auto& map = processor().midiMap;
    const auto file = scratchFolder().getChildFile ("input.vimbomidi");
    file.replaceWithData (data, size);
    if (size == 0)
        file.create();

    // Lowered before loading, so a raised flag after a refusal can only come from this load.
    map.dirty.store (false);
    const auto before = bindings (map);

    if (! map.loadFromFile (file))
    {
        check (bindings (map) == before, "a refused map file changes no binding");
        check (! map.dirty.load(), "a refused map file leaves the map clean");
        return 0;
    }

    const auto loaded = bindings (map);
    // -1 stands for a controller without a binding; any other value has to be an index into
    // parameterIDs.
    for (const auto index : loaded)
        check (index == -1 || (index >= 0 && index < map.parameterIDs.size()), "every binding names a parameter");

    const auto copy = scratchFolder().getChildFile ("copy.vimbomidi");
    check (map.saveToFile (copy), "a loaded map saves");
    // Empties the map before the second load, so bindings that match afterwards must have come
    // from the copy and not from what was still in memory.
    map.clearAll();
    check (map.loadFromFile (copy), "a saved map loads");
    check (bindings (map) == loaded, "a saved map loads back the same bindings");
    return 0;
}
