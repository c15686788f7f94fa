#pragma once

// What the window tests share: a fixture with a real processor, a window made
// on demand, the state's "EXTRA" entries, captured launches, stand-in
// displays, and the process-wide oversampling settings put back after a test.

#include "gui/GuiTest.h"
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
}
