#pragma once

#include "Random15.h"

#include <cstdint>
#include <emmintrin.h>

namespace stk
{
// Four Random15 generators stepped side by side in one register: each lane
// gives exactly its generator's sequence. Two samples' steps are in flight at
// once (every other value follows from two steps in one), so the chain of
// multiplies is half as long.
class Random15Lanes
{
public:
    static constexpr int32_t lanes = 4;

    // The next n values of each generator, as scale v + offset, into
    // out[i][lane]; the generators move on by n.
    static void fill (Random15* generators, double (*out)[lanes], int32_t n, double scale, double offset) noexcept
    {
        if (n <= 0)
            return;
        constexpr uint32_t multiplier = Random15::multiplier, increment = Random15::increment;
        const __m128i a = _mm_set1_epi32 ((int32_t) multiplier), c = _mm_set1_epi32 ((int32_t) increment);
        const __m128i a2 = _mm_set1_epi32 ((int32_t) (multiplier * multiplier));
        const __m128i c2 = _mm_set1_epi32 ((int32_t) (increment * (multiplier + 1u)));
        const __m128d s = _mm_set1_pd (scale), o = _mm_set1_pd (offset);

        __m128i even = _mm_setr_epi32 ((int32_t) generators[0].getState(), (int32_t) generators[1].getState(),
                                       (int32_t) generators[2].getState(), (int32_t) generators[3].getState());
        even = _mm_add_epi32 (multiplyLow (even, a), c);   // the states after one step
        __m128i odd = _mm_add_epi32 (multiplyLow (even, a), c);
        __m128i last = even;

        auto put = [&] (int32_t i, __m128i state)
        {
            const __m128i v = _mm_and_si128 (_mm_srli_epi32 (state, 16), _mm_set1_epi32 (0x7FFF));
            _mm_storeu_pd (out[i], _mm_add_pd (_mm_mul_pd (_mm_cvtepi32_pd (v), s), o));
            _mm_storeu_pd (out[i] + 2, _mm_add_pd (_mm_mul_pd (_mm_cvtepi32_pd (_mm_unpackhi_epi64 (v, v)), s), o));
        };

        int32_t i = 0;
        for (; i + 1 < n; i += 2)
        {
            put (i, even);
            put (i + 1, odd);
            last = odd;
            even = _mm_add_epi32 (multiplyLow (even, a2), c2);
            odd = _mm_add_epi32 (multiplyLow (odd, a2), c2);
        }
        if (i < n)
        {
            put (i, even);
            last = even;
        }

        alignas (16) uint32_t states[lanes];
        _mm_store_si128 (reinterpret_cast<__m128i*> (states), last);
        for (int32_t k = 0; k < lanes; ++k)
            generators[k].seed (states[k]);
    }

private:
    // The low 32 bits of each lane's product.
    static __m128i multiplyLow (__m128i x, __m128i y) noexcept
    {
        const __m128i even = _mm_mul_epu32 (x, y);
        const __m128i odd = _mm_mul_epu32 (_mm_srli_epi64 (x, 32), _mm_srli_epi64 (y, 32));
        return _mm_unpacklo_epi32 (_mm_shuffle_epi32 (even, _MM_SHUFFLE (0, 0, 2, 0)), _mm_shuffle_epi32 (odd, _MM_SHUFFLE (0, 0, 2, 0)));
    }
};
} // namespace stk
