/*
 * Computes the coefficients and samples of the filter models. Setting the parameters clamps the
 * cutoff, warps it with tan into g and turns resonance into feedback or damping; process then
 * relies on those values. The ladders freeze their nonlinear gains at the previous state, which
 * leaves equations that can be solved for the current output without a delay in the feedback path.
 * Only after that solution do they advance their integrator states, so the order inside process
 * matters.
 */
#include "FilterModels.h"

#include "FastMath.h"

#include <algorithm>

namespace
{
    constexpr double pi = 3.141592653589793;

    // 8 tanh (u / 8): a soft limit at +-8.
    float sat (float u) noexcept { return 8.0f * fastTanh (u * 0.125f); }

    // A rational approximation of tanh (u) / u.
    double T (double u) noexcept
    {
        // At u = 0 this is 945 / 945 = 1, so silence causes no 0 / 0; at u = 1 it gives 1051 /
        // 1380, about 0.7616. It levels out at 1/15 for huge u, so the gains stay positive.
        const double u2 = u * u;
        return ((u2 + 105.0) * u2 + 945.0) / ((15.0 * u2 + 420.0) * u2 + 945.0);
    }
}

//==============================================================================
SVFilter::SVFilter (stk::DSPContext* c) noexcept : VCFilter (c), cutoff (0.49 * rate()) {}

void SVFilter::reset()
{
    s1 = s2 = 0.0;
    cutoff = 0.49 * rate();
    lastCutoffArgument = -1.0;
}

void SVFilter::updateCoefficients (double cutoffHz, double resonance, double r) noexcept
{
    lastCutoffArgument = cutoffHz;
    lastResonanceArgument = resonance;
    lastRate = r;
    ++coefficientUpdates;

    // The upper limit keeps the argument of tan below pi / 2: at 0.49 of the rate g is about 31.8,
    // and at half the rate it would blow up.
    cutoff = clampCutoff (cutoffHz, 20.0, 0.49 * r);
    g = std::tan (cutoff * pi / r);
    // Damping is 2 at resonance 0, 0 at resonance 1 and negative above that.
    k = 2.0 - 2.0 * finiteOr (resonance, 0.0);

    // At the lowest damping (resonance 2) and a quarter of the rate the
    // denominator reaches 0: keep it positive.
    const double d = std::max ((k + g) * g + 1.0, 1e-3);
    // The floor under d limits a1 to 1000.
    a1 = 1.0 / d;
    a2 = a1 * g;
    a3 = a2 * g;
}

//==============================================================================
FourPoleLadder::FourPoleLadder (stk::DSPContext* c) noexcept : VCFilter (c), cutoff (0.49 * rate()) {}

void FourPoleLadder::reset()
{
    // Clearing g and feedback closes the filter: setParams must run before process gives sound
    // again.
    previousInput = s0 = s1 = s2 = s3 = feedback = g = 0.0;
    cutoff = 0.49 * rate();
}

void FourPoleLadder::setCutoff (double hz, double lower, double share) noexcept
{
    const double r = rate();
    cutoff = clampCutoff (hz, lower, share * r);
    g = std::tan (pi * cutoff / r);
}

void TransistorLadder::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 1.0, 0.49);
    // Resonance 0.9 gives feedback 4, where an ideal linear four-pole ladder starts to oscillate;
    // 1 gives about 4.44.
    feedback = std::clamp (finiteOr (resonance, 0.0), 0.0, 1.0) * 4.444444444444445;
}

float TransistorLadder::process (float input)
{
    const double x = input;
    // Estimates the first stage's drive from the mean of the last two inputs and the stored s3,
    // since y3 is not known yet.
    const double h = 0.5 * (x + previousInput) - feedback * s3;
    previousInput = x;

    const double t0 = T (h), t1 = T (s0), t2 = T (s1), t3 = T (s2), t4 = T (s3);
    const double g0 = 1.0 / (1.0 + g * t1), g1 = 1.0 / (1.0 + g * t2), g2 = 1.0 / (1.0 + g * t3), g3 = 1.0 / (1.0 + g * t4);
    const double f3 = g * t3 * g3, f2 = g * t2 * g2 * f3, f1 = g * t1 * g1 * f2, f0 = g * t0 * g0 * f1;

    // Solves the four stages and the feedback loop together. f0 is the open-loop gain from input
    // to output; it is not negative, so the divisor is at least 1.
    const double y3 = (g3 * s3 + f3 * g2 * s2 + f2 * g1 * s1 + f1 * g0 * s0 + f0 * x) / (1.0 + feedback * f0);
    const double u = t0 * (x - feedback * y3);
    const double y0 = t1 * g0 * (s0 + g * u);
    const double y1 = t2 * g1 * (s1 + g * y0);
    const double y2 = t3 * g2 * (s2 + g * y1);

    // Trapezoidal update: each state moves by twice the warped gain times its stage's input minus
    // output.
    s0 += 2.0 * g * (u - y0);
    s1 += 2.0 * g * (y0 - y1);
    s2 += 2.0 * g * (y1 - y2);
    s3 += 2.0 * g * (y2 - t4 * y3);
    return (float) ((1.0 + 0.1 * feedback) * y3);
}

//==============================================================================
void DiodeLadder::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 70.0, 0.49);
    // Feedback runs from about 0.8 at resonance 0 to 5.7 at resonance 1, so it is never zero.
    feedback = std::clamp (0.7 * finiteOr (resonance, 0.0), 0.0, 0.7) * 7.0 + 0.800000011920929;
}

float DiodeLadder::process (float input)
{
    // Closed (no setParams since a reset): the back-substitution would divide 0 by 0.
    if (! (g > 0.0))
        return 0.0f;

    constexpr double C = 0.5446623093681917, D = 0.18155410312273057;
    const double x = input;
    const double h = 0.5 * (x + previousInput) - feedback * s3;

    const double g0 = g * T (h);
    // These gains depend on the difference between neighbouring states, because coupled stages
    // load each other; the stages cannot be solved one after another.
    const double g1 = g * C * T (C * (s1 - s0));
    const double g2 = g * C * T (C * (s2 - s1));
    const double g3 = g * C * T (C * (s3 - s2));
    const double g4 = g * D * T (D * s3);

    // N / M is the closed solution for the last stage. With positive gains each term of M is
    // positive, so M stays above 1.
    const double N = (((s0 + s1 + s2 + s3 + g0 * x) * g1 + s1 + s2 + s3) * g2 + s2 + s3 + (2.0 * s2 + 2.0 * s3) * g1) * g3
                     + s3 + 2.0 * s3 * g1 + (3.0 * s3 * g1 + 2.0 * s3) * g2;
    const double M = (((g0 * feedback + g4 + 4.0) * g1 + g4 + 3.0) * g2 + (2.0 * g4 + 4.0) * g1 + g4 + 2.0) * g3
                     + g4 + (2.0 * g4 + 2.0) * g1 + ((3.0 * g4 + 3.0) * g1 + 2.0 * g4 + 2.0) * g2 + 1.0;
    const double y = N / M;

    // Works back from the last stage to the first, each line using the results before it. The
    // divisions by g3, g2 and g1 are why g must be positive.
    const double w3 = (s3 - (g4 + 1.0 + g3) * y) / -g3;
    const double w2 = (s2 - (g3 + 1.0 + g2) * w3 + g3 * y) / -g2;
    const double w1 = (s1 - (g2 + 1.0 + g1) * w2 + g2 * w3) / -g1;

    // Flows between neighbours: d1 enters s0 with a plus and s1 with a minus, so what one stage
    // gains the next one loses.
    const double d1 = g1 * (w2 - w1);
    const double d2 = g2 * (w3 - w2);
    const double d3 = g3 * (y - w3);
    const double d0 = g0 * (x - feedback * y) + d1;

    s0 += 2.0 * d0;
    s1 += 2.0 * (d2 - d1);
    s2 += 2.0 * (d3 - d2);
    s3 += 2.0 * (-g4 * y - d3);
    previousInput = x;
    return (float) ((0.3 * feedback + 0.5) * y);
}

//==============================================================================
void OTACascade::setParams (double cutoffHz, double resonance)
{
    setCutoff (cutoffHz, 1.0, 0.35);
    // Resonance 1 reaches 0.9 of maxFeedback.
    feedback = std::clamp (0.9 * finiteOr (resonance, 0.0), 0.0, 0.9) * maxFeedback;
}

float OTACascade::process (float input)
{
    const double x = input;
    auto gainAt = [] (double s)
    {
        // The offset of 2 makes the gain asymmetric: it is 0.84 at s = 0, peaks at 1 for s = -2
        // and falls towards 0.8 far from there.
        const float u = (float) (s + 2.0);
        return (double) (1.0f - 0.2f * u * u / (u * u + 1.0f));
    };
    const double c0 = gainAt (s0), c1 = gainAt (s1), c2 = gainAt (s2), c3 = gainAt (s3);
    const double G0 = 1.0 / (1.0 + c0 * g), G1 = 1.0 / (1.0 + c1 * g), G2 = 1.0 / (1.0 + c2 * g), G3 = 1.0 / (1.0 + c3 * g);
    const double g2 = g * g, g3 = g2 * g, g4 = g3 * g;

    // Estimates the feedback signal from the states and the input with the loop open; tanh holds
    // it within +-1.
    const double e = std::tanh (feedback * (G3 * c2 * g * G2 * s2 + G3 * s3 + g2 * c1 * G2 * c2 * G3 * G1 * s1
                                            + g3 * c0 * G1 * c1 * G2 * c2 * G3 * G0 * s0
                                            + g4 * G0 * c0 * G1 * c1 * G2 * c2 * G3 * x));
    // Dividing by one plus the loop gain closes the loop, so the stages below can run in order
    // from u0.
    const double u0 = x - e / (1.0 + (c0 * g * G0) * feedback * (c1 * g * G1) * (c2 * g * G2) * (c3 * g * G3));

    const double y0 = c0 * G0 * (s0 + g * u0);
    const double y1 = c1 * G1 * (s1 + g * y0);
    const double y2 = c2 * G2 * (s2 + g * y1);
    const double y3 = c3 * G3 * (s3 + g * y2);

    s0 += 2.0 * g * (u0 - y0);
    s1 += 2.0 * g * (y0 - y1);
    s2 += 2.0 * g * (y1 - y2);
    s3 += 2.0 * g * (y2 - y3);
    // Makes up level as feedback rises, to a factor of 1.45 at resonance 1.
    return (float) ((1.0 + 0.5 * feedback / maxFeedback) * y3);
}

//==============================================================================
SallenKeyFilter::SallenKeyFilter (stk::DSPContext* c) noexcept : VCFilter (c), cutoff ((float) (0.49 * rate())) {}

void SallenKeyFilter::reset()
{
    s1 = s2 = 0.0f;
    cutoff = (float) (0.49 * rate());
}

void SallenKeyFilter::setParams (double cutoffHz, double resonance)
{
    const double r = rate();
    cutoff = (float) clampCutoff (cutoffHz, 20.0, 0.49 * r);
    g = (float) std::tan (pi * (double) cutoff / r);
    // Resonance 2 gives k = 4; no clamp is applied here.
    k = (float) (2.0 * finiteOr (resonance, 0.0));

    // (1 + g)^2 - k g reaches 0 at k = 4 and g = 1: keep it positive.
    a = 1.0f / std::max ((1.0f + g) * (1.0f + g) - k * g, 1e-3f);
    ak = a * k;
    ap = a * (1.0f + g);
    apg = a * (1.0f + g) * g;
    ag = a * g;
    agg = a * g * g;
}

float SallenKeyFilter::process (float x)
{
    lastInput = x;
    // Both outputs are solved from the old states, so they must be computed before s1 and s2
    // change.
    band = s2 * ak + s1 * ap + x * apg;
    low = s1 * ag + s2 * ap + x * agg;
    // The soft limit bounds self-oscillation: neither state can pass +-8, and a NaN becomes 0.
    s1 = sat (2.0f * (band - low * k) - s1);
    s2 = sat (2.0f * low - s2);
    return low;
}
