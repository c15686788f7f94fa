#include "PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/parameters/FixedParameters.h"
#include "processor/parameters/ToggleParameter.h"

#include <cmath>

std::atomic<float> osFactor { 2.0f };
std::atomic<int32_t> forceOsMode { 0 };

CachedValues::CachedValues()
{
    const auto& specs = getFixedParameterSpecs();
    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (specs[i].initialValue, std::memory_order_relaxed);
}

//==============================================================================
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetStore ([] { PresetStore store; getPresetRoot (store); return store; }()),
      semitoneRatio (std::pow (2.0, 1.0 / 12.0)),
      parameters (*this, &undoManager, stateRootType, createParameterLayout()),
      abSlots (parameters, stateLock),
      midiMap (parameters)
{
    for (auto& flag : knobEnabled)
        flag.store (true);

    buildModRoutes();
    parameters.state.addListener (&modMatrixListener);

    hostTempo = 120.0;
    voiceEngine.prepare (mainBusSpec.sampleRate);
    voiceEngine.tempo = hostTempo;
    voiceEngine.getSynth().setTempo (120.0);
    semitoneRatio = std::pow (2.0, 1.0 / 12.0);
    vcfFollowState = 0;

    runOncePerProcessSettings();
    osFactorSetting.store (osFactor.load());
    forceOsModeSetting.store (forceOsMode.load());

    updateWrapperTypeName();

    listenToParameters();
    for (auto* parameter : getParameters())
        if (auto* toggle = dynamic_cast<ToggleParameter*> (parameter))
            toggleParameters.push_back (toggle);

    if (! isAaxWrapper (wrapperTypeName))
    {
        presetStore.parameters = &parameters;
        presetStore.undoManager = &undoManager;
        loadDefaultPreset (presetStore, *this);
    }

    setProcessingPrecision (doublePrecision);

    // Nothing renders yet: the engine takes every value from the cache now.
    {
        const EngineOwnerScope owner (*this);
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
    hostNotifier.cancel();

    midiMap.saveCurrentIfDirty();
    voiceEngine.releaseResources();

    for (const auto& id : parameterIDs)
    {
        const int slot = findParameterSlot (id);
        if (slot >= 0)
            parameters.removeParameterListener (id, &parameterListeners[(size_t) slot]);
    }

    parameters.state.removeListener (&modMatrixListener);
}

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "Vimbo";
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return parameters.getParameter (tk_vmb_bypass_b);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

void PluginProcessor::updateWrapperTypeName()
{
    static const char* const names[] { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };
    const auto type = (int) wrapperType;
    wrapperTypeName = (type >= 0 && type < (int) std::size (names)) ? juce::String (names[type]) : juce::String();
    osName = juce::SystemStats::getOperatingSystemName();
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int totalOut = getTotalNumOutputChannels();
    processSpec = { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (totalOut, 1) };
    mainBusSpec = { sampleRate, (juce::uint32) samplesPerBlock,
                    (juce::uint32) (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0) };

    // A new preparation starts the plate as a new instance's: nothing of an
    // earlier rate (its tail, its lines' lengths) carries over.
    reverb.restart();

    prepareOversamplers (sampleRate, samplesPerBlock);
    prepareForLargestFactor();
    applyOversamplingSettings();
    hostNotifier.cancel();
    reportLatencyToHost();

    startTimer (9, 250);

    // The host never renders meanwhile, so the re-send of every parameter
    // goes straight to the engine. Internal: it marks no preset as changed.
    {
        const EngineOwnerScope owner (*this);
        const auto& specs = getFixedParameterSpecs();
        for (size_t i = 0; i < specs.size(); ++i)
            if (auto* value = parameters.getRawParameterValue (specs[i].id); value != nullptr && (int) i != FixedParam::tk_vmb_infodump_b)
                cachedValue[i].store (value->load());
        for (size_t i = 0; i < modRoutes.size(); ++i)
            if (modRoutes[i].rawAmount != nullptr)
                cachedModAmount[i].store (modRoutes[i].rawAmount->load());
        osSettingsChanged.store (true);
        sendAllToEngine();
    }

    const int channels = juce::jmax (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0, 1);
    if (doubleBuffer.getNumChannels() != channels || doubleBuffer.getNumSamples() != samplesPerBlock)
        doubleBuffer.setSize (channels, samplesPerBlock, false, false, false);
}

void PluginProcessor::releaseResources()
{
}
//==============================================================================
void PluginProcessor::timerCallback (int timerID)
{
    if (timerID == 9)
    {
        const float factor = osFactor.load();
        if (factor != osFactorSetting.load())
        {
            osFactorSetting.store (factor);
            osSettingsChanged.store (true);
        }

        const int32_t mode = forceOsMode.load();
        if (mode != forceOsModeSetting.load())
        {
            forceOsModeSetting.store (mode);
            osSettingsChanged.store (true);
        }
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

// A host that sent a switch a value in between still shows that value; it
// is told the one the switch holds, as an edit of its own.
void PluginProcessor::reportTogglesToHost()
{
    for (auto* toggle : toggleParameters)
    {
        if (! toggle->takeHostCorrection())
            continue;

        toggle->beginChangeGesture();
        toggle->setValueNotifyingHost (toggle->get() ? 1.0f : 0.0f);
        toggle->endChangeGesture();
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
