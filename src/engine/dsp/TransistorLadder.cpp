/*
 * Runs four tanh stages inside a feedback loop, one sample per call. The tanh gains are fixed from
 * the previous state first, which makes the loop linear, so the output can be solved directly
 * without iterating.
 */
#include "TransistorLadder.h"

#include <algorithm>

void TransistorLadder::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 1.0, 0.49);
    // Resonance 0.5 gives a feedback of about 2.22; a non-finite one gives 0.
    feedback = std::clamp (finiteOr (resonance, 0.0), 0.0, 1.0) * 4.444444444444445;
}

float TransistorLadder::process (float input)
{
    const double x = input;
    const double h = 0.5 * (x + previousInput) - feedback * s3;
    previousInput = x;

    const double t0 = tanhRatio (h), t1 = tanhRatio (s0), t2 = tanhRatio (s1), t3 = tanhRatio (s2), t4 = tanhRatio (s3);
    const double g0 = 1.0 / (1.0 + g * t1), g1 = 1.0 / (1.0 + g * t2), g2 = 1.0 / (1.0 + g * t3), g3 = 1.0 / (1.0 + g * t4);
    const double f3 = g * t3 * g3, f2 = g * t2 * g2 * f3, f1 = g * t1 * g1 * f2, f0 = g * t0 * g0 * f1;

    // Dividing by 1 + feedback * f0 solves the loop for the current sample, so the feedback has no
    // sample of delay.
    const double y3 = (g3 * s3 + f3 * g2 * s2 + f2 * g1 * s1 + f1 * g0 * s0 + f0 * x) / (1.0 + feedback * f0);
    const double u = t0 * (x - feedback * y3);
    const double y0 = t1 * g0 * (s0 + g * u);
    const double y1 = t2 * g1 * (s1 + g * y0);
    const double y2 = t3 * g2 * (s2 + g * y1);

    s0 += 2.0 * g * (u - y0);
    s1 += 2.0 * g * (y0 - y1);
    s2 += 2.0 * g * (y1 - y2);
    // y0 to y2 already contain their tanh gain, y3 does not, hence t4 here.
    s3 += 2.0 * g * (y2 - t4 * y3);
    return (float) ((1.0 + 0.1 * feedback) * y3);
}
