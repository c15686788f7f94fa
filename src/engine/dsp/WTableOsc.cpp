/*
 * Resets the oscillator or swaps its table set, reselecting the table each time so the cached
 * samples and range match.
 */
#include "WTableOsc.h"

WTableOsc::WTableOsc (stk::DSPContext* c) : stk::DSPClient (c), jitterSmoother (c)
{
    restart();
}

void WTableOsc::restart() noexcept
{
    phase = 0.0;
    offset = 0.0;
    increment = 0.0;
    selectTable();
    // About 0.1 Hz at the context's rate.
    jitterSmoother.coefficient = (float) std::exp (-0.6283185400806344 / context->getSampleRate());
    jitterSmoother.state = 0.0f;
}

void WTableOsc::setTableSet (const WaveTableSet* set) noexcept
{
    tableSet = set;
    // Cleared first because selectTable would otherwise compute its hint from a pointer into the
    // old set.
    table = nullptr;
    selectTable();
}
