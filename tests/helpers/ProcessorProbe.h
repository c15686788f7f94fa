#pragma once

// The tests' and benchmarks' one way into the processor's parts: what a test
// checks inside the engine, the hand-over or the oversampling stage, and the
// dispatch calls a benchmark times. Everything else goes through the
// processor's public functions.
#include "engine/dsp/DspUnit.h"
#include "engine/voice/VoiceEngine.h"
#include "processor/PluginProcessor.h"

struct ProcessorProbe
{
    static VoiceEngine& engine (PluginProcessor& p) noexcept { return *p.voiceEngine; }
    static const VoiceEngine& engine (const PluginProcessor& p) noexcept { return *p.voiceEngine; }
    static DspUnit& reverb (PluginProcessor& p) noexcept { return *p.reverb; }
    static EngineHandOver& handOver (PluginProcessor& p) noexcept { return p.handOver; }
    static ModRouting& routing (PluginProcessor& p) noexcept { return p.modRouting; }
    static const ModRouting& routing (const PluginProcessor& p) noexcept { return p.modRouting; }
    static ModMatrixModel& modMatrix (PluginProcessor& p) noexcept { return p.modMatrix; }
    static const OversamplingStage& oversampling (const PluginProcessor& p) noexcept { return p.oversampling; }
    static const ParameterSenders& senders (const PluginProcessor& p) noexcept { return p.senders; }
    static const juce::dsp::ProcessSpec& processSpec (const PluginProcessor& p) noexcept { return p.processSpec; }
    static double hostTempo (const PluginProcessor& p) noexcept { return p.hostTempo; }
    static const juce::AudioBuffer<double>& workBuffer (const PluginProcessor& p) noexcept { return p.doubleBuffer; }

    // The dispatch as the processor's own re-sends use it (no preset mark).
    static void changeParameter (PluginProcessor& p, int slot, float value)
    {
        p.changeParameter (slot, value, PluginProcessor::ChangeSource::internal);
    }
    static void applyPendingChanges (PluginProcessor& p) { p.applyPendingChanges(); }
    static void sendAllToEngine (PluginProcessor& p) { p.sendAllToEngine(); }
};
