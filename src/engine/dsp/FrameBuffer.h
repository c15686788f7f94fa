#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace stk
{
// Interleaved samples: element (frame f, channel c) is at f * channels + c.
class FrameBuffer
{
public:
    FrameBuffer() = default;
    FrameBuffer (size_t frames, uint32_t channels);

    FrameBuffer (const FrameBuffer&) = delete;
    FrameBuffer& operator= (const FrameBuffer&) = delete;

    // Grows the storage only when the new size exceeds the capacity; grown
    // storage is not initialised.
    void resize (size_t frames, uint32_t channels);
    void resize (size_t frames, uint32_t channels, double value);

    double& operator[] (size_t i) noexcept { return data[i]; }
    double operator[] (size_t i) const noexcept { return data[i]; }
    double& operator() (size_t frame, uint32_t channel) noexcept { return data[frame * channels + channel]; }
    double operator() (size_t frame, uint32_t channel) const noexcept { return data[frame * channels + channel]; }

    double* getData() noexcept { return data.get(); }
    const double* getData() const noexcept { return data.get(); }
    size_t getFrames() const noexcept { return frames; }
    uint32_t getChannels() const noexcept { return channels; }
    size_t getSize() const noexcept { return size; }
    size_t getCapacity() const noexcept { return capacity; }
    bool empty() const noexcept { return size == 0; }

    void fill (double value) noexcept;

private:
    std::unique_ptr<double[]> data;
    size_t frames = 0;
    uint32_t channels = 0;
    size_t size = 0;
    size_t capacity = 0;
};
} // namespace stk
