/*
 * Offers the operations of LanesAvx2 for two lanes, using nothing beyond SSE2. The float register
 * still has four lanes, so the float load, store and bits are written to touch or report only the
 * lower two, while float arithmetic simply runs on all four. Names and operand order match the
 * wider version, but results may differ in the last bits because multiply-add is not fused here.
 */
#pragma once

#include <cstdint>
#include <emmintrin.h>

// Two lanes: doubles in a 128-bit register, floats in its low half (the
// upper two float lanes are carried along and never read).
struct LanesSse2
{
    static constexpr int width = 2;
    using D = __m128d;
    using F = __m128;

    // p must lie on a 16-byte boundary, as must the arrays given to store, mask and storeMask; the
    // float load and store have no such demand.
    static D load (const double* p) noexcept            { return _mm_load_pd (p); }
    static void store (double* p, D v) noexcept          { _mm_store_pd (p, v); }
    static D mask (const int64_t* p) noexcept          { return _mm_castsi128_pd (_mm_load_si128 (reinterpret_cast<const __m128i*> (p))); }
    static void storeMask (int64_t* p, D v) noexcept   { _mm_store_si128 (reinterpret_cast<__m128i*> (p), _mm_castpd_si128 (v)); }
    static D set (double v) noexcept                     { return _mm_set1_pd (v); }
    static D zero() noexcept                             { return _mm_setzero_pd(); }
    static D add (D a, D b) noexcept                     { return _mm_add_pd (a, b); }
    static D sub (D a, D b) noexcept                     { return _mm_sub_pd (a, b); }
    static D mul (D a, D b) noexcept                     { return _mm_mul_pd (a, b); }
    // With a = 1 + 2^-30, b = 1 - 2^-30 and c = -1, the product rounds to 1 and the result is 0,
    // where a fused version gives -2^-60.
    static D mulAdd (D a, D b, D c) noexcept             { return _mm_add_pd (_mm_mul_pd (a, b), c); }   // a b + c, rounded twice
    static D div (D a, D b) noexcept                     { return _mm_div_pd (a, b); }
    // As in the wide version, a NaN in either operand makes min and max return b.
    static D min (D a, D b) noexcept                     { return _mm_min_pd (a, b); }
    static D max (D a, D b) noexcept                     { return _mm_max_pd (a, b); }
    static D bitAnd (D a, D b) noexcept                  { return _mm_and_pd (a, b); }
    static D bitOr (D a, D b) noexcept                   { return _mm_or_pd (a, b); }
    // Computes (not a) and b, so the mask goes first.
    static D andNot (D a, D b) noexcept                  { return _mm_andnot_pd (a, b); }
    static D equal (D a, D b) noexcept                   { return _mm_cmpeq_pd (a, b); }
    // True for NaN lanes, unlike the other comparisons.
    static D notEqual (D a, D b) noexcept                { return _mm_cmpneq_pd (a, b); }
    static D less (D a, D b) noexcept                    { return _mm_cmplt_pd (a, b); }
    static D lessOrEqual (D a, D b) noexcept             { return _mm_cmple_pd (a, b); }
    static int bits (D v) noexcept                       { return _mm_movemask_pd (v); }

    // Reads just two floats and zeroes the upper lanes, so the end of an array is not overrun.
    static F load (const float* p) noexcept              { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))); }
    // Writes the low eight bytes only; p[2] and beyond stay untouched.
    static void store (float* p, F v) noexcept           { _mm_store_sd (reinterpret_cast<double*> (p), _mm_castps_pd (v)); }
    static F set (float v) noexcept                      { return _mm_set1_ps (v); }
    static F add (F a, F b) noexcept                     { return _mm_add_ps (a, b); }
    static F sub (F a, F b) noexcept                     { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) noexcept                     { return _mm_mul_ps (a, b); }
    static F mulAdd (F a, F b, F c) noexcept             { return _mm_add_ps (_mm_mul_ps (a, b), c); }
    static F min (F a, F b) noexcept                     { return _mm_min_ps (a, b); }
    static F max (F a, F b) noexcept                     { return _mm_max_ps (a, b); }
    static F bitAnd (F a, F b) noexcept                  { return _mm_and_ps (a, b); }
    static F andNot (F a, F b) noexcept                  { return _mm_andnot_ps (a, b); }
    static F less (F a, F b) noexcept                    { return _mm_cmplt_ps (a, b); }
    // The upper lanes can compare true as well: less (load (p), set (1)) with two small values
    // gives 15 before masking, because the zeroed lanes are below 1 too. The mask leaves 3, one
    // bit for each real lane.
    static int bits (F v) noexcept                       { return _mm_movemask_ps (v) & 3; }

    static F bitXor (F a, F b) noexcept                  { return _mm_xor_ps (a, b); }

    static F narrow (D v) noexcept                       { return _mm_cvtpd_ps (v); }
    static D widen (F v) noexcept                        { return _mm_cvtps_pd (v); }

    // Truncation toward zero to 32-bit integers (exact for |v| < 2^31), and back.
    using I = __m128i;
    // NaN and values out of range become INT_MIN; the upper two integers are zero.
    static I truncate (D v) noexcept                     { return _mm_cvttpd_epi32 (v); }
    static D fromIndex (I v) noexcept                    { return _mm_cvtepi32_pd (v); }

    // Lane k's samples[k][index k] and [index k + 1]: each lane's
    // neighbouring pair in one load, then split.
    static void readTable (const float* const* samples, I index, F& s0, F& s1) noexcept
    {
        auto pair = [&] (int k, int at) { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (samples[k] + at))); };
        // Only the lowest integer of a register can be moved out this way, so the shuffle first
        // brings lane 1's index down to lane 0.
        const __m128 ab = _mm_movelh_ps (pair (0, _mm_cvtsi128_si32 (index)),
                                         pair (1, _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1))));   // a0 a1 b0 b1
        // Gives a0 b0 a0 b0: the upper half merely repeats the real lanes.
        s0 = _mm_shuffle_ps (ab, ab, _MM_SHUFFLE (2, 0, 2, 0));
        s1 = _mm_shuffle_ps (ab, ab, _MM_SHUFFLE (3, 1, 3, 1));
    }
};
