#pragma once

// The MIDI-map window's tests: a map over a small parameter tree whose
// names show the sort order, the window on a stage on the desktop with
// clicks through the peer, and reading what the table shows.

#include "gui/controls/ControlTestSupport.h"

#include "midimap/MidiMap.h"
#include "midimap/window/MidiMapManagePanel.h"

#include <memory>
#include <vector>

namespace vimbo::test
{
    // Just enough of a plug-in to own a parameter tree.
    class SmallProcessor : public juce::AudioProcessor
    {
    public:
        struct Entry { const char* id; const char* name; };

        static constexpr Entry entries[] {
            { "osc1", "Osc 1" },
            { "osc2", "Osc 2" },
            { "osc10", "osc 10" },
            { "cutoff", "VCF1 Freq" },
            { "reso", "VCF1 Reso" },
            { "glide", "Glide Time" },
        };

        SmallProcessor() : tree (*this, nullptr, "SMALL", layout()) {}

        static juce::AudioProcessorValueTreeState::ParameterLayout layout()
        {
            juce::AudioProcessorValueTreeState::ParameterLayout l;
            for (const auto& e : entries)
                l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { e.id, 1 }, e.name, 0.0f, 1.0f, 0.5f));
            return l;
        }

        const juce::String getName() const override { return "Small"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

        juce::AudioProcessorValueTreeState tree;
    };

    class MidiMapWindowTest : public GuiTest
    {
    protected:
        SmallProcessor processor;
        MidiMap map { processor.tree };
        Stage stage { 900, 700 };
        std::unique_ptr<OnDesktop> desk;
        std::unique_ptr<EventDriver> events;
        std::unique_ptr<MidiMapManagePanel> panel;

        MidiMapWindowTest() { map.initialise(); }

        ~MidiMapWindowTest() override
        {
            events.reset();
            desk.reset();
            panel.reset();
        }

        // The window at a size on the stage, on the desktop.
        MidiMapManagePanel& open (int width = 568, int height = 392)
        {
            events.reset();
            desk.reset();
            panel.reset();
            panel = std::make_unique<MidiMapManagePanel> (map);
            panel->setBounds (10, 10, width, height);
            stage.addAndMakeVisible (*panel);
            desk = std::make_unique<OnDesktop> (stage);
            events = std::make_unique<EventDriver> (stage);
            pumpMessages (20); // the header tells the table its new column widths in a message
            return *panel;
        }

        void bind (int cc, const char* id)
        {
            const int index = map.indexOfParameter (id);
            ASSERT_GE (index, 0) << id;
            map.ccToParameter[(size_t) cc].store (index);
        }

        // The controllers of the rows, top to bottom.
        std::vector<int> shownCcs() const
        {
            std::vector<int> ccs;
            for (const auto& row : panel->getRows())
                ccs.push_back (row.cc);
            return ccs;
        }

        // Search text changes arrive as a message.
        void search (const juce::String& text)
        {
            panel->searchBox.setText (text, true);
            pumpMessages (20);
        }

        void clickCell (int row, int column)
        {
            auto& table = panel->table;
            events->click (table, table.getCellPosition (column, row, true).toFloat().getCentre());
        }

        // Header clicks sort through a message.
        void clickHeader (int column)
        {
            auto& header = panel->table.getHeader();
            const int index = header.getIndexOfColumnId (column, true);
            events->click (header, header.getColumnPosition (index).toFloat().getCentre());
            pumpMessages (20);
        }

        void press (juce::Button& button) { events->click (button, button.getLocalBounds().toFloat().getCentre()); }

        juce::String currentFileText() const { return MidiMap::getCurrentMapFile().loadFileAsString(); }
    };
}
