// Message-thread costs of MIDI learn: the window's whole paint at the design
// size with learn off, with learn on over unbound controls, and with 64
// bound controls, as timer 11 repaints it every 100 ms; the frames and
// labels alone; and the MIDI-map window's 500 ms poll, its rebuild and its
// paint with every controller bound. Paints go into an image with the
// software renderer. Run by hand under a display:
// xvfb-run -a ./build/bench/vimbo_midi_learn_bench
#include "BenchSupport.h"
#include "controls/EmbeddedArt.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

namespace
{
    double paintMicroseconds (juce::Component& c, int calls)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        return bench::microsecondsPerCall (calls, [&]
        {
            juce::Graphics g (image);
            c.paintEntireComponent (g, true);
        });
    }
}

int main()
{
    const bench::ScopedTemporaryHome home;

    {
        juce::ScopedJuceInitialiser_GUI juce;
        vimbo::installPixelFont (juce::LookAndFeel::getDefaultLookAndFeel());
        {
            PluginProcessor processor;
            auto& map = processor.midiMap;
            PluginEditor editor (processor);
            editor.setSize (PluginEditor::designWidth, PluginEditor::designHeight);

            const double off = paintMicroseconds (editor, 200);
            map.learnMode.store (true);
            const double unbound = paintMicroseconds (editor, 200);

            // The first 64 listed controls bound to controllers 0 to 63.
            int cc = 0;
            for (const auto& [control, index] : editor.getLearnControls())
                if (cc < 64)
                    map.ccToParameter[(size_t) cc++].store (index);
            const double bound = paintMicroseconds (editor, 200);

            juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
            const double labels = bench::microsecondsPerCall (500, [&]
            {
                juce::Graphics g (image);
                editor.drawLearnLabels (g);
            });

            std::printf ("window paint, learn off             %8.1f us\n", off);
            std::printf ("window paint, learn on, none bound  %8.1f us (%d listed controls)\n", unbound,
                         (int) editor.getLearnControls().size());
            std::printf ("window paint, learn on, 64 bound    %8.1f us\n", bound);
            std::printf ("frames and labels alone, 64 bound   %8.1f us\n", labels);

            for (int c = 0; c < MidiMap::numControllers; ++c)
                map.ccToParameter[(size_t) c].store (c);
            editor.openMidiMapPanel();
            auto& panel = *editor.getMidiMapPanel();
            const double poll = bench::microsecondsPerCall (100000, [&] { panel.getPollTimer().timerCallback(); });
            const double rebuild = bench::microsecondsPerCall (2000, [&] { panel.rebuildRows(); });
            const double panelPaint = paintMicroseconds (panel, 200);

            std::printf ("map window poll, nothing changed    %8.2f us (128 bindings)\n", poll);
            std::printf ("map window rebuild                  %8.1f us (128 rows)\n", rebuild);
            std::printf ("map window paint                    %8.1f us at %d x %d\n", panelPaint,
                         panel.getWidth(), panel.getHeight());
        }
        juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (nullptr);
    }
    return 0;
}
