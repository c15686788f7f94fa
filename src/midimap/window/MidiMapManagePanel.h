#pragma once

// The "MIDI Mappings" window: the map's bindings as a table with one row per
// bound controller, filtered by a search text and sorted by parameter name
// or controller number, with removal behind a confirmation, buttons for the
// map files, and a 500 ms poll that picks up bindings learnt meanwhile. The
// editor lays it over its own content. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ConfirmOverlay.h"
#include "PanelLAF.h"

#include <functional>
#include <vector>

class MidiMap;

class MidiMapManagePanel : public juce::Component,
                           public juce::TableListBoxModel,
                           private juce::Timer
{
public:
    using ConfirmOverlay = ::ConfirmOverlay;
    using PanelLAF = LAFs::PanelLAF;

    struct MappingRow
    {
        int32_t cc = -1;
        int32_t parameterIndex = -1;
        juce::String name;
        juce::String paramID;
    };

    enum ColumnIds { parameterColumn = 1, ccColumn = 2, channelColumn = 3, modeColumn = 4, clearColumn = 5 };

    static constexpr int pollMs = 500;

    explicit MidiMapManagePanel (MidiMap& map);
    ~MidiMapManagePanel() override;

    //==========================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;

    //==========================================================================
    // Rebuilds the rows from the map, the search and the sort order.
    void rebuildRows();

    // A stamp of the map's bindings; the poll rebuilds when it changes.
    juce::uint64 computeMapStamp() const;

    // Shows the overlay with the message; "Delete" runs the action, hides the
    // overlay and rebuilds the rows.
    void showConfirm (const juce::String& message, std::function<void()> action);

    // Asks before removing every binding; nothing when there is none.
    void confirmRemoveAll();

    const std::vector<MappingRow>& getRows() const noexcept { return rows; }
    int getSortColumnId() const noexcept { return sortColumnId; }
    bool isSortedForwards() const noexcept { return sortForwards; }

    // What a cell of a row reads.
    static juce::String getCellText (const MappingRow& row, int columnId);

    // The text shown over an empty table.
    juce::String getEmptyTableText() const;

    // The poll, for whoever drives it.
    juce::Timer& getPollTimer() noexcept { return *this; }

    //==========================================================================
    std::function<void()> onLoad, onSave, onClose;

private:
    void timerCallback() override;
    void setUpButton (juce::TextButton& button, std::function<void()> action);
    static juce::uint64 stampOf (const juce::Array<std::pair<int, int>>& mappings);
    bool comesBefore (const MappingRow& a, const MappingRow& b) const;

    MidiMap& midiMap;
    PanelLAF panelLookAndFeel;

public:
    juce::TableListBox table;
    juce::TextEditor searchBox;
    juce::Label titleLabel;
    juce::TextButton clearAllButton { "Clear All" };
    juce::TextButton loadButton { "Load..." };
    juce::TextButton saveButton { "Save..." };
    juce::TextButton setDefaultButton { "Set As Default" };
    juce::TextButton closeButton { "Close" };
    ConfirmOverlay confirmOverlay;

    // Colours (ARGB).
    static constexpr juce::uint32 shadeArgb = 0x8c000000;
    static constexpr juce::uint32 faceArgb = 0xff202225;
    static constexpr juce::uint32 edgeArgb = 0xff2b2e33;
    static constexpr juce::uint32 textArgb = 0xffe6e6e6;
    static constexpr juce::uint32 dimTextArgb = 0xff8a8f98;
    static constexpr juce::uint32 ccArgb = 0xff34c6eb;
    static constexpr juce::uint32 clearArgb = 0xffe05050;
    static constexpr juce::uint32 deleteTextArgb = 0xffffffff;

private:
    std::vector<MappingRow> rows;
    int32_t sortColumnId = ccColumn;
    bool sortForwards = true;
    juce::uint64 mapStamp = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMapManagePanel)
};
