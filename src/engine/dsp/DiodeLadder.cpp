/*
 * Runs a four-state ladder filter with feedback, one sample at a time and without iterating. Each
 * call turns the tanh curves into fixed gains taken from the stored states, solves the resulting
 * linear equations for the output y, and then advances the states. Call setParams first, as
 * process returns 0 until g is positive.
 */
#include "DiodeLadder.h"

#include <algorithm>

void DiodeLadder::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 70.0, 0.49);
    // Resonance 0..1 gives a feedback of about 0.8 to 5.7; 0.5 gives 0.35 * 7 + 0.8 = 3.25.
    feedback = std::clamp (0.7 * finiteOr (resonance, 0.0), 0.0, 0.7) * 7.0 + 0.800000011920929;
}

float DiodeLadder::process (float input)
{
    // Closed (no setParams since a reset): the back-substitution would divide 0 by 0.
    if (! (g > 0.0))
        return 0.0f;

    constexpr double C = 0.5446623093681917, D = 0.18155410312273057;
    const double x = input;
    // The new y is not known yet, so the stored s3 stands in for it in the feedback.
    const double h = 0.5 * (x + previousInput) - feedback * s3;

    const double g0 = g * tanhRatio (h);
    const double g1 = g * C * tanhRatio (C * (s1 - s0));
    const double g2 = g * C * tanhRatio (C * (s2 - s1));
    const double g3 = g * C * tanhRatio (C * (s3 - s2));
    const double g4 = g * D * tanhRatio (D * s3);

    const double N = (((s0 + s1 + s2 + s3 + g0 * x) * g1 + s1 + s2 + s3) * g2 + s2 + s3 + (2.0 * s2 + 2.0 * s3) * g1) * g3
                     + s3 + 2.0 * s3 * g1 + (3.0 * s3 * g1 + 2.0 * s3) * g2;
    const double M = (((g0 * feedback + g4 + 4.0) * g1 + g4 + 3.0) * g2 + (2.0 * g4 + 4.0) * g1 + g4 + 2.0) * g3
                     + g4 + (2.0 * g4 + 2.0) * g1 + ((3.0 * g4 + 3.0) * g1 + 2.0 * g4 + 2.0) * g2 + 1.0;
    const double y = N / M;

    // Works backwards from y: w2 needs w3, and w1 needs both.
    const double w3 = (s3 - (g4 + 1.0 + g3) * y) / -g3;
    const double w2 = (s2 - (g3 + 1.0 + g2) * w3 + g3 * y) / -g2;
    const double w1 = (s1 - (g2 + 1.0 + g1) * w2 + g2 * w3) / -g1;

    const double d1 = g1 * (w2 - w1);
    const double d2 = g2 * (w3 - w2);
    const double d3 = g3 * (y - w3);
    const double d0 = g0 * (x - feedback * y) + d1;

    s0 += 2.0 * d0;
    s1 += 2.0 * (d2 - d1);
    s2 += 2.0 * (d3 - d2);
    s3 += 2.0 * (-g4 * y - d3);
    previousInput = x;
    // The output factor grows with feedback, from about 0.74 at 0.8 to 2.21 at 5.7.
    return (float) ((0.3 * feedback + 0.5) * y);
}
