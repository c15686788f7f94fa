/*
 * Words the warnings for map files; saving the default map warns only on failure and returns the
 * result too, so callers needn't warn again.
 */
#include "MapFileMessages.h"

#include "controls/UserMessages.h"
#include "midimap/MidiMap.h"

namespace vimbo::mapFiles
{
    void showLoadFailed()
    {
        showUserMessage ("Load MIDI Map", "Couldn't read the MIDI map file.");
    }

    void showSaveFailed()
    {
        showUserMessage ("Save MIDI Map", "Couldn't write the MIDI map file.");
    }

    bool saveAsDefault (MidiMap& map)
    {
        if (map.saveAsDefault())
            return true;
        showSaveFailed();
        return false;
    }
}
