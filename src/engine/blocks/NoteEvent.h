#pragma once

#include <cstdint>

// A note handed from the voice engine to the block engine.
struct NoteEvent
{
    int32_t note = 0;       // 0..127, or -1 for all notes
    int32_t on = 0;         // non-zero for note-on
    int32_t velocity = 0;   // 0..127
    int32_t channel = -1;   // -1 for any channel
};
