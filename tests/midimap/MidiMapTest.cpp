/*
 * Checks the controller map in memory: learning, binding, driving parameters and marking changes.
 * A test arms a parameter with setLearnTarget, and the next ordinary controller message stores
 * that parameter's index in its slot, clears the target, sets dirty and moves the parameter with
 * the same message. Most tests call handleControllerMessage directly; others send MIDI through
 * processBlock to cover the way from the host. The last test arms from one thread while another
 * binds, since the slots and the target are shared between them.
 */
#include "helpers/StateBlocks.h"
#include "helpers/TestHome.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vimbo::test;

namespace
{
    struct MidiMapTest : ::testing::Test
    {
        // A home of its own, so no map file of an earlier test is read.
        ScopedTemporaryHome home;
        // Declared after home, so it is built once the temporary home stands and is destroyed,
        // with any save this causes, before that home goes.
        PluginProcessor processor;
        MidiMap& map = processor.midiMap;

        int indexOf (const juce::String& id) const { return map.indexOfParameter (id); }
        // The id must name an existing parameter, as the returned pointer is used unchecked. The
        // result is the host's 0 to 1 value, not the value in the parameter's own units.
        float normalised (const juce::String& id) { return processor.getValueTreeState().getParameter (id)->getValue(); }
    };

    juce::MidiBuffer controller (int cc, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (3, cc, value), 0);
        return midi;
    }

    // Takes the MIDI by value because processBlock needs a buffer it may modify, while callers
    // pass temporaries.
    void process (PluginProcessor& p, juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        p.processBlock (buffer, midi);
    }
}

TEST_F (MidiMapTest, ListsEveryParameterInHostOrder)
{
    // These stop the test on a wrong size, so the loop cannot index past the end of a list.
    ASSERT_EQ (map.parameters.size(), 306);
    ASSERT_EQ (map.parameterIDs.size(), 306);
    ASSERT_EQ (map.parameterNames.size(), 306);
    const auto ids = vimbo::test::parameterIDsOf (processor);
    for (int i = 0; i < 306; ++i)
        EXPECT_EQ (map.parameterIDs[i], ids[i]);
    EXPECT_EQ (map.getParameterName (indexOf (tk_vmb_vcf1freq_s)), "VCF1 Freq");
    EXPECT_EQ (map.getParameterID (305), "vmb_amt_POLYAT__VCO2_AM");

    // IDs are matched with their letter case. Indices run from 0 to 305, so -1 and 306 are the
    // nearest ones outside and give empty strings.
    EXPECT_EQ (map.indexOfParameter ("TK_VMB_VCF1FREQ_S"), -1);
    EXPECT_EQ (map.indexOfParameter (""), -1);
    EXPECT_EQ (map.getParameterName (-1), juce::String());
    EXPECT_EQ (map.getParameterID (306), juce::String());
    EXPECT_FALSE (map.dirty.load());
}

TEST_F (MidiMapTest, LearnBindsTheNextControllerAndMovesItsParameterAtOnce)
{
    const int freq = indexOf (tk_vmb_vcf1freq_s);
    map.setLearnTarget (freq);
    EXPECT_TRUE (map.isLearnTarget (freq));

    map.handleControllerMessage (74, 127);
    EXPECT_EQ (map.ccToParameter[74].load(), freq);
    EXPECT_EQ (map.learnTarget.load(), -1);
    EXPECT_TRUE (map.dirty.load());
    EXPECT_FLOAT_EQ (normalised (tk_vmb_vcf1freq_s), 1.0f);

    map.handleControllerMessage (74, 0);
    EXPECT_FLOAT_EQ (normalised (tk_vmb_vcf1freq_s), 0.0f);
    // The value is divided by 127, so 64 lands slightly above the middle, at about 0.504.
    map.handleControllerMessage (74, 64);
    EXPECT_FLOAT_EQ (normalised (tk_vmb_vcf1freq_s), 64.0f / 127.0f);
}

TEST_F (MidiMapTest, BindingRules)
{
    const int a = indexOf (tk_vmb_vco1tune_s), b = indexOf (tk_vmb_vco2tune_s);

    map.setLearnTarget (a);
    map.handleControllerMessage (20, 10);
    // Learning the same parameter again adds a controller instead of moving the first. A slot
    // holds one parameter, but several slots may hold the same one.
    map.setLearnTarget (a);
    map.handleControllerMessage (12, 10);
    EXPECT_EQ (map.getCcForParameter (a), 12); // both drive it, the lower is reported
    EXPECT_EQ (map.ccToParameter[20].load(), a);

    // Learning B on A's controller moves that controller; A keeps its other one.
    map.setLearnTarget (b);
    map.handleControllerMessage (12, 10);
    EXPECT_EQ (map.getCcForParameter (b), 12);
    EXPECT_EQ (map.getCcForParameter (a), 20);

    const auto mappings = map.getMappings();
    ASSERT_EQ (mappings.size(), 2);
    EXPECT_EQ (mappings[0], std::make_pair (12, b));
    EXPECT_EQ (mappings[1], std::make_pair (20, a));

    // Arming another target replaces the pending one.
    map.setLearnTarget (a);
    map.setLearnTarget (b);
    EXPECT_FALSE (map.isLearnTarget (a));
    EXPECT_TRUE (map.isLearnTarget (b));
    map.cancelLearn();
    EXPECT_EQ (map.learnTarget.load(), -1);
}

TEST_F (MidiMapTest, ASwitchReadsOnFromValue64)
{
    const int arp = indexOf (tk_vmb_arpon_b);
    map.setLearnTarget (arp);
    // 63 / 127 is about 0.496 and 64 / 127 about 0.504, so the two values fall on either side of
    // one half. The first message also completes the learn and applies its own value, which leaves
    // the switch off.
    map.handleControllerMessage (80, 63);
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (tk_vmb_arpon_b)->load(), 0.0f);
    map.handleControllerMessage (80, 64);
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (tk_vmb_arpon_b)->load(), 1.0f);
}

TEST_F (MidiMapTest, ControllersOutsideTheRangeAndUnmappedSlotsChangeNothing)
{
    const int tune = indexOf (tk_vmb_vco1tune_s);
    const float before = normalised (tk_vmb_vco1tune_s);
    map.setLearnTarget (tune);

    // A number outside 0 to 127 has no slot. It must neither index the array nor use up the armed
    // target.
    for (const int cc : { 128, -1, 1000 })
        map.handleControllerMessage (cc, 100);
    EXPECT_TRUE (map.isLearnTarget (tune));
    EXPECT_FALSE (map.dirty.load());

    // Without this, controller 5 would complete the pending learn and move the parameter.
    map.cancelLearn();
    map.handleControllerMessage (5, 100);
    EXPECT_EQ (normalised (tk_vmb_vco1tune_s), before);

    // A slot holding an index outside the lists is skipped.
    map.ccToParameter[6].store (999);
    map.handleControllerMessage (6, 100);
    EXPECT_EQ (normalised (tk_vmb_vco1tune_s), before);
}

TEST_F (MidiMapTest, ChannelModeControllersNeverCompleteALearnButStillDriveTheirBinding)
{
    // A host's transport stop sends these on every channel while a control is armed.
    const int freq = indexOf (tk_vmb_vcf1freq_s);
    map.setLearnTarget (freq);
    // Covers 120 to 127. They go through processBlock, the way a host delivers them, and each must
    // leave both the target and its own slot untouched.
    for (int cc = MidiMap::firstChannelModeController; cc < MidiMap::numControllers; ++cc)
    {
        process (processor, controller (cc, 0));
        EXPECT_TRUE (map.isLearnTarget (freq)) << cc;
        EXPECT_EQ (map.ccToParameter[(size_t) cc].load(), -1) << cc;
    }
    EXPECT_FALSE (map.dirty.load());

    process (processor, controller (74, 127));
    EXPECT_EQ (map.getCcForParameter (freq), 74);
    EXPECT_EQ (map.learnTarget.load(), -1);

    // The last ordinary controller still binds.
    const int tune = indexOf (tk_vmb_vco1tune_s);
    map.setLearnTarget (tune);
    map.handleControllerMessage (119, 10);
    EXPECT_EQ (map.getCcForParameter (tune), 119);

    // One bound by a file drives its parameter like any other.
    map.ccToParameter[123].store (freq);
    // The parameter stood at 1 since controller 74 sent 127, so reaching 0 shows that this message
    // moved it.
    map.handleControllerMessage (123, 0);
    EXPECT_FLOAT_EQ (normalised (tk_vmb_vcf1freq_s), 0.0f);
}

TEST_F (MidiMapTest, DirtyFollowsRealChangesOnly)
{
    const int tune = indexOf (tk_vmb_vco1tune_s);

    // Any negative index disarms. The stored target is then -1, yet asking whether -1 is the
    // target still answers no.
    map.setLearnTarget (-5);
    EXPECT_EQ (map.learnTarget.load(), -1);
    EXPECT_FALSE (map.isLearnTarget (-1));

    map.removeParameter (-1);
    map.removeParameter (tune);
    map.clearAll();
    EXPECT_FALSE (map.dirty.load());

    map.setLearnTarget (tune);
    map.handleControllerMessage (1, 0);
    // Controller 1 has used up the target, so this message binds nothing. Only after arming again
    // does controller 2 bind, and then two slots hold the parameter that removeParameter has to
    // clear.
    map.handleControllerMessage (2, 0);
    map.dirty.store (false);
    map.setLearnTarget (tune);
    map.handleControllerMessage (2, 0);
    map.dirty.store (false);

    map.removeParameter (tune);
    EXPECT_TRUE (map.dirty.load());
    EXPECT_EQ (map.getCcForParameter (tune), -1);
    EXPECT_EQ (map.getCcForParameter (-3), -1);

    map.dirty.store (false);
    map.clearAllAndMarkDirty();
    EXPECT_TRUE (map.dirty.load());
    EXPECT_TRUE (map.getMappings().isEmpty());
}

TEST_F (MidiMapTest, TheBlockRoadPassesOnlyWholeControllerMessagesToTheMap)
{
    processor.prepareToPlay (48000.0, 64);
    const int freq = indexOf (tk_vmb_vcf1freq_s);
    map.setLearnTarget (freq);

    // A controller status with its value byte missing is no controller.
    for (const int size : { 1, 2 })
    {
        const uint8_t bytes[] { 0xB0, 74, 127 };
        juce::MidiBuffer midi;
        midi.addEvent (bytes, size, 0);
        process (processor, midi);
        EXPECT_TRUE (map.isLearnTarget (freq)) << size;
    }

    process (processor, controller (74, 127));
    EXPECT_EQ (map.getCcForParameter (freq), 74);
    EXPECT_FLOAT_EQ (normalised (tk_vmb_vcf1freq_s), 1.0f);
    // The cached value is in the parameter's own units: full travel gives 20000 and, further down,
    // zero travel gives 1.
    EXPECT_NEAR (processor.getCachedValue (FixedParam::tk_vmb_vcf1freq_s), 20000.0f, 0.01f);

    process (processor, controller (74, 0));
    EXPECT_NEAR (processor.getCachedValue (FixedParam::tk_vmb_vcf1freq_s), 1.0f, 0.01f);
}

// While the audio thread binds, the editor keeps re-arming; every target it
// armed last is either still pending or bound, never dropped.
TEST_F (MidiMapTest, ATargetArmedDuringABindIsNeverLost)
{
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        for (int cc = 0; running.load(); cc = (cc + 1) % 128)
            map.handleControllerMessage (cc, 64);
    });

    // Kept in a flag and checked after the join. Leaving the test early from inside the loop would
    // destroy a running thread object, which ends the program.
    bool lost = false;
    for (int round = 0; round < 2000 && ! lost; ++round)
    {
        // The indices reach 300 at most, inside the 306 parameters. The first target may be bound
        // before the second replaces it, and that is allowed; only the second must not vanish.
        const int first = round % 300, second = first + 1;
        map.setLearnTarget (first);
        map.setLearnTarget (second);

        const auto deadline = juce::Time::getMillisecondCounter() + 2000;
        while (map.getCcForParameter (second) < 0 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();
        lost = map.getCcForParameter (second) < 0;
        // The indices repeat after 300 rounds, so a binding left from round 0 could pass for
        // success in round 300.
        map.clearAll();
    }

    running.store (false);
    audio.join();
    EXPECT_FALSE (lost);
}
