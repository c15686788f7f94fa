// The plug-in's editor as a DAW shows it: loaded through JUCE's VST3 hosting,
// in a window on the display, reached only by pointer events through the
// server and by captures of the screen. Every page of every group, the
// matrix panel, learn mode and each inline pop-up are compared with
// committed pictures; the window keeps its proportions and its size from one
// opening to the next; and it survives many openings and closings while a
// render thread plays notes and automation.

#include "HostHelpers.h"
#include "HostedEditor.h"
#include "helpers/ReferenceImage.h"

#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vimbo::host;
namespace layout = vimbo::layout;

namespace
{
    juce::File referenceFolder() { return juce::File (VIMBO_HOST_REFERENCE_DIR); }
    juce::File artefacts() { return juce::File (VIMBO_TEST_ARTEFACTS_DIR).getChildFile ("host-editor"); }

    // Screen captures of the window the plug-in draws: the same drawing each
    // time (the noise display, which draws new noise, is masked), so the
    // share of differing pixels allowed is small enough that a dropped or
    // moved label fails.
    ::testing::AssertionResult matches (const juce::Image& shot, const juce::String& name)
    {
        vimbo::test::ReferenceTolerance tolerance;
        tolerance.channel = 16;
        tolerance.mismatchShare = 0.00002;
        return vimbo::test::matchesReference (shot, "host-" + name, referenceFolder(), artefacts(), tolerance);
    }

    juce::Point<float> centreOf (const layout::Rect& r) { return { (float) r.x + (float) r.w * 0.5f, (float) r.y + (float) r.h * 0.5f }; }

    // The centre of cell `cell` (0 based) of a selector of `cells` cells.
    juce::Point<float> cellOf (const layout::Control& selector, int cell, int cells)
    {
        const auto& r = selector.rect;
        return { (float) r.x + (float) r.w * ((float) cell + 0.5f) / (float) cells, (float) r.y + (float) r.h * 0.5f };
    }

    struct HostEditorTest : ::testing::Test
    {
        ScreenAccess screen;
        std::unique_ptr<juce::AudioPluginInstance> plugin = loadPlugin (48000.0, 512);

        void SetUp() override
        {
            ASSERT_TRUE (screen.isOpen()) << "no X display";
            ASSERT_NE (plugin, nullptr);
        }

        void click (HostedEditor& e, juce::Point<float> design, ScreenAccess::Button b = ScreenAccess::left)
        {
            const auto before = e.capture();
            e.click (design.x, design.y, b);
            e.waitForChange (before, 3000);
        }
    };

    juce::Rectangle<int> toRectangle (const layout::Rect& r) { return { r.x, r.y, r.w, r.h }; }

    //==========================================================================
    TEST_F (HostEditorTest, EveryPageOfEveryGroupMatchesItsPicture)
    {
        HostedEditor e (*plugin, screen);
        ASSERT_TRUE (e.isOpen());
        EXPECT_EQ (e.screenBounds().getWidth(), 1033);
        EXPECT_EQ (e.screenBounds().getHeight(), 654);
        EXPECT_TRUE (matches (e.capture(), "window"));

        struct Group { const char* name; const layout::Control& selector; int cells; layout::Rect page; };
        const Group groups[] {
            { "vco", layout::main::vcoPageSelector, 3, layout::oscillatorPage },
            { "vcf", layout::main::vcfPageSelector, 2, layout::filterPage },
            { "eg",  layout::main::egPageSelector,  3, layout::envelopePage },
            { "lfo", layout::main::lfoPageSelector, 2, layout::lfoPage },
        };
        for (const auto& g : groups)
        {
            // The first page shows in the window's picture; the others by a
            // click each, then a click back to the first.
            for (int cell = g.cells - 1; cell >= 0; --cell)
            {
                SCOPED_TRACE (juce::String (g.name) + " page " + juce::String (cell + 1));
                click (e, cellOf (g.selector, cell, g.cells));
                const auto page = e.captureScreen (e.designArea (toRectangle (g.page)) + e.screenBounds().getPosition());
                if (cell > 0)
                    EXPECT_TRUE (matches (page, juce::String (g.name) + "-page" + juce::String (cell + 1)));
            }
        }
        EXPECT_TRUE (matches (e.capture(), "window")) << "back on every first page";
    }

    // The map a plug-in loads when it starts, with one binding.
    struct MapFile
    {
        MapFile()
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VIMBOMIDIMAP>\r\n"
                                  "  <map cc=\"74\" param=\"tk_vmb_vcf1freq_s\"/>\r\n</VIMBOMIDIMAP>\r\n");
        }
        ~MapFile() { file.deleteFile(); }

        const juce::File file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                    .getChildFile ("Tamrisk MIDI/VIMBO/Current.vimbomidi");
    };

    TEST_F (HostEditorTest, TheMatrixExpandsAndCollapsesAndLearnShowsFramesAndLabels)
    {
        const MapFile map;
        plugin = loadPlugin (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        HostedEditor e (*plugin, screen);
        ASSERT_TRUE (e.isOpen());
        const auto matrixButton = centreOf (layout::main::modMatrixButton.rect);
        const auto expandedArea = e.designArea (toRectangle (layout::main::modMatrixExpanded)) + e.screenBounds().getPosition();

        click (e, matrixButton);
        EXPECT_TRUE (matches (e.captureScreen (expandedArea), "matrix-expanded"));
        click (e, matrixButton);
        EXPECT_TRUE (matches (e.captureScreen (expandedArea), "matrix-collapsed"));

        // Learn: every learnable control framed; the cutoff, bound to
        // controller 74 by the map the plug-in loaded, labelled with it.
        click (e, centreOf (layout::header::midiLearnButton.rect));
        EXPECT_TRUE (matches (e.capture(), "learn"));
        click (e, centreOf (layout::header::midiLearnButton.rect));
        EXPECT_TRUE (matches (e.capture(), "window"));
    }

    TEST_F (HostEditorTest, EachInlinePopupOpensByItsRightClickAndMatchesItsPicture)
    {
        HostedEditor e (*plugin, screen);
        ASSERT_TRUE (e.isOpen());
        const auto& arp = layout::arpControls;
        struct Case { const char* name; juce::Point<float> at; };
        const Case cases[] {
            { "vco-copy",   cellOf (layout::main::vcoPageSelector, 0, 3) },
            { "vcf-copy",   cellOf (layout::main::vcfPageSelector, 0, 2) },
            { "eg-copy",    cellOf (layout::main::egPageSelector, 0, 3) },
            { "lfo-copy",   cellOf (layout::main::lfoPageSelector, 0, 2) },
            { "hold-mode",  centreOf (arp[layout::arp::keyHold].rect) },
            { "octaves",    centreOf (arp[layout::arp::mode].rect) },
            { "detune",     centreOf (layout::main::unisonButton.rect) },
        };
        const auto window = e.capture();
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            click (e, c.at, ScreenAccess::right);
            EXPECT_TRUE (matches (e.capture(), juce::String ("popup-") + c.name));
            // A click on an empty spot of the backdrop closes it.
            click (e, { 1030.0f, 1290.0f });
            EXPECT_TRUE (matches (e.capture(), "window"));
        }
        (void) window;
    }

    //==========================================================================
    TEST_F (HostEditorTest, ResizingKeepsTheProportionsAndTheNextOpeningTakesTheLastSize)
    {
        const double ratio = 1033.0 / 654.0;
        juce::Rectangle<int> smallest, largest;
        {
            HostedEditor e (*plugin, screen, { 0, 0 });
            ASSERT_TRUE (e.isOpen());
            struct Ask { int w, h; };
            for (const auto ask : { Ask { 100, 100 }, Ask { 900, 600 }, Ask { 1600, 1000 }, Ask { 1200, 760 }, Ask { 5000, 5000 } })
            {
                SCOPED_TRACE (juce::String (ask.w) + " x " + juce::String (ask.h));
                e.resize (ask.w, ask.h);
                const auto b = e.screenBounds();
                EXPECT_NEAR ((double) b.getWidth() / (double) b.getHeight(), ratio, 0.01);
                EXPECT_LE (b.getWidth(), screen.screenBounds().getWidth());
                EXPECT_LE (b.getHeight(), screen.screenBounds().getHeight());
                if (ask.w == 100)
                    smallest = b;
                if (ask.w == 5000)
                    largest = b;
            }
            // On a screen this large the design size is the smallest.
            EXPECT_EQ (smallest, juce::Rectangle<int> (0, 0, 1033, 654));
            EXPECT_GT (largest.getWidth(), 1500);

            e.resize (largest.getWidth(), largest.getHeight());
            vimbo::test::writePng (e.capture(), artefacts().getChildFile ("window-largest.png"));
            e.resize (1200, 760);
        }

        HostedEditor again (*plugin, screen, { 0, 0 });
        EXPECT_EQ (again.screenBounds().getWidth(), 1200);
        EXPECT_NEAR ((double) again.screenBounds().getHeight(), 1200.0 / ratio, 1.0);
    }

    //==========================================================================
    // The host's render thread: notes and automation on every block.
    struct Renderer
    {
        explicit Renderer (juce::AudioPluginInstance& p) : plugin (p)
        {
            cutoff = findParameter (p, "VCF1 Freq");
            thread = std::thread ([this] { run(); });
        }

        ~Renderer()
        {
            stop = true;
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; ! stop; ++block)
            {
                midi.clear();
                const int note = 48 + (block % 24);
                if (block % 4 == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                if (block % 4 == 2)
                    midi.addEvent (juce::MidiMessage::noteOff (1, note - 2), 10);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 20);
                if (cutoff != nullptr)
                    cutoff->setValue ((float) (block % 100) / 100.0f);
                buffer.clear();
                plugin.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        juce::AudioPluginInstance& plugin;
        juce::AudioProcessorParameter* cutoff = nullptr;
        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    // The plug-in's state without the entries the editor writes of itself.
    juce::String stateWithoutEditorEntries (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        const auto block = pluginBlockOf (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (xml == nullptr)
            return {};
        xml->deleteAllChildElementsWithTagName ("EXTRA");
        // The automated parameter moves with the render thread.
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "tk_vmb_vcf1freq_s")
                param->removeAttribute ("value");
        // The matrix panel's last shown source is the editor's too.
        if (auto* matrix = xml->getChildByName ("MODMATRIX"))
            matrix->removeAttribute ("lastSource");
        return xml->toString (juce::XmlElement::TextFormat().singleLine());
    }

    // Settings, then "MIDI" (the last of seven items), whose sub-menu opens
    // under the pointer. The pointer stays on the button until the menu
    // shows, as the menu opens where the pointer is. True once both show.
    bool openMidiSubMenu (HostedEditor& e, const ScreenAccess& screen)
    {
        const auto settings = centreOf (layout::header::settingsButton.rect);
        screen.click (e.designPoint (settings.x, settings.y));
        const auto menu = e.waitForMenu (3000);
        if (menu.isEmpty())
            return false;
        const float item = (float) menu.getHeight() / 7.0f;
        screen.moveTo ({ menu.getCentreX(), menu.getY() + (int) (item * 6.5f) });
        for (int i = 0; i < 100; ++i)
        {
            HostedEditor::pump (20);
            for (const auto& w : e.menus())
                if (w.getX() > menu.getX() + 10)
                    return true;
        }
        return false;
    }

    using HostEditorCyclesTest = HostEditorTest;

    TEST_F (HostEditorCyclesTest, AHundredOpeningsAndClosingsWhileTheRenderThreadPlays)
    {
        plugin->setPlayConfigDetails (0, 2, 48000.0, 256);
        plugin->prepareToPlay (48000.0, 256);
        auto* cutoff = findParameter (*plugin, "VCF1 Freq");
        ASSERT_NE (cutoff, nullptr);
        const auto before = stateWithoutEditorEntries (*plugin);
        ASSERT_TRUE (before.isNotEmpty());

        int blocks = 0, subMenus = 0;
        {
            Renderer renderer (*plugin);
            for (int cycle = 0; cycle < 100; ++cycle)
            {
                HostedEditor e (*plugin, screen, { 40, 40 }, false);
                ASSERT_TRUE (e.isOpen()) << cycle;
                switch (cycle % 5)
                {
                    case 0: e.click (centreOf (layout::header::midiLearnButton.rect).x, centreOf (layout::header::midiLearnButton.rect).y); break;
                    case 1: e.click (centreOf (layout::header::settingsButton.rect).x, centreOf (layout::header::settingsButton.rect).y); break;
                    case 2: e.click (centreOf (layout::main::modMatrixButton.rect).x, centreOf (layout::main::modMatrixButton.rect).y); break;
                    case 3: e.click (cellOf (layout::main::vcfPageSelector, 0, 2).x, cellOf (layout::main::vcfPageSelector, 0, 2).y, ScreenAccess::right); break;
                    default: subMenus += openMidiSubMenu (e, screen) ? 1 : 0; break;
                }
                HostedEditor::pump (cycle % 5 == 2 ? 40 : 20);   // the matrix mid-animation
            }
            blocks = renderer.blocks.load();
        }
        EXPECT_GT (blocks, 100);
        EXPECT_EQ (subMenus, 20) << "a menu and its sub-menu were open at every fifth close";

        // Learn was switched on and off an even number of times.
        EXPECT_EQ (stateWithoutEditorEntries (*plugin), before);
        plugin->releaseResources();
    }
}
