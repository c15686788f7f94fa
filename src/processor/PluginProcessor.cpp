/*
 * Connects the host to the synth engine, from parameter changes and MIDI to the finished audio. A
 * changed value is stored in the hand-over's cache first; a thread that owns the engine then sends
 * it on at once, while other threads leave a mark that the next block picks up. Each host block
 * takes ownership, applies those marks, follows the tempo and renders in chunks: MIDI, voices,
 * reverb, output gain. Preparation runs through the largest oversampling factor before the one in
 * use, because the factor can change between chunks while audio runs. Work on the state tree is
 * guarded by stateLock.
 */
#include "PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "engine/dsp/DspUnit.h"
#include "engine/voice/VoiceEngine.h"
#include "processor/parameters/FixedParameters.h"
#include "processor/parameters/ParameterLayout.h"
#include "processor/parameters/ToggleParameter.h"
#include "processor/state/ExtraProperties.h"
#include "processor/state/PluginState.h"
#include "processor/state/SettingsFiles.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
    // The events of one chunk: the first chunk also takes events placed before
    // the block, the last one those placed after it. Calls fn (bytes, size, offset
    // within the chunk) for every event of 1 to 3 bytes.
    template <typename Fn>
    void forEachChunkEvent (const juce::MidiBuffer& midi, int start, int length, bool lastChunk, Fn&& fn)
    {
        // The end is exclusive: with start 512 and length 512, an event at 1024 belongs to the
        // next chunk, unless this chunk is the last.
        const int end = start + length;
        // Starting at cbegin lets events with negative positions into the first chunk; later
        // chunks begin at the first event at or after their start, so no event is delivered twice.
        for (auto it = start == 0 ? midi.cbegin() : midi.findNextSamplePosition (start); it != midi.cend(); ++it)
        {
            const auto event = *it;
            if (event.samplePosition >= end && ! lastChunk)
                break;

            // Longer messages, such as system exclusive, are skipped: the engine pass copies each
            // event into a four-byte array.
            if (event.numBytes < 1 || event.numBytes > 3)
                continue;

            // For a chunk of 512 samples from 512, an event at 600 gets offset 88 and a late one
            // at 1030 is held to 511.
            fn (event.data, event.numBytes, juce::jlimit (0, length - 1, event.samplePosition - start));
        }
    }
}

//==============================================================================
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetStore ([] { PresetStore store; PresetStore::getPresetRoot (store); return store; }()),
      voiceEngine (std::make_unique<VoiceEngine>()),
      modRoutingDirty (handOver.routesDirtyFlag()),
      parameters (*this, &undoManager, stateRootType, createParameterLayout (modTargets, this)),
      abSlots (parameters, stateLock),
      midiMap (parameters),
      reverb (std::make_unique<DspUnit> (DspUnit::reverbKind)),
      modMatrix (parameters, &undoManager, stateLock, modTargets),
      modRouting (parameters, modTargets, modMatrix, handOver),
      senders (*voiceEngine, *reverb, handOver)
{
    voiceEngine->prepare (mainBusSpec.sampleRate);
    voiceEngine->tempo = hostTempo;
    voiceEngine->getSynth().setTempo (hostTempo);

    readSettingsOncePerProcess();
    handOver.noteOversamplingSettings (osFactor.load(), forceOsMode.load());

    // Has to come before the isAaxWrapper test below, which reads the name set here.
    updateWrapperTypeName();

    // Listeners go in before the default preset loads, so that changes it makes in the tree reach
    // parameterChanged.
    listenToParameters();
    // Collected once, so that reportTogglesToHost needs no casts. The pointers are borrowed: the
    // base class owns the parameters.
    for (auto* parameter : getParameters())
        if (auto* toggle = dynamic_cast<ToggleParameter*> (parameter))
            toggleParameters.push_back (toggle);

    if (! isAaxWrapper (wrapperTypeName))
    {
        // The store borrows both pointers from this object, and they must be set before the preset
        // load that is handed the store.
        presetStore.parameters = &parameters;
        presetStore.undoManager = &undoManager;
        loadDefaultPreset (presetStore, *this);
    }

    setProcessingPrecision (doublePrecision);

    // Nothing renders yet: the engine takes every value from the cache now.
    {
        const EngineHandOver::OwnerScope owner (handOver);
        sendAllToEngine();
    }

    midiMap.initialise();
    hostNotifier.startTimer (10);
}

PluginProcessor::~PluginProcessor()
{
    // Timers first: no callback may run into members that are going away.
    stopTimer (0);
    stopTimer (9);
    hostNotifier.stopTimer();
    handOver.cancelLatencyReport();

    // The map was built on the parameter tree, so it is saved while both still exist.
    midiMap.saveCurrentIfDirty();
    voiceEngine->releaseResources();

    // Slots that never got a parameter still hold -1 and were never registered, so they are passed
    // over.
    for (auto& listener : parameterListeners)
        if (listener.slot >= 0)
            parameters.removeParameterListener (listener.id, &listener);
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "Vimbo";
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    // Bypass is an ordinary parameter here: renderChunk reads its cached value and does the
    // silencing itself.
    return parameters.getParameter (tk_vmb_bypass_b);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The engine is given a left pointer and an optional right one, so mono and stereo are the
    // layouts that fit.
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

void PluginProcessor::updateWrapperTypeName()
{
    // The order follows JUCE's WrapperType values, so 5 gives "AAX". A value outside the table
    // gives an empty name.
    static const char* const names[] { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    const auto type = (int) wrapperType;
    wrapperTypeName = (type >= 0 && type < (int) std::size (names)) ? juce::String (names[type]) : juce::String();
    osName = juce::SystemStats::getOperatingSystemName();
}

int PluginProcessor::getArpStep() const noexcept
{
    return voiceEngine->getSynth().getArpStep();
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int totalOut = getTotalNumOutputChannels();
    // processSpec counts the channels of all output buses and at least 1; mainBusSpec counts the
    // main bus alone and may hold 0.
    processSpec = { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (totalOut, 1) };
    mainBusSpec = { sampleRate, (juce::uint32) samplesPerBlock,
                    (juce::uint32) (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0) };

    // A new preparation starts the plate as a new instance's: nothing of an
    // earlier rate (its tail, its lines' lengths) carries over.
    reverb->restart();

    // The oversamplers must be prepared before applyOversamplingSettings selects a factor from
    // them.
    oversampling.prepare (sampleRate, samplesPerBlock, (int) processSpec.numChannels);
    prepareForLargestFactor();
    applyOversamplingSettings();
    // The latency is reported directly on the next line, so a report still waiting from an earlier
    // run is dropped.
    handOver.cancelLatencyReport();
    reportLatencyToHost();

    startTimer (9, 250);

    // The host never renders meanwhile, so the re-send of every parameter
    // goes straight to the engine. Internal: it marks no preset as changed.
    {
        const EngineHandOver::OwnerScope owner (handOver);
        // Refills the cache from the tree, so the send below works from current values. The one
        // index left out is also the one changeParameter never caches.
        const auto& specs = getFixedParameterSpecs();
        for (size_t i = 0; i < specs.size(); ++i)
            if (auto* value = parameters.getRawParameterValue (specs[i].id); value != nullptr && (int) i != FixedParam::tk_vmb_infodump_b)
                handOver.setValue ((int) i, value->load());
        for (int route = 0; route < numModAmountParameters; ++route)
            if (auto* raw = modRouting.getRoute (route).rawAmount)
                handOver.setRouteAmount (route, raw->load());
        // The factor chosen above came from the cache as it stood before this refill, so another
        // choice is requested; renderChunk takes such requests.
        handOver.requestOversamplingChange();
        sendAllToEngine();
    }

    // This buffer carries the double precision copy of float blocks. It is resized only when its
    // shape differs, and its old contents are not kept.
    const int channels = juce::jmax (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0, 1);
    if (doubleBuffer.getNumChannels() != channels || doubleBuffer.getNumSamples() != samplesPerBlock)
        doubleBuffer.setSize (channels, samplesPerBlock, false, false, false);
}

// Nothing is freed between runs: the next prepareToPlay sets up what it needs again, and the
// engine lets go of its resources in the destructor.
void PluginProcessor::releaseResources()
{
}

//==============================================================================
void PluginProcessor::timerCallback (int timerID)
{
    // Timer 9 polls the two oversampling settings. Timer 0 turns the flag left by notePresetChange
    // into a property of the state, so the thread that changed a parameter never has to write to
    // the tree or take its lock.
    if (timerID == 9)
    {
        handOver.pickUpOversamplingSettings (osFactor.load(), forceOsMode.load());
    }
    else if (timerID == 0)
    {
        if (pendingPresetModified.load() != 0)
        {
            setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
            presetModified.store (true);
            pendingPresetModified.store (0);
        }
    }
}

void PluginProcessor::startTimer (int timerID, int intervalMs)
{
    // The flag mirrors timer 0 for notePresetChange: while that timer is stopped, parameter
    // changes do not mark the preset as modified.
    if (timerID == 0)
        presetTimerRunning.store (true);
    juce::MultiTimer::startTimer (timerID, intervalMs);
}

void PluginProcessor::stopTimer (int timerID)
{
    juce::MultiTimer::stopTimer (timerID);
    if (timerID == 0)
        presetTimerRunning.store (false);
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState::write (parameters, stateLock, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parsing happens before the lock is taken, which keeps the time other threads may wait for
    // stateLock short.
    const auto xml = PluginState::read (data, sizeInBytes);

    const juce::ScopedLock lock (stateLock);

    // Data that yields no XML leaves the parameters as they are; the steps below still run on the
    // current tree.
    if (xml != nullptr)
        PluginState::replace (parameters, *xml);

    // The keys are rebuilt from the restored tree first, so that the routes published next match
    // it.
    modMatrix.rebuildKeys (modMatrix.getOrCreateTree());
    modRouting.publishModRoutes();
    stateRestored.store (true);
}

void PluginProcessor::setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType)
{
    // JUCE's CriticalSection is re-entrant, so a caller that already holds stateLock can come
    // through here without blocking itself.
    const juce::ScopedLock lock (stateLock);
    setExtraEntry (parameters.state, value, key, childType, &undoManager);
}

juce::var PluginProcessor::getExtraPropertyValue (const juce::String& key, const juce::String& childType) const
{
    const juce::ScopedLock lock (stateLock);
    return getExtraEntry (parameters.state, key, childType);
}

const juce::String PluginProcessor::getProgramName (int index)
{
    if (index != 0)
        return {};

    // The preset's leaf name, as the preset browser's name bar shows it. A
    // state that names no preset still gives the program a name.
    const auto name = getExtraPropertyValue (tk_vmb_presetname, extraStateType).toString();
    // "Bass/Deep" gives "Deep", and a name without a separator stays whole. "Bass/" leaves nothing
    // and so falls back to "Default".
    const auto leaf = name.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false).trim();
    return leaf.isEmpty() || name == invalidValue ? juce::String ("Default") : leaf;
}

//==============================================================================
int PluginProcessor::findParameterSlot (const juce::String& parameterID) const
{
    // Slots number all parameters in one range: fixed ones first, then modulation routes from
    // numFixedParameters on. -1 means the ID matches neither.
    const int fixed = findFixedParameterIndex (parameterID);
    if (fixed >= 0)
        return fixed;

    if (! parameterID.contains ("vmb_amt_"))
        return -1;

    // After the first 8 characters: the source up to the first "_", the
    // target from two characters later, with "_" read as a space.
    const auto rest = parameterID.substring (8);
    // For "vmb_amt_A_xB_C" the rest is "A_xB_C" and the split is at 1: the source is "A" and the
    // target, read from index 3, is "B C". A source name therefore cannot contain an underscore.
    const int split = rest.indexOfChar ('_');
    if (split < 0)
        return -1;

    const int sourceIndex = modSourceNames.indexOf (rest.substring (0, split));
    const int targetIndex = modTargetNames.indexOf (rest.substring (split + 2).replaceCharacter ('_', ' '));
    if (sourceIndex < 0 || targetIndex < 0)
        return -1;

    const int route = modRouting.findRoute (sourceIndex, targetIndex);
    return route >= 0 ? numFixedParameters + route : -1;
}

void PluginProcessor::listenToParameters()
{
    // Every slot starts as unattached, so the destructor can tell which listeners it has to
    // remove.
    for (auto& listener : parameterListeners)
    {
        listener.processor = this;
        listener.slot = -1;
    }

    for (auto* parameter : getParameters())
    {
        const auto* withID = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        const int slot = withID != nullptr ? findParameterSlot (withID->paramID) : -1;
        jassert (slot >= 0);
        if (slot < 0)
            continue;
        // Each slot has its own listener object, and the tree keeps a pointer to it, so the
        // elements of parameterListeners must not move while they are registered.
        auto& listener = parameterListeners[(size_t) slot];
        listener.slot = slot;
        listener.id = withID->paramID;
        parameters.addParameterListener (listener.id, &listener);
    }

    // Listeners report later changes only, so the starting amounts are copied into the cache by
    // hand. A route without a raw value is left out.
    for (int route = 0; route < numModAmountParameters; ++route)
        if (auto* raw = modRouting.getRoute (route).rawAmount)
            handOver.setRouteAmount (route, raw->load());
}

void PluginProcessor::notePresetChange() noexcept
{
    // Only an atomic flag is touched, so this is cheap on whichever thread changes a parameter.
    // Many changes between two timer ticks end in one write to the state.
    if (presetTimerRunning.load (std::memory_order_relaxed))
        pendingPresetModified.store (1);
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // An ID without a slot has nothing to send to the engine, but a finite change to it still
    // counts as an edit of the preset.
    const int slot = findParameterSlot (parameterID);
    if (slot >= 0)
        changeParameter (slot, newValue, ChangeSource::tree);
    else if (std::isfinite (newValue))
        notePresetChange();
}

void PluginProcessor::changeParameter (int slot, float value, ChangeSource source)
{
    // NaN and infinity stop here, before they can reach the cache, the preset mark or the engine.
    if (slot < 0 || slot >= numParameters || ! std::isfinite (value))
        return;

    // Only what the user (or the host) changed marks the preset, never the
    // processor's own re-sends.
    if (source == ChangeSource::tree)
        notePresetChange();

    if (slot >= numFixedParameters)
    {
        // Slot numFixedParameters + 3 is route 3. The amount is cached before the route is sent or
        // marked, so whoever takes the mark finds the new value.
        const int route = slot - numFixedParameters;
        handOver.setRouteAmount (route, value);
        if (handOver.ownsEngine())
            modRouting.sendAmount (*voiceEngine, route);
        else
            handOver.markRoute (route);
        return;
    }

    if (slot == FixedParam::tk_vmb_infodump_b)
        return;

    // The cache must be written before the group is sent or marked: the senders take their values
    // from it, not from an argument.
    handOver.setValue (slot, value);

    if (slot == FixedParam::tk_vmb_os_b)
    {
        // Even the engine's owner only files a request: a switch prepares the engine and the
        // reverb again and has to wait for the point in renderChunk before event offsets are
        // scaled.
        handOver.requestOversamplingChange();
        return;
    }

    // Parameters without a group stop here; their value lives in the cache for code that reads it
    // directly.
    const auto group = getDispatchGroup (slot);
    if (group == DispatchGroup::none)
        return;

    // The unit of sending is the whole group, so several changed parameters of one group need just
    // one mark between blocks.
    if (handOver.ownsEngine())
        senders.send (group);
    else
        handOver.markGroup (group);
}

void PluginProcessor::applyPendingChanges()
{
    // The calling thread must own the engine, since both callbacks write to it directly.
    handOver.takePending ([this] (DispatchGroup group) { senders.send (group); },
                          [this] (int route) { modRouting.sendAmount (*voiceEngine, route); });
}

void PluginProcessor::sendAllToEngine()
{
    // Clearing comes before sending: a change that arrives meanwhile sets a new mark and goes out
    // with the next block. Cleared afterwards, that mark would be lost.
    handOver.clearPending();

    for (int g = 0; g < (int) DispatchGroup::count; ++g)
        senders.send ((DispatchGroup) g);
    for (int route = 0; route < numModAmountParameters; ++route)
        modRouting.sendAmount (*voiceEngine, route);
}

void PluginProcessor::setKnobEnabled (const juce::String& parameterID, bool enabled)
{
    const int flag = findKnobEnableIndex (parameterID);
    if (flag < 0)
        return;

    // The flag is stored before the re-send below, because what a sender passes on depends on it.
    // The value itself stays the same, and the internal source keeps the preset unmarked.
    handOver.setKnobEnabled (flag, enabled);

    const int index = findFixedParameterIndex (parameterID);
    if (index >= 0)
        changeParameter (index, getCachedValue (index), ChangeSource::internal);
}

bool PluginProcessor::isKnobEnabled (const juce::String& parameterID) const
{
    const int flag = findKnobEnableIndex (parameterID);
    // A parameter without an enable flag counts as enabled.
    return flag < 0 || handOver.isKnobEnabled (flag);
}

//==============================================================================
void PluginProcessor::prepareForLargestFactor()
{
    // Everything that depends on the rate sees the largest rate and block first,
    // so that a later switch on the audio thread finds its memory in place.
    const double rate = OversamplingStage::maxFactor * processSpec.sampleRate;
    const auto block = (juce::uint32) OversamplingStage::maxFactor * processSpec.maximumBlockSize;
    voiceEngine->setSampleRate (rate);
    reverb->prepare ({ rate, block, mainBusSpec.numChannels }, OversamplingStage::maxFactor);
}

void PluginProcessor::applyOversamplingSettings()
{
    const int32_t mode = forceOsMode.load();
    const float factorSetting = osFactor.load();

    // The switch decides unless the mode overrides it: 1 forces oversampling on, 2 forces it off,
    // and other values leave the switch in charge.
    bool on = getCachedValue (FixedParam::tk_vmb_os_b) > 0.5f;
    if (mode == 1)
        on = true;
    else if (mode == 2)
        on = false;

    handOver.noteOversamplingSettings (factorSetting, mode);

    // The rates below use the factor that select returns, not the one asked for, so the engine and
    // reverb match the oversampler. Switched off means a factor of 1.
    const int factor = oversampling.select (on ? OversamplingStage::validFactor (juce::roundToInt (factorSetting)) : 1);

    const double rate = factor * processSpec.sampleRate;
    // At 48000 Hz with blocks of 512, a factor of 2 prepares for 96000 Hz and 1024 samples.
    const auto block = (juce::uint32) factor * processSpec.maximumBlockSize;
    // The plate's tank stays at the host rate.
    voiceEngine->setSampleRate (rate);
    reverb->prepare ({ rate, block, mainBusSpec.numChannels }, factor);

    // The latency is only stored here, since this also runs in the middle of rendering; telling
    // the host is left to reportLatencyToHost.
    handOver.setLatency (oversampling.getLatency());
}

void PluginProcessor::reportLatencyToHost()
{
    const int latency = handOver.getLatency();
    // An unchanged latency is not set again, but the host is asked to refresh its display either
    // way.
    if (getLatencySamples() != latency)
        setLatencySamples (latency);

    updateHostDisplay();
}

// A host that sent a switch a value in between still shows that value; it
// is told the one the switch holds, as an edit of its own.
void PluginProcessor::reportTogglesToHost()
{
    for (auto* toggle : toggleParameters)
    {
        // Taking the correction also clears it for this pass, and the gesture around the value
        // lets the host record it as one complete edit.
        if (! toggle->takeHostCorrection())
            continue;

        toggle->beginChangeGesture();
        toggle->setValueNotifyingHost (toggle->get() ? 1.0f : 0.0f);
        toggle->endChangeGesture();
    }
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    processHostBlock (buffer, midi);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    // When the host itself bypasses, neither the engine nor the MIDI is touched; the buffer only
    // passes through the oversampling stage's bypass delay.
    if (buffer.getNumSamples() > 0)
        oversampling.delayBypassed (buffer);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() > 0)
        oversampling.delayBypassed (buffer);
}

void PluginProcessor::sendMidiToEngine (const uint8_t* bytes, int32_t sampleOffset)
{
    voiceEngine->handleMidiMessage (bytes, sampleOffset);
}

void PluginProcessor::renderEngine (double* left, double* right, bool isPlaying, int32_t numSamples)
{
    voiceEngine->renderBlock (left, right, isPlaying, numSamples);
}

void PluginProcessor::skipEngine (bool isPlaying)
{
    voiceEngine->skipBlock (isPlaying);
}

template <typename Sample>
void PluginProcessor::processHostBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    // This thread owns the engine until the block ends: changes made here
    // (mapped controllers, the tempo re-send) reach it at once.
    const EngineHandOver::OwnerScope owner (handOver);
    juce::ScopedNoDenormals noDenormals;

    // With no inputs declared, this clears every output channel, because a host may pass buffers
    // that still hold old samples.
    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // What other threads changed since the last block, then the routes.
    applyPendingChanges();
    modRouting.updateEngine (*voiceEngine);

    // An empty block still takes over pending changes and routes; it leaves its MIDI and the
    // transport unread.
    if (buffer.getNumSamples() > 0)
        renderBlock (buffer, midi);
}

bool PluginProcessor::updateTempoAndTransport()
{
    auto* host = getPlayHead();
    // Without a play head or a position the transport counts as stopped, and the last known tempo
    // stays in force.
    if (host == nullptr)
        return false;

    const auto position = host->getPosition();
    if (! position.hasValue())
        return false;

    // A host that gives no tempo is taken as 120, and 400 becomes 300. The comparison below keeps
    // the re-sends to blocks where the tempo really changed.
    const double tempo = juce::jlimit (20.0, 300.0, position->getBpm().orFallback (120.0));
    if (tempo != hostTempo)
    {
        // The engine gets the new tempo before the groups are sent again, so the synced rates are
        // not worked out from the old one.
        hostTempo = tempo;
        voiceEngine->tempo = tempo;
        voiceEngine->getSynth().setTempo (tempo);
        // The synced rates follow: the groups of the three sync switches.
        senders.send (DispatchGroup::arp);
        senders.send (DispatchGroup::lfo1);
        senders.send (DispatchGroup::lfo2);
    }

    return position->getIsPlaying();
}

// A host block longer than the prepared size is rendered in chunks of at most
// that size, each exactly as if the host had sent it as a block of its own; the
// oversamplers, the reverb and the work buffer are sized for no more.
template <typename Sample>
void PluginProcessor::renderBlock (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi)
{
    // Read once per host block, so all its chunks share one tempo and play state.
    const bool isPlaying = updateTempoAndTransport();

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // The minimum of 1 keeps the loop below moving when the prepared size is 0.
    const int chunkSize = (int) juce::jmax<juce::uint32> (processSpec.maximumBlockSize, 1);

    if constexpr (! std::is_same_v<Sample, double>)
    {
        // Only before the first prepareToPlay, or for more channels than prepared.
        if (doubleBuffer.getNumChannels() < numChannels || doubleBuffer.getNumSamples() < juce::jmin (chunkSize, numSamples))
            doubleBuffer.setSize (juce::jmax (numChannels, doubleBuffer.getNumChannels()),
                                  juce::jmax (chunkSize, doubleBuffer.getNumSamples()), false, false, true);
    }

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        // With 1200 samples and chunks of 512, the lengths are 512, 512 and 176, and only the
        // third is marked as the last.
        const int length = juce::jmin (chunkSize, numSamples - start);
        const bool lastChunk = start + length >= numSamples;

        if constexpr (std::is_same_v<Sample, double>)
        {
            // This is a view of the host's own memory, so the double path renders in place without
            // a copy.
            juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), numChannels, start, length);
            renderChunk (chunk, midi, start, lastChunk, isPlaying);
        }
        else
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const Sample* src = buffer.getReadPointer (ch, start);
                double* dst = doubleBuffer.getWritePointer (ch);
                for (int i = 0; i < length; ++i)
                    dst[i] = (double) src[i];
            }

            // The view covers only the samples of this chunk, although doubleBuffer may be longer
            // or have more channels.
            juce::AudioBuffer<double> chunk (doubleBuffer.getArrayOfWritePointers(), numChannels, 0, length);
            renderChunk (chunk, midi, start, lastChunk, isPlaying);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const double* src = doubleBuffer.getReadPointer (ch);
                Sample* dst = buffer.getWritePointer (ch, start);
                for (int i = 0; i < length; ++i)
                    dst[i] = (Sample) src[i];
            }
        }
    }
}

void PluginProcessor::renderChunk (juce::AudioBuffer<double>& chunk, const juce::MidiBuffer& midi, int chunkStart,
                                   bool lastChunk, bool isPlaying)
{
    const int numSamples = chunk.getNumSamples();

    // Controllers pass the map first; a mapped change reaches the dispatch here.
    forEachChunkEvent (midi, chunkStart, numSamples, lastChunk, [this] (const uint8_t* data, int size, int)
    {
        // The mask drops the channel, so 0xB0 to 0xBF all count as controller messages. These
        // events are not used up: the second pass hands them to the engine as well.
        if (size == 3 && (data[0] & 0xF0) == 0xB0 && data[1] < 128)
            midiMap.handleControllerMessage (data[1], data[2]);
    });

    // The request is taken after the controller pass, so a mapped controller that switches
    // oversampling already affects this chunk. The report is posted for later, which keeps calls
    // to the host out of rendering.
    if (handOver.takeOversamplingRequest())
    {
        applyOversamplingSettings();
        handOver.postLatencyReport();
    }

    // Offsets count samples at the rate the engine renders at.
    const bool oversampled = oversampling.isActive();
    // Read after a possible switch, so that offsets and block length agree with the rate just set.
    const int factor = oversampling.getFactor();

    forEachChunkEvent (midi, chunkStart, numSamples, lastChunk, [this, factor] (const uint8_t* data, int size, int offset)
    {
        // Short messages are padded with zeros, so the bytes C0 05 arrive as C0 05 00 00 and
        // nothing is read past the event's data.
        uint8_t bytes[4] = { 0, 0, 0, 0 };
        std::memcpy (bytes, data, (size_t) size);
        // With a factor of 2, an event at sample 100 of the chunk reaches the engine at 200.
        sendMidiToEngine (bytes, offset * factor);
    });

    // A panic from another thread: after this chunk's events are in, before
    // anything renders.
    if (handOver.takeResetRequest())
        voiceEngine->reset();

    // A bypassed chunk still empties the engine's event list (and silences
    // the notes held when bypass began), so nothing piles up or hangs.
    if (getCachedValue (FixedParam::tk_vmb_bypass_b) != 0.0f || chunk.getNumChannels() == 0)
    {
        // The voices fall silent here; so does the plate, rather than play
        // its old tail when rendering resumes.
        if (! engineSkipped)
            reverb->reset();
        // Remembers that bypass has begun, so the reverb is reset on the first skipped chunk and
        // not on each one after it.
        engineSkipped = true;
        skipEngine (isPlaying);
        return;
    }
    engineSkipped = false;

    // Code that takes the processor's callback lock, as JUCE's suspendProcessing does, waits until
    // this chunk is rendered.
    const juce::ScopedLock lock (getCallbackLock());

    juce::dsp::AudioBlock<double> hostBlock (chunk);
    // Both blocks are views, not copies: without oversampling, the engine writes straight into the
    // chunk.
    juce::dsp::AudioBlock<double> renderView = hostBlock;
    int n = numSamples;

    if (oversampled)
    {
        n = numSamples * factor;
        // The chunk is silenced first because upsampling serves here only to obtain the larger
        // block the engine renders into.
        chunk.clear();
        hostBlock = hostBlock.getSubsetChannelBlock (0, juce::jmin (hostBlock.getNumChannels(),
                                                                    (size_t) processSpec.numChannels));
        renderView = oversampling.processSamplesUp (hostBlock);
    }

    double* left = renderView.getChannelPointer (0);
    // A null right pointer stands for mono.
    double* right = renderView.getNumChannels() > 1 ? renderView.getChannelPointer (1) : nullptr;

    renderEngine (left, right, isPlaying, n);

    if (oversampled)
    {
        // Wraps the oversampled memory without copying, so the reverb works in place at the rate
        // it was prepared for.
        double* channels[2] = { left, right };
        juce::AudioBuffer<double> view (channels, right != nullptr ? 2 : 1, n);
        reverb->process (view);
    }
    else
    {
        reverb->process (chunk);
    }

    // A disabled output knob counts as 0 dB, a gain of 1.
    const float dB = handOver.isKnobEnabled (outputKnob) ? getCachedValue (FixedParam::tk_vmb_output_s) : 0.0f;
    // -6 dB gives about 0.501. At -100 dB and below the gain is exactly 0, so the bottom of the
    // range is true silence.
    const float gain = dB <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * dB);

    if (oversampled)
    {
        // The gain is applied while still oversampled; downsampling then writes the result into
        // the chunk through hostBlock.
        renderView.multiplyBy ((double) gain);
        oversampling.processSamplesDown (hostBlock);
    }
    else if (! chunk.hasBeenCleared())
    {
        chunk.applyGain ((double) gain);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper that calls this takes ownership of the new object.
    return new PluginProcessor();
}
