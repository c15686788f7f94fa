/*
 * Shapes samples with a sine fold whose constant offset is removed by a one-pole low-pass per
 * channel, and sets up the ramps that fade the shaping in. The context must hold its rate before
 * prepare, because the filter coefficients come from it. Call setAmount after prepare, which puts
 * the ramps back at 0.
 */
#include "R_731.h"

#include <atomic>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // 10^0.2 as a float.
    constexpr float gainPlus4dB = 1.5848932f;

    // The sine fold's DC-filter cutoff: one value shared by every stage of
    // the process, last set by a prepare.
    std::atomic<float> saturatorCutoffHz { 3.0f };

    // Silence does not fold to 0: foldSine (0) is about -0.259, the offset the DC filters start
    // from.
    float foldSine (float x) noexcept
    {
        const float f1 = std::sin (x);
        const float f2 = std::sin (std::abs (std::pow (f1, 8.0f)) + f1 - 0.1f);
        const float f3 = std::sin (std::abs (std::pow (f2, 4.0f)) + f2 - 0.1f);
        return std::abs (f3 * f3) + f3 - 0.1f;
    }
}

R_731::R_731 (stk::DSPContext* c) : context (c), dcFilters { OnePoleLP (c), OnePoleLP (c) }
{
    // The sine fold starts without a step: its DC filters hold its output for silence.
    for (auto& f : dcFilters)
        f.state = foldSine (0.0f);
    for (auto& s : amountSmoothers)
        s.setCurrentAndTargetValue (0.0);
}

void R_731::restart() noexcept
{
    for (auto& f : dcFilters)
        f.state = foldSine (0.0f);
}

void R_731::updateDcCoefficients() noexcept
{
    const double rate = context->getDividedRate();
    for (auto& f : dcFilters)
        f.coefficient = (float) std::exp (-twoPi * (double) saturatorCutoffHz.load (std::memory_order_relaxed) / rate);
}

void R_731::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = (int32_t) spec.sampleRate;
    updateDcCoefficients();
    for (auto& s : amountSmoothers)
    {
        // At 44100 Hz the ramp takes 2205 samples.
        s.reset ((int) std::floor ((double) sampleRate * 0.05));
        s.setCurrentAndTargetValue (0.0);
    }
}

void R_731::setAmount (float y)
{
    // Zero, negative and NaN amounts all fail this test and bypass the stage at once, without
    // waiting for the ramp.
    if (y > 0.0001f)
    {
        active = true;
        amount = std::min (1.0f, y);
    }
    else
    {
        active = false;
        amount = 0.0f;
    }
    for (auto& s : amountSmoothers)
        s.setTargetValue ((double) amount);
}

void R_731::setShaper (int32_t type)
{
    if (type == shaperType)
        return;
    shaperType = type;
    if (type == sineFold)
        sineFoldSelected = true;
    else if (type == softClip)
        sineFoldSelected = false;
}

void R_731::setCutoff (float hz)
{
    saturatorCutoffHz.store (hz, std::memory_order_relaxed);
    // Only this stage recomputes here; the others pick up the new cutoff at their next prepare or
    // setCutoff.
    updateDcCoefficients();
}

float R_731::foldAndFilter (float x, int32_t channel) noexcept
{
    const float f = foldSine (x);
    auto& dc = dcFilters[(size_t) channel];
    dc.process (f);
    return (f - dc.state) * gainPlus4dB;
}
