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
// per lane (a multiply-add rounded once where the lane type fuses it).
template <class L>
struct FilterKernel
{
    using D = typename L::D;
    using F = typename L::F;
    static constexpr int32_t width = L::width;
    using Bank = FilterLanes::Bank;

    // The block's samples: VoiceFilter::processSample on every lane. Up to
    // four groups run together, each step of a sample on every group before
    // the next step, so their recurrences are in flight together; a group's
    // state stays in locals for the block.
    static void run (Bank& b) noexcept
    {
        for (int32_t first = 0; first < b.groupCount; first += 4)
        {
            switch (std::min (4, b.groupCount - first))
            {
                case 1:  runGroups<1> (b, b.groups + first); break;
                case 2:  runGroups<2> (b, b.groups + first); break;
                case 3:  runGroups<3> (b, b.groups + first); break;
                default: runGroups<4> (b, b.groups + first); break;
            }
        }
    }

    // A group's state through the block and the sample's values between
    // the steps.
    struct Group
    {
        int32_t o;
        D s1, s2, a1, a2, a3, k, lastCutoff, lastResonance, limitedCutoff, argumentCutoff, argumentResonance;
        D lastInput, band, low;
        F cutoffState, resonanceState, dcState, gain;
        D cutoff, resonance, silent, updating, tanNumerator, tanDenominator;

        void load (const Bank& b, int32_t first) noexcept
        {
            o = first;
            s1 = L::load (b.s1 + o); s2 = L::load (b.s2 + o);
            a1 = L::load (b.a1 + o); a2 = L::load (b.a2 + o); a3 = L::load (b.a3 + o); k = L::load (b.k + o);
            lastCutoff = L::load (b.lastCutoff + o); lastResonance = L::load (b.lastResonance + o);
            limitedCutoff = L::load (b.limitedCutoff + o);
            argumentCutoff = L::load (b.argumentCutoff + o); argumentResonance = L::load (b.argumentResonance + o);
            lastInput = L::load (b.lastInput + o); band = L::load (b.band + o); low = L::load (b.low + o);
            cutoffState = L::load (b.cutoffState + o); resonanceState = L::load (b.resonanceState + o);
            dcState = L::load (b.dcState + o); gain = L::load (b.gain + o);
        }

        void store (Bank& b) const noexcept
        {
            L::store (b.s1 + o, s1); L::store (b.s2 + o, s2);
            L::store (b.a1 + o, a1); L::store (b.a2 + o, a2); L::store (b.a3 + o, a3); L::store (b.k + o, k);
            L::store (b.lastCutoff + o, lastCutoff); L::store (b.lastResonance + o, lastResonance);
            L::store (b.limitedCutoff + o, limitedCutoff);
            L::store (b.argumentCutoff + o, argumentCutoff); L::store (b.argumentResonance + o, argumentResonance);
            L::store (b.lastInput + o, lastInput); L::store (b.band + o, band); L::store (b.low + o, low);
            L::store (b.cutoffState + o, cutoffState); L::store (b.resonanceState + o, resonanceState);
            L::store (b.dcState + o, dcState); L::store (b.gain + o, gain);
        }
    };

    template <int N>
    static void runGroups (Bank& b, const int32_t* first) noexcept
    {
        Group g[(size_t) N];
        for (int j = 0; j < N; ++j)
            g[j].load (b, first[j]);
        for (int32_t i = 0; i < b.length; ++i)
        {
            int updating[(size_t) N];
            for (int j = 0; j < N; ++j)
                updating[j] = beginGroup (b, g[j], i);
            for (int j = 0; j < N; ++j)
                if (updating[j] != 0)
                    prewarp (b, g[j], updating[j]);
            for (int j = 0; j < N; ++j)
                if (updating[j] != 0)
                    updateCoefficients (b, g[j]);
            for (int j = 0; j < N; ++j)
                coreGroup (g[j]);
            for (int j = 0; j < N; ++j)
                outputGroup (b, g[j], i);
        }
        for (int j = 0; j < N; ++j)
            g[j].store (b);
    }

    // c + y v.
    static D horner (double c, D y, D v) noexcept { return L::mulAdd (y, v, L::set (c)); }

    static D absolute (D v) noexcept { return L::andNot (L::set (-0.0), v); }

    // m ? a : b per lane, for masks of all ones or zeros. Bitwise: GCC turns
    // a blendv on a mask it did not make from a compare into a branch per
    // lane.
    static D select (D m, D a, D b) noexcept { return L::bitOr (L::bitAnd (m, a), L::andNot (m, b)); }

    // OnePoleLP/OnePoleHP::process: (1 - c) x + c state, in double (rest is
    // 1 - c).
    static D onePole (D c, D rest, D state, D x) noexcept { return L::mulAdd (rest, x, L::mul (c, state)); }

    // std::clamp (v, lo, hi): v < lo gives lo, hi < v gives hi, else v (NaN
    // too). min (a, b) is a < b ? a : b and max (a, b) is a > b ? a : b, so
    // they give exactly that.
    static D clamp (D v, D lo, D hi) noexcept { return L::max (lo, L::min (hi, v)); }

    // SVFilter::flushState then the clamp to the state bound. Both change
    // nothing while every lane is inside (or NaN), so they run off the
    // recurrence only when a lane needs them.
    static inline __attribute__ ((always_inline)) D boundState (D s) noexcept
    {
        const D a = absolute (s);
        const D outside = L::bitOr (L::lessOrEqual (a, L::set (1e-15)), L::less (L::set (SVFilter::stateBound), a));
        if (L::bits (outside) == 0)
            return s;
        s = L::andNot (L::lessOrEqual (a, L::set (1e-15)), s);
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
    static inline __attribute__ ((always_inline)) int beginGroup (const Bank& b, Group& g, int32_t i) noexcept
    {
        const int32_t o = g.o;
        const D zero = L::zero();

        // FilterBlock::processSample: a non-finite input gives 0.
        D x = L::load (b.input[i] + o);
        x = L::bitAnd (x, L::less (absolute (x), L::set (std::numeric_limits<double>::infinity())));

        // FilterBlock::run: the smoothers (float state, double steps).
        const F cs = L::narrow (onePole (L::load (b.cutoffWeight + o), L::load (b.cutoffRest + o),
                                         L::widen (g.cutoffState), L::load (b.cutoffTarget[i] + o)));
        const F rs = L::narrow (onePole (L::load (b.resonanceWeight + o), L::load (b.resonanceRest + o),
                                         L::widen (g.resonanceState), L::load (b.resonanceTarget[i] + o)));
        g.cutoffState = cs;
        g.resonanceState = rs;
        const D c = L::widen (cs), r = L::widen (rs);

        // FilterBlock::runModel: input gain and DC blocker.
        const D xf = L::widen (L::narrow (L::mul (L::load (b.gainIn + o), x)));
        const F dc = L::narrow (onePole (L::load (b.dcWeight + o), L::load (b.dcRest + o), L::widen (g.dcState), xf));
        g.dcState = dc;
        const D v = L::widen (L::narrow (L::sub (xf, L::widen (dc))));

        // SVFilter::isSilentFor, and setParams for the other lanes.
        const D state1 = g.s1, state2 = g.s2;
        const D silent = L::bitAnd (L::bitAnd (L::equal (v, zero), L::mask (b.cached + o)),
                                    L::bitAnd (L::equal (state1, zero), L::equal (state2, zero)));
        const D changed = L::bitOr (L::notEqual (c, g.lastCutoff), L::notEqual (r, g.lastResonance));
        const D updating = L::bitAnd (L::andNot (silent, changed), L::mask (b.live + o));
        g.cutoff = c;
        g.resonance = r;
        g.lastInput = v;
        g.silent = silent;
        g.updating = updating;
        return L::bits (updating);
    }

    // SVFilter::updateCoefficients' start on the updating lanes: the clamped
    // cutoff and its tan's parts (prewarpTanParts' operations, per lane).
    static inline __attribute__ ((always_inline)) void prewarp (Bank& b, Group& g, int updating) noexcept
    {
        const int32_t o = g.o;
        const D r = L::load (b.rate + o);
        // clampCutoff (c, 20, 0.49 r): max (c, lo) is c > lo ? c : lo (NaN
        // gives lo), min (c, hi) is c < hi ? c : hi.
        const D hi = L::mul (L::set (0.49), r);
        const D c = L::min (L::max (g.cutoff, L::set (20.0)), hi);
        const D x = L::mul (c, L::load (b.piOverRate + o));
        const D y = L::mul (x, x);
        const D n = horner (34459425.0, y, horner (-4729725.0, y, horner (135135.0, y, L::add (L::set (-990.0), y))));
        g.tanNumerator = L::mul (x, n);
        g.tanDenominator = horner (34459425.0, y, horner (-16216200.0, y, horner (945945.0, y,
                                   L::add (L::set (-13860.0), L::mul (y, L::set (45.0))))));
        g.limitedCutoff = select (g.updating, c, g.limitedCutoff);
        for (int j = 0; j < width; ++j)
            b.updates[o + j] += (updating >> j) & 1;
    }

    // SVFilter::updateCoefficients on the updating lanes after their tan.
    static inline __attribute__ ((always_inline)) void updateCoefficients (const Bank& b, Group& s) noexcept
    {
        const D updating = s.updating;
        const D c = s.cutoff, r = s.resonance;
        const D n = s.tanNumerator, e = s.tanDenominator;
        const D two = L::set (2.0), one = L::set (1.0);
        const D finiteR = L::less (absolute (r), L::set (std::numeric_limits<double>::infinity()));
        const D damping = L::sub (two, L::mul (two, L::bitAnd (r, finiteR)));
        const D ee = L::mul (e, e);
        D p = L::mulAdd (n, L::mulAdd (damping, e, n), ee);
        p = L::max (L::mul (L::set (1e-3), ee), p);   // p < least ? least : p
        const D inverse = L::div (one, p);
        const D c1 = L::mul (ee, inverse);
        const D c2 = L::mul (L::mul (e, n), inverse);
        const D c3 = L::mul (L::mul (n, n), inverse);

        s.k = select (updating, damping, s.k);
        s.a1 = select (updating, c1, s.a1);
        s.a2 = select (updating, c2, s.a2);
        s.a3 = select (updating, c3, s.a3);
        s.argumentCutoff = select (updating, c, s.argumentCutoff);
        s.argumentResonance = select (updating, r, s.argumentResonance);
        s.lastResonance = select (updating, r, s.lastResonance);
        s.lastCutoff = select (L::bitAnd (updating, L::mask (b.cached + s.o)), c, s.lastCutoff);
    }

    // SVFilter::process (processSilence on silent lanes).
    static inline __attribute__ ((always_inline)) void coreGroup (Group& g) noexcept
    {
        const D v = g.lastInput;
        const D silent = g.silent;
        D state1 = g.s1, state2 = g.s2;
        const D d = L::sub (v, state2);
        const D c1 = g.a1, c2 = g.a2, c3 = g.a3;
        D bandOut = sat (L::mulAdd (c1, state1, L::mul (c2, d)));
        D lowOut = sat (L::mulAdd (c3, d, L::add (L::mul (c2, state1), state2)));
        const D two = L::set (2.0);
        const D next1 = boundState (L::sub (L::mul (two, bandOut), state1));
        const D next2 = boundState (L::sub (L::mul (two, lowOut), state2));
        bandOut = L::andNot (silent, bandOut);
        lowOut = L::andNot (silent, lowOut);
        if (L::bits (silent) != 0)
        {
            state1 = select (silent, state1, next1);
            state2 = select (silent, state2, next2);
        }
        else
        {
            state1 = next1;
            state2 = next2;
        }
        g.s1 = state1;
        g.s2 = state2;
        g.band = bandOut;
        g.low = lowOut;
    }

    // The mode's output, a restart after a non-finite one, the gain and limit
    // (FilterBlock::runModel's output and restartAfterNonFinite,
    // FilterBlock::processSample and VoiceFilter::processSample's end).
    static inline __attribute__ ((always_inline)) void outputGroup (Bank& b, Group& g, int32_t i) noexcept
    {
        const int32_t o = g.o;
        const int validLanes = L::bits (L::mask (b.live + o));
        const D v = g.lastInput;
        const D bandOut = g.band, lowOut = g.low;
        const D notchOut = L::sub (v, L::mul (g.k, bandOut));
        const D highOut = L::sub (notchOut, lowOut);
        D y = lowOut;
        y = select (L::mask (b.bandMode + o), bandOut, y);
        y = select (L::mask (b.highMode + o), highOut, y);
        y = select (L::mask (b.notchMode + o), notchOut, y);
        F yf = L::narrow (y);

        const F signBit = L::set (-0.0f), infinity = L::set (std::numeric_limits<float>::infinity());
        if (const int bad = ~L::bits (L::less (L::andNot (signBit, yf), infinity)) & validLanes; bad != 0)
        {
            restartLanes (b, g, i, bad, yf);
        }

        const D sample = L::mul (L::widen (yf), L::load (b.gainOut + o));
        F gain = g.gain;
        gain = L::mulAdd (L::sub (L::load (b.gainTarget + o), gain), L::load (b.gainSmooth + o), gain);
        g.gain = gain;
        F out = L::narrow (L::mul (L::widen (gain), sample));
        const F finite = L::less (L::andNot (signBit, out), infinity);
        out = L::max (L::set (-VoiceFilter::outputLimit), L::min (L::set (VoiceFilter::outputLimit), out));   // as clamp
        L::store (b.output[i] + o, L::bitAnd (out, finite));
    }

    // The lanes in bad restart by their filter objects (through the bank,
    // which holds the group's state meanwhile).
    static inline __attribute__ ((always_inline)) void restartLanes (Bank& b, Group& g, int32_t i, int bad, F& yf) noexcept
    {
        g.store (b);
        alignas (16) float ys[4];
        L::store (ys, yf);
        for (int j = 0; j < width; ++j)
            if ((bad & (1 << j)) != 0)
                ys[j] = b.restart (g.o + j, i);
        yf = L::load (ys);
        g.load (b, g.o);
    }
};
