#pragma once

#include "FastMath.h"
#include "VCFilter.h"

#include <algorithm>
#include <cmath>

struct FilterLanes;
struct FilterLaneBank;

// Trapezoidal state-variable filter with a soft limit on every node. The
// damping k = 2 - 2 x resonance goes negative above resonance 1 (the sound of
// the highest resonance), so the integrator states are bounded to recover at once.
class SVFilter final : public VCFilter
{
public:
    static constexpr double stateBound = 1000.0;

    explicit SVFilter (stk::DSPContext* c) noexcept;

    void reset() override;
    // Inline (the voice filters call them on the object, without dispatch).
    void setParams (double cutoffHz, double resonance) override
    {
        // The coefficients only change with their arguments (and the rate).
        const double r = rate();
        if (cacheCoefficients && cutoffHz == lastCutoffArgument && resonance == lastResonanceArgument && r == lastRate)
            return;
        updateCoefficients (cutoffHz, resonance, r);
    }

    float process (float input) override
    {
        const double x = input;
        lastInput = x;
        const double d = x - s2;
        band = sat (a1 * s1 + a2 * d);
        low = sat (a2 * s1 + s2 + a3 * d);
        s1 = std::clamp (flushState (2.0 * band - s1), -stateBound, stateBound);
        s2 = std::clamp (flushState (2.0 * low - s2), -stateBound, stateBound);
        return (float) low;
    }

    // With both states at zero a zero input gives zeros whatever the
    // coefficients (they only matter again with a signal, and are a function
    // of their arguments alone), so a silent filter may skip setParams and
    // process and take this step instead. Only while coefficients are cached.
    bool isSilentFor (float input) const noexcept
    {
        return input == 0.0f && s1 == 0.0 && s2 == 0.0 && cacheCoefficients;
    }

    float processSilence (float input) noexcept
    {
        lastInput = input;   // keeps the sign of a zero, as process does
        band = low = 0.0;
        return 0.0f;
    }

    float highpassOut() const override { return (float) (lastInput - k * band - low); }
    float bandpassOut() const override { return (float) band; }
    float notchOut() const override { return (float) (lastInput - k * band); }

    double getCutoff() const noexcept { return cutoff; }
    double getDamping() const noexcept { return k; }
    double getState1() const noexcept { return s1; }
    double getState2() const noexcept { return s2; }

    // The coefficients are recomputed only when an argument (or the rate)
    // changed; switched off, every call recomputes them (for the benchmark).
    bool cacheCoefficients = true;
    long long coefficientUpdates = 0;

private:
    friend struct FilterLanes;   // steps several filters side by side
    friend struct FilterLaneBank;

    void updateCoefficients (double cutoffHz, double resonance, double r) noexcept;

    // 8 tanh (u / 8): a soft limit at +-8.
    static double sat (double u) noexcept { return 8.0 * (double) fastTanh ((float) u * 0.125f); }
    static double flushState (double s) noexcept { return std::abs (s) <= 1e-15 ? 0.0 : s; }

    double cutoff;
    double s1 = 0.0, s2 = 0.0;
    double k = 0.0;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double lastInput = 0.0, band = 0.0, low = 0.0;
    double lastCutoffArgument = -1.0, lastResonanceArgument = -1.0, lastRate = 0.0;
};
