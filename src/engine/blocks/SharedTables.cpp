/*
 * Keeps one sine table for all its users by counting references: the first acquire builds it and
 * the last release frees it, both under one mutex. Lookups take no lock and test a published
 * atomic copy of the count instead. That copy is raised only after the table is complete and set
 * to 0 before the table is cleared, so a lookup made while its caller holds a reference finds
 * finished data.
 */
#include "SharedTables.h"
#include "EngineConstants.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

// Amplitude ratio of 4 dB: 10^(4 / 20), about 1.585.
const float gainPlus4dB = (float) std::pow (10.0, 0.2);
const float gainMinus4dB = (float) std::pow (10.0, -0.2);

namespace
{
    // Acquire and release only run while instances are built or destroyed,
    // never while a block renders, so a mutex is fine here.
    std::mutex& tableMutex()
    {
        static std::mutex m;
        return m;
    }

    int32_t referenceCount = 0;
    std::atomic<int32_t> publishedCount { 0 };
    std::unique_ptr<double[]> sineData;
    SharedTable sineTable;

    void buildSine()
    {
        constexpr double pi = 3.141592653589793;
        sineData = std::make_unique<double[]> ((size_t) SharedTables::sineSize + 1);

        // The factor is 1 / 8192: i = 2048 gives sin (pi / 2) = 1.
        for (int32_t i = 0; i < SharedTables::sineSize; ++i)
            sineData[(size_t) i] = std::sin (2.0 * pi * ((double) i * 0.0001220703125));

        // Copied, because sin (2 pi) in floating point is not exactly 0.
        sineData[(size_t) SharedTables::sineSize] = sineData[0];
        sineTable = { SharedTables::sineSize, SharedTables::sineSize - 1, sineData.get() };
    }
}

void SharedTables::acquire()
{
    const std::lock_guard<std::mutex> lock (tableMutex());

    if (referenceCount >= 1)
    {
        ++referenceCount;
    }
    else
    {
        buildSine();
        referenceCount = 1;
    }
    publishedCount.store (referenceCount, std::memory_order_release);
}

void SharedTables::release()
{
    const std::lock_guard<std::mutex> lock (tableMutex());

    if (--referenceCount >= 1)
    {
        publishedCount.store (referenceCount, std::memory_order_release);
        return;
    }

    referenceCount = 0;
    publishedCount.store (0, std::memory_order_release);
    sineTable = {};
    sineData.reset();
}

const SharedTable* SharedTables::getTable (int32_t index) noexcept
{
    if (index != 0 || publishedCount.load (std::memory_order_acquire) < 1)
        return nullptr;
    return &sineTable;
}

int32_t SharedTables::getReferenceCount() noexcept
{
    return publishedCount.load (std::memory_order_acquire);
}
