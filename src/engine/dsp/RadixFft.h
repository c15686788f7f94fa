#pragma once

#include <complex>
#include <vector>

// An in-place radix-2 complex transform in double precision (forward sign:
// X[k] = sum x[n] exp(-2 pi i k n / N)); the size must be a power of two.
class RadixFft
{
public:
    explicit RadixFft (size_t size);

    size_t getSize() const noexcept { return size; }
    void forward (std::vector<std::complex<double>>& x) const;

private:
    size_t size;
    std::vector<std::complex<double>> twiddles;
};
