#pragma once

#include "engine/blocks/PortModel.h"

#include <array>

namespace vimbo::test
{
// A block output the tests fill by hand: one internal block of values behind
// a port record read per sample or, with PortRecord::perBlock, by its first value.
struct TestPort
{
    static constexpr int blockSize = 44;

    explicit TestPort (int32_t kind = PortRecord::perSample)
    {
        record.kind = kind;
        record.buffer = values.data();
    }
    TestPort (const TestPort&) = delete;
    TestPort& operator= (const TestPort&) = delete;

    void fill (float v) { values.fill (v); }

    std::array<float, blockSize> values {};
    PortRecord record;
};
} // namespace vimbo::test
