/*
 * Routes calls to the single part that the constructor built for this unit's kind. Each forwarding
 * method tests its part's pointer first, so that test, not the stored kind, decides whether
 * anything happens. A unit is built, prepared with the rate and then driven: an oscillator renders
 * through the caller's pointers, a filter changes one sample in place, and a reverb works on a
 * whole buffer.
 */
#include "DspUnit.h"

#include "FilterPart.h"
#include "OscillatorPart.h"
#include "ReverbPart.h"

// A number outside 1..3 leaves all three pointers null: getKind() still reports it, but the
// forwarded calls do nothing.
DspUnit::DspUnit (int32_t k) : kind (k)
{
    if (kind == oscillatorKind)
        oscillator = std::make_unique<OscillatorPart>();
    else if (kind == filterKind)
        filter = std::make_unique<FilterPart>();
    else if (kind == reverbKind)
        reverb = std::make_unique<ReverbPart>();
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs the
// complete type to delete one.
DspUnit::~DspUnit()
{
    reverb.reset();
    filter.reset();
    oscillator.reset();
}

void DspUnit::prepare (const juce::dsp::ProcessSpec& spec, int32_t tankDivisor)
{
    if (oscillator != nullptr)
        oscillator->prepare ((int32_t) spec.sampleRate);

    if (filter != nullptr)
    {
        // The filter's rate lives in the context that its block and models share, so it is set
        // there and not on the block; 44100.5 becomes 44100.
        filter->context.setSampleRate ((double) (int32_t) spec.sampleRate);
        filter->context.setRateDivisor (1);
    }

    if (reverb != nullptr)
        reverb->prepare (spec, tankDivisor);
}

void DspUnit::reset()
{
    if (oscillator != nullptr)
        oscillator->resetPhase();
    if (filter != nullptr)
        filter->block.reset();
    if (reverb != nullptr)
        reverb->reset();
}

void DspUnit::restart() noexcept
{
    if (reverb != nullptr)
        reverb->restart();
}

void DspUnit::process (juce::AudioBuffer<double>& buffer)
{
    if (reverb != nullptr)
        reverb->process (buffer);
}

void DspUnit::setParameter (float plateAmount)
{
    if (reverb != nullptr)
        reverb->setAmount (plateAmount);
}

void DspUnit::renderOscillators (float frequency, double* saw, double* triangle, double* sine, double* rect) noexcept
{
    // The part is handed rect second, while this method lists it last; all four pointers have one
    // type, so a swap would compile unnoticed.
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

void DspUnit::filterSample (double& sample) noexcept
{
    if (filter != nullptr)
        filter->block.processSample (sample);
}

void DspUnit::setFilterCutoff (float hz) noexcept
{
    // Moves only the target: the block's smoother approaches it as later samples run.
    if (filter != nullptr)
        filter->block.setCutoff (hz);
}

void DspUnit::setFilterResonance (float resonance) noexcept
{
    if (filter != nullptr)
        filter->block.setResonance (resonance);
}

void DspUnit::setFilterModel (int32_t model) noexcept
{
    if (filter != nullptr)
        filter->block.setModel (model);
}

void DspUnit::setFilterMode (int32_t mode) noexcept
{
    if (filter != nullptr)
        filter->block.setMode (mode);
}

void DspUnit::resetFilter() noexcept
{
    if (filter != nullptr)
        filter->block.reset();
}
