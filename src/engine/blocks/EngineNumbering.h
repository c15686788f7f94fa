#pragma once

#include <cstdint>

// The engine's modulation numbering: a route joins an engine source to an
// engine target on one voice. Sources 5..11 and the targets up to 22 (but 3
// and 7), and 61, are the voice engine's own oscillators and filters; every
// other number is a port of the block voice, which SynthEngine translates.
// The names convert to the numbers, so tables and ranges keep working on them.
namespace EngineSource
{
    enum : int32_t
    {
        voiceLeft = 0, voiceRight = 1,      // the block voice's output mixes
        eg1 = 2, eg2 = 3, eg3 = 4,
        vco1 = 5, vco2 = 6, vco3 = 7,       // the oscillators' main outputs
        vco1Sync = 8, vco2Sync = 9,
        vcf1 = 10, vcf2 = 11,
        keyboard = 12, velocity = 13, aftertouch = 14, modWheel = 15, expression = 16, pitchBend = 17,
        vco1Level = 19, vco2Level = 20, vco3Level = 21,   // the oscillators' level paths
        fmPath = 22,
        noise = 23, arpeggiator = 24, lfo1 = 25, lfo2 = 26,
        keyTrack = 27,                      // the filters' key tracking
        vcf1EnvelopePath = 28, vcf2EnvelopePath = 29,
        breath = 30, polyAftertouch = 31,
        count = 32
    };
}

namespace EngineTarget
{
    enum : int32_t
    {
        vcf1Audio = 0, vcf1Cutoff = 1, vcf1Resonance = 2, vcf1EnvelopeAmount = 3,
        vcf2Audio = 4, vcf2Cutoff = 5, vcf2Resonance = 6, vcf2EnvelopeAmount = 7,
        vco1Pitch = 8, vco1LinearFm = 9, vco1Pwm = 10, vco1Wave = 11, vco1Amplitude = 12, vco1SyncIn = 13, vco1Direct = 14,
        vco2Pitch = 15, vco2Pwm = 16, vco2Wave = 17, vco2Amplitude = 18, vco2SyncIn = 19, vco2Direct = 20,
        vco3Pitch = 21, vco3Direct = 22,
        vco1LevelPath = 23, vco3LevelPath = 24, vco2LevelPath = 25, fmPath = 26,
        leftMixVcf1 = 27, leftMixVcf2 = 28, leftMixNoise = 29,
        rightMixVcf1 = 30, rightMixVcf2 = 31, rightMixNoise = 32,
        vco1Gain = 33, vco2Gain = 34, vco3Gain = 35, noiseLevel = 36,
        vcf1EnvelopePath = 37, vcf2EnvelopePath = 38,
        vcf1Pan = 39, vcf2Pan = 40, noisePan = 41, vcaOut = 42,
        lfo1Amplitude = 43, lfo2Amplitude = 44,
        noiseLowpass = 45, noiseHighpass = 46, fmAmount = 47,
        eg1Amplitude = 48, eg2Amplitude = 49, eg3Amplitude = 50,
        lfo1Rate = 51, lfo2Rate = 52, noiseLowpassQ = 53, noiseHighpassQ = 54,
        eg1Attack = 55, eg2Attack = 56, eg3Attack = 57, eg1Decay = 58, eg2Decay = 59, eg3Decay = 60,
        allPitches = 61,                    // the pitch lists of VCO1, VCO2 and VCO3 together
        count = 62
    };
}

// How the object that reads a connection takes the source's value: plain
// signals, unipolar controls (0..1) and bipolar ones (pitch, the LFOs).
namespace RouteClass
{
    enum : int32_t { signal = 0, unipolar = 1, bipolar = 2 };
}
