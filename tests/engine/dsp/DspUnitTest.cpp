/*
 * Checks that a unit builds the part for the kind given to its constructor and that calls meant
 * for another kind leave their arguments untouched or return zero. The oscillator calls are then
 * followed into the part itself and compared with a second part prepared by hand.
 */
#include "engine/dsp/DspUnit.h"
#include "engine/dsp/OscillatorPart.h"

#include <gtest/gtest.h>

TEST (DspUnit, BuildsOnlyThePartOfItsKind)
{
    DspUnit osc (DspUnit::oscillatorKind), filter (DspUnit::filterKind), reverb (DspUnit::reverbKind);
    EXPECT_NE (osc.getOscillatorPart(), nullptr);
    EXPECT_EQ (osc.getFilterPart(), nullptr);
    EXPECT_EQ (osc.getReverbPart(), nullptr);
    EXPECT_EQ (filter.getOscillatorPart(), nullptr);
    EXPECT_EQ (reverb.getOscillatorPart(), nullptr);
}

TEST (DspUnit, CallsForAnotherKindDoNothing)
{
    juce::ScopedNoDenormals noDenormals;
    DspUnit osc (DspUnit::oscillatorKind), filter (DspUnit::filterKind), reverb (DspUnit::reverbKind);
    for (auto* unit : { &osc, &filter, &reverb })
        unit->prepare ({ 44100.0, 64, 2 });

    juce::AudioBuffer<double> buffer (2, 64);
    // The ramp gives each position in a channel its own value, so a shifted or scaled sample would
    // show in the exact comparison.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.01 * i - 0.3);
    juce::AudioBuffer<double> copy (buffer);
    osc.process (buffer);
    filter.process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), copy.getSample (ch, i));

    EXPECT_EQ (filter.getWidth(), 0.0f);
    EXPECT_EQ (reverb.getWidth(), 0.0f);
    EXPECT_FLOAT_EQ (osc.getWidth(), 0.1f);
    EXPECT_FALSE (reverb.takeCycleFlag());

    // The starting value 5 tells outputs that were not written from outputs filled with zeros.
    double s[4] = { 5, 5, 5, 5 };
    reverb.renderOscillators (440.0f, s, s + 1, s + 2, s + 3);
    for (double v : s)
        EXPECT_EQ (v, 5.0);

    double x = 0.25;
    osc.filterSample (x);
    reverb.filterSample (x);
    EXPECT_EQ (x, 0.25);
}

TEST (DspUnit, OscillatorCallsReachTheOscillatorPart)
{
    DspUnit unit (DspUnit::oscillatorKind);
    unit.prepare ({ 44100.7, 44, 1 });
    auto& part = *unit.getOscillatorPart();
    // The fraction of the sample rate is cut off, not rounded: 44100.7 becomes 44100.
    EXPECT_EQ (part.sampleRate, 44100.0f);

    unit.setWidth (0.4f);
    EXPECT_FLOAT_EQ (unit.getWidth(), 0.4f);
    unit.setWaveMode (2);
    EXPECT_EQ (part.mode, 2);

    // At 1000 Hz the phase moves by 1000 / 44100, about 0.023, per sample, so one sample from
    // 0.999 passes 1 and raises the cycle flag. Taking the flag also clears it.
    unit.setPhase (0.999f);
    double saw, tri, sine, rect;
    unit.renderOscillators (1000.0f, &saw, &tri, &sine, &rect);
    EXPECT_TRUE (unit.takeCycleFlag());
    EXPECT_FALSE (unit.takeCycleFlag());

    // The argument order is sawtooth, triangle, sine, rectangle.
    unit.resetPhase();
    EXPECT_EQ (part.getMasterPhase(), 0.0);
    double partSaw, partRect, partTri, partSine;
    // The part's own order is sawtooth, rectangle, triangle, sine, so the unit must reorder the
    // pointers. Both start at phase 0 with equal settings, which allows exact comparison.
    OscillatorPart reference;
    reference.prepare (44100);
    reference.width = 0.4f;
    reference.mode = 2;
    reference.render (300.0f, &partSaw, &partRect, &partTri, &partSine);
    unit.renderOscillators (300.0f, &saw, &tri, &sine, &rect);
    EXPECT_EQ (saw, partSaw);
    EXPECT_EQ (tri, partTri);
    EXPECT_EQ (sine, partSine);
    EXPECT_EQ (rect, partRect);
}
