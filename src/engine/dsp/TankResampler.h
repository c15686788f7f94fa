#pragma once

#include "HalfBandStage.h"

#include <array>
#include <cstdint>

// Takes a stereo signal from an engine rate 2 or 4 times the tank's rate
// down to it and the tank's output back up, through half-band stages that
// pass 0.21 of the higher rate flat (20 kHz at a 48 kHz tank) and stop 80 dB
// of what would alias. Per engine frame: push the tank's input; when it
// completes a tank frame, the tank runs on it and deliver hands back its
// output; pop then gives the engine frame of the tank's output. The round
// trip delays the tank's output by latencyFor (factor) tank frames.
class TankResampler
{
public:
    // 2 and 4 are themselves, anything else 1.
    static int32_t validFactor (int32_t f) noexcept { return f == 2 || f == 4 ? f : 1; }

    // 1 (nothing to resample), 2 or 4; a new factor starts from silence.
    void setFactor (int32_t factor) noexcept;
    int32_t getFactor() const noexcept { return factor; }

    void reset() noexcept;

    // The round trip's delay in tank frames, for a factor of 2 or 4.
    static double latencyFor (int32_t factor) noexcept;

    bool push (const double* frame, double* tankFrame) noexcept
    {
        if (factor == 4)
        {
            if ((phase++ & 1) == 0)
            {
                copy (frame, pending[0]);
                return false;
            }
            double half[2];
            outerDown.decimate (pending[0], frame, half);
            if ((phase & 2) != 0)
            {
                copy (half, pending[1]);
                return false;
            }
            innerDown.decimate (pending[1], half, tankFrame);
            return true;
        }
        if ((phase++ & 1) == 0)
        {
            copy (frame, pending[0]);
            return false;
        }
        innerDown.decimate (pending[0], frame, tankFrame);
        return true;
    }

    void deliver (const double* tankFrame) noexcept
    {
        if (factor == 4)
        {
            double half[2][2];
            innerUp.interpolate (tankFrame, half[0], half[1]);
            outerUp.interpolate (half[0], queue[0], queue[1]);
            outerUp.interpolate (half[1], queue[2], queue[3]);
        }
        else
        {
            innerUp.interpolate (tankFrame, queue[0], queue[1]);
        }
        next = 0;
    }

    void pop (double* frame) noexcept
    {
        copy (queue[(size_t) next], frame);
        next = next + 1 < factor ? next + 1 : 0;
    }

    // True while the stages hold only zeros and nothing but zeros waits.
    bool isClear() const noexcept;

private:
    static void copy (const double* from, double* to) noexcept
    {
        to[0] = from[0];
        to[1] = from[1];
    }

    // 2x to 1x, then (at 4x only) 4x to 2x: the transition of the inner
    // stage is the narrow one.
    static constexpr int innerHalfLength = 16, outerHalfLength = 5;
    static constexpr double beta = 8.0;
    HalfBandStage<innerHalfLength> innerDown { beta }, innerUp { beta };
    HalfBandStage<outerHalfLength> outerDown { beta }, outerUp { beta };

    int32_t factor = 1;
    uint32_t phase = 0;
    int32_t next = 1;
    double pending[2][2] {};
    double queue[4][2] {};
};
