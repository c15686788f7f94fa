/*
 * Drives the selected filter model, either sample by sample or as a node pulled once per tick.
 * Both ways go through run(), which smooths the targets, blocks DC, steps the model and picks the
 * output. All five models stay built, so a switch only moves a pointer and allocates nothing.
 */
#include "FilterBlock.h"

#include <cmath>

namespace R_618B
{
namespace
{
    constexpr double tenHz = 62.83185307179586;
}

// The input gain is 10^-0.6, about 0.25, so the nonlinear models work on a quieter signal; the
// output gain is about 3.98.
FilterBlock::FilterBlock (stk::DSPContext* c)
    : IBlock (c),
      inputGain (std::pow (10.0f, -0.6f)),
      outputGain (1.0 / (double) inputGain),
      dcBlocker (c),
      current (&transistorModel),
      transistorModel (c),
      diodeModel (c),
      otaModel (c),
      stateVariableModel (c),
      sallenKeyModel (c),
      cutoffSmoother (c),
      resonanceSmoother (c)
{
    updateCoefficients();
    context->registerClient (this);
}

FilterBlock::~FilterBlock()
{
    context->unregisterClient (this);
}

void FilterBlock::updateCoefficients() noexcept
{
    // One-pole coefficient for 10 Hz: at 44100 Hz it is exp (-0.00142), about 0.9986.
    const float a = (float) std::exp (-tenHz / context->getSampleRate());
    dcBlocker.coefficient = a;
    cutoffSmoother.coefficient = a;
    resonanceSmoother.coefficient = a;
}

void FilterBlock::onSampleRateChanged (double, double)
{
    updateCoefficients();
}

void FilterBlock::setModel (int32_t number) noexcept
{
    if (number == model)
        return;

    model = number;
    switch (number)
    {
        case diodeLadder:   current = &diodeModel; break;
        case otaCascade:    current = &otaModel; break;
        case stateVariable: current = &stateVariableModel; break;
        case sallenKey:     current = &sallenKeyModel; break;
        default:            current = &transistorModel; break;
    }
}

void FilterBlock::reset() noexcept
{
    lastTick = -1;
    lastOutput = 0.0;
    current->reset();
    cutoffSmoother.state = cutoff;
    resonanceSmoother.state = resonance;
    dcBlocker.state = 0.0f;
}

float FilterBlock::restartAfterNonFinite() noexcept
{
    current->reset();
    dcBlocker.state = 0.0f;
    // Finite smoothers keep gliding, so restarting the model does not make the cutoff jump.
    if (! std::isfinite (cutoffSmoother.state) || ! std::isfinite (resonanceSmoother.state))
    {
        cutoffSmoother.state = cutoff;
        resonanceSmoother.state = resonance;
    }
    return 0.0f;
}

double FilterBlock::pull (const TickContext& tick)
{
    if ((int64_t) tick.tick == lastTick)
        return lastOutput;

    // Marked before the upstream pulls, so a graph that loops back here gets 0.0 instead of
    // endless recursion.
    lastTick = tick.tick;
    lastOutput = 0.0;
    // Pulled only to advance them in this tick; their values are dropped.
    for (auto* block : auxiliary)
        if (block != nullptr)
            block->pull (tick);

    if (input != nullptr)
    {
        double x = input->pull (tick);
        if (! std::isfinite (x))
            x = 0.0;
        lastOutput = (double) run (x) * outputGain;
    }
    return lastOutput;
}
} // namespace R_618B
