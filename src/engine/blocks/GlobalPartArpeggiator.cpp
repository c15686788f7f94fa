/*
 * Plays held keys one after another in time with a clock. Once per block runArpeggiator applies a
 * requested switch on or off, copies a changed key list, asks the clock whether a step is due,
 * ends the sounding note and then lets advanceArpNote choose and start the next. Most setters only
 * store settings that the next block picks up. rearmClock leaves the internal clock one block
 * short of a step, so the first key after a pause sounds without waiting for a full period.
 */
#include "GlobalPart.h"

#include <algorithm>
#include <cmath>

void GlobalPart::publishStep (int32_t step) noexcept
{
    displayStep = step;
    // Relaxed order is enough, since the reader takes this one number and draws no conclusion
    // about other data from it.
    publishedStep.store (step, std::memory_order_relaxed);
}

int32_t GlobalPart::getArpStep (int32_t index) const noexcept
{
    return addresses (index) ? publishedStep.load (std::memory_order_relaxed) : 0;
}

void GlobalPart::setArpEnabled (int32_t index, int32_t on) noexcept
{
    // Only a request: the sounding note has to be released and held keys handed over, which
    // runArpeggiator does at the block start.
    if (addresses (index))
        arpRequested = on == 1 ? 1 : 0;
}

void GlobalPart::setArpPattern (int32_t index, int32_t, int32_t, int32_t, int32_t mode, int32_t range, int32_t, int32_t) noexcept
{
    if (! addresses (index))
        return;
    arpMode = (mode >= 0 && mode <= 2) ? mode : 0;
    octaveRange = std::clamp (range, 1, 4);
    // A smaller range must not leave the current octave above it: octave 3 with a new range of 2
    // becomes 1.
    octave = std::min (octave, octaveRange - 1);
}

void GlobalPart::setArpTiming (int32_t index, double rateHz, double noteValue, double tempo, int32_t sync,
                               float swing, float gate, int32_t, float) noexcept
{
    if (! addresses (index) || timingBusy != 0)
        return;
    timingBusy = 1;

    if (sync != 0)
        syncRestart = 1;

    double stepsPerSecond = rateHz;
    if (sync != 0 && tempo != 0.0)
    {
        // At 120 bpm a noteValue of 4 gives 8 steps per second, or 125 ms each; -2 gives one step
        // per second.
        if (noteValue > 0.0)
            stepsPerSecond = tempo / 60.0 * noteValue;
        else if (noteValue < 0.0)
            stepsPerSecond = (tempo / 60.0) / std::abs (noteValue);
    }
    // A rate of 0 (or no number at all) would make the step endless.
    if (! std::isfinite (stepsPerSecond) || stepsPerSecond < 0.01)
        stepsPerSecond = (std::isfinite (rateHz) && rateHz >= 0.01) ? rateHz : 0.01;
    stepsPerSecond = std::min (stepsPerSecond, 1000.0);

    const double period = 1000.0 / stepsPerSecond;
    // The pair always adds up to two periods, so swing shifts every other step without changing
    // the tempo. With 125 ms and swing 0.5 they are 93.75 and 156.25 ms.
    firstStepMs = (1.0 - swing / 2.0) * period;
    secondStepMs = (1.0 + swing / 2.0) * period;

    gateMs = (float) (std::clamp (gate, 0.01f, 0.97f) * period);
    // Rounded down to whole blocks: 62.5 ms at 44.1 samples per ms and 32 samples per block is 86.
    gateBlocks = (int32_t) (gateMs * samplesPerMs / (float) blockSize);
    // A shorter gate also cuts the note now sounding, while a longer one starts with the next
    // note.
    gateCountdown = std::min (gateCountdown, gateBlocks);

    timingBusy = 0;
}

void GlobalPart::setArpLastStep (int32_t n, int32_t index) noexcept
{
    if (! addresses (index))
        return;
    // Done before the sign test, so a negative n also returns the pattern to its first step.
    if (stepIndex >= n)
        stepIndex = 0;
    if (n < 0)
    {
        patternOn = 0;
        return;
    }
    patternOn = 1;
    // A length beyond the table is not stored; the previous one stays in force.
    if (n <= maxArpSteps)
        lastStep = n;
}

void GlobalPart::setArpLevels (const float* levels, int32_t count, int32_t which, int32_t index) noexcept
{
    if (! addresses (index) || which != 0 || levels == nullptr)
        return;
    for (int32_t i = 0; i < std::min (count, maxArpSteps); ++i)
        stepLevels[i] = levels[i];
}

void GlobalPart::rearmClock() noexcept
{
    // The next block adds blockMs and so reaches firstStepMs exactly.
    clockAcc = firstStepMs - blockMs;
    clockPhase = 0;
    restart = 1;
}

void GlobalPart::releaseArpNote() noexcept
{
    if (arpNoteSounding >= 0)
        noteOff (arpNoteSounding, 0);
    arpNoteSounding = -1;
}

void GlobalPart::advanceArpNote() noexcept
{
    const int32_t last = arpCount - 1;

    switch (arpMode)
    {
        case 1:   // down
            if (restart != 0)
            {
                // One past the end, because the decrement below then lands on the last entry.
                arpIndex = arpCount;
                octave = 0;
            }
            if (--arpIndex < 0)
            {
                arpIndex = last;
                if (--octave < 0)
                    octave = octaveRange - 1;
            }
            break;

        case 2:   // up and down
            if (restart != 0)
            {
                octave = 0;
                arpIndex = -1;
                descending = 0;
            }
            if (descending == 0)
            {
                if (++arpIndex > last)
                {
                    // Turns without repeating the top note. Three keys play 0, 1, 2, 1 and then 0
                    // of the next octave; with one or two keys there is no way down, so the octave
                    // moves on at once.
                    arpIndex = last - 1;
                    descending = 1;
                    if (arpIndex <= 0)
                    {
                        arpIndex = 0;
                        descending = 0;
                        ++octave;
                    }
                }
            }
            else if (--arpIndex <= 0)
            {
                arpIndex = 0;
                descending = 0;
                ++octave;
            }
            if (octave >= octaveRange)
                octave = 0;
            break;

        default:  // up
            if (restart != 0)
            {
                octave = 0;
                arpIndex = -1;
            }
            if (++arpIndex > last)
            {
                arpIndex = 0;
                if (++octave > octaveRange - 1)
                    octave = 0;
            }
            break;
    }

    // After keys were released the index can stand past the new list; it
    // never reads an entry that is no longer held.
    arpIndex = std::clamp (arpIndex, 0, std::max (0, last));

    restart = 0;
    const int32_t note = 12 * octave + arpNote[arpIndex];
    arpNoteSounding = note;
    gateCountdown = gateBlocks;
    noteOn (note, arpVelocity[arpIndex], arpChannel[arpIndex]);
}

void GlobalPart::runArpeggiator (int32_t externalStep) noexcept
{
    // Switch-over.
    if (arpActive == 0 && arpRequested == 1)
    {
        arpActive = 1;
    }
    else if (arpActive == 1 && arpRequested == 0)
    {
        releaseArpNote();
        arpActive = 0;
        // Keys still down go on as a chord.
        for (int32_t i = 0; i < arpCount; ++i)
        {
            const int32_t n = arpNote[i];
            // arpNote has not been refreshed yet in this block, so it may name keys that have
            // since gone up.
            if (n < 0 || n >= noteCount || noteStamp[n] < 0)
                continue;
            noteOn (n, arpVelocity[i], arpChannel[i]);
        }
    }

    // List upkeep.
    if (listChanged != 0)
    {
        listChanged = 0;
        // Looked up again in the new list, so the order goes on from the same note when keys
        // before it come or go.
        const int32_t remembered = (arpCount > 0 && arpIndex >= 0 && arpIndex < arpCount) ? arpNote[arpIndex] : -1;

        for (int32_t i = 0; i < heldListCount; ++i)
        {
            arpNote[i] = heldNote[i];
            arpVelocity[i] = heldVelocity[i];
            arpChannel[i] = heldChannel[i];
        }
        if (remembered >= 0)
            for (int32_t i = 0; i < heldListCount; ++i)
                if (arpNote[i] == remembered)
                    arpIndex = i;

        // arpCount still holds the old size here, so this runs once, when the last key leaves the
        // list.
        if (heldListCount == 0 && arpCount != 0)
        {
            rearmClock();
            gateCountdown = 0;
            if (arpActive != 0)
                releaseArpNote();
        }
        arpCount = heldListCount;
    }

    if (arpActive == 0)
    {
        // Repeated in each idle block, so the internal clock is ready to fire in the first block
        // after switching on.
        rearmClock();
        stepIndex = 0;
        publishStep (0);
        if (levelWritten != 0)
        {
            stepLevel.port.clear();
            levelWritten = 0;
        }
        return;
    }

    bool step = false;
    if (clockRunning != 0)
    {
        clockAcc += blockMs;
        if (clockPhase == 0)
        {
            // A re-armed clock sits one block before the step; rounding must
            // not push that step a whole period later.
            if (clockAcc >= firstStepMs - 1e-9)
            {
                clockPhase = 2;
                // Keeping the remainder stops the rounding to whole blocks from adding up over
                // many steps.
                clockAcc -= firstStepMs;
                step = true;
            }
        }
        else if (clockAcc > secondStepMs)
        {
            clockPhase = 0;
            clockAcc -= secondStepMs;
            step = true;
        }
    }
    else
    {
        step = externalStep != 0;
    }

    if (arpNoteSounding >= 0)
    {
        // Forces the old note off before the new one starts, however long its gate still had to
        // run.
        if (step)
            gateCountdown = 0;
        if (--gateCountdown < 0)
            releaseArpNote();
    }

    if (! step)
        return;

    if (arpCount <= 0)
    {
        rearmClock();
        stepIndex = 0;
        publishStep (0);
        noteOnStrobe.port.clear();
        if (heldCount == 0)
            keysDown.port.clear();
        return;
    }

    if (patternOn != 0)
    {
        if (stepIndex < 0 || stepIndex >= maxArpSteps)
            stepIndex = 0;
        if (stepLevel.uses > 0)
        {
            stepLevel.port.fill (stepLevels[stepIndex]);
            levelWritten = 1;
        }
        else if (levelWritten != 0)
        {
            stepLevel.port.clear();
            levelWritten = 0;
        }
        publishStep (stepIndex);
        advanceArpNote();
        // With no stored length the pattern follows the keys: three held notes use levels 0 to 2.
        const int32_t length = lastStep >= 1 ? lastStep : std::min (arpCount, maxArpSteps);
        if (++stepIndex >= length)
            stepIndex = 0;
    }
    else
    {
        stepIndex = 0;
        publishStep (0);
        advanceArpNote();
        if (levelWritten != 0)
        {
            stepLevel.port.clear();
            levelWritten = 0;
        }
    }
}
