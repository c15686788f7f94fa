#pragma once

#include "DiodeLadder.h"
#include "IBlock.h"
#include "OTACascade.h"
#include "OnePoleHP.h"
#include "OnePoleLP.h"
#include "SVFilter.h"
#include "SallenKeyFilter.h"
#include "TransistorLadder.h"

#include <cmath>
#include <type_traits>

struct FilterLanes;
struct FilterLaneBank;

namespace R_618B
{
// Input gain and a 10 Hz DC blocker, then one of five filter models with
// 10 Hz smoothed cutoff and resonance, and one of four outputs.
class FilterBlock : public IBlock
{
public:
    enum Mode : int32_t { lowpass = 0, bandpass = 1, highpass = 2, notch = 3 };
    enum Model : int32_t { transistorLadder = 0, diodeLadder = 1, otaCascade = 2, stateVariable = 3, sallenKey = 4 };

    explicit FilterBlock (stk::DSPContext* c);
    ~FilterBlock() override;

    // One sample in place.
    void processSample (double& sample) noexcept
    {
        if (! std::isfinite (sample))
            sample = 0.0;
        sample = (double) run (sample) * outputGain;
    }

    // Clears the selected model and the block state; the smoothers start at
    // the current targets.
    void reset() noexcept;

    // Targets; non-finite values are ignored.
    void setCutoff (float hz) noexcept
    {
        if (std::isfinite (hz))
            cutoff = hz;
    }

    void setResonance (float r) noexcept
    {
        if (std::isfinite (r))
            resonance = r;
    }

    // A number other than 0..4 selects the transistor ladder but is stored.
    void setModel (int32_t number) noexcept;
    void setMode (int32_t m) noexcept { mode = m >= 0 && m <= 3 ? m : 0; }

    int32_t getModel() const noexcept { return model; }
    int32_t getMode() const noexcept { return mode; }
    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return resonance; }
    VCFilter& getCurrent() noexcept { return *current; }
    SVFilter& getStateVariable() noexcept { return stateVariableModel; }
    float getInputGain() const noexcept { return inputGain; }

    void onSampleRateChanged (double newRate, double oldRate) override;
    double pull (const TickContext& tick) override;
    double lastValue() const override { return lastOutput; }

    IBlock* input = nullptr;
    IBlock* auxiliary[3] { nullptr, nullptr, nullptr };

private:
    friend struct ::FilterLanes;   // steps several blocks' state-variable path side by side
    friend struct ::FilterLaneBank;

    void updateCoefficients() noexcept;

    // The state-variable model (the voice filters' one) is a final class
    // called on its member, so its steps inline; the others go through the
    // base class.
    float run (double sample) noexcept
    {
        const double c = cutoffSmoother.process (cutoff);
        const double r = resonanceSmoother.process (resonance);
        return current == &stateVariableModel ? runModel (stateVariableModel, c, r, sample)
                                              : runModel (*current, c, r, sample);
    }

    template <typename ModelType>
    float runModel (ModelType& m, double c, double r, double sample) noexcept
    {
        // The DC blocker does not depend on the model's parameters: it may
        // run first.
        const float x = (float) (inputGain * sample);
        const float v = (float) dcBlocker.process (x);

        float y;
        if constexpr (std::is_same_v<ModelType, SVFilter>)
        {
            if (m.isSilentFor (v))
            {
                y = m.processSilence (v);
            }
            else
            {
                m.setParams (c, r);
                y = m.process (v);
            }
        }
        else
        {
            m.setParams (c, r);
            y = m.process (v);
        }
        switch (mode)
        {
            case bandpass: y = m.bandpassOut(); break;
            case highpass: y = m.highpassOut(); break;
            case notch:    y = m.notchOut(); break;
            default:       break;
        }

        if (! std::isfinite (y))
            y = restartAfterNonFinite();
        return y;
    }

    // A model whose state went non-finite starts again instead of latching.
    float restartAfterNonFinite() noexcept;

    float inputGain;
    double outputGain;   // 1 / inputGain, undoing it on the way out
    OnePoleHP dcBlocker;
    int32_t model = transistorLadder;
    int32_t mode = lowpass;
    VCFilter* current;
    TransistorLadder transistorModel;
    DiodeLadder diodeModel;
    OTACascade otaModel;
    SVFilter stateVariableModel;
    SallenKeyFilter sallenKeyModel;
    float cutoff = 1000.0f;
    float resonance = 0.0f;
    double lastOutput = 0.0;
    int64_t lastTick = -1;
    OnePoleLP cutoffSmoother;
    OnePoleLP resonanceSmoother;
};
} // namespace R_618B
