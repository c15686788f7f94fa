/*
 * Replaces the binary's global allocation functions with ones that add to a per-thread tally, and
 * lets a scope object read how far that tally has moved. Each operator new form goes through one
 * of two helpers into the C heap. Where the C calls are replaced, they do the counting; otherwise
 * the helpers do, so a request through operator new is noted once. Creating a scope turns counting
 * on and remembers the tally, which is never reset, so scopes on one thread can nest.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <malloc.h>
#include <new>

// Without a sanitizer (which has its own allocator) the C allocation calls
// are replaced too, so that allocations made through malloc (juce::HeapBlock,
// the C library) count as well; operator new goes through them.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define VIMBO_COUNT_MALLOC 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define VIMBO_COUNT_MALLOC 0
 #endif
#endif
#ifndef VIMBO_COUNT_MALLOC
 #define VIMBO_COUNT_MALLOC 1
#endif

namespace
{
    // Both are per thread, so other threads' allocations stay out of a scope's count and no lock
    // is needed. Their constant initial values let malloc use them before any constructor has run.
    thread_local bool counting = false;
    thread_local size_t allocations = 0;

    inline void noteAllocation() noexcept
    {
        if (counting)
            ++allocations;
    }

    void* allocate (std::size_t size)
    {
       #if ! VIMBO_COUNT_MALLOC
        noteAllocation();
       #endif
        // malloc (0) may return null, which would look like a failure here, while operator new has
        // to return a real pointer. Hence at least one byte is requested.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
       #if ! VIMBO_COUNT_MALLOC
        noteAllocation();
       #endif
        const auto align = (std::size_t) alignment;
        // Rounds up to a multiple of the alignment, as C11 asks of aligned_alloc: 20 bytes at
        // alignment 16 give 35 / 16 * 16 = 32, and 0 bytes give 16.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        if (void* p = std::aligned_alloc (align, rounded))
            return p;
        throw std::bad_alloc();
    }
}

#if VIMBO_COUNT_MALLOC
extern "C"
{
    // glibc's own entry points. The replacements must forward to these, since calling std::malloc
    // from them would recurse without end.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t n, size_t size) { noteAllocation(); return __libc_calloc (n, size); }
    // Counts as one allocation even if the block shrinks or stays where it is.
    void* realloc (void* p, size_t size) { noteAllocation(); return __libc_realloc (p, size); }
    void free (void* p) { __libc_free (p); }
    void* memalign (size_t align, size_t size) { noteAllocation(); return __libc_memalign (align, size); }
    void* aligned_alloc (size_t align, size_t size) { noteAllocation(); return __libc_memalign (align, size); }

    int posix_memalign (void** out, size_t align, size_t size)
    {
        // Noted before the arguments are checked, so a rejected call counts too.
        noteAllocation();
        // A power of two shares no bit with itself minus one: 32 & 31 is 0, but 24 & 23 is 16 and
        // is refused. The size test also catches 0.
        if (align < sizeof (void*) || (align & (align - 1)) != 0)
            return 22;   // EINVAL
        void* p = __libc_memalign (align, size);
        if (p == nullptr && size != 0)
            return 12;   // ENOMEM
        *out = p;
        return 0;
    }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The helper reports failure by throwing, which this form must turn into null.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

#ifndef __cpp_sized_deallocation
// <new> declares the sized forms only where sized deallocation is on.
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

// Both helpers take memory from the C heap, so each delete form can hand it to free and ignore
// size and alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace vimbo::test
{
    // The tally is remembered, not zeroed, to keep an enclosing scope right: if the outer one
    // starts at 10 and the inner at 12, one more allocation makes them read 3 and 1.
    ScopedAllocationCounter::ScopedAllocationCounter()
        : startCount (allocations), wasCounting (counting)
    {
        counting = true;
    }

    ScopedAllocationCounter::~ScopedAllocationCounter()
    {
        // Puts the earlier state back instead of false, so that an enclosing scope goes on
        // counting.
        counting = wasCounting;
    }

    size_t ScopedAllocationCounter::count() const noexcept
    {
        // Reads the calling thread's tally, so call it on the thread that created the scope.
        return allocations - startCount;
    }

    bool ScopedAllocationCounter::countsMalloc() noexcept
    {
        return VIMBO_COUNT_MALLOC != 0;
    }
}
