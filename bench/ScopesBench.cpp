// Message-thread costs of the shape scopes and the arpeggiator display: one
// paint of each at the design size (187 x 49; 360 x 34) and at half of it,
// one animation tick, and the filter response's recomputation. Paints go
// into an image with the software renderer, as a window's repaint would.
// Run by hand: ./build/bench/vimbo_scopes_bench
#include "BenchSupport.h"
#include "controls/scopes/ARP_Display.h"
#include "controls/scopes/Responscope.h"
#include "controls/scopes/StaticADSROscope.h"
#include "controls/scopes/StaticNoiseScope.h"
#include "controls/scopes/StaticOscope.h"
#include "processor/PluginProcessor.h"

#include <cstdio>

namespace
{
    // Sizes the component, then averages 2000 paints into one image of the same size. The
    // component keeps the new size afterwards.
    double paintMicroseconds (juce::Component& c, int w, int h)
    {
        c.setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        return bench::microsecondsPerCall (2000, [&]
        {
            // A new context for each paint, so no clip, colour or transform is left over from the
            // last one.
            juce::Graphics g (image);
            c.paintEntireComponent (g, true);
        });
    }

    // Halves with integer division, so 187 x 49 becomes 93 x 24, and leaves the component at that
    // smaller size.
    void report (const char* name, juce::Component& c, int w, int h)
    {
        const double full = paintMicroseconds (c, w, h);
        const double half = paintMicroseconds (c, w / 2, h / 2);
        std::printf ("%-34s paint %7.1f us at %d x %d, %7.1f us at half size\n", name, full, w, h, half);
    }
}

int main()
{
    // Outside the inner block, so it is destroyed after the processor and JUCE have shut down.
    const bench::ScopedTemporaryHome home;

    {
        // First in the block, hence destroyed last, after the components and the processor that
        // depend on it.
        juce::ScopedJuceInitialiser_GUI juce;
        PluginProcessor processor;

        StaticOscope periodic (1);
        periodic.setShape (1.0f, 1.0f, 0.5f, 0.5f);
        report ("oscillator scope, periodic", periodic, 187, 49);

        // The fastest LFO (30 Hz) shows 60 steps; 500 is the most the scope draws.
        StaticOscope random (1);
        random.setShape (30.0f, 1.0f, 0.5f, 0.5f);
        random.setNoiseMode (3);
        report ("LFO scope, 60 random steps", random, 187, 49);
        // Calls the timer's callback directly, so no message loop has to run. The result is kept
        // and printed at the end with the other single figures.
        const double scroll = bench::microsecondsPerCall (20000, [&] { random.timerCallback(); });
        // Far beyond the fastest LFO, to reach the limit of 500 steps.
        random.setShape (1000.0f, 1.0f, 0.5f, 0.5f);
        report ("LFO scope, 500 random steps", random, 187, 49);

        StaticADSROscope envelope;
        envelope.setEnvelope (20.0f, 400.0f, 0.7f, 800.0f);
        report ("envelope scope", envelope, 187, 49);

        // A new scope for each type, so that no points drawn for one type remain for the next.
        for (int type = 0; type < 4; ++type)
        {
            StaticNoiseScope noise (1);
            noise.setNoiseSettings (type, 5000.0f, 100.0f, 2.0f, 0.707f, 0.8f);
            // The tick is timed before report has given the scope a size, so it is set here.
            noise.setSize (187, 49);
            const double tick = bench::microsecondsPerCall (20000, [&] { noise.timerCallback(); });
            char name[64];
            std::snprintf (name, sizeof (name), "noise scope, type %d", type);
            report (name, noise, 187, 49);
            // The empty name still fills 34 columns, which lines the figure up under the paint
            // times.
            std::printf ("%-34s tick  %7.2f us (180 points)\n", "", tick);
        }

        Responscope response (processor, tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s);
        report ("filter response scope", response, 187, 49);
        // report left the scope at half size; the recomputation below is meant for 187 columns.
        response.setSize (187, 49);
        const double idle = bench::microsecondsPerCall (100000, [&] { response.timerCallback(); });
        // Runs the two steps directly, because a tick with unchanged parameters wouldn't show
        // their cost. The coefficients come first, then the path drawn from them.
        const double rebuild = bench::microsecondsPerCall (2000, [&]
        {
            response.updateCoefficients();
            response.rebuildPath();
        });

        ARP_Display lamps (processor, 474.0f, 1198.0f, 360.0f, 34.0f);
        // A fixed step stands in for a running arpeggiator.
        lamps.setStepSource ([] { return 2; });
        report ("arpeggiator display", lamps, 360, 34);

        std::printf ("LFO scope scroll tick at 30 Hz (one step a tick): %.2f us\n", scroll);
        std::printf ("filter response tick with nothing changed: %.3f us\n", idle);
        std::printf ("filter response recomputation at 187 columns: %.1f us\n", rebuild);
    }

    return 0;
}
