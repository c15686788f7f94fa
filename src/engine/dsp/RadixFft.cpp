/*
 * Transforms a power-of-two block in place: the input is first put in bit-reversed order, then
 * combined in stages of doubling size with the factors tabulated by the constructor. The result is
 * not scaled by 1 / N.
 */
#include "RadixFft.h"

#include <cassert>

RadixFft::RadixFft (size_t n) : size (n), twiddles (n / 2)
{
    assert (n > 0 && (n & (n - 1)) == 0);
    for (size_t k = 0; k < twiddles.size(); ++k)
        twiddles[k] = std::polar (1.0, -2.0 * 3.141592653589793 * (double) k / (double) n);
}

void RadixFft::forward (std::vector<std::complex<double>>& x) const
{
    assert (x.size() == size);

    // Bit-reversal reordering.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        // Swapping only when i < j keeps a pair from being swapped back; at size 8 the swaps are 1
        // with 4 and 3 with 6.
        if (i < j)
            std::swap (x[i], x[j]);
    }

    // Butterflies; a stage of half-size L turns by exp(-i pi / L) per step.
    for (size_t half = 1; half < size; half <<= 1)
    {
        // Size 8 uses strides 4, 2 and 1, so k * stride stays below size / 2.
        const size_t stride = size / (2 * half);
        for (size_t start = 0; start < size; start += 2 * half)
        {
            for (size_t k = 0; k < half; ++k)
            {
                const auto a = x[start + k];
                const auto b = x[start + k + half] * twiddles[k * stride];
                x[start + k] = a + b;
                x[start + k + half] = a - b;
            }
        }
    }
}
