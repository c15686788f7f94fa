#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "midimap/MidiMap.h"
#include "presets/PresetStore.h"
#include "processor/EngineHandOver.h"
#include "processor/ModRouting.h"
#include "processor/OversamplingStage.h"
#include "processor/ParameterSenders.h"
#include "processor/parameters/ParameterIDs.h"
#include "processor/state/ABSlotStore.h"
#include "processor/state/ModMatrixModel.h"
#include "processor/state/ModTargetTable.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class DspUnit;
class ToggleParameter;
class VoiceEngine;
struct ProcessorProbe;

// The plug-in's processor: the juce::AudioProcessor the wrappers construct,
// and the wiring between its parts. It is the one bridge between the host's
// threads and the engine; every crossing into the engine goes through its
// EngineHandOver.
//
//   EngineHandOver      cached values and pending groups, the engine owner,
//                       knob flags, the route snapshot, the oversampling
//                       request and latency report, the reset request
//   ParameterSenders    the dispatch groups' values into the engine
//   ModRouting          the modulation routes from the tree to the engine
//   ModMatrixModel      the "MODMATRIX" child of the state
//   OversamplingStage   the oversamplers and the bypass delay
//   VoiceEngine, the reverb DspUnit: the engine (audio thread only)
//   ABSlotStore, MidiMap, the preset store: the editor's parts of the state
//
// Its timers are a private base: they are started and stopped only through
// the processor's own calls, which keep timer 0's lock-free copy in step.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        private juce::MultiTimer
{
public:
    // Where the preset files live, plus the tree the preset code works on.
    using PresetStore = ::PresetStore;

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

    // Timer 0 sets the unsaved-changes mark, timer 9 picks up the
    // oversampling settings.
    void timerCallback (int timerID) override;

    // Timer 0 also keeps an atomic copy of whether it runs, which the
    // dispatch reads on any thread (the timer's own query takes a lock).
    // These are the only way to start or stop a timer of the processor.
    void startTimer (int timerID, int intervalMs);
    void stopTimer (int timerID);
    using juce::MultiTimer::isTimerRunning;
    using juce::MultiTimer::getTimerInterval;

    void updateWrapperTypeName();

    // The AAX wrapper also builds processors only to describe the plug-in,
    // so no file work happens for it at construction (name in any case).
    static bool isAaxWrapper (const juce::String& wrapperName) { return wrapperName.equalsIgnoreCase ("AAX"); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }

    // Cached value of a fixed parameter, in its own units: the value last
    // passed to the dispatch. Any thread; takes no lock.
    float getCachedValue (int fixedIndex) const noexcept { return handOver.getValue (fixedIndex); }

    // The fifteen knobs the editor can disable: while off, the engine gets
    // the knob's replacement value; the parameter itself is not touched.
    void setKnobEnabled (const juce::String& parameterID, bool enabled);
    bool isKnobEnabled (const juce::String& parameterID) const;

    void setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType);
    juce::var getExtraPropertyValue (const juce::String& key, const juce::String& childType) const;

    // Writes the window size into every Default preset file below the root.
    void saveDefaultSize (float width, float height) { PresetStore::saveDefaultSize (presetStore, width, height); }

    // Panic, from any thread: the next block silences every note and
    // restarts every voice before it renders.
    void resetVoices() noexcept { handOver.requestReset(); }

    // The arpeggiator step the audio thread triggered last (0 for the
    // first step). Any thread; takes no lock.
    int getArpStep() const noexcept;

    //==========================================================================
    // Modulation matrix: connections in the state's "MODMATRIX" child, amounts
    // in the modulation-amount parameters. Message thread.
    void setModConnected (const juce::String& source, const juce::String& target, bool connected) { modMatrix.setModConnected (source, target, connected); }
    bool isModConnected (const juce::String& source, const juce::String& target) const { return modMatrix.isModConnected (source, target); }
    juce::StringArray getConnectedTargetList (const juce::String& source) const { return modMatrix.getConnectedTargetList (source); }
    juce::StringArray getUnconnectedTargetList (const juce::String& source) const { return modMatrix.getUnconnectedTargetList (source); }
    float getModAmount (const juce::String& source, const juce::String& target) const { return modMatrix.getModAmount (source, target); }
    juce::Array<ModTargetAmount> getSourceConnections (const juce::String& source) const { return modMatrix.getSourceConnections (source); }
    juce::Array<ModTargetAmount> getUnconnectedTargetAmounts (const juce::String& source) const { return modMatrix.getUnconnectedTargetAmounts (source); }
    juce::String getLastSource() const { return modMatrix.getLastSource(); }
    void setLastSource (const juce::String& source) { modMatrix.setLastSource (source); }
    juce::ValueTree getModMatrixTree() const { return modMatrix.getTree(); }

    //==========================================================================
    // Preset files and folders (see PresetStore).
    static void loadDefaultPreset (PresetStore& store, PluginProcessor& processor) { PresetStore::loadDefaultPreset (store, processor); }
    static juce::Array<juce::File> collectPresetFiles (PresetStore& store) { return PresetStore::collectPresetFiles (store); }

protected:
    // The engine's share of a block. Tests override them to drive the
    // oversampled path with known signals.
    virtual void sendMidiToEngine (const uint8_t* bytes, int32_t sampleOffset);
    virtual void renderEngine (double* left, double* right, bool isPlaying, int32_t numSamples);
    virtual void skipEngine (bool isPlaying);

    // The factor the engine renders at: 1, 2 or 4.
    int getRenderFactor() const noexcept { return oversampling.getFactor(); }

private:
    friend struct ProcessorProbe;

    enum class ChangeSource { tree, internal };

    // One per parameter: hands the tree's changes to the dispatch by slot.
    struct ParameterListener final : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float newValue) override
        {
            processor->changeParameter (slot, newValue, ChangeSource::tree);
        }
        PluginProcessor* processor = nullptr;
        int slot = -1;
        juce::String id;
    };

    // Tells the host, from the message thread, what changed on another
    // thread: a latency switch made on the audio thread (which only posts it
    // in the hand-over: posting a message would allocate and lock), and the
    // value a switch holds after the host sent it a value in between. It
    // starts at the end of the constructor (a host may construct off the
    // message thread); a pending report dies with the processor.
    struct HostNotifier final : juce::Timer
    {
        explicit HostNotifier (PluginProcessor& p) : processor (p) {}
        ~HostNotifier() override { stopTimer(); }
        void timerCallback() override
        {
            if (processor.handOver.takeLatencyReport())
                processor.reportLatencyToHost();
            processor.reportTogglesToHost();
        }
        PluginProcessor& processor;
    };

    //==========================================================================
    // The dispatch. A parameter is a slot: its fixed index, or
    // numFixedParameters + its route in modRouting. Every change is cached
    // first; the engine is called at once only on a thread that owns it (the
    // audio thread inside a block, prepareToPlay, the constructor). On any
    // other thread the change only marks its group (lock-free) and the next
    // block applies every marked group from the cache, in group order.
    int findParameterSlot (const juce::String& parameterID) const;
    void changeParameter (int slot, float value, ChangeSource source);
    void applyPendingChanges();
    void sendAllToEngine();
    void notePresetChange() noexcept;
    void listenToParameters();

    // Oversampling: the factor from the settings and the parameter, with the
    // engine and the reverb moved to its rate. Runs on the audio thread too:
    // it only selects prepared parts, it never allocates.
    void applyOversamplingSettings();
    void prepareForLargestFactor();
    // Message thread: tells the host the latency recorded by the last switch,
    // and the values of the switches a host sent a value in between.
    void reportLatencyToHost();
    void reportTogglesToHost();

    template <typename Sample> void processHostBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);
    template <typename Sample> void renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi);
    bool updateTempoAndTransport();
    void renderChunk (juce::AudioBuffer<double>& chunk, const juce::MidiBuffer& midi, int chunkStart,
                      bool lastChunk, bool isPlaying);

    //==========================================================================
    // Members, in construction order. The public ones are those the editor,
    // the preset code and the MIDI-map code work with.
public:
    juce::String wrapperTypeName;
    juce::String osName;
    PresetStore presetStore;
    std::atomic<int32_t> pendingPresetModified { 0 };  // set by parameter changes while timer 0 runs
    std::atomic<bool> presetTimerRunning { false };    // timer 0 runs
    std::atomic<bool> presetModified { false };        // the unsaved-changes mark as drawn

private:
    EngineHandOver handOver;
    juce::dsp::ProcessSpec mainBusSpec { 44100.0, 512, 2 };
    juce::dsp::ProcessSpec processSpec { 44100.0, 512, 2 };
    OversamplingStage oversampling;
    std::unique_ptr<VoiceEngine> voiceEngine;
    double hostTempo = 120.0;
    bool engineSkipped = false;   // the last chunk did not render (the reverb restarts after it)

public:
    // Editor state kept in the processor, never saved.
    std::atomic<bool> modMatrixOpen { false };
    juce::String modMatrixSource;
    int32_t navGroupIndex = -1;
    int32_t navPageIndex = 0;
    int32_t editorPageA = 0;
    int32_t editorPageB = 0;
    bool keyboardNavigated = false;

    const ModTargetTable modTargets;
    // Set to push every route into the engine again; the audio thread clears it.
    std::atomic<bool>& modRoutingDirty;
    std::atomic<bool> stateRestored { false };
    // Held around whole-state sequences (save, restore, A/B switches); the
    // tree's own lock only covers single copy and replace calls.
    juce::CriticalSection stateLock;

private:
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

public:
    ABSlotStore abSlots;
    MidiMap midiMap;

private:
    std::unique_ptr<DspUnit> reverb;
    ModMatrixModel modMatrix;
    ModRouting modRouting;
    ParameterSenders senders;
    juce::AudioBuffer<double> doubleBuffer;
    std::array<ParameterListener, numParameters> parameterListeners {};
    std::vector<ToggleParameter*> toggleParameters;   // every on/off parameter
    HostNotifier hostNotifier { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
