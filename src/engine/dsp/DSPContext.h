#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace stk
{
class DSPClient;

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
} // namespace stk
