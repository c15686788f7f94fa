#pragma once

#include <cstddef>

namespace vimbo::test
{
    // Counts the heap allocations made on the current thread while it lives
    // (the test binary replaces the global operator new and, outside the
    // sanitizer builds, malloc, calloc, realloc and the aligned forms).
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter();
        ~ScopedAllocationCounter();

        size_t count() const noexcept;

        // Whether malloc and its kin are counted (not in sanitizer builds).
        static bool countsMalloc() noexcept;

    private:
        size_t startCount;
        bool wasCounting;
    };
}
