/*
 * Checks VoiceOscillator sample by sample, mostly by comparing it with a second oscillator that
 * runs the same number of blocks or with a bare OscillatorPart. Osc wraps an active oscillator
 * whose run collects the main buffer block by block, and modulation comes from sources that the
 * tests fill before processing. Phase and smoothing carry over from block to block, so oscillators
 * that are compared must be advanced in step. In the sync tests the master has to be processed
 * before the oscillator that reads its sync record.
 */
#include "engine/dsp/OscillatorPart.h"
#include "engine/voice/VoiceOscillator.h"
#include "helpers/Signal.h"
#include "helpers/TestPort.h"

#include <gtest/gtest.h>

using namespace vimbo::test;

namespace
{
    constexpr double rate = 44100.0;
    constexpr int32_t B = VoiceOscillator::blockSize;
    static_assert (TestPort::blockSize == B);

    // A source record the tests fill by hand.
    using Source = TestPort;

    // An initialised oscillator whose main output is taken and which is active.
    struct Osc : VoiceOscillator
    {
        // Frequency and wave are set before activation, so the first block already plays them at
        // full level; the crossfade test relies on this, as it compares from sample 0 on. number
        // must equal the mode of a Reference it is compared with.
        explicit Osc (float hz = 440.0f, float waveSetting = 0.0f, int32_t number = 1)
        {
            init (rate, 0, number);
            takeMainOutput();
            baseFrequency = hz;
            setWave (waveSetting);
            setActive (1);
        }

        std::vector<double> run (int blocks)
        {
            std::vector<double> out;
            for (int b = 0; b < blocks; ++b)
            {
                process();
                out.insert (out.end(), getMainBuffer(), getMainBuffer() + B);
            }
            return out;
        }

        // Different sources on the same input need their own id, since the amount is set through
        // it. sourceKind changes how the amplitude input reads a source. The source is referenced
        // and must outlive the processing.
        void connect (int32_t kind, Source& s, float amount, uint32_t sourceKind = 0, uint32_t id = 7)
        {
            addInput (kind, &s.record, id, sourceKind);
            getInput (kind)->setAmount (id, amount);
        }
    };

    // The four waveforms the oscillator's unit renders, from a part of its own.
    struct Reference
    {
        // The part keeps its own phase and moves on with each render, so next has to be called
        // exactly once per output sample, even for shapes that are not used.
        explicit Reference (int32_t mode) { part.prepare ((int32_t) rate); part.mode = mode; }
        OscillatorPart part;
        std::array<double, 4> next (float hz)
        {
            std::array<double, 4> v {}; // saw, rect, triangle, sine
            part.render (hz, &v[0], &v[1], &v[2], &v[3]);
            return v;
        }
    };

    double positiveShare (const std::vector<double>& x)
    {
        // A sample of exactly zero does not count as positive.
        size_t n = 0;
        for (double v : x)
            n += v > 0.0 ? 1 : 0;
        return (double) n / (double) x.size();
    }
}

TEST (VoiceOscillator, WaveSettingCrossfadesTheFourShapes)
{
    juce::ScopedNoDenormals noDenormals;
    struct Case { float wave; double saw, rect, triangle, sine; };
    // The pure shapes sit at 0, 0.3333, 0.6666 and 1: saw, sine, rectangle, triangle. Between two
    // of them the weights are linear: 0.5 lies (0.5 - 0.3333) / 0.3333 = 0.50015 of the way from
    // sine to rectangle.
    for (const auto c : { Case { 0.0f, 1, 0, 0, 0 }, Case { 0.3333f, 0, 0, 0, 1 }, Case { 0.6666f, 0, 1, 0, 0 },
                          Case { 1.0f, 0, 0, 1, 0 }, Case { 0.5f, 0, 0.50015, 0, 0.49985 } })
    {
        Osc osc (330.0f, c.wave, 2);
        Reference ref (2);
        const auto out = osc.run (20);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto v = ref.next (330.0f);
            const double expected = c.saw * v[0] + c.rect * v[1] + c.triangle * v[2] + c.sine * v[3];
            ASSERT_NEAR (out[i], expected, 2e-4) << "wave " << c.wave << " sample " << i;
        }
    }
}

TEST (VoiceOscillator, WaveChangeFadesWithTheLevelSmoothingAndSmallChangesSnap)
{
    Osc osc (220.0f, 0.0f);
    osc.run (2);
    osc.setWave (0.3333f);
    osc.run (1);
    auto levels = osc.getStageLevels();
    // 44 samples of a 50 ms one-pole.
    const double expectedSaw = std::exp (-44.0 / (50.0 * 44.1));
    // The levels are ordered by the wave setting, so index 1 is the sine, unlike in Reference
    // where it comes last. One block gives exp (-44 / 2205), about 0.98 for the saw and 0.02 for
    // the sine.
    EXPECT_NEAR (levels[0], expectedSaw, 1e-3);
    EXPECT_NEAR (levels[1], 1.0 - expectedSaw, 1e-3);

    // 300 blocks are about 0.3 s or six time constants, at which a plain one-pole would still be
    // 0.0025 away. The exact 0 and 1 need the snap that happens close to the target.
    osc.run (300);
    levels = osc.getStageLevels();
    EXPECT_EQ (levels[0], 0.0f);
    EXPECT_EQ (levels[1], 1.0f);

    // Within 0.01 of the current level: no fade.
    osc.setWave (0.3333f - 0.003f);
    // The level moves by 0.003 / 0.3333 = 0.009, just under the limit. A fade would have covered
    // only 2 percent of that after one block, far outside the tolerance.
    osc.run (1);
    EXPECT_NEAR (osc.getStageLevels()[1], 1.0f - 0.003f / 0.3333f, 1e-6);
}

TEST (VoiceOscillator, FrequencyIsClampedAndLinearFmReflectsBelowOneHertz)
{
    struct Case { float base; float fm; double expected; };
    const float inf = std::numeric_limits<float>::infinity();
    // Frequencies are held to 0.1 to 16000 Hz, with NaN ending at the lower limit. Linear FM adds
    // 440 Hz per unit: 100 + 440 = 540. A sum below 1 Hz is mirrored at 1, so 0.4 becomes 2 - 0.4
    // = 1.6.
    for (const auto c : { Case { 20000.0f, 0.0f, 16000.0 }, Case { 0.01f, 0.0f, 0.1 }, Case { std::nanf (""), 0.0f, 0.1 },
                          Case { inf, 0.0f, 16000.0 }, Case { 100.0f, (0.4f - 100.0f) / 440.0f, 1.6 },
                          Case { 100.0f, 1.0f, 540.0 } })
    {
        Osc osc (c.base);
        Source fm (PortRecord::perBlock);
        fm.fill (c.fm);
        if (c.fm != 0.0f)
            osc.connect (VoiceOscillator::linearFmInputKind, fm, 1.0f);
        const auto out = osc.run (100);
        EXPECT_NEAR (osc.frequency, c.expected, c.expected * 1e-4) << c.base << " + " << c.fm;
        EXPECT_TRUE (allFinite (out));
    }
}

TEST (VoiceOscillator, HardSyncRestartsOnEveryWrapOfTheSource)
{
    Osc master (100.0f);
    // Taking the output is what makes the master write its wrap marks; without it the buffer holds
    // the no-signal value, as the next test shows.
    const PortRecord* syncRecord = master.takeSyncOutput();

    // The switch off, the sync source changes nothing.
    Osc synced (151.3f), switchedOff (151.3f), plain (151.3f);
    synced.addInput (VoiceOscillator::syncInputKind, syncRecord, 99, 0);
    synced.setSync (true);
    switchedOff.addInput (VoiceOscillator::syncInputKind, syncRecord, 99, 0);

    std::vector<int32_t> marks;
    std::vector<double> out;
    for (int b = 0; b < 200; ++b)
    {
        // The master goes first, because the synced oscillator reads the marks of the same block
        // through the record.
        master.process();
        synced.process();
        marks.insert (marks.end(), master.getSyncBuffer(), master.getSyncBuffer() + B);
        out.insert (out.end(), synced.getMainBuffer(), synced.getMainBuffer() + B);
        // Exact equality: a connected record must not alter a single sample as long as setSync has
        // not been called.
        ASSERT_EQ (switchedOff.run (1), plain.run (1));
    }

    // The synced output starts the same way after every wrap of the master.
    std::vector<size_t> restarts;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] == 1)
            restarts.push_back (i);
    // 200 blocks of 44 samples hold 100 * 8800 / 44100, about 20 wraps; one more or less depends
    // on where the run ends.
    ASSERT_NEAR ((double) restarts.size(), 100.0 * 200 * B / rate, 1.0);
    // The last restart is left out, so the 200 samples compared after each one stay inside the
    // output. The master's period of 441 samples also keeps them clear of the next restart.
    for (size_t r = 1; r + 1 < restarts.size(); ++r)
        for (size_t k = 0; k < 200; ++k)
            ASSERT_NEAR (out[restarts[r] + k], out[restarts[0] + k], 2e-3) << r << " " << k;
}

TEST (VoiceOscillator, NoSignalSyncNeverRestarts)
{
    Osc master (100.0f);   // its sync output is not taken: the buffer holds -300000
    Osc synced (151.3f), reference (151.3f);
    // getSyncOutput hands out the record without taking the output, which is how an oscillator can
    // be connected to a buffer that carries no marks.
    synced.addInput (VoiceOscillator::syncInputKind, &master.getSyncOutput(), 99, 0);
    synced.setSync (true);
    for (int b = 0; b < 100; ++b)
    {
        master.process();
        EXPECT_EQ (master.getSyncBuffer()[0], VoiceOscillator::noSyncSignal);
    }
    EXPECT_EQ (synced.run (100), reference.run (100));

    // A record that is not a sync record is refused.
    Source plain;
    plain.fill (1.0f);
    Osc other (151.3f);
    other.addInput (VoiceOscillator::syncInputKind, &plain.record, 5, 0);
    // Sync is switched on, so the refusal of the record is what keeps this oscillator equal to its
    // reference.
    other.setSync (true);
    Osc otherReference (151.3f);
    EXPECT_EQ (other.run (50), otherReference.run (50));
}

TEST (VoiceOscillator, DisabledIsSilentButItsSyncOutputRuns)
{
    Osc osc (250.0f);
    osc.takeSyncOutput();
    // enabled mutes only the main output and the phase runs on, in contrast to setActive, which
    // stops the oscillator.
    osc.enabled = 0;
    int wraps = 0;
    for (int b = 0; b < 1000; ++b)
    {
        osc.process();
        for (int i = 0; i < B; ++i)
        {
            ASSERT_EQ (osc.getMainBuffer()[i], 0.0f);
            // The marks are 0 or 1, so their sum counts the wraps: 250 * 44000 / 44100 gives about
            // 249.
            wraps += osc.getSyncBuffer()[i];
        }
    }
    EXPECT_NEAR (wraps, 250.0 * 1000 * B / rate, 1.0);
    EXPECT_FLOAT_EQ (osc.getSyncOutput().phaseIncrement, (float) (250.0 / rate));
}

TEST (VoiceOscillator, RetriggerMarkSkipsTheFirstSampleOfTheNextBlock)
{
    Osc a (300.0f), b (300.0f);
    b.takeSyncOutput();
    // Both oscillators render one block in step first, so that the mark is the only difference
    // between them afterwards.
    const auto a1 = a.run (1);
    b.run (1);
    b.retriggerMark = 1;
    const auto a2 = a.run (1);
    const auto b2 = b.run (1);

    // The block starts writing at sample 1, so sample 0 still shows what the previous block put
    // there, which is a1[0] and not the last sample a1[B - 1].
    EXPECT_EQ (b2[0], a1[0]);             // the old value stays at sample 0
    EXPECT_EQ (b.getSyncBuffer()[0], 0);
    for (int i = 1; i < B; ++i)           // one sample behind from there on
        EXPECT_NEAR (b2[(size_t) i], a2[(size_t) i - 1], 1e-4) << i;
    // The mark holds for one block and is cleared by it.
    EXPECT_EQ (b.retriggerMark, 0);
}

TEST (VoiceOscillator, AmplitudeInputRules)
{
    // A once-per-block source of sourceKind 1 at 0 with amount 1 silences.
    {
        Osc osc (200.0f), reference (200.0f);
        Source zero (PortRecord::perBlock);
        osc.connect (VoiceOscillator::amplitudeInputKind, zero, 1.0f, 1);
        // Twenty blocks, about 20 ms, let the 1 ms smoothing settle before the silence is
        // measured.
        osc.run (20);
        EXPECT_LT (peakAbs (osc.run (2)), 1e-6);
    }
    // Amount 0 leaves the oscillator unchanged once the 1 ms smoothing settled.
    {
        Osc osc (200.0f), reference (200.0f);
        Source zero (PortRecord::perBlock);
        osc.connect (VoiceOscillator::amplitudeInputKind, zero, 0.0f, 1);
        osc.run (30);
        // The reference runs the same 30 blocks, or the phases would no longer agree when the
        // samples are compared.
        reference.run (30);
        const auto a = osc.run (2), r = reference.run (2);
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], r[i], 1e-5);
    }
    // Per-sample sources multiply sample by sample: amount 0.5 of v' = max (0, v + 0.5).
    {
        Osc osc (200.0f), reference (200.0f);
        Source ramp (PortRecord::perSample);
        for (int i = 0; i < B; ++i)
            ramp.values[(size_t) i] = -0.5f + (float) i / B;
        osc.connect (VoiceOscillator::amplitudeInputKind, ramp, 0.5f, 0);
        osc.run (30);
        reference.run (30);
        const auto a = osc.run (1), r = reference.run (1);
        for (int i = 0; i < B; ++i)
        {
            // Here sourceKind 0 lifts the source by 0.5, while with 1 above a value of 0 meant
            // silence. The ramp from -0.5 to about 0.48 thus gives gains from 0.5 to about 0.99.
            const double g = 0.5 * std::max (0.0, ramp.values[(size_t) i] + 0.5) + 0.5;
            EXPECT_NEAR (a[(size_t) i], r[(size_t) i] * g, 1e-5) << i;
        }
    }
}

TEST (VoiceOscillator, PulseWidthFollowsWidthAndPwm)
{
    // The width is the share of the cycle below zero.
    struct Case { float width; float pwm; double share; };
    // The share above zero is 1 - (width + pwm): 0.1 + 0.4 leaves 0.5, and 0.3 - 0.1 leaves 0.8.
    for (const auto c : { Case { 0.1f, 0.0f, 0.9 }, Case { 0.1f, 0.4f, 0.5 }, Case { 0.3f, -0.1f, 0.8 } })
    {
        Osc osc (100.0f, 0.6666f);
        osc.width = c.width;
        Source pwm (PortRecord::perSample);
        pwm.fill (c.pwm);
        if (c.pwm != 0.0f)
            osc.connect (VoiceOscillator::pwmInputKind, pwm, 1.0f);
        osc.run (50);
        // 100 blocks hold about ten cycles of 100 Hz, enough for the cut-off last cycle to stay
        // within the tolerance.
        EXPECT_NEAR (positiveShare (osc.run (100)), c.share, 0.02) << c.width << " " << c.pwm;
    }

    // Width plus PWM beyond 1 is clamped to 1: the rectangle cancels.
    Osc full (100.0f, 0.6666f);
    Source pwm (PortRecord::perBlock);
    pwm.fill (5.0f);
    full.connect (VoiceOscillator::pwmInputKind, pwm, 1.0f);
    full.run (50);
    EXPECT_LT (peakAbs (full.run (10)), 1e-3);
}

TEST (VoiceOscillator, AudioRatePitchModulationIsAppliedPerSampleInEveryBlock)
{
    // 3 semitones of 200 Hz FM: the block's own range decides, every block.
    Osc osc (880.0f, 0.3333f);
    Source fm (PortRecord::perSample);
    osc.connect (VoiceOscillator::pitchInputKind, fm, 1.0f);

    std::vector<double> out;
    double phase = 0.0;
    for (int b = 0; b < 1500; ++b)
    {
        for (auto& v : fm.values)
        {
            v = (float) (3.0 * std::sin (2.0 * 3.141592653589793 * phase));
            // The phase runs on across blocks, since a restart in each block would add jumps and
            // sidebands of its own.
            phase += 200.0 / rate;
        }
        osc.process();
        out.insert (out.end(), osc.getMainBuffer(), osc.getMainBuffer() + B);
        ASSERT_TRUE (osc.isPitchPerSample()) << b;
        // The reported frequency is that of the block's last sample when pitch is applied per
        // sample; 1.059463094 is the ratio of one semitone.
        ASSERT_NEAR (osc.frequency, 880.0 * std::pow (1.059463094, fm.values[B - 1]), 0.05) << b;
    }

    // Sidebands at the carrier +- the modulator in the spectrum.
    const auto s = powerSpectrum (out, rate, 65536);
    const double carrier = s.powerAround (880.0, 6);
    for (double hz : { 680.0, 1080.0 })
        EXPECT_GT (powerToDb (s.powerAround (hz, 6) / carrier), -12.0) << hz;
}

TEST (VoiceOscillator, SlowPitchModulationStaysOnTheBlockPath)
{
    Osc osc (440.0f);
    Source lfo (PortRecord::perSample), tune (PortRecord::perBlock);
    // Two sources on one input, told apart by the ids 1 and 2.
    osc.connect (VoiceOscillator::pitchInputKind, lfo, 1.0f, 0, 1);
    osc.connect (VoiceOscillator::pitchInputKind, tune, 1.0f, 0, 2);
    tune.fill (12.0f);

    double phase = 0.0;
    for (int b = 0; b < 400; ++b)
    {
        for (auto& v : lfo.values)
        {
            v = (float) std::sin (2.0 * 3.141592653589793 * phase);
            // At 5 Hz the pitch moves by at most 0.03 semitones within a block, too little to call
            // for per-sample treatment.
            phase += 5.0 / rate;
        }
        osc.process();
        ASSERT_FALSE (osc.isPitchPerSample());
    }
    // The constant route has settled; the LFO counts with its first value.
    EXPECT_NEAR (osc.frequency, 880.0 * std::pow (1.059463094, lfo.values[0]), 0.01);
}

TEST (VoiceOscillator, OutputProtocolAndActivity)
{
    // A bare oscillator, because Osc already takes the main output in its constructor.
    VoiceOscillator osc;
    osc.init (rate, 3, 1);
    osc.setWave (0.0f);
    osc.baseFrequency = 500.0f;
    osc.setActive (1);

    // Nobody listens: nothing is rendered.
    osc.process();
    EXPECT_EQ (peakAbs (std::vector<double> (osc.getMainBuffer(), osc.getMainBuffer() + B)), 0.0);

    const PortRecord* main = osc.takeMainOutput();
    EXPECT_EQ (main->type, PortRecord::signalType);
    EXPECT_EQ (main->kind, PortRecord::perSample);
    const PortRecord* sync = osc.takeSyncOutput();
    EXPECT_EQ (sync->type, PortRecord::syncType);
    for (int b = 0; b < 10; ++b)
        osc.process();
    EXPECT_GT (std::abs (osc.getMainBuffer()[10]), 0.0f);

    osc.giveBackMainOutput();
    // Giving the output back clears the buffer at once, without waiting for a block.
    EXPECT_EQ (osc.getMainBuffer()[10], 0.0f);
    osc.process();
    // The sync output is still taken, so the oscillator has to keep running for it although nobody
    // takes the main one.
    EXPECT_NE (osc.getSyncBuffer()[0], VoiceOscillator::noSyncSignal);
    osc.giveBackSyncOutput();
    for (int i = 0; i < B; ++i)
        EXPECT_EQ (osc.getSyncBuffer()[i], VoiceOscillator::noSyncSignal);
    EXPECT_TRUE (osc.isActive());

    // Turning off silences the main output once; turning on restarts at phase 0.
    osc.takeMainOutput();
    osc.process();
    osc.setActive (0);
    EXPECT_EQ (osc.getMainBuffer()[5], 0.0f);
    osc.setActive (1);
    // The blocks before have moved the phase on, so 0 can only come from the new activation.
    EXPECT_EQ (osc.getUnit().getOscillatorPart()->getMasterPhase(), 0.0);

    // Uninitialised or freed oscillators do nothing.
    osc.free();
    // Has no result to check; the call just has to return without touching what free released.
    osc.process();
    VoiceOscillator fresh;
    // Without init the activation is refused, so the oscillator can never reach its rendering in
    // this state.
    fresh.setActive (1);
    EXPECT_FALSE (fresh.isActive());
}

TEST (VoiceOscillator, ConnectionsBeyondTheListKeepTheLiveOnes)
{
    Osc osc (440.0f);
    std::vector<std::unique_ptr<Source>> sources;
    // Offers three sources more than the list can hold. They are kept in a vector because the
    // oscillator goes on reading their records after connecting.
    for (uint32_t i = 0; i < (uint32_t) maxModConnections + 3; ++i)
    {
        sources.push_back (std::make_unique<Source> (PortRecord::perBlock));
        sources.back()->fill (1.0f);
        osc.connect (VoiceOscillator::pitchInputKind, *sources.back(), 0.5f, 0, i);
    }
    EXPECT_EQ (osc.pitchInput.count, maxModConnections);
    osc.run (100);
    // Each connection that was kept adds 1 * 0.5 semitones, so the exponent counts them: the three
    // surplus ones must add nothing and must not push out an earlier one.
    EXPECT_NEAR (osc.frequency, 440.0 * std::pow (1.059463094, 0.5 * maxModConnections), 0.05);
}
