/*
 * Folds the exact bits of numbers into a running 64-bit hash, so a rendered signal can be compared
 * by one value; the typed overloads all end in the same byte loop.
 */
#pragma once

#include <cstdint>
#include <cstring>

namespace vimbo::test
{
    // FNV-1a over the bit patterns of samples, low byte first: one ulp
    // anywhere changes it.
    struct Checksum
    {
        uint64_t value = 14695981039346656037ull;

        // Shifting the bytes out makes the result independent of the machine's byte order. At most
        // 8 bytes are valid.
        void addBytes (uint64_t bits, int bytes) noexcept
        {
            for (int b = 0; b < bytes; ++b)
            {
                value ^= (bits >> (8 * b)) & 0xffu;
                value *= 1099511628211ull;
            }
        }

        void add (uint32_t bits) noexcept { addBytes (bits, 4); }

        // Hashes the representation, not the number: 0.0 and -0.0 give different sums.
        void add (double x) noexcept
        {
            uint64_t bits = 0;
            std::memcpy (&bits, &x, sizeof (bits));
            addBytes (bits, 8);
        }

        void add (float x) noexcept
        {
            uint32_t bits = 0;
            std::memcpy (&bits, &x, sizeof (bits));
            add (bits);
        }

        // The length isn't mixed in, so splitting a block over several calls gives the same sum.
        void add (const float* x, int n) noexcept
        {
            for (int i = 0; i < n; ++i)
                add (x[i]);
        }
    };
}
