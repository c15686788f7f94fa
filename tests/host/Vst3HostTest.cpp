/*
 * Looks at the built plug-in bundle the way a host does and checks what shows: the description,
 * the parameters, rendered audio, saved state and program names. Tests that need an instance load
 * their own, so no state passes from one test to the next. programNames goes past JUCE's processor
 * interface to the VST3 objects underneath, because the names there are what other hosts read.
 */
#include "HostHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

// Must stand before the include: it limits JUCE's header to the VST3 declarations, without the SDK
// sources that JUCE's own module already compiles.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

using namespace vimbo::host;

TEST (Vst3Host, FindsThePlugin)
{
    ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle().getFullPathName());
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Vimbo");
    EXPECT_EQ (types[0]->manufacturerName, "Tamrisk");
    EXPECT_TRUE (types[0]->isInstrument);
    EXPECT_EQ (types[0]->numInputChannels, 0);
    EXPECT_EQ (types[0]->numOutputChannels, 2);
}

TEST (Vst3Host, SeesThe306ParametersByNameAndRange)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto& params = plugin->getParameters();
    // JUCE adds MIDI-controller proxies after the plug-in's own parameters.
    ASSERT_GE (params.size(), 306);

    // Fixed positions as well as names: the state tests walk the first 306 by index, and 305 is
    // the last of them.
    EXPECT_EQ (params[0]->getName (256), "InfoDump");
    EXPECT_EQ (params[96]->getName (256), "Oversampling");
    EXPECT_EQ (params[97]->getName (256), "VELO->VCA OUT Amt");
    EXPECT_EQ (params[305]->getName (256), "POLYAT->VCO2 AM Amt");

    // The host sees normalised values; the range shows in the texts of both ends.
    struct Row { const char* name; float defaultNormalised; float start; float end; };
    // The default is on the host's 0 to 1 scale, the ends in the parameter's own units: 0.5 for
    // LFO1->VCO1 Tune Amt lies half-way from -1000 to 1000, and 1.0 for VCO3 Range is its upper
    // end, 4.
    const Row rows[] {
        { "VCO1 Range", 0.0f, 0.0f, 4.0f },
        { "VCO3 Range", 1.0f, 0.0f, 4.0f },
        { "ARP LastStep", 0.0f, 1.0f, 5.0f },
        { "PB Range", 0.0f, 1.0f, 12.0f },
        { "VELO->VCA OUT Amt", 0.0f, 0.0f, 1000.0f },
        { "LFO1->VCO1 Tune Amt", 0.5f, -1000.0f, 1000.0f },
    };
    for (const auto& row : rows)
    {
        auto* p = findParameter (*plugin, row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_NEAR (p->getDefaultValue(), row.defaultNormalised, 1e-6f) << row.name;
        // getFloatValue reads the number at the start of the text, so a unit after it does no
        // harm.
        EXPECT_EQ (p->getText (0.0f, 64).getFloatValue(), row.start) << row.name;
        EXPECT_EQ (p->getText (1.0f, 64).getFloatValue(), row.end) << row.name;
        EXPECT_TRUE (p->isAutomatable()) << row.name;
    }

    auto* bypass = findParameter (*plugin, "Bypass");
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getNumSteps(), 2);
}

TEST (Vst3Host, RendersBlocksWithMidiAtSeveralRatesAndSizes)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const int blockSize : { 32, 64, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (blockSize));
            auto plugin = loadPlugin (rate, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->setPlayConfigDetails (0, 2, rate, blockSize);
            plugin->prepareToPlay (rate, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            // Block 0 renders with no note, block 1 starts one in mid-block and block 20 ends it,
            // leaving 20 blocks for its tail. With 32 samples a block, the note runs from sample
            // 48 to 640.
            for (int block = 0; block < 40; ++block)
            {
                juce::MidiBuffer midi;
                if (block == 1)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), blockSize / 2);
                if (block == 20)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

                buffer.clear();
                plugin->processBlock (buffer, midi);

                // Looks for NaN and infinity only, in both channels; silence or loudness isn't
                // judged.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            }
            plugin->releaseResources();
        }
    }
}

TEST (Vst3Host, RoundTripsItsState)
{
    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);

    auto* tune = findParameter (*first, "VCO1 Tune");
    auto* amount = findParameter (*first, "LFO1->VCO1 Tune Amt");
    ASSERT_NE (tune, nullptr);
    ASSERT_NE (amount, nullptr);
    tune->setValueNotifyingHost (0.75f);
    amount->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Compared with what the first instance reads back, not with 0.75, so rounding in the plug-in
    // doesn't matter.
    EXPECT_NEAR (findParameter (*second, "VCO1 Tune")->getValue(), tune->getValue(), 1e-6f);
    EXPECT_NEAR (findParameter (*second, "LFO1->VCO1 Tune Amt")->getValue(), amount->getValue(), 1e-6f);

    juce::MemoryBlock again;
    second->getStateInformation (again);
    EXPECT_EQ (again, state);
}

namespace
{
    // The plug-in's program lists as the VST3 interface gives them to a host:
    // every program's name, list by list.
    juce::StringArray programNames (juce::AudioPluginInstance& plugin)
    {
        struct Visitor final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        // Calls the visitor before it returns. For a plug-in that isn't VST3, component stays null
        // and the list comes back empty.
        plugin.getExtensions (visitor);
        if (visitor.component == nullptr)
            return {};

        Steinberg::Vst::IUnitInfo* units = nullptr;
        // A successful queryInterface adds a reference, which the release at the end gives back.
        if (visitor.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
            || units == nullptr)
            return {};

        juce::StringArray names;
        for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Steinberg::Vst::ProgramListInfo info {};
            if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                continue;
            // getProgramName takes the list's id, which need not equal its index. A name that
            // can't be read goes in as an empty string, keeping the count true to programCount.
            for (Steinberg::int32 k = 0; k < info.programCount; ++k)
            {
                Steinberg::Vst::String128 name {};
                const auto result = units->getProgramName (info.id, k, name);
                names.add (result == Steinberg::kResultOk
                               ? juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)))
                               : juce::String());
            }
        }
        units->release();
        return names;
    }
}

// A host (and the VST3 validator) reads a name for every program; the one
// program is named after the loaded preset.
TEST (Vst3Host, NamesEveryProgramOfItsProgramList)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    const auto fresh = programNames (*plugin);
    ASSERT_EQ (fresh.size(), 1);
    EXPECT_EQ (fresh[0], "Default");

    // A project whose state names another preset.
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (pluginBlockOf (state).getData(), (int) pluginBlockOf (state).getSize());
    ASSERT_NE (xml, nullptr);
    // If no such entry existed, the state would go back unchanged and the last check would fail on
    // the old name.
    for (auto* child : xml->getChildWithTagNameIterator ("EXTRA"))
        if (child->getStringAttribute ("id") == "tk_vmb_presetname")
            child->setAttribute ("value", "Bass/Fat Square");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    const auto project = hostStateWith (state, block);
    plugin->setStateInformation (project.getData(), (int) project.getSize());

    const auto restored = programNames (*plugin);
    ASSERT_EQ (restored.size(), 1);
    // The part up to the slash isn't shown: Bass/Fat Square becomes Fat Square.
    EXPECT_EQ (restored[0], "Fat Square");
}
