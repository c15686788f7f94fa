#include "DspUnit.h"

DspUnit::DspUnit (int32_t k) : kind (k) {}
DspUnit::~DspUnit() = default;

void DspUnit::prepare (const juce::dsp::ProcessSpec&) {}
void DspUnit::reset() {}
void DspUnit::process (juce::AudioBuffer<double>&) {}
void DspUnit::setParameter (float) {}
