/*
 * Drives plug-in instances through a host's save and restore and checks that their state comes
 * back unaltered. A state block is read from one instance, in places edited as XML or swapped for
 * garbage, then handed to the same or another instance, whose state and parameter values are
 * compared with what went in. randomise and readAll set and record the first 306 parameters for
 * the last test. Restoring into a new instance matters, since values left over from before the
 * save can't hide there.
 */
#include "HostHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

using namespace vimbo::host;

namespace
{
    juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        return state;
    }

    // Gives an empty string when the block holds no readable XML, so two unreadable blocks would
    // compare equal here; the byte comparison next to its use tells those apart.
    juce::String xmlTextOf (const juce::MemoryBlock& pluginBlock)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginBlock.getData(), (int) pluginBlock.getSize());
        return xml != nullptr ? xml->toString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
    }
}

TEST (HostState, ParametersExtraEntriesAndConnectionsSurviveTheHost)
{
    auto first = loadPlugin (48000.0, 512);
    ASSERT_NE (first, nullptr);

    juce::Random random (42);
    const auto& params = first->getParameters();
    ASSERT_GE (params.size(), 306);
    for (int i = 0; i < 306; ++i)
        params[i]->setValueNotifyingHost (random.nextFloat());

    const auto original = hostStateOf (*first);
    auto xml = juce::AudioProcessor::getXmlFromBinary (pluginBlockOf (original).getData(),
                                                        (int) pluginBlockOf (original).getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_TRUE (xml->hasTagName ("VIMBO"));

    int params306 = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params306 += child->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (params306, 306);

    // Entries the editor and the preset browser would write, and a matrix.
    auto* matrix = xml->getChildByName ("MODMATRIX");
    ASSERT_NE (matrix, nullptr);
    matrix->setAttribute ("lastSource", "EG3");
    auto* lfo = matrix->createNewChildElement ("SRC");
    lfo->setAttribute ("src", "LFO1");
    lfo->setAttribute ("con_VCO1_Tune", "1");
    lfo->setAttribute ("con_M_Tune", "0");
    auto* eg3 = matrix->createNewChildElement ("SRC");
    eg3->setAttribute ("src", "EG3");
    eg3->setAttribute ("con_FM_Amt", "1");
    // The values are texts: "2.0" must come back as "2.0", since a rewrite as "2" would fail the
    // byte comparison below.
    for (const auto& [key, value] : { std::pair<const char*, const char*> { "tk_vmb_vcosw_opt", "2.0" },
                                      { "tk_vmb_reddotstate", "1" }, { "tk_vmb_presetname", "Bass/Fat" } })
    {
        auto* extra = xml->createNewChildElement ("EXTRA");
        extra->setAttribute ("id", key);
        extra->setAttribute ("value", value);
    }

    juce::MemoryBlock crafted;
    juce::AudioProcessor::copyXmlToBinary (*xml, crafted);
    const auto craftedHostState = hostStateWith (original, crafted);

    auto second = loadPlugin (48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (craftedHostState.getData(), (int) craftedHostState.getSize());
    const auto saved = hostStateOf (*second);
    // Compared as text first, because a mismatch then prints readable XML; the bytes after it must
    // agree as well.
    EXPECT_EQ (xmlTextOf (pluginBlockOf (saved)), xmlTextOf (crafted));
    EXPECT_EQ (pluginBlockOf (saved), crafted);

    // Another sample rate and block size: neither may leak into the saved state, which is compared
    // whole, the host's part included.
    auto third = loadPlugin (44100.0, 256);
    ASSERT_NE (third, nullptr);
    third->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (hostStateOf (*third), saved);

    for (int i = 0; i < 306; ++i)
        EXPECT_EQ (third->getParameters()[i]->getValue(), second->getParameters()[i]->getValue())
            << third->getParameters()[i]->getName (64);
}

TEST (HostState, AForeignBlockLeavesThePluginAsItWas)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "VCO1 Tune")->setValueNotifyingHost (0.8f);
    const auto before = hostStateOf (*plugin);

    // Two control bytes and the seven letters of garbage make 9, leaving out the literal's closing
    // zero. The g isn't a hex digit, so the escape before it ends after 02.
    const juce::MemoryBlock garbage ("\x01\x02garbage", 9);
    plugin->setStateInformation (hostStateWith (before, garbage).getData(),
                                 (int) hostStateWith (before, garbage).getSize());
    EXPECT_EQ (pluginBlockOf (hostStateOf (*plugin)), pluginBlockOf (before));
    EXPECT_NEAR (findParameter (*plugin, "VCO1 Tune")->getValue(), 0.8f, 1e-6f);
}

namespace
{
    // The host's view of a switch: two steps.
    bool isToggle (const juce::AudioProcessorParameter& p) { return p.isDiscrete() && p.getNumSteps() == 2; }

    // Every parameter to a random normalised value, the switches always to
    // one in between; then the message loop runs until the host reads 0 or 1
    // for every switch (the plug-in tells it what the switch holds).
    void randomise (juce::AudioPluginInstance& plugin, juce::Random& random)
    {
        const auto& params = plugin.getParameters();
        // A switch gets 0.02 + 0.96 * r with r from 0 up to but not including 1, so 0.5 gives 0.5
        // and the ends 0 and 1 aren't reached. settled can thus turn true only through the
        // plug-in's answer, not through the value just set.
        for (int i = 0; i < 306; ++i)
            params[i]->setValue (isToggle (*params[i]) ? 0.02f + 0.96f * random.nextFloat() : random.nextFloat());

        const auto settled = [&]
        {
            for (int i = 0; i < 306; ++i)
                if (isToggle (*params[i]) && params[i]->getValue() != 0.0f && params[i]->getValue() != 1.0f)
                    return false;
            return true;
        };
        // Stops early once settled, else after 200 turns of 10 ms. Running out of time isn't
        // reported here; the caller's check for 0 or 1 fails instead.
        for (int waited = 0; waited < 2000 && ! settled(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    std::vector<float> readAll (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (int i = 0; i < 306; ++i)
            values.push_back (plugin.getParameters()[i]->getValue());
        return values;
    }
}

TEST (HostState, EveryParameterReadsBackWhatWasSavedAfterARestore)
{
    for (const int seed : { 1, 2, 3, 7, 42 })
    {
        SCOPED_TRACE ("seed " + juce::String (seed));
        juce::Random random (seed);
        auto plugin = loadPlugin (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        const auto& params = plugin->getParameters();

        randomise (*plugin, random);
        const auto first = readAll (*plugin);
        const auto saved = hostStateOf (*plugin);

        // Carries on the same random sequence, so the parameters hold other values and the restore
        // has real work to do.
        randomise (*plugin, random);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        // This test runs no message loop between the restore and this read, so the host has to see
        // the restored switches by the time setStateInformation returns.
        const auto restored = readAll (*plugin);

        // A fresh instance restoring the same state reads the same values.
        auto fresh = loadPlugin (48000.0, 512);
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto freshValues = readAll (*fresh);

        int toggles = 0;
        for (int i = 0; i < 306; ++i)
        {
            const auto name = params[i]->getName (64);
            if (isToggle (*params[i]))
            {
                ++toggles;
                EXPECT_TRUE (first[(size_t) i] == 0.0f || first[(size_t) i] == 1.0f) << name << " reads " << first[(size_t) i];
                EXPECT_EQ (restored[(size_t) i], first[(size_t) i]) << name;
            }
            // A host's value between two steps of a parameter shows (and
            // holds) the step the plug-in took; the restore brings that back.
            EXPECT_EQ (params[i]->getText (restored[(size_t) i], 64), params[i]->getText (first[(size_t) i], 64)) << name;
            EXPECT_EQ (restored[(size_t) i], freshValues[(size_t) i]) << name;
        }
        // Without this count, a switch no longer seen as two-step would skip the exact checks
        // above unnoticed.
        EXPECT_EQ (toggles, 26);
    }
}
