/*
 * Filters a sample through four stages whose gains come from the states the previous sample left,
 * so the feedback loop is solved directly, without iterating. setParams supplies the cutoff and
 * feedback that process reads.
 */
#include "OTACascade.h"

#include <algorithm>
#include <cmath>

void OTACascade::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 1.0, 0.35);
    // Resonance 0.5 gives a feedback of 1.8; from 1 upwards it stays at 3.6.
    feedback = std::clamp (0.9 * finiteOr (resonance, 0.0), 0.0, 0.9) * maxFeedback;
}

float OTACascade::process (float input)
{
    const double x = input;
    auto gainAt = [] (double s)
    {
        const float u = (float) (s + 2.0);
        // The gain is 1 at a state of -2 and falls towards 0.8 far from it.
        return (double) (1.0f - 0.2f * u * u / (u * u + 1.0f));
    };
    const double c0 = gainAt (s0), c1 = gainAt (s1), c2 = gainAt (s2), c3 = gainAt (s3);
    const double G0 = 1.0 / (1.0 + c0 * g), G1 = 1.0 / (1.0 + c1 * g), G2 = 1.0 / (1.0 + c2 * g), G3 = 1.0 / (1.0 + c3 * g);
    const double g2 = g * g, g3 = g2 * g, g4 = g3 * g;

    const double e = std::tanh (feedback * (G3 * c2 * g * G2 * s2 + G3 * s3 + g2 * c1 * G2 * c2 * G3 * G1 * s1
                                            + g3 * c0 * G1 * c1 * G2 * c2 * G3 * G0 * s0
                                            + g4 * G0 * c0 * G1 * c1 * G2 * c2 * G3 * x));
    const double u0 = x - e / (1.0 + (c0 * g * G0) * feedback * (c1 * g * G1) * (c2 * g * G2) * (c3 * g * G3));

    const double y0 = c0 * G0 * (s0 + g * u0);
    const double y1 = c1 * G1 * (s1 + g * y0);
    const double y2 = c2 * G2 * (s2 + g * y1);
    const double y3 = c3 * G3 * (s3 + g * y2);

    s0 += 2.0 * g * (u0 - y0);
    s1 += 2.0 * g * (y0 - y1);
    s2 += 2.0 * g * (y1 - y2);
    s3 += 2.0 * g * (y2 - y3);
    // Makes up level as feedback rises, up to 1.45 times.
    return (float) ((1.0 + 0.5 * feedback / maxFeedback) * y3);
}
