// Minutes of offline playing with everything changing at once: dense random
// MIDI, automation of every parameter, oversampling switches, tempo and
// transport changes and restores of saved states. Every sample must be finite,
// the level bounded, and after the final all-notes-off and the longest release
// no voice may still sound.
//
// VIMBO_SOAK_SECONDS and VIMBO_SOAK_SEED override the length and the seed for
// longer runs by hand.
#include "HostSession.h"
#include "helpers/Signal.h"
#include "processor/state/SettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>

namespace
{
    using namespace vimbo::test;

    constexpr double sampleRate = 48000.0;
    constexpr int maxBlock = 512;
    // A runaway (a filter or feedback path that grows without end, or one
    // that rings when its cutoff jumps) goes past this; what the patches
    // reach stays below it. Sixteen voices of three oscillators with unison,
    // +12 dB of output and resonant filters peak near +32 dBFS (+36 dBFS is
    // the bound).
    constexpr float peakBound = 64.0f;
    // The longest release (20 s, from full sustain) fades for about 50 s
    // before its envelope ends; the plate's tail is shorter.
    constexpr double finalReleaseSeconds = 60.0;

    double environmentNumber (const char* name, double fallback)
    {
        const char* text = std::getenv (name);
        return text != nullptr && *text != 0 ? std::atof (text) : fallback;
    }

    struct Stats
    {
        int notes = 0, restores = 0, oversamplingSwitches = 0, tempoChanges = 0, allNotesOff = 0;
        std::set<int> automated;
    };

    class Soak
    {
    public:
        explicit Soak (uint32_t seed) : rng (seed), session (sampleRate, maxBlock) {}

        // The default state plus a few random ones, each with random routes.
        void makeSavedStates (int count)
        {
            auto& p = session.processor();
            savedStates.push_back (saveState());

            for (int s = 0; s < count; ++s)
            {
                for (int i = 0; i < session.numParameters(); ++i)
                    session.setNormalised (i, randomValue (i));
                for (const auto& source : p.modTargets.routes())
                    for (const auto& entry : source.entries)
                        p.setModConnected (source.source, entry.name, chance (rng, 0.3));
                savedStates.push_back (saveState());
            }

            restore (savedStates.front());
        }

        void play (double seconds)
        {
            const auto total = (int64_t) (seconds * sampleRate);
            while (session.renderedSamples() < total && session.nonFiniteSamples() == 0)
            {
                const int n = blockSize();
                const double blockSeconds = n / sampleRate;

                juce::MidiBuffer midi;
                addRandomMidi (midi, n);
                automate();

                if (chance (rng, blockSeconds / 1.0))
                    switchOversampling();
                if (chance (rng, blockSeconds / 4.0))
                    restore (savedStates[(size_t) uniformInt (rng, 0, (int) savedStates.size() - 1)]);
                if (chance (rng, blockSeconds / 5.0))
                    changeTransport();

                session.render (n, midi, chance (rng, 0.01));

                if (session.nonFiniteSamples() != 0)
                    ADD_FAILURE() << "non-finite output at " << (double) session.renderedSamples() / sampleRate << " s";
            }
        }

        // The last all-notes-off, then silence for longer than any release.
        void endWithAllNotesOff()
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            session.render (256, midi);
            session.renderSeconds (finalReleaseSeconds, 256);
        }

        std::mt19937 rng;
        HostSession session;
        Stats stats;
        std::vector<juce::MemoryBlock> savedStates;

    private:
        juce::MemoryBlock saveState()
        {
            juce::MemoryBlock block;
            session.processor().getStateInformation (block);
            return block;
        }

        void restore (const juce::MemoryBlock& block)
        {
            session.processor().setStateInformation (block.getData(), (int) block.getSize());
            ++stats.restores;
        }

        int blockSize()
        {
            static constexpr int common[] { 32, 64, 128, 256, 441, 512 };
            if (chance (rng, 0.01))
                return uniformInt (rng, maxBlock + 1, 3 * maxBlock); // the host broke its promise
            if (chance (rng, 0.7))
                return common[(size_t) uniformInt (rng, 0, (int) std::size (common) - 1)];
            return uniformInt (rng, 1, maxBlock);
        }

        // Bypass is mostly off, so most of the run is heard.
        float randomValue (int parameterIndex)
        {
            if (parameterIndex == FixedParam::tk_vmb_bypass_b)
                return chance (rng, 0.1) ? 1.0f : 0.0f;
            if (chance (rng, 0.1))
                return 0.0f;
            if (chance (rng, 0.1))
                return 1.0f;
            return uniformFloat (rng);
        }

        int channel() { return chance (rng, 0.9) ? 1 : uniformInt (rng, 1, 16); }

        void addRandomMidi (juce::MidiBuffer& midi, int n)
        {
            auto offset = [&] { return uniformInt (rng, 0, n - 1); };

            if (chance (rng, 0.3)) // a dense chord, sometimes at the keyboard's ends
            {
                const int at = offset();
                const bool wide = chance (rng, 0.1);
                for (int k = uniformInt (rng, 3, 10); --k >= 0;)
                {
                    const int note = wide ? uniformInt (rng, 0, 127) : uniformInt (rng, 24, 108);
                    midi.addEvent (juce::MidiMessage::noteOn (channel(), note, (juce::uint8) uniformInt (rng, 1, 127)), at);
                    held.push_back (note);
                    ++stats.notes;
                }
            }

            if (! held.empty() && chance (rng, 0.3))
            {
                for (int k = uniformInt (rng, 1, (int) held.size()); --k >= 0 && ! held.empty();)
                {
                    const auto i = (size_t) uniformInt (rng, 0, (int) held.size() - 1);
                    midi.addEvent (juce::MidiMessage::noteOff (channel(), held[i], (juce::uint8) uniformInt (rng, 0, 127)), offset());
                    held.erase (held.begin() + (std::ptrdiff_t) i);
                }
            }

            if (chance (rng, 0.2))
                midi.addEvent (juce::MidiMessage::pitchWheel (channel(), uniformInt (rng, 0, 16383)), offset());
            if (chance (rng, 0.2))
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel(), uniformInt (rng, 0, 127)), offset());
            if (! held.empty() && chance (rng, 0.1))
                midi.addEvent (juce::MidiMessage::aftertouchChange (channel(), held[(size_t) uniformInt (rng, 0, (int) held.size() - 1)],
                                                                    uniformInt (rng, 0, 127)), offset());
            if (chance (rng, 0.05))
                midi.addEvent (juce::MidiMessage::controllerEvent (channel(), 64, chance (rng, 0.5) ? 127 : 0), offset());
            if (chance (rng, 0.05))
            {
                static constexpr int controllers[] { 1, 2, 11 };
                midi.addEvent (juce::MidiMessage::controllerEvent (channel(), controllers[(size_t) uniformInt (rng, 0, 2)],
                                                                   uniformInt (rng, 0, 127)), offset());
            }
            if (chance (rng, 0.004))
            {
                midi.addEvent (juce::MidiMessage::controllerEvent (channel(), uniformInt (rng, 120, 127), 0), offset());
                held.clear();
                ++stats.allNotesOff;
            }
        }

        void automate()
        {
            for (int k = uniformInt (rng, 0, 4); --k >= 0;)
            {
                const int i = uniformInt (rng, 0, session.numParameters() - 1);
                session.setNormalised (i, randomValue (i));
                stats.automated.insert (i);
            }
        }

        void switchOversampling()
        {
            auto& p = session.processor();
            if (chance (rng, 0.5))
                osFactor.store (osFactor.load() == 4.0f ? 2.0f : 4.0f);
            else
                session.setNormalised (tk_vmb_os_b, p.getCachedValue (FixedParam::tk_vmb_os_b) > 0.5f ? 0.0f : 1.0f);
            p.timerCallback (9);   // as the settings menu's change reaches every instance
            ++stats.oversamplingSwitches;
        }

        void changeTransport()
        {
            session.setTransport (chance (rng, 0.2) ? 120.0 : uniformFloat (rng, 20.0f, 300.0f), ! chance (rng, 0.2));
            ++stats.tempoChanges;
        }

        std::vector<int> held;
    };

    // The oversampling factor is process-wide: every run leaves it as found.
    struct ScopedOsFactor
    {
        ~ScopedOsFactor() { osFactor.store (saved); }
        float saved = osFactor.load();
    };
}

TEST (Soak, MinutesOfRandomPlayingStayFiniteBoundedAndEndInSilence)
{
    ScopedOsFactor keepFactor;
    const double seconds = environmentNumber ("VIMBO_SOAK_SECONDS", 180.0);
    const auto seed = (uint32_t) environmentNumber ("VIMBO_SOAK_SEED", 15.0);

    Soak soak (seed);
    soak.makeSavedStates (7);
    soak.play (seconds);

    auto& session = soak.session;
    std::cout << "soak: seed " << seed << ", " << (double) session.renderedSamples() / sampleRate << " s, peak "
              << toDb (session.peak()) << " dBFS, " << soak.stats.notes << " notes, " << soak.stats.restores
              << " restores, " << soak.stats.oversamplingSwitches << " oversampling switches, "
              << soak.stats.tempoChanges << " transport changes, " << soak.stats.allNotesOff << " all-notes-off\n";

    ASSERT_EQ (session.nonFiniteSamples(), 0) << "seed " << seed;
    EXPECT_LE (session.peak(), peakBound) << "seed " << seed;
    EXPECT_EQ ((int) soak.stats.automated.size(), session.numParameters()) << "every parameter was automated";

    soak.endWithAllNotesOff();
    EXPECT_EQ (session.nonFiniteSamples(), 0);
    EXPECT_EQ (session.voicesWithNotes(), 0) << "seed " << seed;
    EXPECT_EQ (session.voicesWithRunningEnvelopes(), 0) << "seed " << seed;
    EXPECT_LT (session.lastBlockPeak(), 1.0e-4f) << "seed " << seed;
}
