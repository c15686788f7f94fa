// The full-patch workloads at 1x, 2x and 4x against renders recorded from
// the straightforward engine and committed as 24-bit FLAC. The render paths
// may round differently and approximate where it is inaudible; the residual
// (rendered minus reference, RMS over the reference's RMS) is held below a
// bound: -90 dB on the workloads, -60 dB on the resonant sweep, whose filters
// sit near self-oscillation and magnify any change of their coefficients.
// Oversampled, the plate's tank runs at the host rate, not at the engine rate
// the references ran it at: there the samples are compared on a render with
// the tank at the engine rate, and the render as the processor makes it keeps
// the octave bands of the reference, 125 Hz to 16 kHz, within 1.5 dB.
//
// With VIMBO_UPDATE_REFERENCES=1 the test writes the renders as the new
// references instead (for review before committing them) and passes.
#include "RenderWorkload.h"
#include "engine/dsp/OscillatorPart.h"
#include "engine/voice/FilterLanes.h"
#include "helpers/Signal.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
    using vimbo::test::Rendered;
    using vimbo::test::WorkloadSettings;

    constexpr double hostRate = 48000.0;

    struct ReferenceCase
    {
        const char* name;
        WorkloadSettings settings;
        double scale;          // the file holds samples / scale (a power of two above the peak)
        double boundDb;
    };

    const ReferenceCase referenceCases[] = {
        { "poly", { {}, 48000 }, 4.0, -90.0 },
        { "unison", { { true, false }, 24000 }, 8.0, -90.0 },
        { "silence-and-back", { {}, 120000, 200, 800 }, 4.0, -90.0 },
        { "lfo1-into-lfo2", { { false, true }, 24000 }, 4.0, -90.0 },
        { "serial-filters", { { false, false, true }, 24000 }, 2.0, -90.0 },
        { "resonant-sweep", { {}, 24000, -1, -1, true }, 8.0, -60.0 },
    };

    const int factors[] = { 1, 2, 4 };

    // The kernels' lanes the engine renders with: the widest the processor
    // has, or only the narrow (SSE2) ones, which processors without AVX2 run.
    struct ScopedNarrowLanes
    {
        explicit ScopedNarrowLanes (bool narrow)
        {
            FilterLanes::setPath (narrow ? FilterLanes::Path::narrow : FilterLanes::Path::automatic);
            OscillatorPart::allowWideLanes (! narrow);
        }
        ~ScopedNarrowLanes()
        {
            FilterLanes::setPath (FilterLanes::Path::automatic);
            OscillatorPart::allowWideLanes (true);
        }
    };

    juce::File referenceFile (const ReferenceCase& c, int factor)
    {
        return juce::File (VIMBO_RENDER_REFERENCE_DIR).getChildFile (juce::String (c.name) + "-" + juce::String (factor) + "x.flac");
    }

    bool updatingReferences()
    {
        const char* flag = std::getenv ("VIMBO_UPDATE_REFERENCES");
        return flag != nullptr && juce::String (flag) == "1";
    }

    ::testing::AssertionResult writeReference (const juce::File& file, const Rendered& r, double scale)
    {
        const int n = (int) r.left.size();
        juce::AudioBuffer<float> buffer (2, n);
        for (int i = 0; i < n; ++i)
        {
            if (std::abs (r.left[(size_t) i]) >= scale || std::abs (r.right[(size_t) i]) >= scale)
                return ::testing::AssertionFailure() << "sample " << i << " beyond the file's scale " << scale;
            buffer.setSample (0, i, (float) (r.left[(size_t) i] / scale));
            buffer.setSample (1, i, (float) (r.right[(size_t) i] / scale));
        }

        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FlacAudioFormat flac;
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), hostRate, 2, 24, {}, 8));
        if (writer == nullptr)
            return ::testing::AssertionFailure() << "no FLAC writer";
        stream.release();
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, n))
            return ::testing::AssertionFailure() << "writing " << file.getFullPathName() << " failed";
        return ::testing::AssertionSuccess();
    }

    bool readReference (const juce::File& file, double scale, Rendered& out)
    {
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatReader> reader (flac.createReaderFor (new juce::FileInputStream (file), true));
        if (reader == nullptr || reader->numChannels != 2)
            return false;
        const int n = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> buffer (2, n);
        if (! reader->read (&buffer, 0, n, 0, true, true))
            return false;
        out.left.resize ((size_t) n);
        out.right.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            out.left[(size_t) i] = scale * (double) buffer.getSample (0, i);
            out.right[(size_t) i] = scale * (double) buffer.getSample (1, i);
        }
        return true;
    }

    // RMS of (test - reference) over the RMS of the reference, both channels, in dB.
    double residualDb (const Rendered& test, const Rendered& reference)
    {
        double difference = 0.0, energy = 0.0;
        for (size_t i = 0; i < reference.left.size(); ++i)
        {
            const double dl = test.left[i] - reference.left[i], dr = test.right[i] - reference.right[i];
            difference += dl * dl + dr * dr;
            energy += reference.left[i] * reference.left[i] + reference.right[i] * reference.right[i];
        }
        return vimbo::test::powerToDb (difference / energy);
    }

    // The settings with the tank where the references had it: at the engine rate.
    WorkloadSettings asRecorded (WorkloadSettings settings)
    {
        settings.tankAtEngineRate = true;
        return settings;
    }

    // The stretches compared by octave bands: the whole render, and where the
    // voices fall silent in between, the plate's tail alone (1.25 s of it; the
    // 125 ms after the last release are too short to measure a band of a
    // tail to 1.5 dB).
    struct Stretch
    {
        const char* name;
        size_t start, length;
    };

    std::vector<Stretch> stretchesOf (const WorkloadSettings& s)
    {
        constexpr size_t hostBlock = 100;
        std::vector<Stretch> stretches { { "whole", 0, (size_t) s.hostSamples } };
        if (s.silenceFrom >= 0)
            stretches.push_back ({ "silence", (size_t) s.silenceFrom * hostBlock,
                                   (size_t) (s.returnAt - s.silenceFrom) * hostBlock });
        return stretches;
    }
}

TEST (RenderReference, ResidualAgainstRecordedRendersStaysWithinItsBound)
{
    const bool updating = updatingReferences();
    for (const bool narrow : { false, true })
    {
        if (narrow && updating)
            break;
        const ScopedNarrowLanes lanes (narrow);
        for (const auto& c : referenceCases)
        {
            for (int factor : factors)
            {
                SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (factor) + "x" + (narrow ? ", narrow lanes" : ""));
                const auto rendered = vimbo::test::renderWorkload (factor, asRecorded (c.settings));
                ASSERT_TRUE (vimbo::test::allFinite (rendered.left) && vimbo::test::allFinite (rendered.right));
                const auto file = referenceFile (c, factor);

                if (updating)
                {
                    std::printf ("[ recorded ] %-18s %dx peak %.3f rms %.4f\n", c.name, factor,
                                 std::max (vimbo::test::peakAbs (rendered.left), vimbo::test::peakAbs (rendered.right)),
                                 vimbo::test::rms (rendered.left));
                    EXPECT_TRUE (writeReference (file, rendered, c.scale));
                    continue;
                }

                Rendered reference;
                ASSERT_TRUE (readReference (file, c.scale, reference)) << file.getFullPathName();
                ASSERT_EQ (reference.left.size(), rendered.left.size());
                ASSERT_GT (vimbo::test::rms (reference.left), 1.0e-3);   // a real signal to compare with

                const double residual = residualDb (rendered, reference);
                std::printf ("[ residual ] %-18s %dx%s %8.1f dB (bound %.0f)\n", c.name, factor, narrow ? " narrow" : "",
                             residual, c.boundDb);
                EXPECT_LE (residual, c.boundDb);
            }
        }
    }
}

TEST (RenderReference, TankAtTheHostRateKeepsTheOctaveBandsOfTheRecordedRenders)
{
    if (updatingReferences())
        GTEST_SKIP() << "recording references";

    for (const auto& c : referenceCases)
    {
        for (int factor : { 2, 4 })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (factor) + "x");
            const auto rendered = vimbo::test::renderWorkload (factor, c.settings);
            Rendered reference;
            ASSERT_TRUE (readReference (referenceFile (c, factor), c.scale, reference));
            ASSERT_EQ (reference.left.size(), rendered.left.size());

            for (const auto& stretch : stretchesOf (c.settings))
            {
                double worst = 0.0;
                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto& heard = channel == 0 ? rendered.left : rendered.right;
                    const auto& recorded = channel == 0 ? reference.left : reference.right;
                    const auto a = vimbo::test::octaveBandLevels (heard, stretch.start, stretch.length, hostRate, 4096);
                    const auto b = vimbo::test::octaveBandLevels (recorded, stretch.start, stretch.length, hostRate, 4096);
                    for (size_t band = 0; band < a.size(); ++band)
                    {
                        worst = std::max (worst, std::abs (a[band] - b[band]));
                        EXPECT_NEAR (a[band], b[band], 1.5) << stretch.name << ", channel " << channel << ", "
                                                            << vimbo::test::octaveCentres[band] << " Hz";
                    }
                }
                std::printf ("[ octaves  ] %-18s %dx %-8s largest band difference %.2f dB (bound 1.5)\n", c.name,
                             factor, stretch.name, worst);
            }
        }
    }
}
