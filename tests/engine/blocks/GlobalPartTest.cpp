/*
 * Drives a whole synth engine with key, pedal and controller events and reads back what its global
 * part hands to the sixteen voices: gate, trigger, pitch keys, velocity and smoothed controllers.
 * Key events change voice allocation and gates straight away, while glides and controller
 * smoothing advance as blocks run. A trigger lasts from the key-down to the end of the block, so
 * tests that look at it read between beginBlock and endBlock. Tests that loop over modes build a
 * new synth for each case, so that no held keys or glides carry over.
 */
#include "BlockEngineHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using vimbo::test::makePreparedSynth;
using vimbo::test::runBlock;
using vimbo::test::runBlocks;

namespace
{
    // Values for the first argument of the synth's setPlayMode; the second is the number of voices
    // per key. The part's own setPlayMode takes other mode numbers.
    enum Kind { polyKind = 3, monoKind = 2 };

    struct GlobalPartFixture : ::testing::Test
    {
        // The order of these three members matters: each reference is taken from the member above
        // it, and both stay valid just as long as this synth object lives.
        std::unique_ptr<SynthEngine> synth = makePreparedSynth();
        SynthEngineImpl& impl = synth->getImpl();
        GlobalPart& gp = impl.getGlobalPart();

        // An event holds the note, 1 for down or 0 for up, and the velocity. A key-up with note -1
        // stands for all notes off.
        void play (int note, int velocity = 100) { synth->handleNoteEvent ({ note, 1, velocity, -1 }); }
        void release (int note) { synth->handleNoteEvent ({ note, 0, 0, -1 }); }

        float gate (int v) const { return gp.peekVoiceOutput (GlobalPart::gateOut, v)->buffer[0]; }
        float trigger (int v) const { return gp.peekVoiceOutput (GlobalPart::triggerOut, v)->buffer[0]; }
        float key (int k, int v) const { return gp.peekVoiceOutput (GlobalPart::key0Out + k, v)->buffer[0]; }
        float velocity (int v) const { return gp.peekVoiceOutput (GlobalPart::velocityOut, v)->buffer[0]; }

        // A voice counts when its note matches and its gate is open, so a closed voice that still
        // carries the note is left out. The list is in ascending voice order, which the
        // comparisons with literal vectors rely on.
        std::vector<int> voicesOf (int note) const
        {
            std::vector<int> result;
            for (int v = 0; v < 16; ++v)
                if (gp.getVoiceNote (v) == note && gate (v) != 0.0f)
                    result.push_back (v);
            return result;
        }

        int gatedCount() const
        {
            int n = 0;
            for (int v = 0; v < 16; ++v)
                n += gate (v) != 0.0f ? 1 : 0;
            return n;
        }

        // Blocks until key 0 of the voice reaches the value, or -1.
        int blocksUntilKey (int v, float value, int limit)
        {
            for (int b = 1; b <= limit; ++b)
            {
                runBlock (*synth);
                if (std::abs (key (0, v) - value) < 1e-6f)
                    return b;
            }
            return -1;
        }
    };

    // Blocks are 44 samples long, about 1 ms at 44.1 kHz: 1000 ms gives 1002.3 blocks.
    double blocksFor (double ms, double rate = 44100.0) { return ms * rate / 1000.0 / 44.0; }
}

//==============================================================================
TEST_F (GlobalPartFixture, PolyTakesSixteenVoicesStealsTheOldestAndGivesItBack)
{
    synth->setPlayMode (polyKind, 1);
    for (int i = 0; i < 16; ++i)
        play (60 + i);
    synth->beginBlock();

    std::set<int> used;
    for (int i = 0; i < 16; ++i)
    {
        const auto v = voicesOf (60 + i);
        ASSERT_EQ (v.size(), 1u) << "note " << 60 + i;
        used.insert (v[0]);
    }
    // The set drops duplicates, so a size of 16 proves that no two keys share a voice.
    EXPECT_EQ (used.size(), 16u);
    synth->endBlock();

    // Looked up before the next key-down, because once the voice is stolen it can no longer be
    // found by note 60.
    const int oldestVoice = voicesOf (60)[0];
    play (90);
    synth->beginBlock();
    EXPECT_TRUE (voicesOf (60).empty());
    ASSERT_EQ (voicesOf (90), std::vector<int> { oldestVoice });
    EXPECT_EQ (trigger (oldestVoice), 1.0f);
    synth->endBlock();

    // Releasing another key hands its voice back to the stolen one, gated
    // through without a new trigger.
    const int movedVoice = voicesOf (65)[0];
    release (65);
    synth->beginBlock();
    EXPECT_EQ (voicesOf (60), std::vector<int> { movedVoice });
    EXPECT_EQ (trigger (movedVoice), 0.0f);
    // The freed voice goes to key 60, which is still down, so the count stays at 16. When that key
    // is released as well, no other key is waiting and the count drops to 15.
    EXPECT_EQ (gatedCount(), 16);
    synth->endBlock();

    release (60);
    synth->beginBlock();
    EXPECT_EQ (gate (movedVoice), 0.0f);
    EXPECT_EQ (gatedCount(), 15);
}

TEST_F (GlobalPartFixture, UnisonGivesEveryKeyTwoVoicesAndTheNinthSteals)
{
    synth->setPlayMode (polyKind, 2);
    EXPECT_EQ (gp.getVoicesPerNote(), 2);
    for (int i = 0; i < 8; ++i)
        play (48 + i);
    synth->beginBlock();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (voicesOf (48 + i).size(), 2u) << i;
    EXPECT_EQ (gatedCount(), 16);

    // Eight keys with two voices each fill all sixteen, so the ninth has to take a pair.
    play (70);
    EXPECT_EQ (voicesOf (70).size(), 2u);
    EXPECT_EQ (voicesOf (48).size(), 0u);   // the longest-held key loses both
}

TEST_F (GlobalPartFixture, MonoPriorityByMode)
{
    struct Case { int mode; int expectedAfterReleasingLast; int soundingWithAll; };
    // Hold C, E, G in this order, then release G.
    for (const auto c : { Case { 6, 60, 67 }, Case { 4, 60, 60 }, Case { 5, 64, 67 } })
    {
        auto s = makePreparedSynth();
        auto& part = s->getImpl().getGlobalPart();
        part.setPlayMode (0, c.mode, 1);
        for (int n : { 60, 64, 67 })
            s->handleNoteEvent ({ n, 1, 100, -1 });
        s->beginBlock();
        EXPECT_EQ (part.getVoiceNote (0), c.soundingWithAll) << "mode " << c.mode;
        s->endBlock();

        s->handleNoteEvent ({ 67, 0, 0, -1 });
        s->beginBlock();
        EXPECT_EQ (part.getVoiceNote (0), c.expectedAfterReleasingLast) << "mode " << c.mode;
        // Falling back to a held key keeps the gate open; it closes once the last key is up.
        EXPECT_NE (part.peekVoiceOutput (GlobalPart::gateOut, 0)->buffer[0], 0.0f);
        s->endBlock();

        for (int n : { 60, 64 })
            s->handleNoteEvent ({ n, 0, 0, -1 });
        s->beginBlock();
        EXPECT_EQ (part.peekVoiceOutput (GlobalPart::gateOut, 0)->buffer[0], 0.0f) << "mode " << c.mode;
        EXPECT_EQ (part.getActiveNotes(), 0);
    }
}

TEST_F (GlobalPartFixture, MonoUnisonUsesTheFirstTwoVoices)
{
    synth->setPlayMode (monoKind, 2);
    play (60);
    play (62);
    synth->beginBlock();
    // The later key takes over both voices instead of adding two more, so the gated count stays at
    // 2.
    EXPECT_EQ (voicesOf (62), (std::vector<int> { 0, 1 }));
    EXPECT_EQ (gatedCount(), 2);
    // The two mono voices are held active in the voice graph.
    EXPECT_EQ (impl.getVoice (0).getHeldGate(), 1);
    EXPECT_EQ (impl.getVoice (1).getHeldGate(), 1);
    EXPECT_EQ (impl.getVoice (2).getHeldGate(), 0);
}

TEST_F (GlobalPartFixture, LegatoChangesPitchWithoutATrigger)
{
    struct Case { int glideMode; bool retriggers; };
    // The second key comes down while the first is held. Glide mode 1 then changes the note
    // without a trigger; modes 0 and 2 trigger again. The gate stays open in all three cases.
    for (const auto c : { Case { 1, false }, Case { 0, true }, Case { 2, true } })
    {
        auto s = makePreparedSynth();
        auto& part = s->getImpl().getGlobalPart();
        s->setPlayMode (monoKind, 1);
        s->setGlide (100.0, c.glideMode, 0);
        runBlock (*s);

        s->handleNoteEvent ({ 60, 1, 100, -1 });
        s->beginBlock();
        EXPECT_EQ (part.peekVoiceOutput (GlobalPart::triggerOut, 0)->buffer[0], 1.0f);
        s->endBlock();

        s->handleNoteEvent ({ 67, 1, 100, -1 });
        s->beginBlock();
        EXPECT_EQ (part.getVoiceNote (0), 67);
        EXPECT_EQ (part.peekVoiceOutput (GlobalPart::triggerOut, 0)->buffer[0], c.retriggers ? 1.0f : 0.0f)
            << "glide mode " << c.glideMode;
        EXPECT_EQ (part.peekVoiceOutput (GlobalPart::gateOut, 0)->buffer[0], 1.0f);
        s->endBlock();
    }
}

TEST_F (GlobalPartFixture, LegatoGlideStartsTheFirstNoteInPlace)
{
    synth->setPlayMode (monoKind, 1);
    synth->setGlide (1000.0, 1, 0);
    runBlock (*synth);
    play (84);
    synth->beginBlock();
    // The key value is (note - 60) / 48, so 84 gives 0.5 and 72 gives 0.25.
    EXPECT_FLOAT_EQ (key (0, 0), 0.5f);   // no glide from 60 for the first note
    synth->endBlock();

    play (72);   // while 84 is held: glides
    // Ten blocks last about 10 ms, far too short for this glide, so the key must lie strictly
    // between the two notes.
    runBlocks (*synth, 10);
    EXPECT_GT (key (0, 0), 0.25f);
    EXPECT_LT (key (0, 0), 0.5f);
}

//==============================================================================
TEST_F (GlobalPartFixture, SustainPedalHoldsReleasedKeys)
{
    synth->setPlayMode (polyKind, 1);
    synth->setSustainPedal (1);
    play (60);
    release (60);
    synth->beginBlock();
    EXPECT_EQ (voicesOf (60).size(), 1u);
    // The released key stays in the sustain list, which keeps its voice gated until the pedal goes
    // up.
    EXPECT_EQ (gp.getSustainCount(), 1);
    synth->endBlock();

    synth->setSustainPedal (0);
    synth->beginBlock();
    EXPECT_TRUE (voicesOf (60).empty());
    EXPECT_EQ (gp.getHeldCount(), 0);
}

TEST_F (GlobalPartFixture, HoldModesClassicReplacesStackAdds)
{
    struct Case { int holdMode; bool firstKeyStays; };
    // When 64 comes down, key 60 is held by the pedal alone. Hold mode 1 drops it for the new key
    // and leaves a count of 1; mode 0 keeps both and leaves 2.
    for (const auto c : { Case { 1, false }, Case { 0, true } })
    {
        auto s = makePreparedSynth();
        auto& part = s->getImpl().getGlobalPart();
        s->setPlayMode (polyKind, 1);
        s->setHoldMode (c.holdMode);
        s->setSustainPedal (1);
        s->handleNoteEvent ({ 60, 1, 100, -1 });
        s->handleNoteEvent ({ 60, 0, 0, -1 });
        s->handleNoteEvent ({ 64, 1, 100, -1 });
        s->beginBlock();

        bool sixtySounds = false;
        for (int v = 0; v < 16; ++v)
            sixtySounds |= part.getVoiceNote (v) == 60 && part.isVoiceGated (v);
        EXPECT_EQ (sixtySounds, c.firstKeyStays) << "hold mode " << c.holdMode;
        EXPECT_EQ (part.getHeldCount(), c.firstKeyStays ? 2 : 1);
    }
}

TEST_F (GlobalPartFixture, ReleasingThePedalEmptiesTheHeldListUntilTheNextKey)
{
    synth->setSustainPedal (1);
    play (60);
    play (64);
    release (60);
    // The held list and the held count differ. With the pedal down the list has 60 and 64. Pedal
    // up empties it, although 64 is still down and the count is 1. The next key-down lists 64
    // again together with 67.
    EXPECT_EQ (gp.getHeldListCount(), 2);
    synth->setSustainPedal (0);
    EXPECT_EQ (gp.getHeldListCount(), 0);
    EXPECT_EQ (gp.getHeldCount(), 1);
    play (67);
    EXPECT_EQ (gp.getHeldListCount(), 2);
}

TEST_F (GlobalPartFixture, AllNotesOffClearsTheSustainList)
{
    synth->setSustainPedal (1);
    play (60);
    release (60);
    ASSERT_EQ (gp.getSustainCount(), 1);

    // The pedal is still down at this point, so all notes off has to clear the sustained key
    // without waiting for a pedal release.
    synth->handleNoteEvent ({ -1, 0, 0, -1 });
    EXPECT_EQ (gp.getSustainCount(), 0);
    EXPECT_EQ (gp.getHeldCount(), 0);

    // A later pedal release has nothing left to release.
    synth->setSustainPedal (0);
    EXPECT_EQ (gp.getHeldCount(), 0);
}

TEST_F (GlobalPartFixture, NotesBelowTheLowestPlayableNoteAreIgnored)
{
    synth->setPlayMode (polyKind, 1);
    for (int n = 0; n < 12; ++n)
        play (n);
    synth->beginBlock();
    EXPECT_EQ (gatedCount(), 0);
    // Ignored notes must stay out of the held count too, or it would no longer match the keys that
    // can be released.
    EXPECT_EQ (gp.getHeldCount(), 0);
    synth->endBlock();

    play (12);
    synth->beginBlock();
    EXPECT_EQ (voicesOf (12).size(), 1u);
}

TEST_F (GlobalPartFixture, StampsStayInOrderPastTheRenormalisation)
{
    synth->setPlayMode (polyKind, 1);
    // This key stays down through the 300 key presses below, so it remains the oldest. Its stamp
    // is expected to be 0 and that of 41 to be larger, however many key-downs came between.
    play (40);
    for (int i = 0; i < 300; ++i)
    {
        play (50 + i % 20);
        release (50 + i % 20);
    }
    play (41);
    EXPECT_EQ (gp.getNoteStamp (40), 0);
    EXPECT_LT (gp.getNoteStamp (40), gp.getNoteStamp (41));

    // Fourteen keys, which with 40 and 41 make sixteen.
    for (int n = 60; n < 74; ++n)
        play (n);
    // All sixteen voices busy: the next key steals the key held longest.
    play (100);
    EXPECT_TRUE (voicesOf (40).empty());
    EXPECT_EQ (voicesOf (41).size(), 1u);

    // Once the oldest key goes, the next key-down counts from the oldest
    // remaining one.
    release (40);
    play (42);
    EXPECT_EQ (gp.getNoteStamp (41), 0);
    EXPECT_GT (gp.getNoteStamp (60), gp.getNoteStamp (41));
    EXPECT_GT (gp.getNoteStamp (42), gp.getNoteStamp (73));
}

TEST_F (GlobalPartFixture, PlayModeChangeReleasesEverything)
{
    synth->setPlayMode (polyKind, 1);
    // Without glide the voices reach their notes in the block below, so a pitch of 60 afterwards
    // comes from the mode change and not from a glide under way.
    synth->setGlide (0.0, 0, 0);
    for (int n : { 72, 76, 79 })
        play (n);
    runBlock (*synth);
    ASSERT_EQ (gatedCount(), 3);

    synth->setPlayMode (monoKind, 1);
    synth->beginBlock();
    EXPECT_EQ (gatedCount(), 0);
    for (int v = 0; v < 16; ++v)
    {
        EXPECT_EQ (gp.getCurrentPitch (v), 60.0f);
        EXPECT_LE (gp.getVoiceNote (v), 0);
    }
}

TEST_F (GlobalPartFixture, HeldKeyCountNeverGoesNegative)
{
    // A key-up with no key-down before it, and below a key-up that arrives after the reset has
    // already dropped its key. Had either pushed the count below 0, the final key-down would not
    // bring it to 1.
    release (60);
    synth->handleNoteEvent ({ -1, 0, 0, -1 });
    play (61);
    synth->reset();
    release (61);
    synth->handleNoteEvent ({ -1, 0, 0, -1 });
    EXPECT_EQ (gp.getHeldCount(), 0);
    play (62);
    EXPECT_EQ (gp.getHeldCount(), 1);
}

TEST_F (GlobalPartFixture, PanicClearsTheHeldAndArpeggioLists)
{
    synth->setArpeggiator (1, 0, 0, 0, 10.0, 0, 1.0f, 1.0, 0.5);
    runBlock (*synth);
    play (60);
    play (64);
    runBlocks (*synth, 3);
    ASSERT_EQ (gp.getArpCount(), 2);

    synth->reset();
    EXPECT_EQ (gp.getHeldListCount(), 0);
    EXPECT_EQ (gp.getArpCount(), 0);
    // About 100 ms in which a surviving arpeggio list could still start a note.
    runBlocks (*synth, 100);
    EXPECT_EQ (gatedCount(), 0);
    EXPECT_EQ (gp.getArpNoteSounding(), -1);
}

TEST_F (GlobalPartFixture, PolyModeCursorStaysInsideTheList)
{
    // Rotating mode leaves the cursor at the list end; the windowed mode
    // must wrap it into its window instead of reading past the list.
    for (int i = 0; i < 15; ++i)
    {
        // Each key is released before the next one, yet the cursor moves on by one each time, so
        // fifteen keys leave it at 15.
        play (60 + i);
        release (60 + i);
    }
    ASSERT_EQ (gp.getCursor(), 15);
    gp.setPlayMode (0, 1, 1);
    play (80);
    EXPECT_EQ (voicesOf (80), std::vector<int> { 1 });
    EXPECT_GE (gp.getCursor(), 0);
    EXPECT_LT (gp.getCursor(), 16);
}

//==============================================================================
TEST_F (GlobalPartFixture, KeyOutputsFollowTheNote)
{
    synth->setPlayMode (polyKind, 1);
    struct Case { int note; float key; };
    // The key output is (note - 60) / 48: 72 gives 12 / 48 = 0.25, and 12 and 108 give the ends -1
    // and 1. Velocity 127 maps to 1.
    for (const auto c : { Case { 72, 0.25f }, Case { 12, -1.0f }, Case { 60, 0.0f }, Case { 108, 1.0f } })
    {
        play (c.note, 127);
        runBlock (*synth);
        const auto v = voicesOf (c.note);
        ASSERT_EQ (v.size(), 1u);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ (key (k, v[0]), c.key) << "note " << c.note << " key " << k;
        EXPECT_FLOAT_EQ (velocity (v[0]), 1.0f);
        release (c.note);
        runBlock (*synth);
    }
}

TEST_F (GlobalPartFixture, GlideTakesItsTimeByCurve)
{
    struct Case { int curve; int interval; double ms; };
    // With curve 0 the set time applies per octave, so 24 semitones take 2000 ms and 6 take 500
    // ms. With curve 1 it applies to the whole glide, whatever the interval.
    for (const auto c : { Case { 0, 24, 2000.0 }, Case { 0, 6, 500.0 }, Case { 1, 24, 1000.0 }, Case { 1, 6, 1000.0 } })
    {
        auto s = makePreparedSynth();
        auto& part = s->getImpl().getGlobalPart();
        s->setPlayMode (monoKind, 1);
        s->setGlide (1000.0, 2, c.curve);
        s->handleNoteEvent ({ 60, 1, 100, -1 });
        runBlock (*s);
        s->handleNoteEvent ({ 60 + c.interval, 1, 100, -1 });

        const float target = (float) c.interval / 48.0f;
        int blocks = -1;
        // The limit is more than twice the longest expected glide of about 2005 blocks. If the
        // target is not reached, blocks stays at -1 and the check below fails.
        for (int b = 1; b < 5000 && blocks < 0; ++b)
        {
            runBlock (*s);
            if (std::abs (part.peekVoiceOutput (GlobalPart::key0Out, 0)->buffer[0] - target) < 1e-6f)
                blocks = b;
        }
        EXPECT_NEAR (blocks, blocksFor (c.ms), 2.0) << "curve " << c.curve << " interval " << c.interval;
        // Keys 1..3 follow the note at once.
        EXPECT_FLOAT_EQ (part.peekVoiceOutput (GlobalPart::key1Out, 0)->buffer[0], target);
    }
}

TEST_F (GlobalPartFixture, GlideTimeZeroTurnsGlideOff)
{
    // A time of 0 switches glide off even though glide mode 2 is asked for. The rate of 1 then
    // stands for the whole distance in one step.
    synth->setGlide (0.0, 2, 0);
    EXPECT_EQ (gp.isGlideOn (0), 0);
    EXPECT_EQ (gp.getGlideRate (0), 1.0f);
    synth->setPlayMode (monoKind, 1);
    play (60);
    runBlock (*synth);
    play (84);
    runBlock (*synth);
    EXPECT_FLOAT_EQ (key (0, 0), 0.5f);
}

TEST_F (GlobalPartFixture, ReleasedVoiceGlidesOnToItsNote)
{
    synth->setPlayMode (monoKind, 1);
    synth->setGlide (1000.0, 2, 0);
    play (60);
    runBlock (*synth);
    play (72);
    // Key 72 already sounds, so this release changes no pitch; it makes sure that releasing 72
    // later leaves no key down.
    release (60);
    runBlocks (*synth, 100);
    release (72);
    const float before = key (0, 0);
    // About 2 seconds, enough for the rest of a glide that takes 1 second per octave. It has to go
    // on although the gate is closed.
    runBlocks (*synth, 2000);
    EXPECT_GT (key (0, 0), before);
    // It stops within 0.01 semitones of the note.
    EXPECT_NEAR (key (0, 0), 0.25f, 0.01f / 48.0f);
    const float settled = key (0, 0);
    runBlocks (*synth, 10);
    EXPECT_EQ (key (0, 0), settled);
}

TEST_F (GlobalPartFixture, PitchBendSmoothsFastForJumpsAndSlowOtherwise)
{
    auto* bend = synth->getOutput (17, 0);
    ASSERT_NE (bend, nullptr);
    const double spm = 44.1;
    // Coefficients per sample for time constants of 10 ms and 50 ms, that is 441 and 2205 samples.
    // In the first block of 44 samples the fast one covers about 9.5 % of the way, the slow one
    // about 2 %.
    const double fast = 1.0 - std::exp (-1.0 / (spm * 10.0));
    const double slow = 1.0 - std::exp (-1.0 / (spm * 50.0));

    synth->setPitchBend (1.0f, -1);
    runBlock (*synth);
    EXPECT_NEAR (bend->buffer[43], 1.0 - std::pow (1.0 - fast, 44.0), 1e-4);

    // A new synth, so that the bend starts from rest at 0 again.
    auto fresh = makePreparedSynth();
    auto* bend2 = fresh->getOutput (17, 0);
    fresh->setPitchBend (0.3f, -1);
    runBlock (*fresh);
    EXPECT_NEAR (bend2->buffer[43], 0.3 * (1.0 - std::pow (1.0 - slow, 44.0)), 1e-4);

    // Settled within 0.0001: the whole block takes the target.
    runBlocks (*fresh, 2000);
    EXPECT_FLOAT_EQ (bend2->buffer[0], 0.3f);
    EXPECT_FLOAT_EQ (bend2->buffer[43], 0.3f);

    fresh->setPitchBend (-1.0f, -1);
    runBlocks (*fresh, 3000);
    EXPECT_FLOAT_EQ (bend2->buffer[43], -1.0f);
}

TEST_F (GlobalPartFixture, ControllersSmoothOverThirtyMilliseconds)
{
    const double coef = 1.0 - std::exp (-1.0 / (44.1 * 30.0));
    // The setters share one signature, so a member pointer lets a single loop cover them all. Even
    // a full jump from 0 to 1 uses the 30 ms coefficient here, reaching about 0.033 after one
    // block.
    struct Case { int source; void (SynthEngine::*set) (float, int); };
    for (const auto c : { Case { 15, &SynthEngine::setModWheel }, Case { 16, &SynthEngine::setExpression },
                          Case { 30, &SynthEngine::setBreath }, Case { 14, &SynthEngine::setChannelAftertouch } })
    {
        auto s = makePreparedSynth();
        auto* out = s->getOutput (c.source, 0);
        ASSERT_NE (out, nullptr);
        ((*s).*c.set) (1.0f, -1);
        runBlock (*s);
        EXPECT_NEAR (out->buffer[43], 1.0 - std::pow (1.0 - coef, 44.0), 1e-4) << c.source;
    }
}

TEST_F (GlobalPartFixture, WheelOutputIsZeroedWhenItsLastUserGoes)
{
    auto* wheel = synth->getOutput (15, 0);
    // A second user of the same wheel output, taken for index 3. Each getOutput call needs its own
    // releaseSource before the output goes quiet.
    synth->getOutput (15, 3);
    synth->setModWheel (0.8f, -1);
    runBlocks (*synth, 400);
    ASSERT_NEAR (wheel->buffer[0], 0.8f, 1e-4);

    synth->releaseSource (15, 0);
    runBlock (*synth);
    EXPECT_NEAR (wheel->buffer[0], 0.8f, 1e-4);   // one user left

    synth->releaseSource (15, 3);
    runBlock (*synth);
    EXPECT_EQ (wheel->buffer[0], 0.0f);
    EXPECT_EQ (wheel->buffer[43], 0.0f);

    // The next use starts at the target.
    synth->getOutput (15, 0);
    runBlock (*synth);
    EXPECT_FLOAT_EQ (wheel->buffer[0], 0.8f);
}

TEST_F (GlobalPartFixture, PolyPressureMovesItsVoiceAndTheChannelAftertouch)
{
    synth->setPlayMode (polyKind, 1);
    play (60);
    play (64);
    runBlock (*synth);
    // Source 31 has one output per voice, so the voice of each note has to be known before its
    // output can be taken.
    const int v60 = voicesOf (60)[0];
    const int v64 = voicesOf (64)[0];
    auto* at60 = synth->getOutput (31, v60);
    auto* at64 = synth->getOutput (31, v64);
    auto* channel = synth->getOutput (14, 0);

    synth->setPolyAftertouch (1.0f, 60, -1);
    runBlocks (*synth, 300);
    EXPECT_NEAR (at60->buffer[43], 1.0f, 1e-3);
    EXPECT_EQ (at64->buffer[43], 0.0f);
    EXPECT_NEAR (channel->buffer[43], 1.0f, 1e-3);

    // Pressure on a note nobody plays still moves the channel aftertouch.
    synth->setPolyAftertouch (0.25f, 90, -1);
    // The channel output follows the latest pressure, whichever note it is for, while the voice of
    // 60 keeps its own value.
    runBlocks (*synth, 300);
    EXPECT_NEAR (at60->buffer[43], 1.0f, 1e-3);
    EXPECT_NEAR (channel->buffer[43], 0.25f, 1e-3);
}

TEST_F (GlobalPartFixture, TriggerLastsExactlyOneBlock)
{
    synth->setPlayMode (polyKind, 1);
    play (60);
    synth->beginBlock();
    const int v = voicesOf (60)[0];
    EXPECT_EQ (trigger (v), 1.0f);
    EXPECT_EQ (gp.peekOutput (GlobalPart::noteOnStrobeOut)->buffer[0], 1.0f);
    // The trigger and the strobe are cleared in this call, not at the start of the next block,
    // while the gate stays open as long as the key is down.
    synth->endBlock();
    EXPECT_EQ (trigger (v), 0.0f);
    EXPECT_EQ (gp.peekOutput (GlobalPart::noteOnStrobeOut)->buffer[0], 0.0f);
    runBlock (*synth);
    EXPECT_EQ (trigger (v), 0.0f);
    EXPECT_EQ (gate (v), 1.0f);
}
