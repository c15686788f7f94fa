#pragma once

// The matrix panel's tests: a real processor, the panel on a stage on the
// desktop at one of its rectangles in the main panel, clicks through the
// peer, and a pointer the outside-press timer reads instead of the system's.

#include "gui/controls/ControlTestSupport.h"

#include "controls/dropdown/MultiSelectDropdownRow.h"
#include "editor/PanelLayout.h"
#include "editor/modmatrix/ModMatrixComponent.h"
#include "processor/PluginProcessor.h"

#include <map>
#include <memory>
#include <vector>

namespace vimbo::test
{
    using Names = std::vector<juce::String>;

    inline juce::Rectangle<int> toJuce (const layout::Rect& r) { return { r.x, r.y, r.w, r.h }; }

    inline Names namesOf (const juce::StringArray& list) { return { list.begin(), list.end() }; }

    class ModMatrixFixture : public GuiTest
    {
    protected:
        PluginProcessor processor;
        Stage stage { 700, 800 };
        OnDesktop desk { stage };
        EventDriver events { stage };
        std::unique_ptr<ModMatrixComponent> panel;
        ModMatrixComponent::PointerState pointer;   // what the panel's timer reads

        ~ModMatrixFixture() override { panel.reset(); }

        // A new panel at a size, at (20, 10) on the stage.
        ModMatrixComponent& build (juce::Rectangle<int> bounds = { 20, 10, 651, 770 })
        {
            panel.reset();
            panel = std::make_unique<ModMatrixComponent> (processor);
            panel->readPointer = [this] { return pointer; };
            panel->setBounds (bounds);
            stage.addAndMakeVisible (*panel);
            return *panel;
        }

        MultiSelectDropdown& sources() { return panel->getSourceList(); }
        MultiSelectDropdown& targets() { return panel->getTargetList(); }

        void open (MultiSelectDropdown& list)
        {
            if (! list.isPanelOpen())
                events.click (list.getHeader(), { 20.0f, 5.0f });
            ASSERT_TRUE (list.isPanelOpen());
        }

        static int rowOf (MultiSelectDropdown& list, const juce::String& key)
        {
            for (int i = 0; i < list.getNumRows(); ++i)
                if (list.getRow (i)->getKey() == key)
                    return i;
            return -1;
        }

        static Names rowKeys (MultiSelectDropdown& list)
        {
            Names keys;
            for (int i = 0; i < list.getNumRows(); ++i)
                keys.push_back (list.getRow (i)->getKey());
            return keys;
        }

        // Opens the list and scrolls the row into view, as a musician does.
        MultiSelectDropdown::Row* showRow (MultiSelectDropdown& list, const juce::String& key)
        {
            open (list);
            const int index = rowOf (list, key);
            if (index < 0)
            {
                ADD_FAILURE() << "no row " << key;
                return nullptr;
            }
            auto* row = list.getRow (index);
            auto& view = list.getViewport();
            if (view.getViewedComponent() != nullptr && ! view.getViewArea().contains (row->getBounds()))
                view.setViewPosition (0, row->getY());
            return row;
        }

        // Clicks a row's name at its place on the stage (the click may delete the row).
        void clickRow (MultiSelectDropdown& list, const juce::String& key)
        {
            if (auto* row = showRow (list, key))
                events.click (stage, stage.getLocalPoint (row, juce::Point<float> ((float) row->getWidth() * 0.3f,
                                                                                   (float) row->getHeight() * 0.5f)));
        }

        // Picks a source through the source list, as a musician does.
        void pickSource (const juce::String& key)
        {
            clickRow (sources(), key);
        }

        // Ticks or unticks a target of the shown source in the target list.
        void toggleTarget (const juce::String& target)
        {
            clickRow (targets(), target);
        }

        // Connections made straight in the state, then shown.
        void connect (const juce::String& source, std::initializer_list<const char*> targetNames)
        {
            for (const auto* t : targetNames)
                processor.setModConnected (source, t, true);
            if (panel != nullptr)
                panel->refreshFromProcessor();
        }

        Names tagNames() const { return namesOf (panel->getTargetTags().getNames()); }
        Names sourceButtonNames() const { return namesOf (panel->getSourceButtons().getNames()); }

        // Clicks the button of a list by its name, at its place on the stage.
        void clickNamed (const ModMatrixButtonList& list, const juce::String& name)
        {
            for (int i = 0; i < list.size(); ++i)
                if (auto* button = list.getButton (i); button->getName() == name)
                    return events.click (stage, stage.getLocalPoint (button, button->getLocalBounds().getCentre().toFloat()));
            ADD_FAILURE() << "no button " << name;
        }

        void clickTag (const juce::String& name) { clickNamed (panel->getTargetTags(), name); }
        void clickSourceButton (const juce::String& name) { clickNamed (panel->getSourceButtons(), name); }

        // The "con_" flags of a source's entry in the state, by property name.
        std::map<juce::String, bool> connectionFlags (const juce::String& sourceKey) const
        {
            std::map<juce::String, bool> flags;
            const auto matrix = const_cast<PluginProcessor&> (processor).getValueTreeState().state.getChildWithName ("MODMATRIX");
            for (const auto& entry : matrix)
                if (entry.getProperty ("src").toString() == sourceKey)
                    for (int i = 0; i < entry.getNumProperties(); ++i)
                        if (const auto name = entry.getPropertyName (i).toString(); name.startsWith ("con_"))
                            flags[name] = (bool) entry.getProperty (entry.getPropertyName (i));
            return flags;
        }

        // Presses the panel's timer sees: where (in the panel's coordinates) and with which buttons.
        void pressFor (juce::Point<float> inPanel, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
        {
            pointer = { panel->localPointToGlobal (inPanel), buttons };
        }
    };
}
