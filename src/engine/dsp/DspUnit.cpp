#include "DspUnit.h"

#include "OscillatorPart.h"

class FilterPart {};
class ReverbPart {};

DspUnit::DspUnit (int32_t k) : kind (k)
{
    if (kind == oscillatorKind)
        oscillator = std::make_unique<OscillatorPart>();
}

DspUnit::~DspUnit()
{
    reverb.reset();
    filter.reset();
    oscillator.reset();
}

void DspUnit::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (oscillator != nullptr)
        oscillator->prepare ((int32_t) spec.sampleRate);
}

void DspUnit::reset()
{
    if (oscillator != nullptr)
        oscillator->resetPhase();
}

void DspUnit::process (juce::AudioBuffer<double>&) {}
void DspUnit::setParameter (float) {}

void DspUnit::renderOscillators (float frequency, double* saw, double* triangle, double* sine, double* rect) noexcept
{
    if (oscillator != nullptr)
        oscillator->render (frequency, saw, rect, triangle, sine);
}

void DspUnit::resetPhase() noexcept
{
    if (oscillator != nullptr)
        oscillator->resetPhase();
}

void DspUnit::setPhase (float phase) noexcept
{
    if (oscillator != nullptr)
        oscillator->setPhase (phase);
}

void DspUnit::drawNoteDetune() noexcept
{
    if (oscillator != nullptr)
        oscillator->drawNoteDetune();
}

bool DspUnit::takeCycleFlag() noexcept
{
    return oscillator != nullptr && oscillator->takeCycleFlag();
}

void DspUnit::setWidth (float width) noexcept
{
    if (oscillator != nullptr)
        oscillator->width = width;
}

float DspUnit::getWidth() const noexcept
{
    return oscillator != nullptr ? oscillator->width : 0.0f;
}

void DspUnit::setWaveMode (int32_t mode) noexcept
{
    if (oscillator != nullptr)
        oscillator->mode = mode;
}

void DspUnit::refreshRate() noexcept
{
    if (oscillator != nullptr)
        oscillator->refreshRate();
}

void DspUnit::filterSample (double&) noexcept {}
void DspUnit::setFilterCutoff (float) noexcept {}
void DspUnit::setFilterResonance (float) noexcept {}
void DspUnit::setFilterModel (int32_t) noexcept {}
void DspUnit::setFilterMode (int32_t) noexcept {}
void DspUnit::resetFilter() noexcept {}
