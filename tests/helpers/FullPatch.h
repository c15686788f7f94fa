#pragma once

// A patch with every part of the voice at work, set on the engine objects
// directly (header only: the benchmarks use it too): three oscillators into
// both filters, VCO2 into VCO1's pitch (X-MOD FM), LFO1, LFO2 and EG3 through
// matrix routes, the noise, both filters into the output mix. Call after the
// engine is prepared.
#include "engine/voice/VoiceEngine.h"

#include <cstdint>
#include <limits>

namespace vimbo::test
{
    struct FullPatchOptions
    {
        bool unison = false;      // two voices per note, detuned apart
        bool lfo1IntoLfo2 = false;  // LFO1 also modulates LFO2's depth
        bool serialFilters = false; // VCF1 into VCF2 (the serial switch), VCF2 following VCF1, LFO2 mono
        bool noise = true;          // the noise at -14 dB; off, its level is exactly zero
    };

    namespace fullpatch
    {
        constexpr int32_t matrixExtra = 7 * 171;   // matrix routes' connection offset

        // Connects source into target on every voice with the given class and amount.
        inline void route (VoiceEngine& engine, int32_t target, int32_t source, int32_t extra, int32_t routeClass, float amount)
        {
            for (int32_t v = 0; v < VoiceEngine::voiceCount; ++v)
            {
                const auto* record = engine.getSourceRecord (source, v);
                engine.connectRoute (target, source, extra, record, v, routeClass);
                engine.setRouteAmount (target, source, extra, amount, v);
            }
        }
    }

    inline void applyFullPatch (VoiceEngine& engine, FullPatchOptions options = {})
    {
        using fullpatch::route;
        using fullpatch::matrixExtra;
        auto& synth = engine.getSynth();

        synth.setPlayMode (3, options.unison ? 2 : 1);
        synth.setEnvelope (0, -1, 8.0, 300.0, 0.8, 250.0, 0);      // EG1: amplitude
        synth.setEnvelope (1, -1, 5.0, 600.0, 0.3, 300.0, 0);      // EG2: filter envelope
        synth.setEnvelope (2, -1, 40.0, 900.0, 0.5, 400.0, 0);     // EG3: matrix source
        synth.setFilterControl (0, 0, 1500.0, 0.45, 0.5, 0.4, -0.3);
        synth.setFilterControl (1, 1, 2400.0, 0.3, 0.3, 0.2, 0.3);
        for (int signal = 0; signal < 3; ++signal)
            synth.setFilterControlValue (signal, signal == 2 ? 0.25 : -0.2);
        synth.setOscillatorLevel (0, -3.0);
        synth.setOscillatorLevel (1, -6.0);
        synth.setOscillatorLevel (2, -8.0);
        synth.setNoiseParams (0, 9000.0, 0.7, 150.0, 0.7, options.noise ? -14.0 : -std::numeric_limits<double>::infinity(), 0.2);
        synth.setVoiceParams (0, 0, 5.3, 0.0, 0, 1.0, 0, 0);       // LFO1: triangle-ish, 5.3 Hz
        synth.setVoiceParams (1, 1, 0.7, 0.0, 0, 1.0, 0, options.serialFilters ? 1 : 0);   // LFO2: 0.7 Hz
        synth.setOscillatorRouting (0, 0.35);                       // FM depth in the FM path

        const float waves[3] = { 0.0f, 0.6666f, 0.3333f };         // sawtooth, rectangle, sine
        const float detune[3] = { 1.0f, 1.004f, 0.5f };
        for (int32_t v = 0; v < VoiceEngine::voiceCount; ++v)
        {
            // Unison pairs sit some cents apart.
            const float spread = options.unison ? ((v & 1) != 0 ? 1.0058f : 0.9942f) : 1.0f;
            for (int32_t osc = 0; osc < 3; ++osc)
            {
                engine.getOscillator (osc, v).setWave (waves[osc]);
                engine.getOscillator (osc, v).baseFrequency = 261.62f * detune[osc] * spread;
            }
            engine.getFilter (0, v).setParams (1500.0f, 0.45f, VoiceFilter::lowpass, 1.0f);
            engine.getFilter (1, v).setParams (2400.0f, 0.3f, VoiceFilter::bandpass, 1.0f);
        }

        // The three level paths into VCF2 as well, VCF2 into both output mixes.
        for (int32_t levelPath : { 19, 20, 21 })
            route (engine, 4, levelPath, 0, 0, 1.0f);
        if (options.serialFilters)
        {
            engine.setFilterInputRouting (VoiceEngine::vcf1IntoVcf2, 1);   // VCF1 into VCF2, VCF2 into the output mixes
            engine.setVcf2Follow (1);
        }
        else
        {
            route (engine, 28, 11, 0, 0, 1.0f);
            route (engine, 31, 11, 0, 0, 1.0f);
        }

        // X-MOD: the FM path into VCO1's pitch.
        route (engine, 8, 22, 0, 2, 48.0f);

        // Matrix routes: LFO1 -> VCO1 tune and VCO2 PWM, LFO2 -> VCF1 cutoff,
        // EG3 -> VCF2 cutoff and the noise low-pass.
        route (engine, 8, 25, matrixExtra, 2, 0.004f * 48.0f);
        route (engine, 16, 25, matrixExtra, 2, 0.3f * 0.5f);
        route (engine, 1, 26, matrixExtra, 2, 0.12f * 96.0f);
        route (engine, 5, 4, matrixExtra, 1, 0.25f * 96.0f);
        route (engine, 45, 4, matrixExtra, 1, 0.2f * 96.0f);
        if (options.lfo1IntoLfo2)
            route (engine, 44, 25, matrixExtra, 2, 0.6f);
    }
}
