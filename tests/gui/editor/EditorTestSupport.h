#pragma once

// What the window tests share: a fixture with a real processor, a window made
// on demand, the state's "EXTRA" entries, captured launches, stand-in
// displays, and the process-wide oversampling settings put back after a test.

#include "gui/GuiTest.h"
#include "editor/DesignScale.h"
#include "editor/DisplayAreas.h"
#include "editor/PluginEditor.h"
#include "editor/UrlLauncher.h"
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"

#include <memory>
#include <vector>

namespace vimbo::test::editor
{
    // Every URL launched while it lives; nothing is opened.
    class LaunchCapture
    {
    public:
        LaunchCapture()
        {
            previous = setUrlLauncher ([this] (const juce::URL& url)
            {
                captured.push_back (url.toString (false));
                return true;
            });
        }

        ~LaunchCapture() { setUrlLauncher (std::move (previous)); }

        const std::vector<juce::String>& urls() const noexcept { return captured; }

    private:
        std::vector<juce::String> captured;
        UrlLauncher previous;
    };

    // Stands for these displays while it lives.
    class ScopedDisplays
    {
    public:
        explicit ScopedDisplays (juce::Array<DisplayArea> displays)
            : previous (setDisplayList ([displays] { return displays; })) {}
        ~ScopedDisplays() { setDisplayList (std::move (previous)); }

    private:
        DisplayList previous;
    };

    // The user area of the screen the tests run on.
    inline juce::Rectangle<int> screenUserArea()
    {
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        return display != nullptr ? display->userArea : juce::Rectangle<int>();
    }

    class EditorTest : public GuiTest
    {
    protected:
        PluginProcessor processor;

        EditorTest() : savedFactor (osFactor.load()), savedMode (forceOsMode.load()) {}

        ~EditorTest() override
        {
            osFactor.store (savedFactor);
            forceOsMode.store (savedMode);
        }

        std::unique_ptr<PluginEditor> openEditor() { return std::make_unique<PluginEditor> (processor); }

        juce::var extra (const juce::String& key) { return processor.getExtraPropertyValue (key, extraStateType); }
        void setExtra (const juce::String& key, const juce::var& value) { processor.setExtraProperty (value, key, extraStateType); }

        // Removes every "EXTRA" entry, as in a state no window has opened on.
        void clearExtraState()
        {
            auto& state = processor.getValueTreeState().state;
            for (int i = state.getNumChildren(); --i >= 0;)
                if (state.getChild (i).hasType (extraStateType))
                    state.removeChild (i, nullptr);
        }

        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            auto* p = processor.getValueTreeState().getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        void setRaw (const juce::String& id, float raw)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (raw));
        }

        float raw (const juce::String& id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getValue()); }

    private:
        float savedFactor;
        int32_t savedMode;
    };

    //==========================================================================
    // A window on the desktop with events through its peer, made on demand
    // after the test has set up the state it opens on.
    class WindowTest : public EditorTest
    {
    protected:
        std::unique_ptr<PluginEditor> editor;
        std::unique_ptr<OnDesktop> desk;
        std::unique_ptr<EventDriver> events;

        ~WindowTest() override
        {
            events.reset();
            desk.reset();
            editor.reset();
        }

        PluginEditor& open (int width = 1033, int height = 654)
        {
            // A window opened before goes first, in the order the fixture closes it.
            events.reset();
            desk.reset();
            editor.reset();
            editor = openEditor();
            editor->setSize (width, height);
            desk = std::make_unique<OnDesktop> (*editor);
            events = std::make_unique<EventDriver> (*editor);
            return *editor;
        }

        PluginGUI& gui() { return editor->getPluginGui(); }

        // A point of the main panel's design space in the main panel's pixels.
        juce::Point<float> panelPoint (float x, float y)
        {
            return { vimbo::designScale::x (x, gui().getWidth()), vimbo::designScale::y (y, gui().getHeight()) };
        }

        void clickAtDesign (float x, float y, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
        {
            events->click (gui(), panelPoint (x, y), buttons);
        }
    };
}
