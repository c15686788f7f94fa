#pragma once

#include <cstdint>

// One lookup table of a period: size points plus a guard point equal to the
// first, so interpolating between i and i + 1 never leaves the array.
struct SharedTable
{
    int32_t size = 0;
    int32_t mask = 0;
    const double* data = nullptr;
};

// The block engine's process-wide tables, built by the first engine that
// acquires them and freed when the last one releases them. Acquire and
// release are safe to call from several threads at once.
class SharedTables
{
public:
    static constexpr int32_t sineSize = 8192;

    static void acquire();
    static void release();

    // Table 0 is the sine; every other index gives null. Valid while the
    // caller holds a reference.
    static const SharedTable* getTable (int32_t index) noexcept;

    static int32_t getReferenceCount() noexcept;

    // Takes a reference for as long as it lives.
    struct Handle
    {
        Handle() { acquire(); }
        ~Handle() { release(); }
        Handle (const Handle&) = delete;
        Handle& operator= (const Handle&) = delete;
    };
};
