#include "PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/parameters/FixedParameters.h"

#include <cmath>
#include <mutex>

std::atomic<float> osFactor { 2.0f };
std::atomic<int32_t> forceOsMode { 0 };

namespace
{
    // Parameters whose knob can be muted from the editor, in flag order.
    const juce::String* const knobEnableIDs[PluginProcessor::numKnobEnableFlags] {
        &tk_vmb_vco1gain_s, &tk_vmb_vco2gain_s, &tk_vmb_vco3gain_s, &tk_vmb_noilevel_s,
        &tk_vmb_lfo1depth_s, &tk_vmb_lfo2depth_s, &tk_vmb_output_s, &tk_vmb_plate_s,
        &tk_vmb_vcf1env_s, &tk_vmb_vcf2env_s, &tk_vmb_vcf1keyb_s, &tk_vmb_vcf2keyb_s,
        &tk_vmb_vco1amtfm_s, &tk_vmb_noihpres_s, &tk_vmb_noilpres_s
    };

    constexpr int outputKnobFlag = 6;

    const juce::Identifier abSlotsType { "ABSlots" };
    const juce::Identifier midiMapType { "VIMBOMIDIMAP" };

    void stripTransientChildren (juce::ValueTree& state)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            const auto type = state.getChild (i).getType();
            if (type == abSlotsType || type == midiMapType)
                state.removeChild (i, nullptr);
        }
    }
}

CachedValues::CachedValues()
{
    const auto& specs = getFixedParameterSpecs();
    for (size_t i = 0; i < values.size(); ++i)
        values[i].store (specs[i].initialValue, std::memory_order_relaxed);
}

int findKnobEnableIndex (const juce::String& parameterID) noexcept
{
    for (int i = 0; i < PluginProcessor::numKnobEnableFlags; ++i)
        if (*knobEnableIDs[i] == parameterID)
            return i;
    return -1;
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

    hostTempo = 120.0;
    voiceEngine.prepare (mainBusSpec.sampleRate);
    voiceEngine.tempo = hostTempo;
    voiceEngine.getSynth().setTempo (120.0);
    semitoneRatio = std::pow (2.0, 1.0 / 12.0);
    vcfFollowState = 0;

    runOncePerProcessSettings();
    osFactorSetting = osFactor.load();
    forceOsModeSetting = forceOsMode.load();

    updateWrapperTypeName();

    for (const auto& id : parameterIDs)
        parameters.addParameterListener (id, this);

    if (! wrapperTypeName.equalsIgnoreCase ("AAX"))
    {
        presetStore.parameters = &parameters;
        presetStore.undoManager = &undoManager;
        loadDefaultPreset (presetStore, *this);
    }

    setProcessingPrecision (doublePrecision);

    midiMap.initialise();
}

PluginProcessor::~PluginProcessor()
{
    // Timers first: no callback may run into members that are going away.
    stopTimer (0);
    stopTimer (9);

    midiMap.saveCurrentIfDirty();
    voiceEngine.releaseResources();

    for (const auto& id : parameterIDs)
        parameters.removeParameterListener (id, this);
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

void PluginProcessor::runOncePerProcessSettings()
{
    static std::once_flag once;
    std::call_once (once, [] {
        // The global settings file is read here once per process.
    });
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int totalOut = getTotalNumOutputChannels();
    processSpec = { sampleRate, (juce::uint32) samplesPerBlock, (juce::uint32) juce::jmax (totalOut, 1) };
    mainBusSpec = { sampleRate, (juce::uint32) samplesPerBlock,
                    (juce::uint32) (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0) };

    prepareOversamplers (sampleRate, samplesPerBlock);
    applyOversamplingSettings();

    startTimer (9, 250);

    for (const auto& id : parameterIDs)
        if (auto* value = parameters.getRawParameterValue (id))
            parameterChanged (id, value->load());

    const int channels = juce::jmax (getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0, 1);
    if (doubleBuffer.getNumChannels() != channels || doubleBuffer.getNumSamples() != samplesPerBlock)
        doubleBuffer.setSize (channels, samplesPerBlock, false, false, false);
}

void PluginProcessor::releaseResources()
{
}

void PluginProcessor::prepareOversamplers (double, int)
{
}

void PluginProcessor::applyOversamplingSettings()
{
    oversamplingActive = false;
    activeOversampler = nullptr;
    oversamplingFactor = 1;
    oversamplingLatency = 0;

    voiceEngine.setSampleRate (processSpec.sampleRate);
    reverb.prepare (processSpec);
}

//==============================================================================
void PluginProcessor::timerCallback (int timerID)
{
    if (timerID == 9)
    {
        const float factor = osFactor.load();
        if (factor != osFactorSetting)
        {
            osFactorSetting = factor;
            osSettingsChanged.store (true);
        }

        const int32_t mode = forceOsMode.load();
        if (mode != forceOsModeSetting)
        {
            forceOsModeSetting = mode;
            osSettingsChanged.store (true);
        }
    }
    else if (timerID == 0)
    {
        if (pendingPresetModified.load() != 0)
        {
            setExtraProperty (true, tk_vmb_reddotstate, extraStateType);
            presetModified.store (true);
            pendingPresetModified.store (0);
        }
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const int index = findFixedParameterIndex (parameterID);
    if (index >= 0)
        cachedValue[(size_t) index].store (newValue, std::memory_order_relaxed);

    if (isTimerRunning (0))
        pendingPresetModified.store (1);

    if (index == FixedParam::tk_vmb_plate_s)
        reverb.setParameter (isKnobEnabled (parameterID) ? newValue : 0.0f);
}

void PluginProcessor::setKnobEnabled (const juce::String& parameterID, bool enabled)
{
    const int flag = findKnobEnableIndex (parameterID);
    if (flag < 0)
        return;

    knobEnabled[(size_t) flag].store (enabled);

    const int index = findFixedParameterIndex (parameterID);
    if (index >= 0)
        parameterChanged (parameterID, getCachedValue (index));
}

bool PluginProcessor::isKnobEnabled (const juce::String& parameterID) const
{
    const int flag = findKnobEnableIndex (parameterID);
    return flag < 0 || knobEnabled[(size_t) flag].load();
}

//==============================================================================
void PluginProcessor::updateModRouting()
{
    modRoutingDirty.store (false);
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    updateModRouting();

    if (buffer.getNumSamples() > 0)
        renderBlock (buffer, midi);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    updateModRouting();

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    doubleBuffer.makeCopyOf (buffer, true);
    renderBlock (doubleBuffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const double* src = doubleBuffer.getReadPointer (ch);
        float* dst = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            dst[i] = (float) src[i];
    }
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() > 0)
        renderBypassed (buffer);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumSamples() <= 0)
        return;

    doubleBuffer.makeCopyOf (buffer, true);
    renderBypassed (doubleBuffer);
    buffer.makeCopyOf (doubleBuffer, true);
}

void PluginProcessor::renderBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();

    // Tempo and transport.
    bool isPlaying = false;
    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition())
        {
            isPlaying = position->getIsPlaying();
            const double tempo = juce::jlimit (20.0, 300.0, position->getBpm().orFallback (120.0));
            if (tempo != hostTempo)
            {
                hostTempo = tempo;
                voiceEngine.tempo = tempo;
                voiceEngine.getSynth().setTempo (tempo);
                parameterChanged (tk_vmb_arpsync_b, getCachedValue (FixedParam::tk_vmb_arpsync_b));
                parameterChanged (tk_vmb_lfo1sync_b, getCachedValue (FixedParam::tk_vmb_lfo1sync_b));
                parameterChanged (tk_vmb_lfo2sync_b, getCachedValue (FixedParam::tk_vmb_lfo2sync_b));
            }
        }
    }

    // MIDI: controllers pass the map first, then every event reaches the engine.
    for (const auto metadata : midi)
    {
        const int size = metadata.numBytes;
        if (size < 1 || size > 3)
            continue;

        uint8_t bytes[4] = { 0, 0, 0, 0 };
        std::memcpy (bytes, metadata.data, (size_t) size);

        if ((bytes[0] & 0xF0) == 0xB0 && size == 3 && bytes[1] < 128)
            midiMap.handleControllerMessage (bytes[1], bytes[2]);

        voiceEngine.handleMidiMessage (bytes, metadata.samplePosition);
    }

    if (osSettingsChanged.exchange (false))
        applyOversamplingSettings();

    if (getCachedValue (FixedParam::tk_vmb_bypass_b) != 0.0f)
        return;

    const juce::ScopedLock lock (getCallbackLock());

    const bool oversampled = oversamplingActive && activeOversampler != nullptr;
    juce::dsp::AudioBlock<double> hostBlock (buffer);
    juce::dsp::AudioBlock<double> renderBlockView = hostBlock;

    int n = numSamples;
    double* left = nullptr;
    double* right = nullptr;

    if (oversampled)
    {
        n = numSamples * oversamplingFactor;
        buffer.clear();
        renderBlockView = activeOversampler->processSamplesUp (hostBlock);
        left = renderBlockView.getChannelPointer (0);
        right = renderBlockView.getNumChannels() > 1 ? renderBlockView.getChannelPointer (1) : nullptr;
    }
    else
    {
        left = buffer.getWritePointer (0);
        right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    }

    voiceEngine.renderBlock (left, right, isPlaying, n);

    if (oversampled)
    {
        double* channels[2] = { left, right };
        juce::AudioBuffer<double> view (channels, right != nullptr ? 2 : 1, n);
        reverb.process (view);
    }
    else
    {
        reverb.process (buffer);
    }

    const float dB = knobEnabled[(size_t) outputKnobFlag].load() ? getCachedValue (FixedParam::tk_vmb_output_s) : 0.0f;
    const float gain = dB <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * dB);

    if (oversampled)
    {
        renderBlockView.multiplyBy ((double) gain);
        activeOversampler->processSamplesDown (hostBlock);
    }
    else if (! buffer.hasBeenCleared())
    {
        buffer.applyGain ((double) gain);
    }
}

void PluginProcessor::renderBypassed (juce::AudioBuffer<double>& buffer)
{
    if (bypassDelay == nullptr || oversamplingLatency < 1)
        return;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* data = buffer.getWritePointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            bypassDelay->pushSample (ch, data[i]);
            data[i] = bypassDelay->popSample (ch);
        }
    }
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state;
    {
        const juce::ScopedLock lock (stateLock);
        state = parameters.copyState();
    }
    stripTransientChildren (state);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
    {
        if (xml->getTagName().equalsIgnoreCase (stateRootType))
        {
            xml->setTagName (stateRootType);
            auto state = juce::ValueTree::fromXml (*xml);
            stripTransientChildren (state);
            const juce::ScopedLock lock (stateLock);
            parameters.replaceState (state);
        }
    }

    modRoutingDirty.store (true);
    stateRestored.store (true);
}

//==============================================================================
void PluginProcessor::setExtraProperty (const juce::var& value, const juce::String& key, const juce::String& childType)
{
    auto root = parameters.state;
    bool matched = false;

    for (int i = 0; i < root.getNumChildren(); ++i)
    {
        auto child = root.getChild (i);
        if (child.getType().toString().equalsIgnoreCase (childType)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree entry (childType);
        entry.setProperty ("id", key, nullptr);
        entry.setProperty ("value", value, nullptr);
        root.appendChild (entry, &undoManager);
    }
}

juce::var PluginProcessor::getExtraPropertyValue (const juce::String& key, const juce::String& childType) const
{
    const auto root = parameters.state;
    for (int i = 0; i < root.getNumChildren(); ++i)
    {
        const auto child = root.getChild (i);
        if (child.getType().toString().equalsIgnoreCase (childType)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
            return child.getProperty ("value");
    }
    return invalidValue;
}

void PluginProcessor::saveDefaultSize (float, float)
{
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
