#pragma once

#include "processor/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls; every target defines both.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

// Shared set-up of the libFuzzer targets: one process-wide processor in a
// temporary HOME, prepared for rendering, and the checks every target runs
// after each input. A failed check prints what broke and aborts, so libFuzzer
// keeps the input that caused it.
namespace vimbo::fuzz
{
    // The processor, built on first use (HOME redirected and JUCE initialised
    // before), prepared at 48 kHz for 64-sample blocks.
    PluginProcessor& processor();

    void check (bool condition, const char* what);

    // The saved state block.
    juce::MemoryBlock saveState();

    // Every parameter holds a finite value inside its range, the fixed
    // parameters' cached values agree with it, the tree has its type and its
    // matrix, and what is saved restores to the same saved state.
    void checkStateIsValid();

    // Silences the engine, plays a chord and renders a few blocks: every
    // sample must be finite.
    void checkRendersFinite();

    // Valid UTF-8 is read as such; anything else byte by byte, as Latin-1.
    juce::String textFromBytes (const uint8_t* data, size_t size);
}
