#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Moves a value a fixed fraction of the remaining distance per call; the
// fraction (time, clamped to [1e-6, 0.1]) is meant at 44100 Hz and scales with
// the prepared rate. Lands exactly on the target once within 1e-6 of it.
class ParamSmoother
{
public:
    ParamSmoother() noexcept { updateCoefficient(); }

    void prepare (const juce::dsp::ProcessSpec& s) noexcept
    {
        spec = s;
        updateCoefficient();
    }

    void setTime (double t) noexcept
    {
        if (t > 0.0)
            time = t;
        updateCoefficient();
    }

    double next (double target) noexcept
    {
        // Landed: the step below would leave the value and then take the
        // target (a -0 becomes +0 the same way).
        if (current == target)
        {
            current = target;
            return current;
        }
        current = current + (target - current) * coefficient;
        if (std::abs (target - current) < minimum)
            current = target;
        return current;
    }

    void setCurrent (double v) noexcept { current = v; }
    double getCurrent() const noexcept { return current; }
    double getCoefficient() const noexcept { return coefficient; }

private:
    void updateCoefficient() noexcept
    {
        const float c = (float) std::min (maximum, std::max (minimum, time));
        coefficient = (double) c * spec.sampleRate / 44100.0;
    }

    juce::dsp::ProcessSpec spec { 44100.0, 256, 1 };
    double current = 0.0;
    double time = 0.001;
    double coefficient = 0.0;
    double minimum = (double) 1e-6f;
    double maximum = (double) 0.1f;
};
