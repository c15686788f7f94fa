#pragma once

// A list picker: a header button and, below it inside the drop-down's own
// bounds, a panel with an optional search row and a scrolling list of rows.
// Single-select picks one item and closes; multi-select toggles items and
// stays open. Rows may carry an amount knob bound to a parameter and a mark.
// Items are (key, name) pairs: keys are the identity, names are shown and
// searched. The selection is a set: its order is unspecified.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/looks/ButtonLAF.h"

#include <functional>
#include <unordered_set>
#include <vector>

class MultiSelectDropdown : public juce::Component,
                            public juce::Button::Listener,
                            public juce::TextEditor::Listener
{
public:
    struct Item
    {
        juce::String key, name;
    };

    enum SelectionMode { multiSelect = 0, singleSelect = 1 };

    class Row;

    // The parent of the rows; laid out by the drop-down.
    class Content : public juce::Component
    {
    public:
        void resized() override {}
    };

    // The search field: the list's navigation keys, Return, Escape and space
    // go to the drop-down and are never typed; everything else edits the text.
    class NavForwardingSearchBox : public juce::TextEditor
    {
    public:
        explicit NavForwardingSearchBox (MultiSelectDropdown& owner) : dropdown (owner) {}
        bool keyPressed (const juce::KeyPress&) override;

    private:
        MultiSelectDropdown& dropdown;
    };

    // Sees every press on the host and its descendants.
    class OutsideClickCatcher : public juce::MouseListener
    {
    public:
        explicit OutsideClickCatcher (MultiSelectDropdown& owner) : dropdown (owner) {}
        void mouseDown (const juce::MouseEvent&) override;

    private:
        MultiSelectDropdown& dropdown;
    };

    // The name "Sources" (any case) puts the rows straight into the panel,
    // never scrolling; any other name puts them in a scrolling view.
    explicit MultiSelectDropdown (const juce::String& name);
    ~MultiSelectDropdown() override;

    //==========================================================================
    // Set by the owner.
    std::function<void (const juce::Array<juce::String>&)> onSelectionChanged; // after every click selection
    std::function<bool (const juce::String&)> isItemMarked;                   // shows "*" (single-select)
    int selectionMode = multiSelect;
    juce::AudioProcessorValueTreeState* parameterTree = nullptr;               // not owned
    std::function<juce::String (const juce::String&)> parameterIdForKey;       // empty: no knob parameter
    std::function<bool (const juce::String&)> useFirstKnobStyle;               // knob style 1, else 2

    // Replaces the items; the selection stays, even for keys no item has.
    void setItems (std::vector<Item> newItems);
    void setSelectedKeys (const juce::Array<juce::String>& keys);
    juce::Array<juce::String> getSelectedKeys() const;

    // The click selection: selects (single) or toggles (multi) a key.
    void toggleKey (const juce::String& key);
    void updateHeaderText();
    void refreshRowMarks();
    void setSearchHidden (bool shouldBeHidden);
    void setSecondaryLayoutFlag (bool knobsHidden);
    // Presses on the host (or inside it) outside header and panel close the panel.
    void setClickCatcherHost (juce::Component* host);
    bool handleNavigationKey (const juce::KeyPress& key);

    bool isPanelOpen() const noexcept;
    void closePanel();

    juce::ToggleButton& getHeader() noexcept { return header; }
    juce::Component& getPanel() noexcept { return panel; }
    NavForwardingSearchBox& getSearchBox() noexcept { return searchBox; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    Content& getContent() noexcept { return content; }
    int getNumRows() const noexcept { return rows.size(); }
    Row* getRow (int index) const noexcept { return rows[index]; }
    int getHighlightedIndex() const noexcept { return highlightedIndex; }
    int getRowHeight() const noexcept { return rowHeight; }
    int getPageStep() const noexcept;
    bool isSearchHidden() const noexcept { return searchHidden; }
    bool hasSecondaryLayout() const noexcept { return secondaryLayoutFlag; }

    //==========================================================================
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void textEditorTextChanged (juce::TextEditor&) override;

private:
    void setHighlightedIndex (int index);
    void clampHighlight();
    void markHighlightedRows();
    void markSelectedRows();
    void scrollToHighlighted();
    void layoutRows();
    void applySearchFilter();
    void rebuildRows();
    void headerClicked();
    juce::String nameOf (const juce::String& key) const;

    bool searchHidden = true;
    bool secondaryLayoutFlag = true;
    LAFs::ButtonLAF headerLook { 22, false };
    juce::ToggleButton header;
    juce::Component panel;
    NavForwardingSearchBox searchBox { *this };
    juce::TextButton clearButton;
    juce::Viewport viewport;
    Content content;
    std::vector<Item> items;
    juce::StringArray lowerCaseNames;
    juce::Array<int> filteredIndices;
    std::unordered_set<juce::String> selection;
    juce::OwnedArray<Row> rows;
    juce::Component::SafePointer<juce::Component> clickCatcherHost;
    OutsideClickCatcher clickCatcher { *this };
    int searchRowHeight = 28;
    int rowHeight = 24;
    bool focusSearchOnOpen = true;
    int highlightedIndex = -1;
    bool listScrolls = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiSelectDropdown)
};
