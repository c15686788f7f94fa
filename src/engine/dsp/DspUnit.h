#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>

class OscillatorPart;
class FilterPart;
class ReverbPart;

// A tagged DSP unit: wave-table oscillator (1), four-block filter (2) or plate
// reverb (3). Only the part of the unit's kind is built; a call meant for
// another kind does nothing and a query returns 0 or false.
class DspUnit
{
public:
    enum Kind : int32_t { oscillatorKind = 1, filterKind = 2, reverbKind = 3 };

    explicit DspUnit (int32_t kind);
    ~DspUnit();

    DspUnit (const DspUnit&) = delete;
    DspUnit& operator= (const DspUnit&) = delete;

    int32_t getKind() const noexcept { return kind; }

    // Kinds 1 and 2 read only the rate, truncated to an integer; kind 3 takes
    // the whole spec, and runs its plate's tank at the rate over tankDivisor
    // (1, 2 or 4). Allocates nothing.
    void prepare (const juce::dsp::ProcessSpec& spec, int32_t tankDivisor = 1);

    // Clears the running state of the unit's part.
    void reset();

    // Reverb: back to the running state of a new unit before a new
    // preparation, its settings kept (see ReverbPart::restart). Allocates
    // nothing; the other kinds keep their state.
    void restart() noexcept;

    // Reverb (kind 3).
    void process (juce::AudioBuffer<double>& buffer);
    void setParameter (float plateAmount);

    // Oscillator (kind 1).
    void renderOscillators (float frequency, double* saw, double* triangle, double* sine, double* rect) noexcept;
    void resetPhase() noexcept;
    void setPhase (float phase) noexcept;
    void drawNoteDetune() noexcept;
    bool takeCycleFlag() noexcept;
    void setWidth (float width) noexcept;
    float getWidth() const noexcept;
    void setWaveMode (int32_t mode) noexcept;
    void refreshRate() noexcept;

    // Filter (kind 2).
    void filterSample (double& sample) noexcept;
    void setFilterCutoff (float hz) noexcept;
    void setFilterResonance (float resonance) noexcept;
    void setFilterModel (int32_t model) noexcept;
    void setFilterMode (int32_t mode) noexcept;
    void resetFilter() noexcept;

    OscillatorPart* getOscillatorPart() noexcept { return oscillator.get(); }
    FilterPart* getFilterPart() noexcept { return filter.get(); }
    ReverbPart* getReverbPart() noexcept { return reverb.get(); }

private:
    std::unique_ptr<OscillatorPart> oscillator;
    std::unique_ptr<FilterPart> filter;
    std::unique_ptr<ReverbPart> reverb;
    int32_t kind;
};
