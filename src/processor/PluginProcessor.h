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
#include <vector>

class ToggleParameter;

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
// Its timers are a private base: they are started and stopped only through
// the processor's own calls, which keep timer 0's lock-free copy in step.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        private juce::MultiTimer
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
    // The one program carries the loaded preset's name (message thread).
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    // A parameter change by ID, as from the parameter tree (it marks the
    // preset as changed while timer 0 runs). The tree itself reaches the
    // dispatch through one listener per parameter, without any string work.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    // Timer 0 also keeps an atomic copy of whether it runs, which the
    // dispatch reads on any thread (the timer's own query takes a lock).
    // These are the only way to start or stop a timer of the processor.
    void startTimer (int timerID, int intervalMs);
    void stopTimer (int timerID);
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::getTimerInterval;

    //==========================================================================
    // The dispatch. A parameter is a slot: its fixed index, or
    // numFixedParameters + its position in modRoutes. Every change is cached
    // first; the engine is called at once only on a thread that owns it (the
    // audio thread inside a block, prepareToPlay, the constructor). On any
    // other thread the change only marks its group (lock-free) and the next
    // block applies every marked group from the cache, in group order.
    enum class DispatchGroup : int
    {
        eg1, eg2, eg3,
        vco1Range, vco1Gain, vco1Tune, vco1Width, vco1Wave, vco1ToF1, vco1ToF2, fm,
        vco2Range, vco2Gain, vco2Tune, vco2Width, vco2Wave, vco2Mode, vco2KeyOff, vco2ToF1, vco2ToF2,
        vco3Shape, vco3Gain, vco3Trig, vco3Tune, vco3ToF1, vco3ToF2,
        vcf1, vcf2, noise, arp, arpSteps, lfo1, lfo2, glide, playMode,
        voiceDetune, masterTune, pitchBendRange, plate,
        count, none = count
    };
    enum class ChangeSource { tree, internal };

    static DispatchGroup getDispatchGroup (int fixedIndex) noexcept;
    // Slot of a parameter ID, or -1: an amount ID is split into its source
    // and target names, which must form one of the routes.
    int findParameterSlot (const juce::String& parameterID) const;
    void changeParameter (int slot, float value, ChangeSource source);
    // Engine-owning thread only.
    void applyGroup (DispatchGroup group);
    void applyPendingChanges();
    void sendAllToEngine();
    bool ownsEngine() const noexcept;
    bool hasPendingChanges() const noexcept;

    void updateWrapperTypeName();

    // The AAX wrapper also builds processors only to describe the plug-in,
    // so no file work happens for it at construction (name in any case).
    static bool isAaxWrapper (const juce::String& wrapperName) { return wrapperName.equalsIgnoreCase ("AAX"); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    int getArpStep() const noexcept { return voiceEngine.getSynth().getArpStep(); }  // any thread

    // Cached value of a fixed parameter, in its own units.
    float getCachedValue (int fixedIndex) const noexcept
    {
        return cachedValue[(size_t) fixedIndex].load (std::memory_order_relaxed);
    }

    void setKnobEnabled (const juce::String& parameterID, bool enabled);
    bool isKnobEnabled (const juce::String& parameterID) const;

    void setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType);
    juce::var getExtraPropertyValue (const juce::String& key, const juce::String& childType) const;

    // Writes the window size into every Default preset file below the root.
    void saveDefaultSize (float width, float height);

    // Panic, from any thread: the next block silences every note and
    // restarts every voice before it renders.
    void resetVoices() noexcept { voiceEngine.reset(); }

    //==========================================================================
    // Modulation matrix: connections in the state's "MODMATRIX" child, amounts
    // in the modulation-amount parameters. Message thread.
    juce::ValueTree getModMatrixTree() const;
    juce::ValueTree getOrCreateModMatrixTree();
    void setModConnected (const juce::String& source, const juce::String& target, bool connected);
    bool isModConnected (const juce::String& source, const juce::String& target) const;
    juce::StringArray getConnectedTargetList (const juce::String& source) const;
    juce::StringArray getUnconnectedTargetList (const juce::String& source) const;
    float getModAmount (const juce::String& source, const juce::String& target) const;
    juce::Array<ModTargetAmount> getSourceConnections (const juce::String& source) const;
    juce::Array<ModTargetAmount> getUnconnectedTargetAmounts (const juce::String& source) const;
    juce::String getLastSource() const;
    void setLastSource (const juce::String& source);
    void rebuildModMatrixKeys (juce::ValueTree modMatrix);

    //==========================================================================
    // Modulation routing into the engine (audio thread). Indices are positions
    // in modSourceNames and modTargetNames; out-of-range indices do nothing.
    void setModRouteByIndex (int sourceIndex, int targetIndex, float amount, bool connect);
    void setModRouteByIndex (int sourceIndex, int targetIndex, float amount);

    // Engine route number of a matrix source or target, or -1.
    static int32_t getRouteSource (int sourceIndex) noexcept;
    static int32_t getRouteTarget (int targetIndex) noexcept;

    // The amount a raw amount parameter value (0..1000 or -1000..1000) sends:
    // value / 1000, with a 1.5 power curve for LFO routes into pitch.
    static float shapeModAmount (int sourceIndex, int targetIndex, float rawAmount) noexcept;

    // Calls push (sourceIndex, targetIndex, amount, connected) for all 209
    // routes from the published connection set: per source in modSourceNames
    // order, the connected routes first, then the others. Lock-free; touches
    // no tree or string.
    template <typename Push>
    void pushModRoutes (Push&& push) const;

    // Reads the connections from the state tree, publishes them to the audio
    // thread and sets modRoutingDirty. Runs on the thread that changed the
    // tree; called by the state listener, so callers never need to.
    void publishModRoutes();

    // Preset files and folders.
    static void getPresetRoot (PresetStore& store);
    static void loadDefaultPreset (PresetStore& store, PluginProcessor& processor);
    static juce::Array<juce::File> ensureDefaultPreset (PresetStore& store, juce::Array<juce::File> found);
    static juce::Array<juce::File> collectPresetFiles (PresetStore& store);

    // Oversampling.
    void prepareOversamplers (double sampleRate, int samplesPerBlock);
    // Selects the factor from the settings and the oversampling parameter and
    // moves the engine, the reverb and the bypass delay to it. Runs on the
    // audio thread too: it only selects prepared parts, it never allocates.
    void applyOversamplingSettings();
    // Message thread: tells the host the latency recorded by the last switch.
    void reportLatencyToHost();
    static int validOsFactor (int factor) noexcept { return factor == 4 ? 4 : 2; }
    static constexpr int maxOversamplingFactor = 4;

    //==========================================================================
    // Members in construction order; see the header comment of each.
    juce::String wrapperTypeName;
    juce::String osName;
    PresetStore presetStore;
    std::atomic<int32_t> pendingPresetModified { 0 };  // set by parameter changes while timer 0 runs
    std::atomic<bool> presetTimerRunning { false };    // timer 0 runs
    juce::dsp::ProcessSpec mainBusSpec { 44100.0, 512, 2 };
    std::array<std::unique_ptr<juce::dsp::Oversampling<double>>, 2> oversamplers;  // 2x, 4x
    std::array<int32_t, 2> oversamplerLatencies {};  // measured render latency of each, host samples
    juce::dsp::Oversampling<double>* activeOversampler = nullptr;
    std::unique_ptr<juce::dsp::DelayLine<double>> bypassDelay;
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    bool oversamplingActive = false;
    int32_t oversamplingLatency = 0;
    int32_t oversamplingFactor = 2;
    std::atomic<float> osFactorSetting { 2.0f };     // timer 9 and the audio thread both write these
    std::atomic<int32_t> forceOsModeSetting { 0 };
    std::atomic<bool> osSettingsChanged { false };
    std::atomic<int32_t> latencyToReport { 0 };       // recorded on a switch, reported by hostNotifier
    std::atomic<bool> modMatrixOpen { false };
    VoiceEngine voiceEngine;
    double hostTempo = 120.0;
    int32_t vcfFollowState = 0;
    double semitoneRatio = 1.0;
    CachedValues cachedValue;
    std::array<std::atomic<float>, numModAmountParameters> cachedModAmount {};  // raw, in modRoutes order
    std::atomic<uint64_t> pendingGroups { 0 };                                  // bit per DispatchGroup
    std::array<std::atomic<uint64_t>, (numModAmountParameters + 63) / 64> pendingRoutes {};
    bool engineSkipped = false;   // the last chunk did not render (the reverb restarts after it)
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

    // Modulation routes in push order, and the connection set published to
    // the audio thread (see publishModRoutes).
    struct ModRoute
    {
        int32_t sourceIndex = 0;
        int32_t targetIndex = 0;
        std::atomic<float>* rawAmount = nullptr;
    };
    std::array<ModRoute, numModAmountParameters> modRoutes {};
    std::array<std::atomic<bool>, numModAmountParameters> modRouteConnected {};

protected:
    // The engine's share of a block. Tests override them to drive the
    // oversampled path with known signals.
    virtual void sendMidiToEngine (const uint8_t* bytes, int32_t sampleOffset);
    virtual void renderEngine (double* left, double* right, bool isPlaying, int32_t numSamples);
    virtual void skipEngine (bool isPlaying);

private:
    // Marks the calling thread as the one that may call into the engine for
    // its lifetime; nested scopes restore the previous owner.
    class EngineOwnerScope
    {
    public:
        explicit EngineOwnerScope (const PluginProcessor& p) noexcept;
        ~EngineOwnerScope();
        EngineOwnerScope (const EngineOwnerScope&) = delete;
        EngineOwnerScope& operator= (const EngineOwnerScope&) = delete;

    private:
        const PluginProcessor* previous;
    };

    // One per parameter: hands the tree's changes to the dispatch by slot.
    struct ParameterListener final : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float newValue) override
        {
            processor->changeParameter (slot, newValue, ChangeSource::tree);
        }
        PluginProcessor* processor = nullptr;
        int slot = -1;
    };
    std::array<ParameterListener, numParameters> parameterListeners {};

    void applyRoute (int route);
    void notePresetChange() noexcept;
    void listenToParameters();

    // Republishes the routes whenever the state tree's connections change,
    // from any source: editor, undo, state restore, A/B switch.
    class ModMatrixListener final : public juce::ValueTree::Listener
    {
    public:
        explicit ModMatrixListener (PluginProcessor& p) : processor (p) {}
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
        void valueTreeRedirected (juce::ValueTree& tree) override;

    private:
        PluginProcessor& processor;
    };

    void buildModRoutes();

    // Message-thread side of each route: its matrix keys.
    std::array<juce::String, numModAmountParameters> modRouteSourceKeys;
    std::array<juce::Identifier, numModAmountParameters> modRouteFlags;
    // Orders concurrent publishes only; taken last, inside any other lock
    // (the state lock, the parameter tree's own), and never around another.
    juce::CriticalSection modRoutePublishLock;
    ModMatrixListener modMatrixListener { *this };

    // Tells the host, from the message thread, what changed on another
    // thread: a latency switch made on the audio thread (which only raises a
    // flag: posting a message would allocate and lock), and the value a
    // switch holds after the host sent it a value in between. It starts at
    // the end of the constructor (a host may construct off the message
    // thread); a pending report dies with the processor.
    struct HostNotifier : juce::Timer
    {
        explicit HostNotifier (PluginProcessor& p) : processor (p) {}
        ~HostNotifier() override { stopTimer(); }
        void post() noexcept { pending.store (true); }
        void cancel() noexcept { pending.store (false); }
        void timerCallback() override
        {
            if (pending.exchange (false))
                processor.reportLatencyToHost();
            processor.reportTogglesToHost();
        }
        PluginProcessor& processor;
        std::atomic<bool> pending { false };
    };
    HostNotifier hostNotifier { *this };
    std::vector<ToggleParameter*> toggleParameters;   // every on/off parameter

    void reportTogglesToHost();
    // After a restore every parameter holds exactly the normalised value of
    // its restored plain value, whatever it held before.
    void pushRestoredValues();

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const juce::String& id, const juce::String& name, const float* initialValue,
                           ValueToTextFunction valueToText, TextToValueFunction textToValue);
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name, const float* initialValue,
                            float start, float end, float interval, float skew,
                            ValueToTextFunction valueToText, TextToValueFunction textToValue);

    template <typename Sample> void processHostBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);
    template <typename Sample> void renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);
    template <typename Sample> void renderBypassed (juce::AudioBuffer<Sample>& buffer);
    bool updateTempoAndTransport();
    void renderChunk (juce::AudioBuffer<double>& chunk, const juce::MidiBuffer& midi, int chunkStart,
                      bool lastChunk, bool isPlaying);
    void prepareForLargestFactor();
    void updateModRouting();
    void runOncePerProcessSettings();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

// Index of a knob-enable flag for a parameter ID, or -1.
int findKnobEnableIndex (const juce::String& parameterID) noexcept;

template <typename Push>
void PluginProcessor::pushModRoutes (Push&& push) const
{
    // One snapshot, so a publish running meanwhile cannot make a route show
    // up twice or not at all; that publish sets the flag again anyway.
    std::array<bool, numModAmountParameters> connected;
    for (size_t i = 0; i < connected.size(); ++i)
        connected[i] = modRouteConnected[i].load (std::memory_order_relaxed);

    for (size_t begin = 0; begin < modRoutes.size();)
    {
        auto end = begin;
        while (end < modRoutes.size() && modRoutes[end].sourceIndex == modRoutes[begin].sourceIndex)
            ++end;

        for (const bool pass : { true, false })
        {
            for (auto i = begin; i < end; ++i)
            {
                if (connected[i] != pass)
                    continue;

                const auto& route = modRoutes[i];
                const float raw = route.rawAmount != nullptr ? route.rawAmount->load (std::memory_order_relaxed) : 0.0f;
                push (route.sourceIndex, route.targetIndex,
                      shapeModAmount (route.sourceIndex, route.targetIndex, raw), pass);
            }
        }

        begin = end;
    }
}
