/*
 * Builds one plugin processor on first use, then drives and inspects it for the fuzz targets. Each
 * helper that needs the processor reaches it through processor(), so whatever one input leaves in
 * it is still there for the next. The two checkers end every failure in check(), which aborts the
 * process. checkStateIsValid() also reloads the processor from its own saved state, and
 * checkRendersFinite() leaves its chord held.
 */
#include "FuzzHarness.h"
#include "helpers/TestHome.h"
#include "processor/parameters/FixedParameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vimbo::fuzz
{
    namespace
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 64;

        struct Fixture
        {
            // The order matters: HOME is redirected before JUCE or the processor can look up a
            // folder, and JUCE is initialised before the processor is built.
            Fixture()
            {
                home = vimbo::test::makeTemporaryFolder ("vimbo-fuzz");
                vimbo::test::redirectHome (home);
                juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
                plugin = std::make_unique<PluginProcessor>();
                plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
                plugin->prepareToPlay (sampleRate, blockSize);
            }

            juce::File home;
            // The member may share the namespace's name because lookup in front of :: passes over
            // variables, so juce::File still finds the namespace.
            std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
            std::unique_ptr<PluginProcessor> plugin;
        };

        // Never destroyed: libFuzzer leaves through exit() at any point, and
        // the processor stays reachable, so the leak check passes it over.
        Fixture& fixture()
        {
            static auto* f = new Fixture();
            return *f;
        }
    }

    PluginProcessor& processor()
    {
        return *fixture().plugin;
    }

    void check (bool condition, const char* what)
    {
        if (condition)
            return;

        std::fprintf (stderr, "fuzz check failed: %s\n", what);
        // abort() need not flush open streams, so the message is pushed out first.
        std::fflush (stderr);
        std::abort();
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        processor().getStateInformation (block);
        return block;
    }

    void checkStateIsValid()
    {
        auto& p = processor();
        auto& tree = p.getValueTreeState();

        check (tree.state.hasType ("VIMBO"), "the state tree keeps its type");
        check (p.getModMatrixTree().isValid(), "the state has its matrix");

        for (auto* parameter : p.getParameters())
        {
            // The cast gives null for a parameter of another kind, so the check has to come before
            // ranged is used.
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            check (ranged != nullptr, "every parameter has a range");

            const float normalised = parameter->getValue();
            // check() takes a fixed text and does not return on failure, so the parameter's ID and
            // value are printed beforehand.
            if (! (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f))
                std::fprintf (stderr, "%s: %g\n", ranged->getParameterID().toRawUTF8(), (double) normalised);
            check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                   "every parameter's value lies in 0..1");

            const auto& range = ranged->getNormalisableRange();
            const float value = ranged->convertFrom0to1 (normalised);
            check (std::isfinite (value) && value >= range.start && value <= range.end,
                   "every parameter's value lies in its range");

            const int fixed = findFixedParameterIndex (ranged->getParameterID());
            if (fixed >= 0)
            {
                const float cached = p.getCachedValue (fixed);
                check (std::isfinite (cached), "cached values are finite");
                // The tolerance grows with the value but never drops below 1.0e-4: a value of
                // 20000 may be off by 2, one of 0.5 by 0.0001.
                check (std::abs (cached - value) <= 1.0e-4f * juce::jmax (1.0f, std::abs (value)),
                       "cached values follow the parameters");
            }
        }

        // Save, restore and save again: the comparison is byte for byte, so a reordered or
        // reformatted state fails too.
        const auto saved = saveState();
        p.setStateInformation (saved.getData(), (int) saved.getSize());
        const auto again = saveState();
        if (again != saved)
        {
            // Where the two first differ, for the report.
            const auto a = juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, (int) saved.getSize() - 9);
            const auto b = juce::String::fromUTF8 (static_cast<const char*> (again.getData()) + 8, (int) again.getSize() - 9);
            int at = 0;
            while (at < a.length() && at < b.length() && a[at] == b[at])
                ++at;
            // substring() clips a negative start to 0, so a difference at character 10 prints
            // characters 0 to 89 of each text.
            std::fprintf (stderr, "saved:    ...%s\nrestored: ...%s\n", a.substring (at - 80, at + 80).toRawUTF8(),
                          b.substring (at - 80, at + 80).toRawUTF8());
        }
        check (again == saved, "a saved state restores to the same saved state");
    }

    void checkRendersFinite()
    {
        auto& p = processor();
        p.resetVoices();

        // The six notes all start at sample 0 of the first block.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (const int note : { 36, 60, 64, 67, 71, 96 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        for (int block = 0; block < 8; ++block)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            // Without this the same note-ons would be sent again with every block. No note-off
            // follows, so the keys stay down for all 8 x 64 = 512 samples.
            midi.clear();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    check (std::isfinite (buffer.getSample (ch, i)), "every rendered sample is finite");
        }
    }

    juce::String textFromBytes (const uint8_t* data, size_t size)
    {
        const auto* chars = reinterpret_cast<const char*> (data);
        if (size == 0)
            return {};

        if (juce::CharPointer_UTF8::isValidString (chars, (int) size))
            return juce::String::fromUTF8 (chars, (int) size);

        juce::String text;
        // A code point up to 0xff takes at most two bytes in UTF-8, so twice the input size is
        // enough. The single byte 0xe9, invalid by itself, becomes a two-byte character.
        text.preallocateBytes (size * 2);
        for (size_t i = 0; i < size; ++i)
            text += juce::String::charToString ((juce::juce_wchar) data[i]);
        return text;
    }
}
