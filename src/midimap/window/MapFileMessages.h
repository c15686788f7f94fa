#pragma once

// What the user is told when a MIDI-map file could not be read or written,
// and the default map's write with its warning. Message thread only.

#include <juce_core/juce_core.h>

class MidiMap;

namespace vimbo::mapFiles
{
    void showLoadFailed();
    void showSaveFailed();

    // Writes the binding as the default map; a failed write is shown.
    bool saveAsDefault (MidiMap& map);
}
