#pragma once

#include <cstdint>
#include <memory>

class SynthEngineImpl;

// The door into the block engine: forwards every call to its implementation.
class SynthEngine
{
public:
    SynthEngine();
    ~SynthEngine();

    SynthEngine (const SynthEngine&) = delete;
    SynthEngine& operator= (const SynthEngine&) = delete;

    void prepare (double sampleRate, int externalFilters, int externalOscillators);
    void setSampleRate (double sampleRate);
    void releaseBuffers();
    int getBlockSize() const noexcept;
    int getArpStep() const noexcept;
    void reset();
    void setTempo (double bpm);

private:
    double tempo = 120.0;
    double sampleRate = 44100.0;
};
