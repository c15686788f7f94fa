#include "SynthEngine.h"

SynthEngine::SynthEngine() = default;
SynthEngine::~SynthEngine() = default;

void SynthEngine::prepare (double rate, int, int) { sampleRate = rate; }
void SynthEngine::setSampleRate (double rate) { sampleRate = rate; }
void SynthEngine::releaseBuffers() {}
int SynthEngine::getBlockSize() const noexcept { return 44; }
int SynthEngine::getArpStep() const noexcept { return 0; }
void SynthEngine::reset() {}
void SynthEngine::setTempo (double bpm) { tempo = bpm; }
