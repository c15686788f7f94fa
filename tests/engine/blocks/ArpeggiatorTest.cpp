/*
 * Plays keys into the block engine, steps it in 44-sample blocks and records which note the
 * arpeggiator sounds after each beginBlock. The usual path is start, which builds a fresh engine
 * and idles it until the clock is re-armed, then play and release, then collect or notes to read
 * the sequence. The fixture carries the last sounding note from one collect to the next, so a note
 * still held is not reported twice. Tests about switching the arpeggiator on build their own
 * engine, because start already leaves it on.
 */
#include "BlockEngineHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vimbo::test::makePreparedSynth;
using vimbo::test::runBlock;
using vimbo::test::runBlocks;

namespace
{
    // The values go to setArpeggiator as plain ints. With three octaves, down runs through octave
    // 0 first, then 2, then 1. upDown turns round inside each octave before moving to the next
    // one.
    enum Mode { up = 0, down = 1, upDown = 2 };

    struct ArpeggiatorFixture : ::testing::Test
    {
        std::unique_ptr<SynthEngine> synth;
        // Borrowed from synth and refreshed by start. A copy kept across a second start would
        // dangle.
        GlobalPart* gp = nullptr;
        // -1 means silence. It outlives a single collect call, and runBlock does not update it.
        int lastSounding = -1;

        // The engine takes the octaves above the played one, hence octaves - 1. With sync at 0 the
        // rate in Hz sets the step; with sync at 1 the tempo and division do. At 44.1 kHz and 10
        // Hz a block lasts 0.998 ms and a step 100 ms, so the idle run is 101 + 2 = 103 blocks.
        void start (double sampleRate, int mode, int octaves, double rateHz, int sync = 0, float division = 1.0f)
        {
            synth = makePreparedSynth (sampleRate);
            gp = &synth->getImpl().getGlobalPart();
            lastSounding = -1;
            synth->setPlayMode (3, 1);
            synth->setArpeggiator (1, mode, 0, octaves - 1, rateHz, sync, division, 1.0, 0.5);
            // Once the first step has passed with no key down, the clock is
            // re-armed every block and the next key plays at once.
            const double blockMs = 44.0 / (sampleRate / 1000.0);
            runBlocks (*synth, (int) std::ceil (gp->getFirstStepMs() / blockMs) + 2);
        }

        void play (int note) { synth->handleNoteEvent ({ note, 1, 100, -1 }); }
        void release (int note) { synth->handleNoteEvent ({ note, 0, 0, -1 }); }

        // Runs blocks and returns the notes started by the arpeggiator, with
        // the block index of each start.
        struct Step { int note; int block; };
        // Repeats the calls of runBlock by hand, because the sounding note has to be read between
        // beginBlock and the rendering. A repeated key still counts as a new step, since the
        // silence between two notes sets lastSounding back to -1.
        std::vector<Step> collect (int blocks)
        {
            // A note ends before the next step, so every step shows as a
            // change of the sounding note.
            std::vector<Step> steps;
            for (int b = 0; b < blocks; ++b)
            {
                synth->beginBlock();
                const int sounding = gp->getArpNoteSounding();
                if (sounding >= 0 && sounding != lastSounding)
                    steps.push_back ({ sounding, b });
                lastSounding = sounding;
                for (int v = 0; v < 16; ++v)
                    synth->updateVoiceState (v);
                synth->renderNoise();
                for (int v = 0; v < 16; ++v)
                    synth->renderVoice (v);
                synth->endBlock();
            }
            return steps;
        }

        // Runs half a step past the last wanted start, so a small timing error neither loses it
        // nor lets the next one in. Three notes at 101 blocks take 2 * 101 + 50 = 252 blocks, with
        // starts near 0, 100 and 200. The resize only ever shortens, so missing notes show up as a
        // shorter list.
        std::vector<int> notes (int count, int blocksPerStep)
        {
            std::vector<int> result;
            for (const auto& s : collect ((count - 1) * blocksPerStep + blocksPerStep / 2))
                result.push_back (s.note);
            result.resize (std::min (result.size(), (size_t) count));
            return result;
        }

        // Counts open gates, so a voice that is only ringing out after its key is not included.
        int soundingVoices() const
        {
            int n = 0;
            for (int v = 0; v < 16; ++v)
                n += gp->isVoiceGated (v) ? 1 : 0;
            return n;
        }
    };

    // 10 Hz at 44.1 kHz: about 100 blocks per step.
    constexpr int blocksPerStep10Hz = 101;
}

TEST_F (ArpeggiatorFixture, SequencesByModeKeysAndOctaves)
{
    // Each expected list runs far enough to show the wrap to the beginning. The turning notes of
    // upDown are not doubled: 60 64 67 is followed by 64, not by another 67.
    struct Case { int mode; int octaves; std::vector<int> keys; std::vector<int> expected; };
    const std::vector<Case> cases {
        { up, 1, { 60, 64, 67 }, { 60, 64, 67, 60, 64, 67 } },
        { up, 2, { 60, 64, 67 }, { 60, 64, 67, 72, 76, 79, 60 } },
        { up, 1, { 60 }, { 60, 60, 60 } },
        { up, 4, { 60 }, { 60, 72, 84, 96, 60 } },
        { up, 2, { 60, 62 }, { 60, 62, 72, 74, 60 } },
        { down, 1, { 60, 64, 67 }, { 67, 64, 60, 67 } },
        { down, 2, { 60, 64, 67 }, { 67, 64, 60, 79, 76, 72, 67, 64, 60 } },
        { down, 3, { 60, 62 }, { 62, 60, 86, 84, 74, 72, 62 } },
        { upDown, 2, { 60, 64, 67 }, { 60, 64, 67, 64, 72, 76, 79, 76, 60 } },
        { upDown, 3, { 60 }, { 60, 72, 84, 60, 72 } },
        { upDown, 1, { 60, 62 }, { 60, 62, 60, 62 } },
        { upDown, 1, { 60, 64, 67 }, { 60, 64, 67, 64, 60, 64, 67 } },
    };

    for (const auto& c : cases)
    {
        // A new engine per case keeps the pattern position of one case out of the next.
        start (44100.0, c.mode, c.octaves, 10.0);
        for (int k : c.keys)
            play (k);
        EXPECT_EQ (notes ((int) c.expected.size(), blocksPerStep10Hz), c.expected)
            << "mode " << c.mode << " octaves " << c.octaves << " keys " << c.keys.size();
    }
}

// 500 ms at 48 kHz is 24000 samples, or 545.45 blocks. As steps start on block boundaries, single
// gaps must alternate between 545 and 546.
TEST_F (ArpeggiatorFixture, FreeRateStepsAndNoteLengthAtFortyEightKilohertz)
{
    start (48000.0, up, 1, 2.0);
    EXPECT_EQ (gp->getGateBlocks(), 529);
    play (60);
    play (67);
    const auto steps = collect (20 * 546);
    // The run covers about 20 steps; one fewer is accepted because the last may fall beyond the
    // end.
    ASSERT_GE (steps.size(), 19u);

    double total = 0.0;
    for (size_t i = 1; i < steps.size(); ++i)
    {
        const int gap = steps[i].block - steps[i - 1].block;
        EXPECT_TRUE (gap == 545 || gap == 546) << gap;
        total += gap;
    }
    // The remainder carries over: the mean is exact.
    EXPECT_NEAR (total / (double) (steps.size() - 1) * 44.0 / 48.0, 500.0, 0.1);

    // A note lasts gateBlocks + 1 blocks.
    auto fresh = makePreparedSynth (48000.0);
    auto& part = fresh->getImpl().getGlobalPart();
    fresh->setArpeggiator (1, up, 0, 0, 2.0, 0, 1.0f, 1.0, 0.5);
    // 600 blocks exceed the first step of 545.45, so the key that follows starts at once.
    runBlocks (*fresh, 600);
    fresh->handleNoteEvent ({ 60, 1, 100, -1 });
    int sounding = 0;
    // 540 blocks are shorter than one step, so a second note cannot add to the count. The expected
    // 530 is the gate length of 529 plus one.
    for (int b = 0; b < 540; ++b)
    {
        runBlock (*fresh);
        sounding += part.getArpNoteSounding() >= 0 ? 1 : 0;
    }
    EXPECT_EQ (sounding, 530);
}

TEST_F (ArpeggiatorFixture, TempoSyncedStepsFollowTheTempo)
{
    // A positive division splits the beat and a negative one multiplies it. At 120 bpm a beat is
    // 500 ms, so 4 gives 125 ms and -6 gives 3000 ms. The 5 Hz rate passed along would give 200 ms
    // and must have no effect.
    struct Case { double bpm; float division; double stepMs; };
    for (const auto c : { Case { 120.0, 4.0f, 125.0 }, Case { 120.0, 1.0f, 500.0 }, Case { 90.0, 1.0f, 666.667 },
                          Case { 120.0, -6.0f, 3000.0 }, Case { 150.0, 0.5f, 800.0 } })
    {
        auto s = makePreparedSynth();
        s->setTempo (c.bpm);
        s->setArpeggiator (1, up, 0, 0, 5.0, 1, c.division, 1.0, 0.5);
        EXPECT_NEAR (s->getImpl().getGlobalPart().getFirstStepMs(), c.stepMs, 1e-3) << c.bpm << " " << c.division;
    }

    // A tempo change reaches the step length when the settings are sent again.
    start (44100.0, up, 1, 5.0, 1, 1.0f);
    EXPECT_NEAR (gp->getFirstStepMs(), 500.0, 1e-9);
    synth->setTempo (60.0);
    synth->setArpeggiator (1, up, 0, 0, 5.0, 1, 1.0f, 1.0, 0.5);
    EXPECT_NEAR (gp->getFirstStepMs(), 1000.0, 1e-9);
}

TEST_F (ArpeggiatorFixture, StepPeriodNeverDividesByZero)
{
    auto s = makePreparedSynth();
    auto& part = s->getImpl().getGlobalPart();
    // The rows are a synced division of zero, a free rate of zero and a rate that is not a number.
    // Each must still give a finite step above zero.
    for (const auto& [rate, division, sync] : { std::tuple { 0.0, 0.0f, 1 }, std::tuple { 0.0, 1.0f, 0 },
                                                 std::tuple { std::nan (""), 1.0f, 0 } })
    {
        s->setArpeggiator (1, up, 0, 0, rate, sync, division, 1.0, 0.5);
        EXPECT_TRUE (std::isfinite (part.getFirstStepMs()));
        EXPECT_GT (part.getFirstStepMs(), 0.0);
        EXPECT_GE (part.getGateBlocks(), 0);
    }
    // Nothing is asserted here: the blocks only have to complete with the last, not-a-number rate
    // in force.
    s->handleNoteEvent ({ 60, 1, 100, -1 });
    runBlocks (*s, 10);
}

// Two keys run against three pattern steps, so the level cycle is shown to advance with each note
// and not with the key list.
TEST_F (ArpeggiatorFixture, StepPatternCyclesItsLevelsAndTheDisplayStep)
{
    start (44100.0, up, 1, 10.0);
    synth->setArpSteps (2, 2, 1, 0, 2, 2);   // last step 3; levels 1, 0.5, 0
    auto* level = synth->getOutput (24, 0);
    ASSERT_NE (level, nullptr);
    play (60);
    play (64);

    std::vector<int> displayed;
    std::vector<float> levels;
    // 707 blocks hold more than the six starts compared below. No voice is rendered, since the
    // step and its level are ready after beginBlock.
    for (int b = 0; b < 7 * blocksPerStep10Hz; ++b)
    {
        synth->beginBlock();
        const int sounding = gp->getArpNoteSounding();
        if (sounding >= 0 && sounding != lastSounding)
        {
            displayed.push_back (synth->getArpStep());
            // Sample 43 is the last of the 44-sample block.
            levels.push_back (level->buffer[43]);
        }
        lastSounding = sounding;
        synth->endBlock();
    }
    ASSERT_GE (displayed.size(), 6u);
    EXPECT_EQ (std::vector<int> (displayed.begin(), displayed.begin() + 6), (std::vector<int> { 0, 1, 2, 0, 1, 2 }));
    EXPECT_EQ (std::vector<float> (levels.begin(), levels.begin() + 6), (std::vector<float> { 1.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.0f }));
}

// Stops the pattern in its second octave, so that a restart which kept the old position would show
// as a wrong note.
TEST_F (ArpeggiatorFixture, ReleasingEveryKeyStopsAtOnceAndTheNextKeyRestarts)
{
    start (44100.0, up, 2, 10.0);
    play (60);
    play (64);
    const auto first = notes (3, blocksPerStep10Hz);
    ASSERT_EQ (first, (std::vector<int> { 60, 64, 72 }));

    release (60);
    release (64);
    runBlock (*synth);
    EXPECT_EQ (gp->getArpNoteSounding(), -1);
    EXPECT_EQ (soundingVoices(), 0);

    // 37 blocks are well short of a 100-block step, so a start in block 0 proves that the clock
    // does not wait for the old step to end. The new key must differ from the last collected note,
    // because these blocks leave lastSounding unchanged.
    runBlocks (*synth, 37);
    play (62);
    // Played in the block that takes the key, from the first note and octave 0.
    const auto steps = collect (2);
    ASSERT_FALSE (steps.empty());
    EXPECT_EQ (steps[0].note, 62);
    EXPECT_EQ (steps[0].block, 0);
}

// While the arpeggiator runs, one note sounds at a time. Switching it off must hand all three held
// keys to voices within one block, and each must then follow its own release.
TEST_F (ArpeggiatorFixture, SwitchingOffWithKeysHeldLeavesAChord)
{
    start (44100.0, up, 1, 10.0);
    for (int k : { 60, 64, 67 })
        play (k);
    runBlocks (*synth, 150);
    synth->setArpeggiator (0, up, 0, 0, 10.0, 0, 1.0f, 1.0, 0.5);
    runBlock (*synth);
    EXPECT_EQ (soundingVoices(), 3);
    EXPECT_EQ (gp->getArpActive(), 0);

    release (64);
    runBlock (*synth);
    EXPECT_EQ (soundingVoices(), 2);
}

// The held count is read without running a block, so the release has to happen inside
// setArpeggiator itself.
TEST_F (ArpeggiatorFixture, SwitchingOnReleasesHeldNotes)
{
    synth = makePreparedSynth();
    gp = &synth->getImpl().getGlobalPart();
    synth->setPlayMode (3, 1);
    play (60);
    play (64);
    runBlock (*synth);
    ASSERT_EQ (soundingVoices(), 2);
    synth->setArpeggiator (1, up, 0, 0, 10.0, 0, 1.0f, 1.0, 0.5);
    EXPECT_EQ (gp->getHeldCount(), 0);
}

TEST_F (ArpeggiatorFixture, AKeyAddedKeepsThePatternOnTheCurrentNote)
{
    start (44100.0, up, 1, 10.0);
    play (60);
    play (67);
    ASSERT_EQ (notes (2, blocksPerStep10Hz), (std::vector<int> { 60, 67 }));
    // If the index stayed at 1 it would point at 64 and the next note would be 67. Following 67 to
    // index 2 makes the next step wrap to 60.
    play (64);   // list becomes 60 64 67, the index follows 67
    EXPECT_EQ (notes (3, blocksPerStep10Hz), (std::vector<int> { 60, 64, 67 }));
}

// Removing the two top keys shrinks the list from four to two while the index still refers to the
// removed end.
TEST_F (ArpeggiatorFixture, AStaleIndexNeverPlaysAReleasedKey)
{
    for (int mode : { down, upDown })
    {
        start (44100.0, mode, 1, 10.0);
        for (int k : { 60, 64, 67, 71 })
            play (k);
        // Run until the top key plays, then take the two top keys away.
        for (int guard = 0; guard < 20 && gp->getArpNoteSounding() != 71; ++guard)
            collect (blocksPerStep10Hz / 2);
        ASSERT_EQ (gp->getArpNoteSounding(), 71) << mode;
        release (71);
        release (67);

        for (const auto& s : collect (6 * blocksPerStep10Hz))
            EXPECT_TRUE (s.note == 60 || s.note == 64) << "mode " << mode << " played " << s.note;
    }
}

namespace
{
    // Goes by the note stored in the voice and not by its gate, so it also finds a voice that kept
    // its note after the key went up.
    int voicesWithNotes (const GlobalPart& gp)
    {
        int n = 0;
        for (int v = 0; v < 16; ++v)
            n += gp.getVoiceNote (v) > 0 ? 1 : 0;
        return n;
    }
}

// Keys struck in the very block that switches the arpeggiator on are its
// keys: they are arpeggiated, and nothing sounds once they are up.
TEST (ArpeggiatorSwitch, AChordStruckAsTheArpeggiatorStartsEndsWithItsKeys)
{
    // Both play modes have to treat the keys the same way.
    for (const int playMode : { 3, 6 })
    {
        auto synth = makePreparedSynth (44100.0);
        auto& gp = synth->getImpl().getGlobalPart();
        synth->setPlayMode (playMode, 1);
        runBlocks (*synth, 4);

        synth->setArpeggiator (1, up, 0, 0, 10.0, 0, 1.0f, 1.0, 0.5);
        for (const int note : { 48, 52, 55 })
            synth->handleNoteEvent ({ note, 1, 100, -1 });

        std::vector<int> played;
        for (int b = 0; b < 2000; ++b)
        {
            runBlock (*synth);
            const int sounding = gp.getArpNoteSounding();
            // Successive equal notes are merged, so three entries mean that the pattern really
            // moved between keys.
            if (sounding >= 0 && (played.empty() || played.back() != sounding))
                played.push_back (sounding);
        }
        EXPECT_GE (played.size(), 3u) << "mode " << playMode;
        EXPECT_LE (voicesWithNotes (gp), 1) << "mode " << playMode << ": only the arpeggiator's note sounds";

        for (const int note : { 48, 52, 55 })
            synth->handleNoteEvent ({ note, 0, 0, -1 });
        runBlocks (*synth, 50);
        EXPECT_EQ (voicesWithNotes (gp), 0) << "mode " << playMode;
        EXPECT_EQ (gp.getActiveNotes(), 0) << "mode " << playMode;
    }
}

// All-notes-off leaves no voice with a note, even one whose key is gone and
// that the arpeggiator does not own (it took over without its own
// all-notes-off).
TEST (ArpeggiatorSwitch, AllNotesOffSilencesAVoiceTheArpeggiatorDoesNotOwn)
{
    auto synth = makePreparedSynth (44100.0);
    auto& gp = synth->getImpl().getGlobalPart();
    synth->setPlayMode (3, 1);
    for (const int note : { 60, 72 })
        synth->handleNoteEvent ({ note, 1, 100, -1 });
    runBlocks (*synth, 4);

    // The keys go up before the arpeggiator's first step reaches 72.
    gp.setArpEnabled (0, 1);
    runBlock (*synth);
    for (const int note : { 60, 72 })
        synth->handleNoteEvent ({ note, 0, 0, -1 });
    runBlocks (*synth, 4);
    // A precondition: without an orphaned voice the final checks would pass without proving
    // anything.
    ASSERT_GE (voicesWithNotes (gp), 1) << "a voice outlived its key";

    // A note number of -1 is the all-notes-off event.
    synth->handleNoteEvent ({ -1, 0, 0, -1 });
    runBlocks (*synth, 4);
    EXPECT_EQ (voicesWithNotes (gp), 0);
    EXPECT_EQ (gp.getActiveNotes(), 0);
}
