#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stk
{
class DSPClient;

// The error type of the DSP classes; thrown by DSPContext::handleError for
// error types of 3 and above, never caught inside the program.
class StkError
{
public:
    enum Type : int32_t { status = 0, warning = 1, debugPrint = 2, functionArgument = 5 };

    StkError (std::string message, int32_t type);
    virtual ~StkError() = default;

    virtual void print() const;
    virtual int32_t getType() const noexcept { return type; }
    virtual const std::string& getMessage() const noexcept { return message; }
    virtual const char* getMessageText() const noexcept { return message.c_str(); }

private:
    std::string message;
    int32_t type;
};

// The per-part context of the class-based DSP: sample rate, error settings and
// the clients told of rate changes. One per DSP part, never copied.
class DSPContext
{
public:
    DSPContext();
    DSPContext (const DSPContext&) = delete;
    DSPContext& operator= (const DSPContext&) = delete;

    // A rate that is positive and new notifies every registered client once,
    // in registration order, with (new, old).
    void setSampleRate (double rate);
    double getSampleRate() const noexcept { return sampleRate; }

    void setRateDivisor (uint32_t divisor) noexcept { rateDivisor = divisor; }
    uint32_t getRateDivisor() const noexcept { return rateDivisor; }

    // The rate the reverb's coefficients use.
    double getDividedRate() const noexcept { return sampleRate / (double) rateDivisor; }

    void registerClient (DSPClient* client);
    void unregisterClient (DSPClient* client);
    size_t getNumClients() const noexcept { return clients.size(); }

    // Warnings (types 0 and 1) come from the render path too: they are only
    // counted, never printed, and allocate nothing. Errors (3 and above) come
    // from construction: printed when echoErrors is set, then thrown.
    void handleError (const char* message, int type);

    // Warnings so far (any thread may read it).
    uint64_t getWarningCount() const noexcept { return warnings.load (std::memory_order_relaxed); }

    bool ignoreRateChanges = false;
    bool echoErrors = true;

private:
    double sampleRate = 44100.0;
    uint32_t rateDivisor = 1;
    std::vector<DSPClient*> clients;
    std::atomic<uint64_t> warnings { 0 };
};

// Base of every DSP class: it reads its rate from, and reports through, the
// context it was built with.
class DSPClient
{
public:
    explicit DSPClient (DSPContext* c) noexcept : context (c) {}
    virtual ~DSPClient() = 0;

    virtual void onSampleRateChanged (double newRate, double oldRate);

    DSPContext* getContext() const noexcept { return context; }

protected:
    DSPContext* context;
};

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
