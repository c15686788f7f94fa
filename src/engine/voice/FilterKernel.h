#pragma once

#include "FilterLaneBank.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/SVFilter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// The voice filters' sample loop over a bank's lanes, written once against a
// lane type L (LanesSse2, LanesAvx2: L::width lanes of doubles L::D and of
// floats L::F). Each file that instantiates it compiles it for its own
// target. Each step names the scalar function whose operations it performs
// per lane.
template <class L>
struct FilterKernel
{
    using D = typename L::D;
    using F = typename L::F;
    static constexpr int32_t width = L::width;
    using Bank = FilterLanes::Bank;

    // The block's samples: VoiceFilter::processSample on every lane. Each
    // step of a sample runs on every group before the next step, so the
    // groups' recurrences are in flight together.
    static void run (Bank& b) noexcept
    {
        // One group: its steps back to back, each sample's values at hand.
        if (b.groupCount == 1)
        {
            const int32_t o = b.groups[0];
            for (int32_t i = 0; i < b.length; ++i)
            {
                if (const int updating = beginGroup (b, o, i); updating != 0)
                {
                    prewarp (b, o, updating);
                    updateCoefficients (b, o);
                }
                coreGroup (b, o);
                outputGroup (b, o, i);
            }
            return;
        }

        const int32_t n = b.groupCount;
        for (int32_t i = 0; i < b.length; ++i)
        {
            int updating[Bank::maxLanes];
            for (int32_t g = 0; g < n; ++g)
                updating[g] = beginGroup (b, b.groups[g], i);
            for (int32_t g = 0; g < n; ++g)
                if (updating[g] != 0)
                    prewarp (b, b.groups[g], updating[g]);
            for (int32_t g = 0; g < n; ++g)
                if (updating[g] != 0)
                    updateCoefficients (b, b.groups[g]);
            for (int32_t g = 0; g < n; ++g)
                coreGroup (b, b.groups[g]);
            for (int32_t g = 0; g < n; ++g)
                outputGroup (b, b.groups[g], i);
        }
    }

    // c + y v.
    static D horner (double c, D y, D v) noexcept { return L::add (L::set (c), L::mul (y, v)); }

    static D absolute (D v) noexcept { return L::andNot (L::set (-0.0), v); }

    // m ? a : b per lane, for masks of all ones or zeros. Bitwise: GCC turns
    // a blendv on a mask it did not make from a compare into a branch per
    // lane.
    static D select (D m, D a, D b) noexcept { return L::bitOr (L::bitAnd (m, a), L::andNot (m, b)); }

    // Stores v into the lanes of p that m selects.
    static void blend (double* p, D v, D m) noexcept { L::store (p, select (m, v, L::load (p))); }

    // OnePoleLP/OnePoleHP::process: (1 - c) x + c state, in double (rest is
    // 1 - c).
    static D onePole (D c, D rest, D state, D x) noexcept { return L::add (L::mul (rest, x), L::mul (c, state)); }

    // std::clamp (v, lo, hi): v < lo gives lo, hi < v gives hi, else v (NaN
    // too). min (a, b) is a < b ? a : b and max (a, b) is a > b ? a : b, so
    // they give exactly that.
    static D clamp (D v, D lo, D hi) noexcept { return L::max (lo, L::min (hi, v)); }

    // SVFilter::flushState then the clamp to the state bound.
    static D boundState (D s) noexcept
    {
        s = L::andNot (L::lessOrEqual (absolute (s), L::set (1e-15)), s);
        return clamp (s, L::set (-SVFilter::stateBound), L::set (SVFilter::stateBound));
    }

    // SVFilter::sat: 8 fastTanh ((float) u / 8); lanes outside the series
    // take fastTanh itself.
    static D sat (D u) noexcept
    {
        const F x = L::mul (L::narrow (u), L::set (0.125f));
        const F series = L::less (L::andNot (L::set (-0.0f), x), L::set (0.25f));

        const F x2 = L::mul (x, x);
        F p = L::mul (x2, L::set (-1382.0f / 155925.0f));
        p = L::mul (x2, L::add (L::set (62.0f / 2835.0f), p));
        p = L::mul (x2, L::add (L::set (-17.0f / 315.0f), p));
        p = L::mul (x2, L::add (L::set (2.0f / 15.0f), p));
        p = L::mul (x2, L::add (L::set (-1.0f / 3.0f), p));
        F t = L::mul (x, L::add (L::set (1.0f), p));

        if (const int inSeries = L::bits (series); inSeries != (1 << width) - 1)
        {
            alignas (16) float xs[4], ts[4];
            L::store (xs, x);
            L::store (ts, t);
            for (int j = 0; j < width; ++j)
                if ((inSeries & (1 << j)) == 0)
                    ts[j] = fastTanh (xs[j]);
            t = L::load (ts);
        }
        return L::mul (L::set (8.0), L::widen (t));
    }

    // The sample's start on a group, up to the coefficient check
    // (FilterBlock::processSample, FilterBlock::run, FilterBlock::runModel,
    // SVFilter::isSilentFor and SVFilter::setParams); returns the lanes that
    // update their coefficients.
    static int beginGroup (Bank& b, int32_t o, int32_t i) noexcept
    {
        const D zero = L::zero();

        // FilterBlock::processSample: a non-finite input gives 0.
        D x = L::load (b.input[i] + o);
        x = L::bitAnd (x, L::less (absolute (x), L::set (std::numeric_limits<double>::infinity())));

        // FilterBlock::run: the smoothers (float state, double steps).
        const F cs = L::narrow (onePole (L::load (b.cutoffWeight + o), L::load (b.cutoffRest + o),
                                         L::widen (L::load (b.cutoffState + o)), L::load (b.cutoffTarget[i] + o)));
        const F rs = L::narrow (onePole (L::load (b.resonanceWeight + o), L::load (b.resonanceRest + o),
                                         L::widen (L::load (b.resonanceState + o)), L::load (b.resonanceTarget[i] + o)));
        L::store (b.cutoffState + o, cs);
        L::store (b.resonanceState + o, rs);
        const D c = L::widen (cs), r = L::widen (rs);

        // FilterBlock::runModel: input gain and DC blocker.
        const D xf = L::widen (L::narrow (L::mul (L::load (b.gainIn + o), x)));
        const F dc = L::narrow (onePole (L::load (b.dcWeight + o), L::load (b.dcRest + o), L::widen (L::load (b.dcState + o)), xf));
        L::store (b.dcState + o, dc);
        const D v = L::widen (L::narrow (L::sub (xf, L::widen (dc))));

        // SVFilter::isSilentFor, and setParams for the other lanes.
        const D state1 = L::load (b.s1 + o), state2 = L::load (b.s2 + o);
        const D silent = L::bitAnd (L::bitAnd (L::equal (v, zero), L::mask (b.cached + o)),
                                    L::bitAnd (L::equal (state1, zero), L::equal (state2, zero)));
        const D changed = L::bitOr (L::notEqual (c, L::load (b.lastCutoff + o)), L::notEqual (r, L::load (b.lastResonance + o)));
        const D updating = L::bitAnd (L::andNot (silent, changed), L::mask (b.live + o));
        L::store (b.cutoff + o, c);
        L::store (b.resonance + o, r);
        L::store (b.lastInput + o, v);
        L::storeMask (b.silentLanes + o, silent);
        L::storeMask (b.updatingLanes + o, updating);
        return L::bits (updating);
    }

    // SVFilter::updateCoefficients' start on the updating lanes: the clamped
    // cutoff and its tan (prewarpTan's operations, per lane).
    static void prewarp (Bank& b, int32_t o, int updating) noexcept
    {
        const D r = L::load (b.rate + o);
        // clampCutoff (c, 20, 0.49 r): max (c, lo) is c > lo ? c : lo (NaN
        // gives lo), min (c, hi) is c < hi ? c : hi.
        const D hi = L::mul (L::set (0.49), r);
        const D c = L::min (L::max (L::load (b.cutoff + o), L::set (20.0)), hi);
        const D x = L::div (L::mul (c, L::set (3.141592653589793)), r);
        const D y = L::mul (x, x);
        const D n = horner (34459425.0, y, horner (-4729725.0, y, horner (135135.0, y, L::add (L::set (-990.0), y))));
        const D d = horner (34459425.0, y, horner (-16216200.0, y, horner (945945.0, y,
                            L::add (L::set (-13860.0), L::mul (y, L::set (45.0))))));
        const D g = L::div (L::mul (x, n), d);
        const D m = L::mask (b.updatingLanes + o);
        blend (b.limitedCutoff + o, c, m);
        blend (b.warp + o, g, m);
        for (int j = 0; j < width; ++j)
            b.updates[o + j] += (updating >> j) & 1;
    }

    // SVFilter::updateCoefficients on the updating lanes after their tan.
    static void updateCoefficients (Bank& b, int32_t o) noexcept
    {
        const D updating = L::mask (b.updatingLanes + o);
        const D c = L::load (b.cutoff + o), r = L::load (b.resonance + o);
        const D g = L::load (b.warp + o);
        const D two = L::set (2.0), one = L::set (1.0);
        const D finiteR = L::less (absolute (r), L::set (std::numeric_limits<double>::infinity()));
        const D damping = L::sub (two, L::mul (two, L::bitAnd (r, finiteR)));
        D d = L::add (L::mul (L::add (damping, g), g), one);
        d = L::max (L::set (1e-3), d);   // d < least ? least : d
        const D c1 = L::div (one, d);
        const D c2 = L::mul (c1, g);
        const D c3 = L::mul (c2, g);

        blend (b.k + o, damping, updating);
        blend (b.a1 + o, c1, updating);
        blend (b.a2 + o, c2, updating);
        blend (b.a3 + o, c3, updating);
        blend (b.argumentCutoff + o, c, updating);
        blend (b.argumentResonance + o, r, updating);
        blend (b.lastResonance + o, r, updating);
        blend (b.lastCutoff + o, c, L::bitAnd (updating, L::mask (b.cached + o)));
    }

    // SVFilter::process (processSilence on silent lanes).
    static void coreGroup (Bank& b, int32_t o) noexcept
    {
        const D v = L::load (b.lastInput + o);
        const D silent = L::mask (b.silentLanes + o);
        D state1 = L::load (b.s1 + o), state2 = L::load (b.s2 + o);
        const D d = L::sub (v, state2);
        const D c1 = L::load (b.a1 + o), c2 = L::load (b.a2 + o), c3 = L::load (b.a3 + o);
        D bandOut = sat (L::add (L::mul (c1, state1), L::mul (c2, d)));
        D lowOut = sat (L::add (L::add (L::mul (c2, state1), state2), L::mul (c3, d)));
        const D two = L::set (2.0);
        const D next1 = boundState (L::sub (L::mul (two, bandOut), state1));
        const D next2 = boundState (L::sub (L::mul (two, lowOut), state2));
        bandOut = L::andNot (silent, bandOut);
        lowOut = L::andNot (silent, lowOut);
        state1 = select (silent, state1, next1);
        state2 = select (silent, state2, next2);
        L::store (b.s1 + o, state1);
        L::store (b.s2 + o, state2);
        L::store (b.band + o, bandOut);
        L::store (b.low + o, lowOut);
    }

    // The mode's output, a restart after a non-finite one, the gain and limit
    // (FilterBlock::runModel's output and restartAfterNonFinite,
    // FilterBlock::processSample and VoiceFilter::processSample's end).
    static void outputGroup (Bank& b, int32_t o, int32_t i) noexcept
    {
        const int validLanes = L::bits (L::mask (b.live + o));
        const D v = L::load (b.lastInput + o);
        const D bandOut = L::load (b.band + o), lowOut = L::load (b.low + o);
        const D notchOut = L::sub (v, L::mul (L::load (b.k + o), bandOut));
        const D highOut = L::sub (notchOut, lowOut);
        D y = lowOut;
        y = select (L::mask (b.bandMode + o), bandOut, y);
        y = select (L::mask (b.highMode + o), highOut, y);
        y = select (L::mask (b.notchMode + o), notchOut, y);
        F yf = L::narrow (y);

        const F signBit = L::set (-0.0f), infinity = L::set (std::numeric_limits<float>::infinity());
        if (const int bad = ~L::bits (L::less (L::andNot (signBit, yf), infinity)) & validLanes; bad != 0)
        {
            alignas (16) float ys[4];
            L::store (ys, yf);
            for (int j = 0; j < width; ++j)
                if ((bad & (1 << j)) != 0)
                    ys[j] = b.restart (o + j, i);
            yf = L::load (ys);
        }

        const D sample = L::div (L::widen (yf), L::load (b.gainIn + o));
        F g = L::load (b.gain + o);
        g = L::add (g, L::mul (L::sub (L::load (b.gainTarget + o), g), L::load (b.gainSmooth + o)));
        L::store (b.gain + o, g);
        F out = L::narrow (L::mul (L::widen (g), sample));
        const F finite = L::less (L::andNot (signBit, out), infinity);
        out = L::max (L::set (-VoiceFilter::outputLimit), L::min (L::set (VoiceFilter::outputLimit), out));   // as clamp
        L::store (b.output[i] + o, L::bitAnd (out, finite));
    }
};
