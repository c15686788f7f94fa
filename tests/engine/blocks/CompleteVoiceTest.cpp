// The whole voice through the voice engine: VCO1 into a wide-open VCF1, the
// output mix with EG1 as its amplitude.
#include "engine/blocks/EngineRandom.h"
#include "engine/blocks/SynthEngineImpl.h"
#include "engine/voice/VoiceEngine.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 512;
    constexpr double basePitch = 261.62;   // the engine's base frequency

    double pitchOf (int note) { return basePitch * std::pow (1.059463094, note - 60.0); }

    struct VoiceRig
    {
        juce::ScopedNoDenormals noDenormals;
        std::unique_ptr<VoiceEngine> engine;

        // An explicit patch: a sine on VCO1 only, VCF1 a low-pass at 20 kHz
        // without the filter envelope, VCF1 centred, no noise, EG1 with
        // sustain 1 and the given attack and release.
        VoiceRig (double attackMs, double releaseMs)
        {
            EngineRandom::resetForTesting();
            engine = std::make_unique<VoiceEngine>();
            engine->prepare (44100.0);
            engine->setSampleRate (rate);

            auto& synth = engine->getSynth();
            synth.setPlayMode (3, 1);   // poly, one voice per note
            synth.setNoiseParams (0, 18000.0, 0.7, 10.0, 0.7, -200.0, 0.0);
            synth.setFilterControl (0, 0, 20000.0, 0.0, 0.0, 0.0, 0.0);
            synth.setFilterControlValue (0, 0.0);
            synth.setEnvelope (0, -1, attackMs, 1.0, 1.0, releaseMs, 0);

            for (int v = 0; v < VoiceEngine::voiceCount; ++v)
            {
                auto& vco1 = engine->getOscillator (0, v);
                vco1.setWave (0.3333f);
                vco1.baseFrequency = (float) basePitch;

                // VCO2 and VCO3 leave VCF1.
                for (int levelPath : { 20, 21 })
                {
                    engine->disconnectRoute (0, levelPath, 0, v);
                    engine->releaseSource (levelPath, v);
                }

                engine->getFilter (0, v).setParams (20000.0f, 0.0f, VoiceFilter::lowpass, 1.0f);
            }
        }

        void send (uint8_t status, int note, int velocity)
        {
            const uint8_t bytes[3] = { status, (uint8_t) note, (uint8_t) velocity };
            engine->handleMidiMessage (bytes, 0);
        }

        // Renders n samples in host blocks onto out.
        void render (std::vector<double>& out, int n)
        {
            std::vector<double> l ((size_t) hostBlock), r ((size_t) hostBlock);
            for (int done = 0; done < n; done += hostBlock)
            {
                const int m = std::min (hostBlock, n - done);
                engine->renderBlock (l.data(), r.data(), false, m);
                out.insert (out.end(), l.begin(), l.begin() + m);
            }
        }

        int activeVoices() const
        {
            int n = 0;
            for (int v = 0; v < VoiceEngine::voiceCount; ++v)
                n += engine->getSynth().isVoiceActive (v);
            return n;
        }

        int firstActiveVoice() const
        {
            for (int v = 0; v < VoiceEngine::voiceCount; ++v)
                if (engine->getSynth().isVoiceActive (v) != 0)
                    return v;
            return -1;
        }
    };

    // Frequency from the upward zero crossings (interpolated) of x[from, to).
    double zeroCrossingFrequency (const std::vector<double>& x, size_t from, size_t to)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;
        for (size_t i = from + 1; i < to; ++i)
            if (x[i - 1] < 0.0 && x[i] >= 0.0)
            {
                const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0.0)
                    first = t;
                last = t;
                ++crossings;
            }
        return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
    }

    // The envelope of a sine: the peak of every positive half cycle, with
    // its time in samples.
    struct Peak { double time; double value; };
    std::vector<Peak> cyclePeaks (const std::vector<double>& x)
    {
        std::vector<Peak> peaks;
        size_t i = 1;
        while (i < x.size())
        {
            if (x[i] <= 0.0) { ++i; continue; }
            size_t best = i;
            while (i < x.size() && x[i] > 0.0)
            {
                if (x[i] > x[best])
                    best = i;
                ++i;
            }
            peaks.push_back ({ (double) best, x[best] });
        }
        return peaks;
    }

    // First time (samples, interpolated between peaks) at which the envelope
    // crosses level after from, rising or falling.
    double crossingTime (const std::vector<Peak>& peaks, double from, double level, bool rising)
    {
        for (size_t k = 1; k < peaks.size(); ++k)
        {
            if (peaks[k].time < from)
                continue;
            const auto& a = peaks[k - 1];
            const auto& b = peaks[k];
            if (rising ? (a.value < level && b.value >= level) : (a.value > level && b.value <= level))
                return a.time + (level - a.value) / (b.value - a.value) * (b.time - a.time);
        }
        return -1.0;
    }
}

TEST (CompleteVoice, NoteSixtyNineSoundsAtTheEnginesPitch)
{
    VoiceRig rig (5.0, 50.0);
    rig.send (0x90, 69, 100);
    std::vector<double> out;
    rig.render (out, 96000);

    EXPECT_EQ (rig.activeVoices(), 1);
    const int v = rig.firstActiveVoice();
    ASSERT_GE (v, 0);

    // The keyboard route lifts VCO1 by nine semitones.
    const double expected = pitchOf (69);
    ASSERT_NEAR (expected, 439.99, 0.005);
    EXPECT_NEAR (rig.engine->getOscillator (0, v).frequency, expected, 0.001);

    // What sounds is that pitch; the oscillators' slow phase jitter lets the
    // measured frequency wander by a fraction of a cent.
    const double cent = expected * (std::pow (2.0, 1.0 / 1200.0) - 1.0);
    EXPECT_NEAR (zeroCrossingFrequency (out, 24000, out.size()), expected, cent);
    EXPECT_GT (vimbo::test::rms (out.data() + 24000, out.size() - 24000), 0.05);
}

TEST (CompleteVoice, SixteenHeldNotesSoundSixteenPitches)
{
    VoiceRig rig (5.0, 50.0);
    std::vector<int> notes;
    for (int k = 0; k < 16; ++k)
        notes.push_back (40 + 3 * k);
    for (int note : notes)
        rig.send (0x90, note, 100);

    std::vector<double> out;
    rig.render (out, 72000);
    EXPECT_EQ (rig.activeVoices(), 16);

    const std::vector<double> tail (out.begin() + 24000, out.end());
    const auto spectrum = vimbo::test::powerSpectrum (tail, rate, 32768);

    // The sixteen strongest lines of the spectrum are the sixteen pitches,
    // at about one level.
    std::vector<size_t> maxima;
    for (size_t b = 2; b + 1 < spectrum.power.size(); ++b)
        if (spectrum.power[b] > spectrum.power[b - 1] && spectrum.power[b] >= spectrum.power[b + 1])
            maxima.push_back (b);
    std::sort (maxima.begin(), maxima.end(), [&] (size_t x, size_t y) { return spectrum.power[x] > spectrum.power[y]; });
    ASSERT_GT (maxima.size(), 16u);

    std::vector<bool> found (notes.size(), false);
    for (size_t k = 0; k < 16; ++k)
    {
        const double hz = (double) maxima[k] * spectrum.binHz;
        for (size_t n = 0; n < notes.size(); ++n)
            if (std::abs (hz - pitchOf (notes[n])) <= 1.5 * spectrum.binHz)
                found[n] = true;
    }
    for (size_t n = 0; n < notes.size(); ++n)
        EXPECT_TRUE (found[n]) << "note " << notes[n] << " at " << pitchOf (notes[n]) << " Hz";

    EXPECT_LT (vimbo::test::powerToDb (spectrum.power[maxima[0]] / spectrum.power[maxima[15]]), 1.5);
    EXPECT_GT (vimbo::test::powerToDb (spectrum.power[maxima[15]] / spectrum.power[maxima[16]]), 20.0);
}

TEST (CompleteVoice, AttackAndReleaseFollowEgOne)
{
    const double attackMs = 100.0, releaseMs = 200.0;
    VoiceRig rig (attackMs, releaseMs);
    rig.send (0x90, 69, 100);
    std::vector<double> out;
    rig.render (out, 48000);

    const int v = rig.firstActiveVoice();
    ASSERT_GE (v, 0);
    // Each voice's envelope times are spread by up to 1 %.
    const double samplesPerMs = rig.engine->getSynth().getImpl().getVoice (v).envelope (0).getSamplesPerMs();
    ASSERT_NEAR (samplesPerMs, 48.0, 0.5);

    rig.send (0x80, 69, 0);
    const double keyOff = (double) out.size();
    rig.render (out, 72000);

    const auto peaks = cyclePeaks (out);
    double level = 0.0;
    int count = 0;
    for (const auto& p : peaks)
        if (p.time > 24000.0 && p.time < 47000.0)
        {
            level += p.value;
            ++count;
        }
    level /= count;
    ASSERT_GT (level, 0.1);

    // Attack: EG1 = 1.8 (1 - exp (-t / tau)) from one block and one sample
    // after the note-on.
    const double tauA = attackMs * samplesPerMs;
    const double start = 45.0;
    for (double fraction : { 0.25, 0.5, 0.9 })
    {
        const double expected = start + tauA * std::log (1.8 / (1.8 - fraction));
        EXPECT_NEAR (crossingTime (peaks, 0.0, fraction * level, true), expected, 0.5 * samplesPerMs) << fraction;
    }

    // Release: EG1 = -0.02 + 1.02 exp (-t / tau) from the key-off's block;
    // the times between its crossings do not depend on where that block starts.
    const double tauR = releaseMs * samplesPerMs;
    const double t90 = crossingTime (peaks, keyOff, 0.9 * level, false);
    const double t50 = crossingTime (peaks, keyOff, 0.5 * level, false);
    const double t10 = crossingTime (peaks, keyOff, 0.1 * level, false);
    ASSERT_GT (t90, keyOff);
    ASSERT_LT (t90 - keyOff, 0.1032 * tauR + 2.0 * 44.0 + 0.5 * samplesPerMs);
    EXPECT_NEAR (t50 - t90, tauR * std::log (0.92 / 0.52), 0.5 * samplesPerMs);
    EXPECT_NEAR (t10 - t90, tauR * std::log (0.92 / 0.12), 0.5 * samplesPerMs);

    // About four time constants after the key-off the voice is idle and silent.
    EXPECT_EQ (rig.activeVoices(), 0);
    EXPECT_LT (vimbo::test::peakAbs (out.data() + out.size() - 4800, 4800), 1e-6);
}
