/*
 * Turns key, pedal and all-notes-off events into notes, gates and triggers for a list of voices.
 * An event passes the channel and key range tests in handleNoteEvent, updates the table of held
 * keys, and then goes to noteOn or noteOff, or is left to the arpeggiator when that is on. A key
 * is held while its noteStamp is 0 or more, and smaller stamps are older. A voice sounds while its
 * voiceNote is positive; release flips the sign, so the voice still shows which note it last
 * played. The cursor carries the chosen list entry from the allocation methods to their callers.
 * Call prepare before addVoice, since prepare empties the voice list.
 */
#include "GlobalPart.h"
#include "SynthVoice.h"

#include <algorithm>

GlobalPart::GlobalPart() noexcept
{
    // Polarity and kind are set once here; prepare clears the buffers and counters but does not
    // set these again.
    for (auto* rec : { &modWheel, &expression, &breath, &sustain, &channelAftertouch, &lastVelocity, &stepLevel })
        rec->port.record.polarity = PortRecord::unipolar;
    for (auto* rec : { &modWheelBipolar, &pitchBend, &lastKey })
        rec->port.record.polarity = PortRecord::bipolar;
    for (auto* rec : { &noteOnStrobe, &lastKey, &lastVelocity, &keysDown })
        rec->counted = false;
    // Block-rate records stand for a whole block with one value, which is why writers such as
    // arpKeyDown set only the first element.
    for (auto* rec : { &modWheel, &modWheelBipolar, &pitchBend, &expression, &breath, &sustain, &channelAftertouch,
                       &noteOnStrobe, &lastKey, &lastVelocity, &keysDown, &stepLevel })
        rec->port.record.kind = PortRecord::perBlock;

    for (int32_t v = 0; v < maxVoices; ++v)
    {
        for (auto* port : { &voicePolyAt[v], &voiceTrigger[v], &voiceGate[v], &voiceVelocityOut[v],
                            &voiceKey[0][v], &voiceKey[1][v], &voiceKey[2][v], &voiceKey[3][v] })
            port->record.kind = PortRecord::perBlock;
        voicePolyAt[v].record.polarity = PortRecord::unipolar;
        voiceVelocityOut[v].record.polarity = PortRecord::unipolar;
        for (auto& key : voiceKey)
            key[v].record.polarity = PortRecord::bipolar;
    }
}

// Puts all state back to its defaults, including voices already added and the key range. The voice
// array is kept as a plain pointer and may be null; setPlayMode tests for that before using it.
void GlobalPart::prepare (float rate, int32_t size, SynthVoice* voiceArray) noexcept
{
    // The size is held between 1 and engineBlockSize, so an oversized request is cut down and zero
    // becomes one sample.
    blockSize = std::clamp (size, 1, engineBlockSize);
    voices = voiceArray;
    holdMode = 1;

    voiceCount = 0;
    voicesPerNote = 1;
    cursor = 0;
    windowBase = 0;
    sortVoices = 1;
    for (int32_t v = 0; v < maxVoices; ++v)
    {
        // Each voice ranks by its own index at first, so the sort in addVoice gives ascending
        // voice numbers.
        voiceOrder[v] = v;
        voiceList[v] = v;
        currentPitch[v] = glidePitch[v] = 60.0f;
        glideStart[v] = -60.0f;
        // A negative note marks a released voice, here one that last played 60, in line with the
        // pitch of 60 set above.
        voiceNote[v] = -60;
        voiceVelocity[v] = -1;
    }
    // A stamp of -1 is what marks a key as up; velocity and channel are only meaningful while the
    // stamp is 0 or more.
    for (int32_t n = 0; n < noteCount; ++n)
        noteStamp[n] = noteVelocity[n] = noteChannel[n] = -1;

    playMode = 0;
    activeNotes = stampCounter = heldCount = heldListCount = 0;
    // With these bounds keys 12 to 127 are accepted, and lower ones are ignored until setKeyRange
    // moves the bound.
    highestNote = 127;
    lowestNote = 12;
    // A negative filter accepts every channel.
    channelFilter = -1;

    pedal = 0;
    sustainEnabled = 1;
    sustainActive = 0;
    clearSustainList();

    // Glide, key tracking and controllers.
    glideBaseMs = 1.0f;
    for (int32_t v = 0; v < maxVoices; ++v)
    {
        glideOn[v] = 0;
        glideRate[v] = 1.0f;
        glideTime[v] = 1.0f;
        glideCurve[v] = 0;
        polyAtTarget[v] = polyAtCurrent[v] = 0.0f;
        polyAtUses[v] = polyAtWritten[v] = 0;
        for (auto& k : keyUseGlide)
            k[v] = 1;
    }
    glideChanged = 0;
    legato = 0;
    pbTarget = pbCurrent = mwCurrent = mwTarget = exprCurrent = exprTarget = 0.0f;
    breathCurrent = breathTarget = atTarget = atCurrent = 0.0f;
    mwScale = velocityScale = polyAtScale = 1.0f;
    for (int32_t k = 0; k < 4; ++k)
    {
        keySlopeLow[k] = keySlopeHigh[k] = 0.25;
        keyCentre[k] = 60;
        keyTwoSlope[k] = 0;
    }
    keyGlideEnabled = 1;

    for (auto* rec : { &modWheel, &modWheelBipolar, &pitchBend, &expression, &breath, &sustain, &channelAftertouch,
                       &noteOnStrobe, &lastKey, &lastVelocity, &keysDown, &stepLevel })
    {
        rec->port.clear();
        rec->uses = rec->written = 0;
    }
    for (int32_t v = 0; v < maxVoices; ++v)
        for (auto* port : { &voicePolyAt[v], &voiceTrigger[v], &voiceGate[v], &voiceVelocityOut[v],
                            &voiceKey[0][v], &voiceKey[1][v], &voiceKey[2][v], &voiceKey[3][v] })
            port->clear();

    // Arpeggiator.
    arpRequested = arpActive = 0;
    clockRunning = 1;
    clockAcc = 0.0;
    firstStepMs = secondStepMs = 1.0;
    clockPhase = 0;
    octave = 0;
    octaveRange = 1;
    restart = 1;
    arpNoteSounding = -1;
    gateCountdown = 0;
    gateMs = 100.0f;
    arpMode = 0;
    timingBusy = syncRestart = 0;
    arpIndex = descending = listChanged = 0;
    arpCount = 0;
    for (auto& l : stepLevels)
        l = 0.0f;
    lastStep = -1;
    patternOn = 0;
    stepIndex = 0;
    levelWritten = 0;
    publishStep (0);

    setSampleRate (rate);
    // Raised last, once all the state above has its starting value.
    prepared = 1;
}

// Only the flag drops. Nothing is freed and the note state stays as it is until the next prepare.
void GlobalPart::releaseBuffers() noexcept
{
    prepared = 0;
}

// Out-of-range voices and additions to a full list are dropped silently. Allocation later works on
// positions in this list, not on voice numbers.
void GlobalPart::addVoice (int32_t index, int32_t voice) noexcept
{
    if (! addresses (index) || voice < 0 || voice >= maxVoices || voiceCount >= maxVoices)
        return;

    voiceList[voiceCount++] = voice;
    // Adding voices 2, 0, 1 with the ranks from prepare leaves 0, 1, 2 in the list. The stable
    // sort keeps the order of adding for equal ranks.
    if (sortVoices != 0)
        std::stable_sort (voiceList, voiceList + voiceCount,
                          [this] (int32_t a, int32_t b) { return voiceOrder[a] < voiceOrder[b]; });
}

// Raising the top from 60 to 72 sends releases for keys 60 to 71. The range test in
// handleNoteEvent still has the old top and drops 61 to 71, so only key 60 is let go, or queued if
// the pedal is down. Channel -1 in these events passes any channel filter.
void GlobalPart::setKeyRange (int32_t index, int32_t lowest, int32_t highest, int32_t channel) noexcept
{
    if (! addresses (index))
        return;

    // Keys that a widened range uncovers are released with the old range in
    // force, so at most the key at the old bound goes.
    for (int32_t n = std::max (0, highestNote); n < std::min (highest, noteCount); ++n)
        handleNoteEvent ({ n, 0, 0, -1 });
    for (int32_t n = std::max (0, lowest); n < std::min (lowestNote, noteCount); ++n)
        handleNoteEvent ({ n, 0, 0, -1 });

    lowestNote = lowest;
    highestNote = highest;
    channelFilter = channel;
}

// Modes 0 to 3 are polyphonic and 4 to 6 play one note at a time. A change of mode releases every
// voice, while a smaller perNote within a mono mode releases only the surplus voices.
void GlobalPart::setPlayMode (int32_t index, int32_t mode, int32_t perNote) noexcept
{
    if (! addresses (index) || mode < 0 || mode > 6)
        return;

    perNote = std::clamp (perNote, 1, maxVoices);
    const bool mono = mode >= 4;

    if (mode != playMode)
    {
        playMode = mode;
        // This releases the voices only: the table of held keys still lists the keys that are
        // down.
        noteOff (-1, 0);
    }
    else if (perNote < voicesPerNote && playMode >= 4)
    {
        // Going from 4 voices per note to 2 releases list entries 2 and 3, while entries 0 and 1
        // play on. It must run before voicesPerNote takes the new value, because the old one
        // bounds the loop.
        for (int32_t i = perNote; i < std::min (voicesPerNote, voiceCount); ++i)
        {
            const int32_t v = voiceList[i];
            if (voiceNote[v] > 0)
            {
                setVoiceGate (v, 0);
                voiceNote[v] = -voiceNote[v];
                glideStart[v] = -60.0f;
            }
        }
        if (voices != nullptr)
            for (int32_t i = perNote; i < voiceCount; ++i)
                voices[voiceList[i]].requestGate (0);
    }

    playMode = mode;
    voicesPerNote = perNote;

    if (voices == nullptr)
        return;

    // All voices are asked to close first, which undoes the previous choice. With 8 voices, 2 per
    // note and a mono mode, entries 0 and 1 then get a request to open and the other six stay
    // closed.
    for (int32_t i = 0; i < voiceCount; ++i)
        voices[voiceList[i]].requestGate (0);
    if (mono)
        for (int32_t i = 0; i < std::min (voicesPerNote, voiceCount); ++i)
            voices[voiceList[i]].requestGate (1);
}

//==============================================================================
void GlobalPart::clearKey (int32_t note) noexcept
{
    // Callers check that the key is held before coming here, since heldCount drops by one without
    // a test. The held list is stale until noteReleased rebuilds it.
    noteStamp[note] = -1;
    noteVelocity[note] = 0;
    noteChannel[note] = -1;
    heldCount = std::max (0, heldCount - 1);
}

// Entries come out in key order, lowest first, not in the order struck; heldStamp carries that
// order along.
void GlobalPart::rebuildHeldList() noexcept
{
    heldListCount = 0;
    for (int32_t n = 0; n < noteCount; ++n)
    {
        if (noteStamp[n] < 0)
            continue;
        heldNote[heldListCount] = n;
        heldStamp[heldListCount] = noteStamp[n];
        heldVelocity[heldListCount] = noteVelocity[n];
        heldChannel[heldListCount] = noteChannel[n];
        ++heldListCount;
    }
    listChanged = 1;
}

// Shifts all stamps down so the oldest held key gets 0, keeping order and spacing. Stamps 120, 125
// and 128 become 0, 5 and 8, and the counter goes on at 9. If the oldest key already has stamp 0,
// nothing shrinks and the counter simply continues past 128. With no key held it returns to 0.
void GlobalPart::renormaliseStamps() noexcept
{
    int32_t smallest = -1;
    for (int32_t n = 0; n < noteCount; ++n)
        if (noteStamp[n] >= 0 && (smallest < 0 || noteStamp[n] < smallest))
            smallest = noteStamp[n];

    int32_t largest = -1;
    for (int32_t n = 0; n < noteCount; ++n)
    {
        if (noteStamp[n] < 0)
            continue;
        noteStamp[n] = std::max (0, noteStamp[n] - smallest);
        largest = std::max (largest, noteStamp[n]);
    }
    stampCounter = largest + 1;
}

bool GlobalPart::anyVoiceHoldsANote() const noexcept
{
    for (int32_t i = 0; i < voiceCount; ++i)
        if (voiceNote[voiceList[i]] > 0)
            return true;
    return false;
}

// The key must be cleared beforehand, because noteOff compares heldCount with the number of
// sounding notes. While the arpeggiator is active the voices are left alone here.
void GlobalPart::noteReleased (const NoteEvent& event) noexcept
{
    rebuildHeldList();
    if (arpActive == 0)
        noteOff (event.note, event.velocity);
}

void GlobalPart::releaseSustainList() noexcept
{
    const int32_t count = sustainCount;
    // The list is marked empty before any key is released, so the notes being let go no longer
    // count as latched.
    sustainCount = 0;
    sustainPending = 0;

    for (int32_t i = 0; i < count; ++i)
    {
        const auto event = sustainList[i];
        sustainList[i] = NoteEvent { -1, 0, 0, -1 };
        // An entry whose key is no longer held is skipped, so a key is not cleared twice and
        // heldCount stays right.
        if (event.note < 0 || event.note >= noteCount || noteStamp[event.note] < 0)
            continue;
        clearKey (event.note);
        noteReleased (event);
    }
}

// Forgets queued releases without carrying them out. Callers use it where the key table is being
// emptied as well; otherwise the latched keys would stay held.
void GlobalPart::clearSustainList() noexcept
{
    for (auto& e : sustainList)
        e = NoteEvent { -1, 0, 0, -1 };
    sustainCount = 0;
    sustainPending = 0;
}

// Closes the gap in place and keeps the order: removing 64 from 60, 64, 67 leaves 60, 67 and one
// blank entry. The pending flag falls only when the list becomes empty.
void GlobalPart::removeFromSustainList (int32_t note) noexcept
{
    int32_t kept = 0;
    for (int32_t i = 0; i < sustainCount; ++i)
        if (sustainList[i].note != note)
            sustainList[kept++] = sustainList[i];
    for (int32_t i = kept; i < sustainCount; ++i)
        sustainList[i] = NoteEvent { -1, 0, 0, -1 };
    sustainCount = kept;
    if (sustainCount == 0)
        sustainPending = 0;
}

void GlobalPart::arpKeyDown() noexcept
{
    noteOnStrobe.port.buffer[0] = 1.0f;
    keysDown.port.buffer[0] = 1.0f;
    if (syncRestart != 0)
    {
        syncRestart = 0;
        clockPhase = 0;
        // Leaves the clock one block short of the first step. With a 125 ms step and 2 ms blocks
        // it stands at 123 ms.
        clockAcc = firstStepMs - blockMs;
    }
}

// The entry point for key events. An event with on at 0 is a release, and note -1 then means all
// notes. Tests run from cheap rejection to table changes, so a refused event leaves no trace.
void GlobalPart::handleNoteEvent (const NoteEvent& e) noexcept
{
    // Channel -1 passes any filter, which lets releases made inside this class through.
    if (channelFilter >= 0 && e.channel != channelFilter && e.channel != -1)
        return;
    // Note -1 is exempt from the key range, or all-notes-off would be thrown away as too low.
    if (e.note != -1 && (e.note > highestNote || e.note < lowestNote))
        return;
    // Guards the table index separately, since the key range can be set wider than the table.
    if (e.note < -1 || e.note >= noteCount)
        return;

    if (e.on == 0)
    {
        if (e.note == -1)
        {
            // Keys go one at a time in ascending order, so noteOff may hand a voice to a higher
            // key that is still down. That key's own turn in the loop then releases it.
            for (int32_t n = 0; n < noteCount; ++n)
            {
                if (noteStamp[n] < 0)
                    continue;
                clearKey (n);
                noteReleased ({ n, 0, 0, -1 });
            }
            // Nothing stays latched after all-notes-off, and no voice keeps a
            // note whose key is gone (one struck just before the arpeggiator
            // took over, which only the arpeggiator's releases reach).
            clearSustainList();
            if (anyVoiceHoldsANote())
                noteOff (-1, 0);
            return;
        }

        // A release for a key that is not down is ignored; counting it would make heldCount too
        // low.
        if (noteStamp[e.note] < 0)
            return;

        // With the pedal down the key stays in the table as held and its release is queued, once
        // per key even if it is released repeatedly.
        if (sustainActive != 0)
        {
            bool listed = false;
            for (int32_t i = 0; i < sustainCount && ! listed; ++i)
                listed = sustainList[i].note == e.note;
            if (! listed && sustainCount < sustainListSize)
                sustainList[sustainCount++] = e;
            sustainPending = 1;
            return;
        }

        clearKey (e.note);
        noteReleased (e);
        return;
    }

    // In this hold mode, which prepare selects, a new strike first lets go of everything latched.
    // If the struck key was itself latched, its stamp is cleared here and it continues below as a
    // fresh key.
    if (sustainActive != 0 && holdMode == 1 && sustainCount > 0)
        releaseSustainList();

    // A fresh key. The table and held list are brought up to date before noteOn, because stealing
    // looks for the oldest stamp and the new key must already carry the youngest.
    if (noteStamp[e.note] < 0)
    {
        ++heldCount;
        noteStamp[e.note] = stampCounter;
        noteVelocity[e.note] = e.velocity;
        noteChannel[e.note] = e.channel;
        if (++stampCounter > 128)
            renormaliseStamps();
        rebuildHeldList();

        // A key struck in the block that switches the arpeggiator on is the
        // arpeggiator's: played directly, its voice would outlive its key.
        if (arpActive != 0 || arpRequested != 0)
            arpKeyDown();
        else
            noteOn (e.note, e.velocity, e.channel);
        return;
    }

    // A key already held (latched by the pedal) is struck again.
    if (sustainActive == 0)
        return;

    // The queued release has to go, otherwise lifting the pedal would silence a key that is down
    // again. The stamp is not renewed, so the key keeps its old age.
    removeFromSustainList (e.note);
    noteVelocity[e.note] = e.velocity;

    if (arpActive != 0 || arpRequested != 0)
    {
        arpKeyDown();
        return;
    }

    // Voices still playing this key are triggered again in place, without taking new ones or
    // raising activeNotes. If its voice has since been taken by another note, the key is allocated
    // like a new one.
    bool found = false;
    for (int32_t i = 0; i < voiceCount; ++i)
    {
        const int32_t v = voiceList[i];
        if (voiceNote[v] == e.note)
        {
            found = true;
            voiceVelocity[v] = e.velocity;
            setVoiceGate (v, 1);
        }
    }
    if (! found)
        noteOn (e.note, e.velocity, e.channel);
}

// Any nonzero value counts as pedal down. Channel -1 is not exempt from the filter here, unlike in
// handleNoteEvent.
void GlobalPart::setSustain (int32_t value, int32_t channel, int32_t index) noexcept
{
    if (! addresses (index))
        return;
    if (channelFilter >= 0 && channel != channelFilter)
        return;

    // With sustain disabled the notes behave as if the pedal were up, while the raw position is
    // still stored in pedal.
    sustainActive = sustainEnabled != 0 ? value : 0;
    pedal = value;

    if (sustainActive == 0 && sustainPending != 0)
    {
        releaseSustainList();
        heldListCount = 0;
        arpCount = 0;
    }
}

// Lets latched notes go without touching the pedal state, so keys released afterwards are latched
// again if the pedal is still down.
void GlobalPart::releaseSustained() noexcept
{
    if (sustainCount == 0 && sustainPending == 0)
        return;
    releaseSustainList();
    heldListCount = 0;
    arpCount = 0;
}

//==============================================================================
void GlobalPart::assignVoice (int32_t v, int32_t note, int32_t velocity) noexcept
{
    // Only records the note; the gate is left to the caller, which lets legato change the note
    // without a new trigger.
    voiceNote[v] = note;
    glideStart[v] = -60.0f;
    voiceVelocity[v] = velocity;
}

// Writes one voice's gate and the strobes shared by all voices. It reads activeNotes, so callers
// that count a note in or out do so before calling.
void GlobalPart::setVoiceGate (int32_t v, int32_t on) noexcept
{
    if (on != 0)
    {
        noteOnStrobe.port.buffer[0] = 1.0f;
        // The first note has to be counted by now, or keysDown would not rise with it.
        if (activeNotes > 0)
            keysDown.port.buffer[0] = 1.0f;
        voiceTrigger[v].buffer[0] = 1.0f;
        // The gate fills the buffer, whereas the trigger above marks only the first element.
        voiceGate[v].fill (1.0f);
    }
    else
    {
        // keysDown stays up while another note sounds or the arpeggiator is active.
        if (activeNotes == 0 && arpActive == 0)
            keysDown.port.clear();
        voiceGate[v].clear();
        voiceTrigger[v].clear();
        noteOnStrobe.port.clear();
        // Clears the voice's pressure so the next note on it does not begin with the old value.
        polyAtTarget[v] = polyAtCurrent[v] = 0.0f;
    }
}

// Picks the held key with the smallest stamp and puts the cursor on the first voice playing it.
// With keys 60, 64 and the new 67 stamped 0, 1 and 2, key 60 gives up its voice. If no voice plays
// the oldest key, the cursor falls to entry 0.
int32_t GlobalPart::chooseStealNote() noexcept
{
    int32_t best = -1;
    for (int32_t n = 0; n < noteCount; ++n)
        if (noteStamp[n] >= 0 && (best < 0 || noteStamp[n] < noteStamp[best]))
            best = n;

    int32_t entry = 0;
    for (int32_t i = 0; i < voiceCount; ++i)
    {
        if (best >= 0 && voiceNote[voiceList[i]] == best)
        {
            entry = i;
            break;
        }
    }
    cursor = entry;
    return best;
}

// The search begins after the last entry used, so that entry is tried last. On success the cursor
// stays on the voice found, which noteOn relies on. An empty list skips the loop, so there is no
// division by zero.
int32_t GlobalPart::findFreeRotating() noexcept
{
    for (int32_t probe = 0; probe < voiceCount; ++probe)
    {
        cursor = (cursor + 1) % voiceCount;
        if (isFree (voiceList[cursor]))
            return voiceList[cursor];
    }
    return -1;
}

// Rotates inside a window of neighbouring entries that slides along the list. The window is 3 wide
// for 3 to 6 voices, 7 for 7 to 12 and 13 above that; with fewer than 3 voices it covers them all.
int32_t GlobalPart::findFreeInWindow() noexcept
{
    const int32_t n = voiceCount;
    const int32_t g = n < 3 ? n : n <= 6 ? 3 : n <= 12 ? 7 : 13;
    // The voice count may have changed since the last call, so a base that would push the window
    // past the list end starts over.
    if (windowBase < 0 || windowBase > n - g)
        windowBase = 0;
    const int32_t end = std::min (windowBase + g, n);

    for (int32_t probe = 0; probe < g; ++probe)
    {
        ++cursor;
        // The cursor can stand past the window (after a steal or a rotating
        // probe); it wraps to the window start there instead of leaving the list.
        if (cursor >= end || cursor < 0)
        {
            // Each time the cursor runs off the window, the base moves up by one. With 5 voices,
            // base 0 and the cursor on 2, the next step reaches the end at 3, so the base and the
            // cursor both become 1. Bases 0 to 2 are possible there, then it returns to 0.
            if (++windowBase >= n - g + 1)
                windowBase = 0;
            cursor = windowBase;
        }
        if (isFree (voiceList[cursor]))
            return voiceList[cursor];
    }
    return -1;
}

// Replaces one sounding note by another, so activeNotes does not change. The robbed key stays in
// the held table and can get a voice back through noteOff.
void GlobalPart::stealFor (int32_t note, int32_t velocity) noexcept
{
    chooseStealNote();
    const int32_t v = voiceList[cursor];
    assignVoice (v, note, velocity);
    setVoiceGate (v, 1);
}

// Finds a free voice by the rule of the play mode and leaves the cursor on it. On false no voice
// has been changed, though the cursor may have moved.
bool GlobalPart::allocatePoly (int32_t note, int32_t velocity) noexcept
{
    int32_t v = -1;

    // Mode 3 prefers the free voice that last played the same key: after 60 is released its voice
    // holds -60, and striking 60 again returns to it. Without a match it rotates as mode 0 does.
    if (playMode == 3)
    {
        for (int32_t i = 0; i < voiceCount && v < 0; ++i)
            if (voiceNote[voiceList[i]] == -note && isFree (voiceList[i]))
            {
                cursor = i;
                v = voiceList[i];
            }
    }

    if (v < 0)
    {
        switch (playMode)
        {
            case 1:
                v = findFreeInWindow();
                // The window covers only part of a longer list, so the whole list is tried before
                // giving up.
                if (v < 0)
                    v = findFreeRotating();
                break;
            case 2:
                // Mode 2 takes the first free entry, counting from the start of the list each
                // time.
                for (int32_t i = 0; i < voiceCount && v < 0; ++i)
                {
                    cursor = i;
                    if (isFree (voiceList[i]))
                        v = voiceList[i];
                }
                break;
            default:
                v = findFreeRotating();
                break;
        }
    }

    if (v < 0)
        return false;

    assignVoice (v, note, velocity);
    return true;
}

// Plays one note on the first voicesPerNote entries. Mode 4 favours the lowest key, mode 5 the
// highest, and mode 6 takes each new one. The caller guarantees at least one voice, since entry 0
// is read without a test.
void GlobalPart::noteOnMono (int32_t note, int32_t velocity) noexcept
{
    const int32_t u = std::min (voicesPerNote, voiceCount);
    const bool firstNote = activeNotes == 0;

    // Entry 0 stands for the whole group below, so it must be sounding before the new key can be
    // compared with it.
    if (! firstNote && (activeNotes >= 2 || voiceNote[voiceList[0]] <= 0))
    {
        // Gather whatever sounds onto one note.
        int32_t m = playMode == 5 ? 0 : 127;
        for (int32_t i = 0; i < voiceCount; ++i)
        {
            const int32_t n = voiceNote[voiceList[i]];
            if (n > 0)
                m = playMode == 5 ? std::max (m, n) : std::min (m, n);
        }

        for (int32_t i = 0; i < voiceCount; ++i)
        {
            const int32_t v = voiceList[i];
            if (voiceNote[v] <= 0)
                continue;
            setVoiceGate (v, 0);
            voiceNote[v] = -voiceNote[v];
            glideStart[v] = -60.0f;
            voiceVelocity[v] = -1;
            activeNotes = std::max (0, activeNotes - 1);
        }

        ++activeNotes;
        for (int32_t i = 0; i < u; ++i)
        {
            assignVoice (voiceList[i], m, velocity);
            setVoiceGate (voiceList[i], 1);
        }
    }

    activeNotes = 1;

    // In mode 4 with 60 sounding, a struck 64 or another 60 is refused and 55 takes over; mode 5
    // works the other way round. A refused key remains in the held table, so noteOff can turn to
    // it later.
    const int32_t sounding = voiceNote[voiceList[0]];
    if (! firstNote)
    {
        if (playMode == 4 && note >= (sounding > 0 ? sounding : 127))
        {
            cursor = 0;
            return;
        }
        if (playMode == 5 && note <= (sounding > 0 ? sounding : 0))
        {
            cursor = 0;
            return;
        }
    }

    for (int32_t i = 0; i < u; ++i)
    {
        const int32_t v = voiceList[i];
        assignVoice (v, note, velocity);

        // With legato on, later notes change the pitch target without reopening the gate.
        if (legato == 0 || firstNote)
            setVoiceGate (v, 1);

        // The first legato note has nothing to slide from, so both pitches are set straight to it.
        if (legato != 0 && firstNote)
        {
            currentPitch[v] = glidePitch[v] = (float) note;
            updateKeyOutputs ((float) note, (float) note, v);
        }
    }
    cursor = 0;
}

void GlobalPart::noteOn (int32_t note, int32_t velocity, int32_t channel) noexcept
{
    (void) channel;

    // Without voices the key is still announced on the shared strobes, but no note is allocated or
    // counted.
    if (voiceCount == 0)
    {
        noteOnStrobe.port.buffer[0] = 1.0f;
        keysDown.port.buffer[0] = 1.0f;
        return;
    }

    if (playMode >= 4)
    {
        noteOnMono (note, velocity);
        return;
    }

    // Each key takes voicesPerNote voices but counts once in activeNotes. When stealing for two
    // voices, the second pass finds the next voice still playing the old key, because the first
    // already carries the new one.
    for (int32_t rep = 0; rep < voicesPerNote; ++rep)
    {
        if (allocatePoly (note, velocity))
        {
            if (rep == 0)
                ++activeNotes;
            setVoiceGate (voiceList[cursor], 1);
        }
        else
        {
            stealFor (note, velocity);
        }
    }
}

// Releases a note's voices or passes them to another held key; note -1 releases everything. With
// no sounding note it returns at once.
void GlobalPart::noteOff (int32_t note, int32_t velocity) noexcept
{
    if (voiceCount <= 0 || activeNotes <= 0)
        return;

    if (note == -1)
    {
        for (int32_t i = 0; i < voiceCount; ++i)
        {
            const int32_t v = voiceList[i];
            if (voiceNote[v] > 0)
                voiceNote[v] = -voiceNote[v];
            voiceVelocity[v] = -1;
            currentPitch[v] = glidePitch[v] = 60.0f;
            glideStart[v] = -60.0f;
            updateKeyOutputs (60.0f, 60.0f, v);
            setVoiceGate (v, 0);
        }
        activeNotes = 0;
        stampCounter = 0;
        noteOnStrobe.port.clear();
        // The gate calls above ran while activeNotes was still counted, so they left keysDown up
        // and it has to be cleared here, unless keys are still down.
        if (heldCount == 0)
            keysDown.port.clear();
        return;
    }

    auto releaseVoicesOf = [this, note]
    {
        for (int32_t i = 0; i < voiceCount; ++i)
        {
            const int32_t v = voiceList[i];
            if (voiceNote[v] != note)
                continue;
            setVoiceGate (v, 0);
            glideStart[v] = -60.0f;
            voiceVelocity[v] = -1;
            voiceNote[v] = -note;
        }
    };

    // The released key has already left heldCount. For three keys on two voices, releasing one
    // leaves 2 held and 2 sounding, so the voice is passed on below; with two keys on two voices,
    // 1 is less than 2 and the voice is simply released.
    if (heldCount < activeNotes || arpActive != 0)
    {
        // Counted down first, so that setVoiceGate can see the last note go and lower keysDown.
        activeNotes = std::max (0, activeNotes - 1);
        releaseVoicesOf();
        return;
    }

    // More keys are down than notes sound: hand the voices to a held key
    // that has none.
    int32_t target = -1;
    for (int32_t n = 0; n < noteCount; ++n)
    {
        if (noteStamp[n] < 0 || n == note)
            continue;
        bool playing = false;
        for (int32_t i = 0; i < voiceCount && ! playing; ++i)
            playing = voiceNote[voiceList[i]] == n;
        if (playing)
            continue;

        // The first match stands unless a mode replaces it: with 50, 55 and 64 waiting, mode 4
        // gives 50 and mode 5 gives 64.
        if (target < 0)
            target = n;
        else if (playMode == 6 && noteStamp[n] < noteStamp[target])
            target = n;
        else if (playMode == 5)
            target = n;   // ascending scan: the last one is the highest
    }

    if (target < 0)
    {
        releaseVoicesOf();
        return;
    }

    // The gate is not touched, so the voice moves to the new key without a trigger and the count
    // of sounding notes stays the same.
    for (int32_t i = 0; i < voiceCount; ++i)
    {
        const int32_t v = voiceList[i];
        if (voiceNote[v] != note)
            continue;
        voiceNote[v] = target;
        glideStart[v] = -60.0f;
        voiceVelocity[v] = velocity;
    }
}

// Silences the voice ports and empties the key table directly, without noteOff, so no voice is
// handed to another held key on the way.
void GlobalPart::reset() noexcept
{
    for (int32_t v = 0; v < maxVoices; ++v)
    {
        voiceTrigger[v].clear();
        voiceGate[v].clear();
        voiceVelocityOut[v].clear();
    }
    // With activeNotes at 0, a late key release finds its key not held and does nothing.
    stampCounter = heldCount = activeNotes = 0;
    for (int32_t n = 0; n < noteCount; ++n)
        noteStamp[n] = noteVelocity[n] = noteChannel[n] = -1;
    noteOnStrobe.port.clear();
    keysDown.port.clear();

    // A panic leaves nothing for the arpeggiator or the pedal to play on.
    heldListCount = 0;
    arpCount = 0;
    listChanged = 0;
    // The same value as in prepare, meaning the arpeggiator has no note of its own left to
    // release.
    arpNoteSounding = -1;
    gateCountdown = 0;
    restart = 1;
    clearSustainList();
}
