#pragma once

#include "OnePoleLP.h"
#include "WaveTableBank.h"

#include <cmath>

// One oscillator reading a band-limited wave-table set: the table follows the
// increment so that no harmonic reaches half the rate.
class WTableOsc : public stk::DSPClient
{
public:
    explicit WTableOsc (stk::DSPContext* c);
    ~WTableOsc() override = default;

    // Back to the state of a new oscillator (phase, increment, offset and the
    // jitter smoother), with the jitter coefficient of the context's rate.
    void restart() noexcept;

    void setTableSet (const WaveTableSet* set) noexcept;
    const WaveTableSet* getTableSet() const noexcept { return tableSet; }

    // Cycles per sample, clamped to [0, 1] (NaN gives 0).
    void setIncrement (double inc) noexcept
    {
        inc = inc >= 0.0 ? std::min (inc, 1.0) : 0.0;
        if (inc != increment || table == nullptr)
        {
            increment = inc;
            // The table only changes when the increment leaves its range.
            if (! (inc >= tableLow && inc < tableHigh))
                selectTable();
        }
    }

    // setIncrement for an increment known to be in [0, 1].
    void setIncrementInRange (double inc) noexcept
    {
        increment = inc;
        if (! (inc >= tableLow && inc < tableHigh))
            selectTable();
    }

    void setOffset (double o) noexcept { offset = o >= -1.0 ? std::min (o, 1.0) : (o < -1.0 ? -1.0 : 0.0); }
    void setPhase (double p) noexcept { phase = p; }

    double getPhase() const noexcept { return phase; }
    double getIncrement() const noexcept { return increment; }
    double getOffset() const noexcept { return offset; }
    const WaveTableSet::Table* getTable() const noexcept { return table; }
    const float* getSamples() const noexcept { return samples; }   // null when read gives 0
    double getTableLength() const noexcept { return tableLength; }
    // The increments in [low, high) keep the current table.
    double getTableLow() const noexcept { return tableLow; }
    double getTableHigh() const noexcept { return tableHigh; }

    // The table chosen by the increment, read at phase x by linear interpolation.
    float read (double x) const noexcept
    {
        if (samples == nullptr)
            return 0.0f;

        double f = x;
        if (! (f >= 0.0 && f < 1.0))
        {
            f = x - std::floor (x);
            if (! (f >= 0.0 && f < 1.0))
                f = 0.0;
        }

        const double position = f * tableLength;
        const int32_t i = (int32_t) position;
        const float* s = samples;
        return (float) ((double) s[i] + (double) (s[i + 1] - s[i]) * (position - (double) i));
    }

    OnePoleLP jitterSmoother;

private:
    // Chooses the table for the increment and keeps the range of increments
    // that choose it, its samples and its length.
    void selectTable() noexcept
    {
        samples = nullptr;
        tableLength = 0.0;
        if (tableSet == nullptr || tableSet->count <= 0)
        {
            table = nullptr;
            tableLow = 1.0;
            tableHigh = 0.0;
            return;
        }
        const int32_t hint = table != nullptr ? (int32_t) (table - tableSet->tables) : 0;
        const int32_t index = tableSet->findTable (increment, hint);
        table = &tableSet->tables[index];
        tableLow = index > 0 ? tableSet->tables[index - 1].topFreq : -HUGE_VAL;
        tableHigh = index < tableSet->count - 1 ? table->topFreq : HUGE_VAL;
        if (table->samples != nullptr && table->length > 0)
        {
            samples = table->samples;
            tableLength = (double) table->length;
        }
    }

    double phase = 0.0;
    double increment = 0.0;
    double offset = 0.0;
    const WaveTableSet* tableSet = nullptr;
    const WaveTableSet::Table* table = nullptr;
    const float* samples = nullptr;   // null while no table can be read
    double tableLength = 0.0;
    double tableLow = 1.0, tableHigh = 0.0;   // the increments that choose the table
};
