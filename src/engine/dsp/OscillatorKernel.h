#pragma once

#include "OscillatorLaneBank.h"

#include <cmath>
#include <cstdint>

// The oscillators' sample loop over a bank's lanes, written once against a
// lane type L (L::width lanes of doubles L::D and floats L::F, with table
// reads). Each file that instantiates it compiles it for its own target.
// Every lane performs the operations of WTableOsc::read and the master
// phase's step in their order, a multiply-add rounded once where the lane
// type fuses it, so at one width a part's samples do not depend on its lane.
template <class L>
struct OscillatorKernel
{
    using D = typename L::D;
    using F = typename L::F;
    using I = typename L::I;
    using Bank = OscillatorPart::LaneBank;
    static constexpr int32_t width = L::width;
    static constexpr int allLanes = (1 << width) - 1;

    static void run (Bank& b) noexcept
    {
        using Span = void (*) (Bank&) noexcept;
        static constexpr Span spans[16] = {
            &span<false, false, false, false>, &span<true, false, false, false>,
            &span<false, true, false, false>,  &span<true, true, false, false>,
            &span<false, false, true, false>,  &span<true, false, true, false>,
            &span<false, true, true, false>,   &span<true, true, true, false>,
            &span<false, false, false, true>,  &span<true, false, false, true>,
            &span<false, true, false, true>,   &span<true, true, false, true>,
            &span<false, false, true, true>,   &span<true, false, true, true>,
            &span<false, true, true, true>,    &span<true, true, true, true>
        };
        spans[b.waveforms & 15] (b);
    }

private:
    // x where x is in [0, 1), else x - floor (x) if that is in [0, 1), else 0
    // (floor by truncation, exact while |x| < 2^30, else lane by lane).
    static inline __attribute__ ((always_inline)) D fraction (D x) noexcept
    {
        const D zero = L::zero(), one = L::set (1.0);
        const D inRange = L::bitAnd (L::lessOrEqual (zero, x), L::less (x, one));
        if (L::bits (inRange) == allLanes)
            return x;

        const D magnitude = L::andNot (L::set (-0.0), x);
        if (L::bits (L::less (magnitude, L::set (1073741824.0))) != allLanes)
            return fractionByLane (x);

        D t = L::fromIndex (L::truncate (x));
        t = L::sub (t, L::bitAnd (L::less (x, t), one));
        D f = L::sub (x, t);
        f = L::bitAnd (f, L::bitAnd (L::lessOrEqual (zero, f), L::less (f, one)));
        return L::bitOr (L::bitAnd (inRange, x), L::andNot (inRange, f));
    }

    static D fractionByLane (D x) noexcept
    {
        alignas (32) double v[(size_t) width];
        L::store (v, x);
        for (auto& e : v)
        {
            if (! (e >= 0.0 && e < 1.0))
            {
                const double f = e - std::floor (e);
                e = f >= 0.0 && f < 1.0 ? f : 0.0;
            }
        }
        return L::load (v);
    }

    // WTableOsc::read of waveform w per lane.
    static inline __attribute__ ((always_inline)) F read (const Bank& b, int32_t w, D x) noexcept
    {
        const D position = L::mul (fraction (x), L::load (b.length[w]));
        const I index = L::truncate (position);
        F s0, s1;
        L::readTable (b.samples[w], index, s0, s1);
        const D r = L::mulAdd (L::widen (L::sub (s1, s0)), L::sub (position, L::fromIndex (index)), L::widen (s0));
        return L::narrow (r);
    }

    // WTableOsc::setIncrementInRange per lane: a lane whose increment left its
    // table's range takes its new table.
    static inline __attribute__ ((always_inline)) void keepTable (Bank& b, int32_t w, D inc) noexcept
    {
        const D inside = L::bitAnd (L::lessOrEqual (L::load (b.low[w]), inc), L::less (inc, L::load (b.high[w])));
        if (L::bits (inside) != allLanes)
        {
            alignas (32) double increments[(size_t) width];
            L::store (increments, inc);
            b.reselect (w, increments);
        }
    }

    template <bool readSaw, bool readRect, bool readTriangle, bool readSine>
    static void span (Bank& b) noexcept
    {
        D p = L::load (b.phase);
        D lastRead = L::load (b.lastRead);
        D restarted = L::mask (b.restarted);
        D inc = L::load (b.increment);
        const D coefficient = L::load (b.jitterCoefficient), rest = L::load (b.jitterRest);
        F jitterState = L::load (b.jitterState);
        const F inverseRate = L::load (b.inverseRate);
        F lastSaw = L::load (b.last[Bank::sawWave]);
        F lastRect = L::load (b.last[Bank::rectWave]);
        F lastTriangle = L::load (b.last[Bank::triangleWave]);

        const F minF = L::set (OscillatorPart::minFrequency), maxF = L::set (OscillatorPart::maxFrequency);
        const F oneF = L::set (1.0f), zeroF = L::set (0.0f), signF = L::set (-0.0f), sineGain = L::set (1.2f);
        const D oneD = L::set (1.0), zeroD = L::zero(), minusOneD = L::set (-1.0);

        while (b.loadChunk())
        {
            for (int32_t i = 0; i < b.chunkLength; ++i)
            {
                if (b.anyRestart)
                {
                    const D r = L::mask (b.restart[i]);
                    p = L::andNot (r, p);
                    restarted = L::bitOr (restarted, r);
                }

                // f > min ? std::min (f, max) : min, and the same for the increment
                const F f = L::max (L::min (maxF, L::load (b.frequency[i])), minF);
                const F incF = L::max (L::min (oneF, L::mul (inverseRate, f)), zeroF);
                inc = L::widen (incF);

                if constexpr (readSaw)
                {
                    keepTable (b, Bank::sawWave, inc);
                    lastSaw = read (b, Bank::sawWave, p);
                    L::store (b.output[Bank::sawWave][i], L::widen (lastSaw));
                }

                if constexpr (readTriangle)
                {
                    keepTable (b, Bank::triangleWave, inc);
                    lastTriangle = read (b, Bank::triangleWave, p);
                    L::store (b.output[Bank::triangleWave][i], L::widen (lastTriangle));
                }

                // The sine's shaper runs after the loop, over the stored reads.
                if constexpr (readSine)
                {
                    keepTable (b, Bank::sineWave, inc);
                    L::store (b.output[Bank::sineWave][i], L::widen (L::mul (sineGain, read (b, Bank::sineWave, p))));
                }

                if constexpr (readRect)
                {
                    keepTable (b, Bank::rectWave, inc);
                    const D w = L::widen (L::load (b.width[i]));
                    const D offset = L::max (L::min (oneD, w), minusOneD);
                    const D shifted = L::min (L::max (fraction (L::add (p, offset)), zeroD), oneD);
                    const F difference = L::sub (read (b, Bank::rectWave, p), read (b, Bank::rectWave, shifted));
                    lastRect = L::bitXor (difference, signF);
                    L::store (b.output[Bank::rectWave][i], L::widen (lastRect));
                }

                const D q = L::add (p, inc);
                const D jitter = L::mul (L::load (b.jitter[i]), inc);
                jitterState = L::narrow (L::mulAdd (rest, jitter, L::mul (coefficient, L::widen (jitterState))));
                const D next = fraction (L::add (q, L::widen (jitterState)));
                b.wrapBits[i] = L::bits (L::less (next, p));
                lastRead = p;
                p = next;
            }
            b.storeChunk();
        }

        L::store (b.phase, p);
        L::store (b.lastRead, lastRead);
        L::storeMask (b.restarted, restarted);
        L::store (b.increment, inc);
        L::store (b.jitterState, jitterState);
        L::store (b.last[Bank::sawWave], lastSaw);
        L::store (b.last[Bank::rectWave], lastRect);
        L::store (b.last[Bank::triangleWave], lastTriangle);
    }
};
