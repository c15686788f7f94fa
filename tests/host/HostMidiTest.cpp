/*
 * Checks MIDI mapping end to end through the hosted plug-in: a map file is written, the plug-in is
 * loaded, controller messages are rendered in blocks, and the outcome is read from the saved
 * state. Reading the state gives the parameter in its own units, where the host's parameter object
 * would give 0 to 1.
 */
#include "HostHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

using namespace vimbo::host;

namespace
{
    double savedParameterValue (juce::AudioPluginInstance& plugin, const juce::String& id)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto block = pluginBlockOf (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml != nullptr)
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value");
        // No parameter value expected here is negative, so -1 marks an unreadable state or an
        // absent ID and fails the comparisons.
        return -1.0;
    }

    // The MIDI buffer is taken by value because processBlock receives it by non-const reference
    // and may change it.
    void processWith (juce::AudioPluginInstance& plugin, juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

// A VST3 host turns a controller into a change of the plug-in's controller
// parameter; the wrapper hands it back as a controller message, which the
// map then applies to its bound parameter.
TEST (HostMidi, AControllerDrivesItsMappedParameter)
{
    // The map has to be on disk before loadPlugin, since the plug-in reads it when it starts.
    const auto mapFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile ("Tamrisk MIDI/VIMBO/Current.vimbomidi");
    mapFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (mapFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP>\r\n"
                                          "  <map cc=\"74\" param=\"tk_vmb_vcf1freq_s\"/>\r\n</VIMBOMIDIMAP>\r\n"));

    auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (0, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    ASSERT_EQ (savedParameterValue (*plugin, "tk_vmb_vcf1freq_s"), 4000.0);   // the Default preset's cutoff

    // The two ends of the controller's range, ordered so that each step must move the value: 4000
    // to 20000, then 20000 to 1.
    for (const auto& [value, expected] : { std::pair<int, double> { 127, 20000.0 }, { 0, 1.0 } })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, value), 10);
        processWith (*plugin, midi);
        EXPECT_NEAR (savedParameterValue (*plugin, "tk_vmb_vcf1freq_s"), expected, 0.01) << value;
    }

    // An unmapped controller moves nothing.
    juce::MidiBuffer other;
    other.addEvent (juce::MidiMessage::controllerEvent (1, 75, 127), 0);
    processWith (*plugin, other);
    // The cutoff still holds the 1.0 left by the loop's last step; had controller 75 been applied
    // like 74, its 127 would have given 20000.
    EXPECT_NEAR (savedParameterValue (*plugin, "tk_vmb_vcf1freq_s"), 1.0, 0.01);

    plugin->releaseResources();
}
