#pragma once

#include <juce_dsp/juce_dsp.h>

// A tagged DSP unit: wave-table oscillator (1), four-block filter (2) or plate
// reverb (3). A call meant for another kind does nothing.
class DspUnit
{
public:
    enum Kind : int32_t { oscillatorKind = 1, filterKind = 2, reverbKind = 3 };

    explicit DspUnit (int32_t kind);
    ~DspUnit();

    int32_t getKind() const noexcept { return kind; }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::AudioBuffer<double>& buffer);
    void setParameter (float value);

private:
    int32_t kind;
};
