#pragma once

#include "OnePole.h"
#include "WaveTables.h"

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
            selectTable();
        }
    }

    void setOffset (double o) noexcept { offset = o >= -1.0 ? std::min (o, 1.0) : (o < -1.0 ? -1.0 : 0.0); }
    void setPhase (double p) noexcept { phase = p; }

    double getPhase() const noexcept { return phase; }
    double getIncrement() const noexcept { return increment; }
    double getOffset() const noexcept { return offset; }
    const WaveTableSet::Table* getTable() const noexcept { return table; }

    // The table chosen by the increment, read at phase x by linear interpolation.
    float read (double x) const noexcept
    {
        if (table == nullptr || table->samples == nullptr || table->length <= 0)
            return 0.0f;

        double f = x;
        if (! (f >= 0.0 && f < 1.0))
        {
            f = x - std::floor (x);
            if (! (f >= 0.0 && f < 1.0))
                f = 0.0;
        }

        const double position = f * (double) table->length;
        const int32_t i = (int32_t) position;
        const float* s = table->samples;
        return (float) ((double) s[i] + (double) (s[i + 1] - s[i]) * (position - (double) i));
    }

    OnePoleLP jitterSmoother;

private:
    void selectTable() noexcept
    {
        if (tableSet == nullptr || tableSet->count <= 0)
        {
            table = nullptr;
            return;
        }
        const int32_t hint = table != nullptr ? (int32_t) (table - tableSet->tables) : 0;
        table = &tableSet->tables[tableSet->findTable (increment, hint)];
    }

    double phase = 0.0;
    double increment = 0.0;
    double offset = 0.0;
    const WaveTableSet* tableSet = nullptr;
    const WaveTableSet::Table* table = nullptr;
};
