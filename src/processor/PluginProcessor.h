#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/DspUnit.h"
#include "engine/voice/VoiceEngine.h"
#include "midimap/MidiMap.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/parameters/ValueTexts.h"
#include "processor/state/ABSlotStore.h"
#include "processor/state/ModTargetTable.h"

#include <array>
#include <atomic>

// Process-wide oversampling settings, shared by every instance: read once per
// process from the global settings file, written by the editor's settings menu.
extern std::atomic<float> osFactor;      // 2.0 or 4.0
extern std::atomic<int32_t> forceOsMode; // 0 follow the parameter, 1 always on, 2 always off

// One atomic value per fixed parameter, in the parameter's own units. Starts at
// each parameter's initial value; the parameter layout takes its defaults from it.
struct CachedValues
{
    CachedValues();
    std::atomic<float>& operator[] (size_t index) noexcept { return values[index]; }
    const std::atomic<float>& operator[] (size_t index) const noexcept { return values[index]; }

    std::array<std::atomic<float>, numFixedParameters> values;
};

// The plug-in's processor: owns the engine, the parameter tree and every other
// per-instance part, and is the one bridge between the host's threads.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::MultiTimer
{
public:
    // Where the preset files live, plus the tree the preset code works on.
    struct PresetStore
    {
        juce::File root;
        juce::AudioProcessorValueTreeState* parameters = nullptr;
        juce::UndoManager* undoManager = nullptr;
    };

    static constexpr int numKnobEnableFlags = 15;
    static constexpr int outputKnobFlag = 6; // flag of tk_vmb_output_s

    PluginProcessor();
    ~PluginProcessor() override;

    //==========================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    void updateWrapperTypeName();

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // Cached value of a fixed parameter, in its own units.
    float getCachedValue (int fixedIndex) const noexcept
    {
        return cachedValue[(size_t) fixedIndex].load (std::memory_order_relaxed);
    }

    void setKnobEnabled (const juce::String& parameterID, bool enabled);
    bool isKnobEnabled (const juce::String& parameterID) const;

    void setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType);
    juce::var getExtraPropertyValue (const juce::String& key, const juce::String& childType) const;

    void saveDefaultSize (float width, float height);

    // Preset files and folders.
    static void getPresetRoot (PresetStore& store);
    static void loadDefaultPreset (PresetStore& store, PluginProcessor& processor);
    static juce::Array<juce::File> ensureDefaultPreset (PresetStore& store, juce::Array<juce::File> found);
    static juce::Array<juce::File> collectPresetFiles (PresetStore& store);

    // Oversampling.
    void prepareOversamplers (double sampleRate, int samplesPerBlock);
    void applyOversamplingSettings();

    //==========================================================================
    // Members in construction order; see the header comment of each.
    juce::String wrapperTypeName;
    juce::String osName;
    PresetStore presetStore;
    std::atomic<int32_t> pendingPresetModified { 0 };  // set by parameter changes while timer 0 runs
    juce::dsp::ProcessSpec mainBusSpec { 44100.0, 512, 2 };
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, 2> oversamplers;  // 2x, 4x
    juce::dsp::Oversampling<double>* activeOversampler = nullptr;
    std::unique_ptr<juce::dsp::DelayLine<double>> bypassDelay;
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    bool oversamplingActive = false;
    int32_t oversamplingLatency = 0;
    int32_t oversamplingFactor = 2;
    float osFactorSetting = 2.0f;
    int32_t forceOsModeSetting = 0;
    std::atomic<bool> osSettingsChanged { false };
    std::atomic<bool> modMatrixOpen { false };
    VoiceEngine voiceEngine;
    double hostTempo = 120.0;
    int32_t vcfFollowState = 0;
    double semitoneRatio = 1.0;
    CachedValues cachedValue;
    std::atomic<bool> presetModified { false };
    ModTargetTable modTargets;
    juce::String modMatrixSource;
    std::atomic<bool> modRoutingDirty { true };
    std::atomic<bool> stateRestored { false };
    juce::StringArray parameterIDs;
    juce::UndoManager undoManager;
    // Held around whole-state sequences (save, restore, A/B switches); the
    // tree's own lock only covers single copy and replace calls.
    juce::CriticalSection stateLock;
    juce::AudioProcessorValueTreeState parameters;
    ABSlotStore abSlots;
    MidiMap midiMap;
    DspUnit reverb { DspUnit::reverbKind };
    std::array<std::atomic<bool>, numKnobEnableFlags> knobEnabled;
    juce::AudioBuffer<double> doubleBuffer;
    int32_t editorPageA = 0;
    int32_t editorPageB = 0;
    int32_t navGroupIndex = -1;
    int32_t navPageIndex = 0;
    bool keyboardNavigated = false;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const juce::String& id, const juce::String& name, const float* initialValue,
                           ValueToTextFunction valueToText, TextToValueFunction textToValue);
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name, const float* initialValue,
                            float start, float end, float interval, float skew,
                            ValueToTextFunction valueToText, TextToValueFunction textToValue);

    void renderBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi);
    void renderBypassed (juce::AudioBuffer<double>& buffer);
    void updateModRouting();
    void runOncePerProcessSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

// Index of a knob-enable flag for a parameter ID, or -1.
int findKnobEnableIndex (const juce::String& parameterID) noexcept;
