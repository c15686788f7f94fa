// The plug-in window: header buttons and the About window at their
// rectangles, what opening and closing store, the host's control query, the
// page images and the backdrop it paints, the refresh after a preset was
// shown, and the Default preset under AAX.

#include "EditorTestSupport.h"
#include "gui/controls/ControlTestSupport.h"
#include "editor/PanelLayout.h"
#include "presets/PresetFiles.h"

namespace
{
    using namespace vimbo::test;
    using namespace vimbo::test::editor;

    class PluginEditorTest : public EditorTest
    {
    protected:
        // Whether the "Current" map file, read by a map of its own, binds the controller.
        bool currentMapFileBinds (int controller, int index)
        {
            MidiMap reader (processor.getValueTreeState());
            reader.initialise();
            return reader.getCcForParameter (index) == controller;
        }
    };

    int brightness (juce::Colour c) { return (int) (c.getBrightness() * 255.0f); }

    struct RectRow
    {
        int w, h;
        juce::Rectangle<int> settings, learn, about;
    };

    TEST_F (PluginEditorTest, HeaderButtonsAndTheAboutWindowSitAtTheirRectangles)
    {
        // Design values of the 2066 x 1308 space, halved and scaled to the window, truncated.
        const RectRow rows[] {
            { 1033, 654, { 975, 5, 22, 24 },  { 977, 31, 20, 20 },  { 206, 130, 619, 392 } },
            { 1400, 886, { 1322, 7, 30, 32 }, { 1324, 41, 27, 27 }, { 279, 176, 839, 531 } },
        };

        auto editor = openEditor();
        for (const auto& row : rows)
        {
            SCOPED_TRACE (juce::String (row.w) + " x " + juce::String (row.h));
            editor->setSize (row.w, row.h);
            EXPECT_EQ (editor->getSettingsButton().getBounds(), row.settings);
            EXPECT_EQ (editor->getMidiLearnButton().getBounds(), row.learn);
            EXPECT_EQ (editor->getAboutWindow().getBounds(), row.about);
            EXPECT_EQ (editor->getPluginGui().getBounds(), juce::Rectangle<int> (0, 0, row.w, row.h));
        }

        // The header buttons belong to the window, never to the panel beneath them.
        EXPECT_EQ (editor->getSettingsButton().getParentComponent(), editor.get());
        EXPECT_EQ (editor->getMidiLearnButton().getParentComponent(), editor.get());
        EXPECT_EQ (editor->getAboutWindow().getParentComponent(), editor.get());
        EXPECT_FALSE (editor->getAboutWindow().isVisible());
    }

    TEST_F (PluginEditorTest, OpeningStoresTheVersionAndClosingStoresADirtyMapThenTheSize)
    {
        setExtra (tk_vmb_version, 0);
        auto& map = processor.midiMap;
        const int index = map.indexOfParameter ("tk_vmb_vcf1freq_s");
        ASSERT_GE (index, 0);

        auto editor = openEditor();
        EXPECT_EQ (extra (tk_vmb_version).toString(), "1.1.3");

        // A binding made while the window is open, not yet saved.
        map.setLearnTarget (index);
        map.handleControllerMessage (20, 64);
        ASSERT_EQ (map.getCcForParameter (index), 20);
        ASSERT_FALSE (currentMapFileBinds (20, index));

        editor->setSize (1100, 696);
        editor.reset();

        EXPECT_TRUE (currentMapFileBinds (20, index));
        EXPECT_FALSE (map.dirty.load());
        EXPECT_EQ (extra (tk_vmb_width), juce::var (1100));
        EXPECT_EQ (extra (tk_vmb_height), juce::var (696));
    }

    TEST_F (PluginEditorTest, TheHostFindsAKnobsParameterByItsNameAndNothingForASelector)
    {
        auto editor = openEditor();

        juce::Slider knob ("tk_vmb_vcf1freq_s");
        EXPECT_EQ (editor->getControlParameterIndex (knob), parameter ("tk_vmb_vcf1freq_s").getParameterIndex());

        juce::Slider amount ("vmb_amt_LFO1__VCO1_Tune");
        EXPECT_EQ (editor->getControlParameterIndex (amount), parameter ("vmb_amt_LFO1__VCO1_Tune").getParameterIndex());

        auto* gain = editor->getPluginGui().vco1Panel.findControl ("tk_vmb_vco1gain_s");
        ASSERT_NE (gain, nullptr);
        EXPECT_EQ (editor->getControlParameterIndex (*gain), parameter ("tk_vmb_vco1gain_s").getParameterIndex());

        EXPECT_EQ (editor->getControlParameterIndex (editor->getPluginGui().vcoPageSelector), -1);
        EXPECT_EQ (editor->getControlParameterIndex (editor->getSettingsButton()), -1);
    }

    //==========================================================================
    class PluginEditorPaintTest : public EditorTest
    {
    protected:
        std::unique_ptr<PluginEditor> editor = openEditor();

        // The window with its selectors at these values: the page images
        // follow the selectors alone.
        juce::Image renderSelectors (int vcoPage, int vcfPage)
        {
            auto& gui = editor->getPluginGui();
            gui.vcoPageSelector.setValue (vcoPage, juce::dontSendNotification);
            gui.vcfPageSelector.setValue (vcfPage, juce::dontSendNotification);
            return render (*editor);
        }

        // The window on these pages, selectors and panels alike.
        juce::Image renderPages (int vcoPage, int vcfPage)
        {
            editor->getPluginGui().showVcoPage (vcoPage);
            editor->getPluginGui().showVcfPage (vcfPage);
            return renderSelectors (vcoPage, vcfPage);
        }

        // The window's pixels of a design rectangle, a little inside its edges.
        static juce::Rectangle<int> windowArea (vimbo::layout::Rect r)
        {
            return juce::Rectangle<int> (r.x / 2, r.y / 2, r.w / 2, r.h / 2).reduced (2);
        }

        // A 7 x 7 Gaussian of radius 3, from a source of its own.
        static juce::Image blurred (const juce::Image& sharp)
        {
            auto out = sharp.createCopy();
            juce::ImageConvolutionKernel kernel (7);
            kernel.createGaussianBlur (3.0f);
            kernel.applyToImage (out, sharp, out.getBounds());
            return out;
        }

        static int differing (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
        {
            return differingPixels (a.getClippedImage (area).createCopy(), b.getClippedImage (area).createCopy());
        }
    };

    TEST_F (PluginEditorPaintTest, PageImagesCoverTheirSectionsOnlyAndTheFilterImageAlsoOverAnOscillatorImage)
    {
        using namespace vimbo::layout;
        const auto oscillators = windowArea (oscillatorPage);
        const auto filters = windowArea (filterPage);
        const juce::Rectangle<int> elsewhere (0, 300, 1033, 354);

        const auto plain = renderSelectors (1, 1);
        const auto vco2 = renderSelectors (2, 1);
        const auto vco3 = renderSelectors (3, 1);
        const auto vcf2 = renderSelectors (1, 2);
        const auto both = renderSelectors (3, 2);
        const auto outOfRange = renderSelectors (0, 0);

        // The pages differ in their printed labels.
        EXPECT_GT (differing (plain, vco2, oscillators), 100);
        EXPECT_GT (differing (plain, vco3, oscillators), 100);
        EXPECT_GT (differing (vco2, vco3, oscillators), 100);
        EXPECT_GT (differing (plain, vcf2, filters), 100);

        // Each image leaves everything outside its own section alone.
        EXPECT_EQ (differing (plain, vco2, filters), 0);
        EXPECT_EQ (differing (plain, vcf2, oscillators), 0);
        for (const auto* image : { &vco2, &vco3, &vcf2, &both })
            EXPECT_EQ (differing (plain, *image, elsewhere), 0);

        // Both at once: each section as with its own image alone.
        EXPECT_EQ (differing (both, vco3, oscillators), 0);
        EXPECT_EQ (differing (both, vcf2, filters), 0);

        // Pages without an image of their own show the background.
        EXPECT_EQ (differingPixels (plain, outOfRange), 0);
    }

    TEST_F (PluginEditorPaintTest, TheBackdropIsABlurredSnapshotUnderTheVeilWhileTheAboutWindowIsUp)
    {
        const auto sharp = render (*editor);
        editor->showAboutOverlay();
        tick (*editor, PluginEditor::aboutTimer);
        ASSERT_TRUE (editor->getAboutWindow().isVisible());
        ASSERT_FALSE (editor->getPluginGui().isVisible());

        const auto& backdrop = editor->getBackdropImage();
        ASSERT_EQ (backdrop.getBounds(), sharp.getBounds());

        EXPECT_EQ (differingPixels (backdrop, blurred (sharp)), 0);

        // Blurred: neighbouring pixels differ far less than in the sharp picture.
        auto roughness = [] (const juce::Image& image)
        {
            juce::int64 sum = 0;
            for (int y = 40; y < 300; ++y)
                for (int x = 20; x < 1000; ++x)
                    sum += std::abs (brightness (image.getPixelAt (x, y)) - brightness (image.getPixelAt (x + 1, y)));
            return sum;
        };
        EXPECT_LT (roughness (backdrop) * 2, roughness (sharp));

        // Outside the About window: the backdrop under a 20 % veil.
        const auto shown = render (*editor);
        const auto veil = juce::Colour (PluginEditor::backdropVeilArgb).withAlpha (PluginEditor::backdropVeilOpacity);
        for (const auto& p : { juce::Point<int> (30, 30), juce::Point<int> (900, 600), juce::Point<int> (100, 500) })
        {
            const auto want = backdrop.getPixelAt (p.x, p.y).overlaidWith (veil);
            const auto got = shown.getPixelAt (p.x, p.y);
            EXPECT_NEAR (got.getRed(), want.getRed(), 2) << p.toString();
            EXPECT_NEAR (got.getGreen(), want.getGreen(), 2) << p.toString();
            EXPECT_NEAR (got.getBlue(), want.getBlue(), 2) << p.toString();
        }
    }

    TEST_F (PluginEditorPaintTest, TheBackdropShowsTheWindowItselfWhenItSitsOffsetInAParent)
    {
        Stage parent (1300, 900);
        parent.addAndMakeVisible (*editor);
        editor->setTopLeftPosition (120, 80);
        const auto sharp = render (*editor);

        editor->showAboutOverlay();
        const auto& backdrop = editor->getBackdropImage();
        ASSERT_EQ (backdrop.getBounds(), sharp.getBounds());

        // The window's own picture, blurred, in its own place.
        EXPECT_EQ (differingPixels (backdrop, blurred (sharp)), 0);

        parent.removeChildComponent (editor.get());
    }

    TEST_F (PluginEditorPaintTest, TheWindowAtItsDesignSizeMatchesItsReferences)
    {
        struct Case { int vco, vcf; const char* name; };
        const Case cases[] {
            { 1, 1, "editor-vco1-vcf1" },
            { 2, 1, "editor-vco2-vcf1" },
            { 3, 1, "editor-vco3-vcf1" },
            { 1, 2, "editor-vco1-vcf2" },
            { 2, 2, "editor-vco2-vcf2" },
        };

        ASSERT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1033, 654));
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_TRUE (matchesReference (renderPages (c.vco, c.vcf), c.name));
        }

        renderPages (1, 1);
        editor->showAboutOverlay();
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_TRUE (matchesReference (render (*editor), "editor-about"));
    }

    //==========================================================================
    TEST_F (PluginEditorTest, AShownPresetClearsTheMarkOnceMoreWithinOneTickWithoutAPaint)
    {
        auto editor = openEditor();
        auto& manager = editor->getPluginGui().presetManager;

        // The load's own parameter updates set the mark after the browser cleared it.
        setExtra (tk_vmb_reddotstate, 1);
        processor.presetModified = true;

        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_TRUE (processor.presetModified.load()) << "no preset was shown: the mark stays";

        manager.clearMarkOnNextPaint = true;
        tick (*editor, PluginEditor::aboutTimer);
        EXPECT_FALSE (manager.clearMarkOnNextPaint);
        EXPECT_FALSE (processor.presetModified.load());
        EXPECT_EQ ((int) extra (tk_vmb_reddotstate), 0);
    }

    //==========================================================================
    class PluginEditorUnderAaxTest : public EditorTest
    {
    protected:
        // The Default preset as a file with a cutoff of 1234 Hz; the live state
        // keeps the default cutoff.
        void writeDefaultPreset()
        {
            const float cutoff = raw ("tk_vmb_vcf1freq_s");
            setRaw ("tk_vmb_vcf1freq_s", 1234.0f);
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            ASSERT_TRUE (processor.presetStore.root.getChildFile (PresetFiles::defaultPresetFileName)
                             .replaceWithData (block.getData(), block.getSize()));
            setRaw ("tk_vmb_vcf1freq_s", cutoff);
        }

        // What the AAX processor leaves behind: no tree for the preset code.
        void becomeAax()
        {
            processor.wrapperTypeName = "AAX";
            processor.presetStore.parameters = nullptr;
            processor.presetStore.undoManager = nullptr;
        }
    };

    TEST_F (PluginEditorUnderAaxTest, AFreshStateLoadsTheDefaultPreset)
    {
        writeDefaultPreset();
        clearExtraState();
        becomeAax();

        auto editor = openEditor();
        EXPECT_NEAR (raw ("tk_vmb_vcf1freq_s"), 1234.0f, 0.01f);
        EXPECT_TRUE (PresetFiles::hasExtraState (processor.getValueTreeState()));
        EXPECT_EQ (processor.presetStore.parameters, &processor.getValueTreeState());
        EXPECT_EQ (processor.presetStore.undoManager, &processor.getUndoManager());
    }

    TEST_F (PluginEditorUnderAaxTest, AStateWithExtraEntriesIsLeftAlone)
    {
        writeDefaultPreset();
        setExtra (tk_vmb_presetname, "Restored");
        becomeAax();

        auto editor = openEditor();
        EXPECT_NE (raw ("tk_vmb_vcf1freq_s"), 1234.0f);
        EXPECT_EQ (extra (tk_vmb_presetname).toString(), "Restored");
        EXPECT_EQ (processor.presetStore.parameters, nullptr);
    }

    TEST_F (PluginEditorUnderAaxTest, OtherWrappersNeverLoadTheDefaultPreset)
    {
        writeDefaultPreset();
        clearExtraState();
        processor.wrapperTypeName = "VST3";

        auto editor = openEditor();
        EXPECT_NE (raw ("tk_vmb_vcf1freq_s"), 1234.0f);
    }
}
