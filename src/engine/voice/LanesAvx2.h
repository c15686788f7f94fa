#pragma once

#include <cstdint>
#include <immintrin.h>

// Four lanes: doubles in a 256-bit register, floats in the low 128 bits'
// worth. Include only where the AVX2 and FMA targets are switched on for the code that
// uses it (the wide kernel's file).
struct LanesAvx2
{
    static constexpr int width = 4;
    using D = __m256d;
    using F = __m128;

    // The aligned forms fault unless p lies on a 32-byte boundary; the same holds for store and
    // for the int64_t arrays of mask and storeMask.
    static D load (const double* p) noexcept            { return _mm256_load_pd (p); }
    static void store (double* p, D v) noexcept          { _mm256_store_pd (p, v); }
    // The bits are reinterpreted, not converted: -1 selects a lane and 0 clears it, while another
    // value would give a partial mask.
    static D mask (const int64_t* p) noexcept          { return _mm256_castsi256_pd (_mm256_load_si256 (reinterpret_cast<const __m256i*> (p))); }
    static void storeMask (int64_t* p, D v) noexcept   { _mm256_store_si256 (reinterpret_cast<__m256i*> (p), _mm256_castpd_si256 (v)); }
    static D set (double v) noexcept                     { return _mm256_set1_pd (v); }
    static D zero() noexcept                             { return _mm256_setzero_pd(); }
    static D add (D a, D b) noexcept                     { return _mm256_add_pd (a, b); }
    static D sub (D a, D b) noexcept                     { return _mm256_sub_pd (a, b); }
    static D mul (D a, D b) noexcept                     { return _mm256_mul_pd (a, b); }
    static D mulAdd (D a, D b, D c) noexcept             { return _mm256_fmadd_pd (a, b, c); }   // a b + c, rounded once
    static D div (D a, D b) noexcept                     { return _mm256_div_pd (a, b); }
    // If either operand is NaN, min and max return b, so order matters: min (NaN, 1) is 1 and min
    // (1, NaN) is NaN.
    static D min (D a, D b) noexcept                     { return _mm256_min_pd (a, b); }
    static D max (D a, D b) noexcept                     { return _mm256_max_pd (a, b); }
    static D bitAnd (D a, D b) noexcept                  { return _mm256_and_pd (a, b); }
    static D bitOr (D a, D b) noexcept                   { return _mm256_or_pd (a, b); }
    // The first operand is the inverted one: bitOr (bitAnd (m, x), andNot (m, y)) takes x where m
    // is set and y elsewhere.
    static D andNot (D a, D b) noexcept                  { return _mm256_andnot_pd (a, b); }
    static D equal (D a, D b) noexcept                   { return _mm256_cmp_pd (a, b, _CMP_EQ_OQ); }
    // The unordered form is true for NaN, so notEqual (v, v) marks NaN lanes; the other
    // comparisons are false for them.
    static D notEqual (D a, D b) noexcept                { return _mm256_cmp_pd (a, b, _CMP_NEQ_UQ); }
    static D less (D a, D b) noexcept                    { return _mm256_cmp_pd (a, b, _CMP_LT_OQ); }
    static D lessOrEqual (D a, D b) noexcept             { return _mm256_cmp_pd (a, b, _CMP_LE_OQ); }
    // Lane 0 lands in bit 0, so four set lanes give 15.
    static int bits (D v) noexcept                       { return _mm256_movemask_pd (v); }

    // Four floats are read, from a 16-byte boundary.
    static F load (const float* p) noexcept              { return _mm_load_ps (p); }
    static void store (float* p, F v) noexcept           { _mm_store_ps (p, v); }
    static F set (float v) noexcept                      { return _mm_set1_ps (v); }
    static F add (F a, F b) noexcept                     { return _mm_add_ps (a, b); }
    static F sub (F a, F b) noexcept                     { return _mm_sub_ps (a, b); }
    static F mul (F a, F b) noexcept                     { return _mm_mul_ps (a, b); }
    static F mulAdd (F a, F b, F c) noexcept             { return _mm_fmadd_ps (a, b, c); }
    static F min (F a, F b) noexcept                     { return _mm_min_ps (a, b); }
    static F max (F a, F b) noexcept                     { return _mm_max_ps (a, b); }
    static F bitAnd (F a, F b) noexcept                  { return _mm_and_ps (a, b); }
    static F andNot (F a, F b) noexcept                  { return _mm_andnot_ps (a, b); }
    static F less (F a, F b) noexcept                    { return _mm_cmplt_ps (a, b); }
    static int bits (F v) noexcept                       { return _mm_movemask_ps (v); }

    static F bitXor (F a, F b) noexcept                  { return _mm_xor_ps (a, b); }

    static F narrow (D v) noexcept                       { return _mm256_cvtpd_ps (v); }
    static D widen (F v) noexcept                        { return _mm256_cvtps_pd (v); }

    // Truncation toward zero to 32-bit integers (exact for |v| < 2^31), and back.
    using I = __m128i;
    // NaN and values out of range give INT_MIN, which must not reach readTable as an index.
    static I truncate (D v) noexcept                     { return _mm256_cvttpd_epi32 (v); }
    static D fromIndex (I v) noexcept                    { return _mm256_cvtepi32_pd (v); }

    // Lane k's samples[k][index k] and [index k + 1]: each lane's
    // neighbouring pair in one load, then split.
    static void readTable (const float* const* samples, I index, F& s0, F& s1) noexcept
    {
        alignas (16) int32_t at[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (at), index);
        // Eight bytes are read at any alignment, so index + 1 must still be a valid element of the
        // table.
        auto pair = [&] (int k) { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (samples[k] + at[k]))); };
        const __m128 ab = _mm_movelh_ps (pair (0), pair (1));   // a0 a1 b0 b1
        const __m128 cd = _mm_movelh_ps (pair (2), pair (3));
        // With c0 c1 d0 d1 in cd, this picks a0 b0 c0 d0 and the next line a1 b1 c1 d1.
        s0 = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (2, 0, 2, 0));
        s1 = _mm_shuffle_ps (ab, cd, _MM_SHUFFLE (3, 1, 3, 1));
    }
};
