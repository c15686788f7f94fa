#include "engine/dsp/DspUnit.h"
#include "engine/dsp/ReverbPart.h"
#include "helpers/AllocationCounter.h"
#include "helpers/Checksum.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>

using namespace vimbo::test;

namespace
{
    // A plate reverb unit prepared for stereo blocks of 512 at the rate.
    struct Plate
    {
        explicit Plate (double sampleRate = 48000.0, float amount = 0.0f)
        {
            unit.prepare ({ sampleRate, 512, 2 });
            unit.setParameter (amount);
            rate = sampleRate;
        }

        // Renders left (and right) in blocks of 512; returns the left output.
        std::vector<double> run (const std::vector<double>& left, const std::vector<double>* right = nullptr,
                                 std::vector<double>* rightOut = nullptr, int channels = 2)
        {
            std::vector<double> out;
            juce::AudioBuffer<double> buffer (channels, 512);
            for (size_t start = 0; start < left.size(); start += 512)
            {
                const int n = (int) std::min<size_t> (512, left.size() - start);
                juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), channels, n);
                for (int i = 0; i < n; ++i)
                {
                    view.setSample (0, i, left[start + (size_t) i]);
                    if (channels > 1)
                        view.setSample (1, i, right != nullptr ? (*right)[start + (size_t) i] : left[start + (size_t) i]);
                }
                unit.process (view);
                for (int i = 0; i < n; ++i)
                {
                    out.push_back (view.getSample (0, i));
                    if (rightOut != nullptr && channels > 1)
                        rightOut->push_back (view.getSample (1, i));
                }
            }
            return out;
        }

        std::vector<double> silence (double seconds) { return run (std::vector<double> ((size_t) (seconds * rate), 0.0)); }

        // The response to a small impulse after the start-up glides settled.
        std::vector<double> impulseResponse (double seconds, double height = 0.01)
        {
            silence (0.5);
            std::vector<double> x ((size_t) (seconds * rate), 0.0);
            x[0] = height;
            auto y = run (x);
            for (auto& v : y)
                v /= height;
            return y;
        }

        stk::Lexicon& lexicon() { return unit.getReverbPart()->getPlate().getPlate(); }

        DspUnit unit { DspUnit::reverbKind };
        double rate;
    };

    // Decay time from the Schroeder integral of the wet part (the first
    // sample is the dry impulse): the time from -5 to -25 dB, times 3.
    double rt60 (std::vector<double> ir, double rate)
    {
        ir[0] = 0.0;
        std::vector<double> energy (ir.size());
        double sum = 0.0;
        for (size_t i = ir.size(); i-- > 0;)
            energy[i] = (sum += ir[i] * ir[i]);
        const double total = energy[0];
        size_t t5 = 0, t25 = 0;
        for (size_t i = 0; i < energy.size(); ++i)
        {
            const double db = powerToDb (energy[i] / total);
            if (t5 == 0 && db <= -5.0)
                t5 = i;
            if (db <= -25.0)
            {
                t25 = i;
                break;
            }
        }
        return t25 > t5 ? 3.0 * (double) (t25 - t5) / rate : 0.0;
    }
}

TEST (PlateReverb, PlateZeroIsTheDoublySaturatedInput)
{
    Plate p;
    // The two stages ramp their amount from 0 to 0.29 over 50 ms after prepare.
    auto* part = p.unit.getReverbPart();
    EXPECT_EQ (part->getSaturator (0).getCurrentAmount (0), 0.0);
    p.silence (0.06);
    EXPECT_DOUBLE_EQ (part->getSaturator (0).getCurrentAmount (0), (double) 0.29f);
    EXPECT_DOUBLE_EQ (part->getSaturator (1).getCurrentAmount (1), (double) 0.29f);
    EXPECT_FALSE (part->getSaturator (2).isActive());

    // Small signals: a gain of (1 + 0.29 x (3.375 x 10^-0.2 - 1))^2, about +4.9 dB.
    const auto out = p.run (sine (1000.0, 48000.0, 9600, 0.001));
    const double stage = 1.0 + (double) 0.29f * (3.375 * (double) 0.63095737f - 1.0);
    EXPECT_NEAR (amplitudeAt (out, 0, 1000.0, 48000.0) / 0.001, stage * stage, 1e-4);
    EXPECT_NEAR (toDb (stage * stage), 4.92, 0.01);
}

TEST (PlateReverb, DryLevelAtPlateAboveZero)
{
    Plate p (48000.0, 50.0f);
    const auto ir = p.impulseResponse (0.2, 0.001);
    const double stage = 1.0 + (double) 0.29f * (3.375 * (double) 0.63095737f - 1.0);
    EXPECT_NEAR (ir[0], 0.82 * stage * stage * (double) 1.1885022f, 1e-4);
    EXPECT_GT (rms (ir.data() + 1, ir.size() - 1), 1e-3);     // and a tail follows
}

TEST (PlateReverb, DecayTargetsFollowTheAmount)
{
    struct Case { float amount; double decay; };
    for (const auto c : { Case { 100.0f, 0.95 }, Case { 50.0f, 0.475 }, Case { 0.5f, (0.5 * 0.995 + 0.05) * 0.95 },
                          Case { 0.0f, 0.05 * 0.95 } })
    {
        Plate p (48000.0, c.amount);
        p.silence (0.01);
        EXPECT_NEAR (p.lexicon().decay, c.decay, 1e-6) << c.amount;
    }
}

TEST (PlateReverb, DecayGrowsWithThePlate)
{
    double previous = 0.0;
    for (const float amount : { 50.0f, 70.7f, 100.0f })   // plate 25, 50, 100
    {
        Plate p (48000.0, amount);
        const double t = rt60 (p.impulseResponse (12.0), 48000.0);
        EXPECT_GT (t, previous * 1.2) << amount;
        previous = t;
    }
    EXPECT_GT (previous, 3.0);
}

TEST (PlateReverb, StableUnderTenSecondsOfFullScaleNoise)
{
    juce::ScopedNoDenormals noDenormals;
    Plate p (48000.0, 100.0f);
    juce::Random random (7);
    std::vector<double> l (480000), r (480000), rightOut;
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = 2.0 * random.nextDouble() - 1.0;
        r[i] = 2.0 * random.nextDouble() - 1.0;
    }
    const auto out = p.run (l, &r, &rightOut);
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (allFinite (rightOut));
    EXPECT_LT (peakAbs (out), 10.0);
    EXPECT_LT (peakAbs (rightOut), 10.0);

    // It dies away afterwards.
    const auto tail = p.silence (30.0);
    EXPECT_LT (peakAbs (tail.data() + tail.size() - 4800, 4800), 1e-3);
}

TEST (PlateReverb, TailIsTheSameWhateverTheOversamplingHistory)
{
    // One plate only ever ran at 48 kHz; the other ran at 4x and 2x first.
    Plate fresh (48000.0, 100.0f), travelled (192000.0, 100.0f);
    travelled.silence (0.3);
    travelled.unit.prepare ({ 96000.0, 1024, 2 });
    travelled.silence (0.3);
    travelled.unit.prepare ({ 48000.0, 512, 2 });
    travelled.rate = 48000.0;

    for (int line = 0; line < 4; ++line)
        EXPECT_DOUBLE_EQ (travelled.lexicon().getCentre (line), fresh.lexicon().getCentre (line)) << line;

    const double a = rt60 (fresh.impulseResponse (12.0), 48000.0);
    const double b = rt60 (travelled.impulseResponse (12.0), 48000.0);
    EXPECT_NEAR (b / a, 1.0, 0.02);

    // And the plate sounds the same at 1x, 2x and 4x.
    for (const double rate : { 96000.0, 192000.0 })
    {
        Plate p (rate, 100.0f);
        EXPECT_NEAR (rt60 (p.impulseResponse (12.0), rate) / a, 1.0, 0.05) << rate;
    }
}

// A restart before a new preparation leaves nothing of the rates the plate
// ran at (its tail, its lines' lengths and glides, its modulators): it then
// renders exactly what a new plate renders, prepared as the processor
// prepares it (the largest rate first).
TEST (PlateReverb, ARestartedPlateRendersWhatANewOneRenders)
{
    constexpr double rate = 44100.0;
    std::vector<double> burst ((size_t) rate, 0.0);
    uint32_t seed = 99u;
    for (size_t i = 0; i < 4410; ++i)
        burst[i] = (double) ((seed = seed * 1664525u + 1013904223u) >> 8) / 8388608.0 - 1.0;

    Plate fresh (4.0 * rate, 100.0f);
    fresh.unit.prepare ({ rate, 512, 2 });
    fresh.rate = rate;
    const auto expected = fresh.run (burst);

    for (const double earlier : { 1234567.8, 192000.0, 44100.0, 8000.0 })
    {
        Plate travelled (4.0 * earlier, 100.0f);
        travelled.unit.prepare ({ earlier, 512, 2 });
        travelled.rate = earlier;
        travelled.run (std::vector<double> (burst.begin(), burst.end()));

        travelled.unit.restart();
        travelled.unit.prepare ({ 4.0 * rate, 512, 2 });
        travelled.unit.prepare ({ rate, 512, 2 });
        travelled.rate = rate;
        EXPECT_EQ (travelled.run (burst), expected) << "after " << earlier << " Hz";
    }
}

TEST (PlateReverb, MonoPlaysAsLeftEqualsRight)
{
    Plate mono, stereo;
    const auto in = sine (330.0, 48000.0, 24000, 0.3);
    const auto m = mono.run (in, nullptr, nullptr, 1);
    const auto s = stereo.run (in, &in);
    ASSERT_EQ (m.size(), s.size());
    for (size_t i = 0; i < m.size(); ++i)
        ASSERT_EQ (m[i], s[i]) << i;
}

TEST (PlateReverb, OutputIsReproducible)
{
    Plate a (48000.0, 60.0f), b (48000.0, 60.0f);
    const auto in = sine (220.0, 48000.0, 48000, 0.5);
    EXPECT_EQ (a.run (in), b.run (in));
}

TEST (PlateReverb, ProcessAndRatePreparesAllocateNothing)
{
    Plate p (48000.0, 80.0f);
    juce::AudioBuffer<double> buffer (2, 2048);
    buffer.clear();
    buffer.setSample (0, 0, 0.5);

    size_t allocations = 1;
    std::thread audio ([&]
    {
        ScopedAllocationCounter counter;
        for (const double rate : { 48000.0, 192000.0, 96000.0, 48000.0 })
        {
            p.unit.prepare ({ rate, 2048, 2 });
            for (int b = 0; b < 20; ++b)
            {
                p.unit.setParameter ((float) (b * 5));
                p.unit.process (buffer);
            }
        }
        allocations = counter.count();
    });
    audio.join();
    EXPECT_EQ (allocations, 0u);
}

TEST (PlateReverb, LinesAreSizedOnceForTheLargestRate)
{
    Plate p;
    auto& lexicon = p.lexicon();
    // A pre-delay of a few tens of milliseconds at 768 kHz, not 8 s at every rate.
    EXPECT_LT (lexicon.getMemorySize(), (size_t) 4 * 1024 * 1024);

    // The longest tank line at 4 x 192 kHz still gets its full length.
    p.unit.prepare ({ stk::Lexicon::largestRate, 512, 2 });
    EXPECT_GE ((double) lexicon.getTankDelay (0).getMaximumDelay(), lexicon.getScale() * 4453.0);
    EXPECT_GE ((double) lexicon.getTankAllpass (3).getMaximumDelay(), lexicon.getScale() * (2656.0 + 8.0));
}

TEST (PlateReverb, SilentPlateSleepsAndWakesToTheSameSound)
{
    juce::ScopedNoDenormals noDenormals;

    // Sound, silence until the plate sleeps, settings changed while it
    // sleeps, sound again, against a plate that never sleeps: the same
    // output until it sleeps, nothing above -140 dBFS cut from the tail, and
    // the same sound after it wakes (its modulators waited, so not the same
    // samples).
    struct Case { double rate; float amount; int32_t size; int channels; };
    for (const auto c : { Case { 48000.0, 0.0f, 0, 2 }, Case { 48000.0, 0.0f, 1, 2 }, Case { 48000.0, 0.0f, 2, 1 },
                          Case { 192000.0, 0.0f, 1, 2 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, size " + juce::String (c.size) + ", " + juce::String (c.channels) + " channels");
        Plate sleeping (c.rate, c.amount), awake (c.rate, c.amount);
        awake.lexicon().skipSilence = false;

        juce::Random random (11);
        std::vector<double> burst ((size_t) (0.2 * c.rate));
        for (auto& v : burst)
            v = 0.8 * (2.0 * random.nextDouble() - 1.0);
        const std::vector<double> quiet ((size_t) (0.5 * c.rate), 0.0);

        std::vector<double> a, b;
        auto both = [&] (const std::vector<double>& in)
        {
            const auto x = sleeping.run (in, nullptr, nullptr, c.channels);
            const auto y = awake.run (in, nullptr, nullptr, c.channels);
            a.insert (a.end(), x.begin(), x.end());
            b.insert (b.end(), y.begin(), y.end());
        };
        auto resize = [&] (int32_t mode)
        {
            sleeping.unit.getReverbPart()->getPlate().setSize (mode);
            awake.unit.getReverbPart()->getPlate().setSize (mode);
        };

        resize (c.size);
        both (burst);
        int chunks = 0;
        for (; chunks < 120 && ! sleeping.lexicon().isAsleep(); ++chunks)
            both (quiet);
        ASSERT_TRUE (sleeping.lexicon().isAsleep());
        EXPECT_LE (chunks * 0.5, 20.0);   // asleep within seconds of the last sound
        both (quiet);
        EXPECT_GT (sleeping.lexicon().silentSteps, 0);

        const size_t asleepFrom = a.size() - (size_t) sleeping.lexicon().silentSteps;
        ASSERT_EQ (a.size(), b.size());
        EXPECT_EQ (std::memcmp (a.data(), b.data(), asleepFrom * sizeof (double)), 0);
        double cut = 0.0;
        for (size_t i = asleepFrom; i < a.size(); ++i)
            cut = std::max (cut, std::abs (a[i] - b[i]));
        EXPECT_LT (cut, 1.0e-7);

        resize ((c.size + 1) % 3);
        sleeping.unit.setParameter (c.amount + 30.0f);
        awake.unit.setParameter (c.amount + 30.0f);
        both (quiet);
        const size_t woken = a.size();
        both (burst);
        both (quiet);

        EXPECT_FALSE (sleeping.lexicon().isAsleep());
        const size_t n = a.size() - woken;
        const double level = rms (a.data() + woken, n), expected = rms (b.data() + woken, n);
        EXPECT_NEAR (toDb (level / expected), 0.0, 0.25);
        EXPECT_GT (peakAbs (a.data() + a.size() - quiet.size(), quiet.size()), 1e-4);
        EXPECT_EQ (awake.lexicon().silentSteps, 0);
    }
}

namespace
{
    struct PlateCase
    {
        const char* name;
        double rate;
        int channels;
        float amount;
        int32_t size;         // 0 small, 1 medium, 2 large
        float preDelayMs;
        bool sineFold;        // the saturation stages fold instead of clipping
        bool moveTone;        // tone, diffusion and damping change halfway
        uint64_t sum;
    };

    // FNV-1a over the output bits of 0.75 s of a noise burst, a sine and the
    // tail, in blocks of 300.
    uint64_t renderPlateCase (const PlateCase& c)
    {
        juce::ScopedNoDenormals noDenormals;
        ReverbPart part;
        part.prepare ({ c.rate, 512, (juce::uint32) c.channels });
        part.setAmount (c.amount);
        part.getPlate().setSize (c.size);
        part.getPlate().setPreDelay (c.preDelayMs);
        if (c.sineFold)
            for (int i = 0; i < 3; ++i)
                part.getSaturator (i).setShaper (R_731::sineFold);

        vimbo::test::Checksum sum;
        uint32_t seed = 12345u;
        const int total = (int) (0.75 * c.rate);
        juce::AudioBuffer<double> buffer (c.channels, 300);
        for (int start = 0; start < total; start += 300)
        {
            if (c.moveTone && start >= total / 2 && start < total / 2 + 300)
            {
                part.getPlate().setTone (0.2f);
                part.getPlate().setDiffusion (40.0f, 80.0f);
                part.getPlate().setDamping (3000.0f);
            }
            for (int i = 0; i < 300; ++i)
            {
                const int n = start + i;
                seed = seed * 1664525u + 1013904223u;
                const double noise = n < total / 8 ? ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.5 : 0.0;
                const double tone = n < total / 3 ? 0.3 * std::sin (0.01 * n) : 0.0;
                for (int ch = 0; ch < c.channels; ++ch)
                    buffer.setSample (ch, i, ch == 0 ? noise + tone : tone - noise);
            }
            part.process (buffer);
            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < 300; ++i)
                    sum.add (buffer.getSample (ch, i));
        }
        return sum.value;
    }
}

// The plate's paths the processor's checksum workloads do not reach (every
// size, pre-delays up to beyond the longest line, mono, the sine fold, moving
// filters, other rates) against sums recorded before the plate was optimised.
TEST (PlateReverb, EverySettingRendersTheRecordedSamples)
{
    const PlateCase cases[] = {
        { "small, stereo", 48000.0, 2, 50.0f, 0, 0.0f, false, false, 0xbdd8161fa42bb332ull },
        { "medium, pre-delay 12.5 ms, tone moves", 48000.0, 2, 80.0f, 1, 12.5f, false, true, 0xec7bb09c454c0bb1ull },
        { "large, pre-delay beyond the line", 48000.0, 2, 100.0f, 2, 1000.0f, false, false, 0xb58015fb724a5db7ull },
        { "mono, medium", 96000.0, 1, 60.0f, 1, 5.0f, false, true, 0x4d392ca8824992b4ull },
        { "sine fold, small, 192 kHz", 192000.0, 2, 30.0f, 0, 0.0f, true, false, 0xa26c8fae3573d081ull },
        { "plate off, large", 44100.0, 2, 0.0f, 2, 0.0f, true, false, 0xd13cfae179856191ull },
    };
    for (const auto& c : cases)
        EXPECT_EQ (renderPlateCase (c), c.sum) << c.name << ": 0x" << std::hex << renderPlateCase (c);
}

namespace
{
    // A plate setting for a burst's tail.
    struct TailCase
    {
        int32_t factor;
        float amount;
        int32_t size;
        float tone = 0.64f;
        float damping = 6000.0f;
    };

    // After 1.5 s for the start-up glides, a stereo noise burst of 0.2 s, then
    // silence, through a plate at the engine rate with the tank at it over the
    // divisor; the left and right outputs from the burst on.
    std::array<std::vector<double>, 2> renderBurstTail (double rate, int32_t tankDivisor, const TailCase& c,
                                                        double seconds)
    {
        juce::ScopedNoDenormals noDenormals;
        ReverbPart part;
        part.prepare ({ rate, 512, 2 }, tankDivisor);
        part.setAmount (c.amount);
        part.getPlate().setSize (c.size);
        part.getPlate().setTone (c.tone);
        part.getPlate().setDamping (c.damping);

        std::array<std::vector<double>, 2> out;
        juce::AudioBuffer<double> buffer (2, 512);
        uint32_t seed = 4242u;
        const auto preRoll = (size_t) (1.5 * rate), total = preRoll + (size_t) (seconds * rate),
                   burstEnd = preRoll + (size_t) (0.2 * rate);
        for (size_t start = 0; start < total; start += 512)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                {
                    seed = seed * 1664525u + 1013904223u;
                    const double noise = ((double) (seed >> 8) / 8388608.0 - 1.0) * 0.5;
                    const size_t n = start + (size_t) i;
                    buffer.setSample (ch, i, n >= preRoll && n < burstEnd ? noise : 0.0);
                }
            part.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + 512);
        }
        for (auto& channel : out)
            channel.erase (channel.begin(), channel.begin() + (std::ptrdiff_t) preRoll);
        return out;
    }
}

// Behind an oversampled engine the tank runs at the host rate: the tail keeps
// the octave bands, 125 Hz to 16 kHz, of the tank at the engine rate within
// 1.5 dB, at every size and at the ends of tone and damping. A band is its
// energy over the first 2 s after the burst, the stretch a listener hears
// (the late tail's highs lie 50 dB and more below it).
TEST (PlateReverb, TankAtTheHostRateKeepsTheTailsOctaveBands)
{
    constexpr double hostRate = 48000.0, burst = 0.2, tail = 2.0;
    const TailCase cases[] = {
        { 4, 50.0f, 1 },         { 4, 100.0f, 2 },        { 4, 80.0f, 0 },          { 4, 100.0f, 1, 0.0f },
        { 4, 100.0f, 1, 1.0f },  { 4, 100.0f, 1, 0.64f, 2000.0f }, { 4, 100.0f, 2, 0.0f, 12000.0f },
        { 2, 50.0f, 1 },         { 2, 100.0f, 2 },        { 2, 100.0f, 1, 0.0f },   { 2, 100.0f, 1, 1.0f },
        { 2, 100.0f, 1, 0.64f, 2000.0f }, { 2, 100.0f, 2, 0.0f, 12000.0f },
    };
    std::map<int32_t, std::vector<double>> worst;   // per factor, per band
    for (const auto& c : cases)
    {
        const double rate = hostRate * c.factor;
        const auto expected = renderBurstTail (rate, 1, c, burst + tail + 0.1);
        const auto heard = renderBurstTail (rate, c.factor, c, burst + tail + 0.1);
        auto& largest = worst[c.factor];
        largest.resize (std::size (octaveCentres));
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const auto start = (size_t) (burst * rate), n = (size_t) (tail * rate);
            const auto a = octaveBandLevels (heard[ch], start, n, rate, 8192 * (size_t) c.factor);
            const auto b = octaveBandLevels (expected[ch], start, n, rate, 8192 * (size_t) c.factor);
            for (size_t band = 0; band < a.size(); ++band)
            {
                largest[band] = std::max (largest[band], std::abs (a[band] - b[band]));
                EXPECT_NEAR (a[band], b[band], 1.5) << c.factor << "x, plate " << c.amount << ", size " << c.size
                                                    << ", tone " << (double) c.tone << ", damping " << c.damping
                                                    << ", channel " << ch << ", " << octaveCentres[band] << " Hz";
            }
        }
    }
    for (const auto& [factor, largest] : worst)
    {
        std::printf ("[ octaves  ] %dx largest band difference (dB):", factor);
        for (size_t band = 0; band < largest.size(); ++band)
            std::printf (" %g Hz %.2f", octaveCentres[band], largest[band]);
        std::printf ("\n");
    }
}
