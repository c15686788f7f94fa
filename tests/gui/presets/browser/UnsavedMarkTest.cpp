/*
 * Tests the mark for unsaved edits: when an edit begins to count, what clears the mark, and how it
 * is stored, restored and drawn as a red dot on the name bar. Loading a preset leaves the
 * detection unarmed until the manager's timer 1 has fired; after that, a tick of the processor
 * turns an edit into the mark. The tests run these steps by hand through tick(), windowPaint() and
 * processorTick(), so the order of the calls in a test is the very thing it checks.
 */
#include "BrowserTestSupport.h"

#include "processor/state/StateBlock.h"

using namespace vimbo::test;
using namespace vimbo::test::browser;

namespace
{
    // Reads the mark from where it can be seen: the processor's property, a saved state and the
    // pixels of the name bar.
    struct UnsavedMarkTest : BrowserTest
    {
        int storedMark() { return (int) processor.getExtraPropertyValue (tk_vmb_reddotstate, extraStateType); }

        // Saves the whole state and looks for the mark in it. A result of -1 means that the entry
        // is absent or has no value, which keeps it apart from a stored 0.
        int savedMark()
        {
            juce::MemoryBlock data;
            processor.getStateInformation (data);
            const auto xml = readStateBlock (data.getData(), data.getSize());
            for (auto* e : xml->getChildWithTagNameIterator (extraStateType))
                if (e->getStringAttribute ("id") == tk_vmb_reddotstate)
                    return e->getIntAttribute ("value", -1);
            return -1;
        }

        // What the plug-in window's first paint after a preset does.
        void windowPaint (MPresetManager& m)
        {
            if (m.clearMarkOnNextPaint)
            {
                // The flag is dropped first, so further paints do nothing until it is set again.
                m.clearMarkOnNextPaint = false;
                m.clearRedDotState();
            }
        }

        // Runs one round of the processor's timer by direct call, so no test has to wait for real
        // time.
        void processorTick() { processor.timerCallback (0); }

        bool dotShown (MPresetManager& m)
        {
            const auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);
            const auto bar = m.getNameBarBounds();
            const int d = (int) ((float) bar.getHeight() / 2.5f);
            // Samples the middle of the dot. In a bar 40 pixels high the diameter is 16, so the
            // point lies 8 pixels in from the bar's corner both ways; the snapshot is at scale 1,
            // so component and image coordinates agree.
            return image.getPixelAt (bar.getX() + d / 2, bar.getY() + d / 2) == juce::Colour (0xffff0000);
        }
    };

    TEST_F (UnsavedMarkTest, EditsCountOnlyOnceTheDetectionIsArmedAgain)
    {
        const auto pad = writePreset ("Pads/Warm", 1.0f);
        auto& m = open();
        ASSERT_TRUE (m.loadPresetFile (pad));
        windowPaint (m);

        // The load's own changes: no mark.
        processorTick();
        EXPECT_FALSE (processor.presetModified.load());
        EXPECT_EQ (storedMark(), 0);
        EXPECT_FALSE (processor.presetTimerRunning.load());

        // An edit within the first second does not count either.
        setTune (3.0f);
        // Timer 1 arms the detection after the edit, so the value 3 becomes part of the starting
        // point and raises no mark. The timer then stops, as it is meant to fire once.
        tick (m, 1);
        processorTick();
        EXPECT_FALSE (processor.presetModified.load());
        EXPECT_FALSE (dotShown (m));
        EXPECT_TRUE (processor.presetTimerRunning.load());
        EXPECT_FALSE (m.isTimerRunning (1));

        // One after it shows within one tick.
        setTune (4.0f);
        // With the detection armed, a single tick must carry the edit into the flag, the stored
        // property, the saved state and the picture.
        processorTick();
        EXPECT_TRUE (processor.presetModified.load());
        EXPECT_EQ (storedMark(), 1);
        EXPECT_EQ (savedMark(), 1);
        EXPECT_TRUE (dotShown (m));

        // Loading again clears it and writes 0.
        ASSERT_TRUE (m.loadPresetFile (pad));
        EXPECT_FALSE (processor.presetModified.load());
        EXPECT_EQ (savedMark(), 0);
        EXPECT_FALSE (dotShown (m));
        // The load starts the quiet period anew, so edits right after it will again not count.
        EXPECT_TRUE (m.isTimerRunning (1));
    }

    TEST_F (UnsavedMarkTest, ASaveClearsTheMarkAndTheSavedFileHoldsNone)
    {
        writePreset ("Pads/Warm", 1.0f);
        auto& m = open();
        // Arms the detection, without which the edit on the next line would raise no mark to
        // clear.
        tick (m, 1);
        setTune (2.0f);
        processorTick();
        ASSERT_TRUE (processor.presetModified.load());

        m.setBrowserVisible (true);
        settle();
        clickFolder (root().getChildFile ("Pads"));
        events->click (m.saveAsButton, { 20.0f, 20.0f });
        m.saveAsPanel.nameEditor.setText ("Fresh", false);
        events->click (m.saveAsPanel.saveButton, { 20.0f, 20.0f });

        EXPECT_FALSE (processor.presetModified.load());
        juce::MemoryBlock data;
        root().getChildFile ("Pads/Fresh" + presetFileExtension).loadFileAsData (data);
        const auto xml = readStateBlock (data.getData(), data.getSize());
        ASSERT_NE (xml, nullptr);
        // Stays false if the file has no entry for the mark, so the test asks for a written 0 and
        // not merely for the absence of a 1.
        bool found = false;
        for (auto* e : xml->getChildWithTagNameIterator (extraStateType))
            if (e->getStringAttribute ("id") == tk_vmb_reddotstate)
                found = e->getIntAttribute ("value", -1) == 0;
        EXPECT_TRUE (found);
    }

    TEST_F (UnsavedMarkTest, ARestoredMarkShowsAtOnce)
    {
        // Sets the stored property alone, without an edit, so the mark in the new instance can
        // come from nowhere but the state.
        processor.setExtraProperty (1, tk_vmb_reddotstate, extraStateType);
        juce::MemoryBlock marked;
        processor.getStateInformation (marked);

        PluginProcessor reopened;
        reopened.setStateInformation (marked.getData(), (int) marked.getSize());
        MPresetManager m (reopened);
        m.setSize (1033, 654);
        // No timer has been ticked by hand: the flag has to come straight from the restored state.
        EXPECT_TRUE (reopened.presetModified.load());

        // The dot: a red disc of diameter bar height / 2.5 at the name bar's corner.
        const auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);
        // The first two points must lie in the disc and the other three just outside it, at the
        // upper left, the right and below. Together they pin down its size as well as its place.
        EXPECT_EQ (image.getPixelAt (235, 10), juce::Colour (0xffff0000));
        EXPECT_EQ (image.getPixelAt (228, 4), juce::Colour (0xffff0000));
        EXPECT_NE (image.getPixelAt (226, 1), juce::Colour (0xffff0000));
        EXPECT_NE (image.getPixelAt (246, 10), juce::Colour (0xffff0000));
        EXPECT_NE (image.getPixelAt (235, 21), juce::Colour (0xffff0000));
        EXPECT_TRUE (matchesReference (pictureOf (m, "marked-bar"), "preset-manager-marked"));

        // A state without the key shows none.
        PluginProcessor fresh;
        const auto bare = makeStateBlock (*juce::parseXML ("<VIMBO/>"));
        fresh.setStateInformation (bare.getData(), (int) bare.getSize());
        MPresetManager clean (fresh);
        EXPECT_FALSE (fresh.presetModified.load());
    }

    TEST_F (UnsavedMarkTest, AnInstanceWithoutAnEditorNeverMarks)
    {
        // No manager is made here, so nothing arms the detection, and five edits with a tick after
        // each leave no mark and nothing pending.
        for (int i = 0; i < 5; ++i)
        {
            setTune ((float) i);
            processorTick();
        }
        EXPECT_FALSE (processor.presetTimerRunning.load());
        EXPECT_FALSE (processor.presetModified.load());
        EXPECT_EQ (processor.pendingPresetModified.load(), 0);
        // Compares against 1 rather than with 0, because a state without the entry reads as -1 and
        // is just as good here.
        EXPECT_NE (savedMark(), 1);
    }

    TEST_F (UnsavedMarkTest, TheTimersRepaintTheDotAndReArmOnce)
    {
        // Off the desktop and without a message loop, so the real one-second
        // timer cannot fire while the test looks at it.
        MPresetManager m (processor);
        m.setSize (1033, 654);
        // The two timers differ in kind: timer 0 repeats every 500 milliseconds, while timer 1
        // fires once after 1000 and then stops.
        EXPECT_TRUE (m.isTimerRunning (0));
        EXPECT_EQ (m.getTimerInterval (0), 500);
        EXPECT_EQ (m.getTimerInterval (1), 1000);

        tick (m, 1);
        EXPECT_FALSE (m.isTimerRunning (1));
        EXPECT_TRUE (processor.presetTimerRunning.load());

        // Clearing the mark disarms the detection and starts the one-second timer again, while the
        // repaint timer simply keeps running.
        m.clearRedDotState();
        EXPECT_FALSE (processor.presetTimerRunning.load());
        EXPECT_TRUE (m.isTimerRunning (1));
        EXPECT_TRUE (m.isTimerRunning (0));
    }
}
