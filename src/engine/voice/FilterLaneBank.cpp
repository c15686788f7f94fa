/*
 * Copies voice filter state between the filter objects and per-lane arrays, along with the block's
 * inputs, control targets and outputs. A one-off batch goes through begin, the kernel and end,
 * which hands back outputs and state together. Resident lanes go through beginResident, the kernel
 * and endResident, which hands back outputs only; their state stays in the arrays until release.
 * Whenever load fills a lane, widenConstants must follow, because the kernel reads the widened
 * copies.
 */
#include "FilterLaneBank.h"
#include "engine/dsp/FilterBlock.h"

#include <limits>

void FilterLaneBank::begin (VoiceFilter* const* filters, int32_t n, int32_t samples, int32_t width) noexcept
{
    count = n;
    length = samples;
    // Rounds up to whole groups: 3 filters at width 2 give (3 + 1) / 2 * 2 = 4 lanes, the last one
    // padding.
    lanes = (n + width - 1) / width * width;
    for (int32_t l = 0; l < lanes; ++l)
    {
        if (l < n)
        {
            lane[l] = filters[l];
            // All bits set, because the kernel uses these integers as bitwise lane masks; a 1
            // would select only the lowest bit.
            live[l] = -1;
            load (l);
        }
        else
        {
            pad (l);
        }
        widenConstants (l);
    }

    groupCount = 0;
    for (int32_t o = 0; o < lanes; o += width)
        groups[groupCount++] = o;
    keptCount = 0;
    for (int32_t l = 0; l < lanes; ++l)
        gatherInputs (l);
}

// The controls of every sample (VoiceFilter::prepareControls on the lane's
// own filter) and the inputs: they depend on nothing the filter computes.
// Lanes not running take zeros.
void FilterLaneBank::gatherInputs (int32_t l) noexcept
{
    if (live[l] == 0)
    {
        // The kernel steps every lane of a group, so leftover array contents must not reach it
        // here.
        for (int32_t i = 0; i < length; ++i)
            input[i][l] = cutoffTarget[i][l] = resonanceTarget[i][l] = 0.0;
        return;
    }
    auto& f = *lane[l];
    float cutoffs[maxLength], resonances[maxLength];
    f.prepareControls (cutoffs, resonances);
    for (int32_t i = 0; i < length; ++i)
    {
        // outBuffer holds the input until scatterOutputs overwrites it, so gathering has to come
        // before scattering.
        input[i][l] = f.outBuffer[(size_t) i];
        cutoffTarget[i][l] = cutoffs[i];
        resonanceTarget[i][l] = resonances[i];
    }
}

// Lane l's outputs into its filter.
void FilterLaneBank::scatterOutputs (int32_t l) noexcept
{
    for (int32_t i = 0; i < length; ++i)
        lane[l]->outBuffer[(size_t) i] = output[i][l];
}

void FilterLaneBank::beginResident (VoiceFilter* const* filters, int32_t n, int32_t samples, int32_t width) noexcept
{
    count = n;
    length = samples;
    lanes = maxLanes;
    // Cleared first, so a filter that ran in the last block but is absent from this one counts as
    // idle.
    for (int32_t l = 0; l < maxLanes; ++l)
        live[l] = 0;
    for (int32_t f = 0; f < n; ++f)
    {
        const int32_t l = filters[f]->homeLane;
        if (! resident[l] || lane[l] != filters[f])
        {
            // release writes through lane[l], so it must run before the pointer is replaced, or
            // the old filter's state would go into the new filter.
            if (resident[l])
                release (l);
            lane[l] = filters[f];
            load (l);
            widenConstants (l);
            resident[l] = true;
        }
        live[l] = -1;
    }

    groupCount = keptCount = 0;
    for (int32_t o = 0; o < maxLanes; o += width)
    {
        // One live lane is enough to run a group: at width 2, live lanes 0 and 3 give groups 0 and
        // 2. A group without any is skipped and its resident state stays untouched.
        bool running = false;
        for (int32_t l = o; l < o + width; ++l)
            running = running || live[l] != 0;
        if (! running)
            continue;
        groups[groupCount++] = o;
        for (int32_t l = o; l < o + width; ++l)
        {
            if (live[l] == 0 && resident[l])
            {
                // The kernel advances these values on idle lanes too, for example easing gain
                // towards its target. Coefficients need no copy, because the kernel changes them
                // only where live is set.
                kept[keptCount] = { s1[l], s2[l], lastInput[l], band[l], low[l], cutoffState[l], resonanceState[l], dcState[l], gain[l] };
                keptLane[keptCount++] = l;
            }
            else if (live[l] == 0)
            {
                pad (l);
                widenConstants (l);
            }
            gatherInputs (l);
        }
    }
}

void FilterLaneBank::endResident() noexcept
{
    for (int32_t l = 0; l < maxLanes; ++l)
        if (live[l] != 0)
            scatterOutputs (l);
    // Puts idle lanes back as beginResident saved them, so their filters later resume as if this
    // block had not run.
    for (int32_t j = 0; j < keptCount; ++j)
    {
        const int32_t l = keptLane[j];
        const auto& s = kept[j];
        s1[l] = s.s1; s2[l] = s.s2; lastInput[l] = s.lastInput; band[l] = s.band; low[l] = s.low;
        cutoffState[l] = s.cutoffState; resonanceState[l] = s.resonanceState; dcState[l] = s.dcState; gain[l] = s.gain;
    }
}

void FilterLaneBank::release (int32_t l) noexcept
{
    // A lane that is not resident can have a null filter pointer, which store would dereference.
    if (! resident[l])
        return;
    store (l);
    resident[l] = false;
    lane[l] = nullptr;
}

void FilterLaneBank::end() noexcept
{
    // Stops at count rather than lanes, because padding lanes have no filter to write to.
    for (int32_t l = 0; l < count; ++l)
    {
        scatterOutputs (l);
        store (l);
    }
}

// A silent lane whose results are never read.
void FilterLaneBank::pad (int32_t l) noexcept
{
    lane[l] = nullptr;
    s1[l] = s2[l] = a1[l] = a2[l] = a3[l] = k[l] = 0.0;
    lastCutoff[l] = lastResonance[l] = lastInput[l] = band[l] = low[l] = 0.0;
    rate[l] = piOverRate[l] = limitedCutoff[l] = argumentCutoff[l] = argumentResonance[l] = 0.0;
    bandMode[l] = highMode[l] = notchMode[l] = live[l] = 0;
    updates[l] = 0;
    // With cached set and both state and input at zero, the kernel treats the lane as silent: it
    // computes no coefficients and the state stays zero.
    cached[l] = -1;
    cutoffState[l] = cutoffCoefficient[l] = resonanceState[l] = resonanceCoefficient[l] = 0.0f;
    dcState[l] = dcCoefficient[l] = 0.0f;
    // widenConstants divides by inputGain, so 1 keeps the reciprocal finite.
    inputGain[l] = gain[l] = gainTarget[l] = 1.0f;
    gainSmooth[l] = 0.0f;
}

void FilterLaneBank::widenConstants (int32_t l) noexcept
{
    cutoffWeight[l] = (double) cutoffCoefficient[l];
    cutoffRest[l] = 1.0 - cutoffWeight[l];
    resonanceWeight[l] = (double) resonanceCoefficient[l];
    resonanceRest[l] = 1.0 - resonanceWeight[l];
    dcWeight[l] = (double) dcCoefficient[l];
    dcRest[l] = 1.0 - dcWeight[l];
    gainIn[l] = (double) inputGain[l];
    gainOut[l] = 1.0 / gainIn[l];
}

void FilterLaneBank::load (int32_t l) noexcept
{
    auto& f = *lane[l];
    auto& b = *f.filterBlock;
    auto& m = b.stateVariableModel;
    s1[l] = m.s1;
    s2[l] = m.s2;
    a1[l] = m.a1;
    a2[l] = m.a2;
    a3[l] = m.a3;
    k[l] = m.k;
    rate[l] = m.rate();
    piOverRate[l] = SVFilter::pi / rate[l];
    limitedCutoff[l] = m.cutoff;
    argumentCutoff[l] = m.lastCutoffArgument;
    argumentResonance[l] = m.lastResonanceArgument;
    updates[l] = 0;
    // A NaN argument never compares equal: uncached coefficients (or ones
    // made at another rate) are computed again.
    const bool valid = m.cacheCoefficients && m.lastRate == rate[l];
    // The kernel replaces lastCutoff only on cached lanes, so with caching off the NaN stays and
    // the coefficients are computed on every sample.
    lastCutoff[l] = valid ? m.lastCutoffArgument : std::numeric_limits<double>::quiet_NaN();
    lastResonance[l] = m.lastResonanceArgument;
    lastInput[l] = m.lastInput;
    band[l] = m.band;
    low[l] = m.low;
    // At most one of the three masks is set; with none, the kernel outputs the low signal.
    bandMode[l] = b.mode == R_618B::FilterBlock::bandpass ? -1 : 0;
    highMode[l] = b.mode == R_618B::FilterBlock::highpass ? -1 : 0;
    notchMode[l] = b.mode == R_618B::FilterBlock::notch ? -1 : 0;
    cached[l] = m.cacheCoefficients ? -1 : 0;
    cutoffState[l] = b.cutoffSmoother.state;
    cutoffCoefficient[l] = b.cutoffSmoother.coefficient;
    resonanceState[l] = b.resonanceSmoother.state;
    resonanceCoefficient[l] = b.resonanceSmoother.coefficient;
    dcState[l] = b.dcBlocker.state;
    dcCoefficient[l] = b.dcBlocker.coefficient;
    inputGain[l] = b.inputGain;
    gain[l] = f.smoothedGain;
    gainTarget[l] = f.gainTarget;
    gainSmooth[l] = f.gainSmooth;
}

void FilterLaneBank::store (int32_t l) noexcept
{
    auto& f = *lane[l];
    auto& b = *f.filterBlock;
    auto& m = b.stateVariableModel;
    m.s1 = s1[l];
    m.s2 = s2[l];
    m.lastInput = lastInput[l];
    m.band = band[l];
    m.low = low[l];
    b.cutoffSmoother.state = cutoffState[l];
    b.resonanceSmoother.state = resonanceState[l];
    b.dcBlocker.state = dcState[l];
    f.smoothedGain = gain[l];
    // Without an update the object's coefficients still match the lane's. The counter is cleared
    // after being added, so storing twice after 5 updates adds 5 once.
    if (updates[l] != 0)
    {
        m.cutoff = limitedCutoff[l];
        m.k = k[l];
        m.a1 = a1[l];
        m.a2 = a2[l];
        m.a3 = a3[l];
        m.lastCutoffArgument = argumentCutoff[l];
        m.lastResonanceArgument = argumentResonance[l];
        m.lastRate = rate[l];
        m.coefficientUpdates += updates[l];
        updates[l] = 0;
    }
}

float FilterLaneBank::restart (int32_t l, int32_t i) noexcept
{
    // The restart may read the sample's targets.
    auto& b = *lane[l]->filterBlock;
    const float endCutoff = b.cutoff, endResonance = b.resonance;
    // The targets were widened from float in gatherInputs, so casting back loses nothing.
    b.cutoff = (float) cutoffTarget[i][l];
    b.resonance = (float) resonanceTarget[i][l];
    // The object's own restart works on the object's state, so the lane is written out before it
    // and read back after it.
    store (l);
    const float y = b.restartAfterNonFinite();
    load (l);
    widenConstants (l);
    b.cutoff = endCutoff;
    b.resonance = endResonance;
    return y;
}
