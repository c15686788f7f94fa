/*
 * Turns items into rows, filters them by the search text and keeps a set of selected keys that
 * outlives both. Items and query give the filtered indices, those give the rows, and layout and
 * marks are then applied to the rows. Clicks and Return both end in toggleKey, which updates marks
 * and header before it tells the owner. Rows are thrown away on each filter run, so lasting state
 * belongs in the drop-down, not in a row. The owner's callbacks and parameter tree are read while
 * rows are built, so set them before setItems.
 */
#include "MultiSelectDropdown.h"

#include "MultiSelectDropdownRow.h"

namespace
{
    constexpr int rowsPerView = 12;
    constexpr float headerShare = 0.07f;
    constexpr float searchShare = 0.7f;
}

MultiSelectDropdown::MultiSelectDropdown (const juce::String& name)
    : listScrolls (! name.equalsIgnoreCase ("Sources"))
{
    setOpaque (false);
    // The drop-down's own area takes no clicks, so while the panel is closed presses below the
    // header reach whatever lies behind; its children still get theirs.
    setInterceptsMouseClicks (false, true);

    header.setLookAndFeel (&headerLook);
    addAndMakeVisible (header);
    header.addListener (this);

    addChildComponent (panel);

    // The search row shows only once the owner asks for it, so a list
    // without one never filters on keys typed into a field nobody sees.
    panel.addChildComponent (searchBox);
    panel.addChildComponent (clearButton);
    if (listScrolls)
    {
        viewport.setViewedComponent (&content, false);
        viewport.setScrollBarsShown (true, false);
        panel.addAndMakeVisible (viewport);
    }
    else
    {
        panel.addAndMakeVisible (content);
    }

    searchBox.setTextToShowWhenEmpty ("Search...", juce::Colour (0x59ffffff));
    searchBox.setMultiLine (false);
    searchBox.setReturnKeyStartsNewLine (false);

    clearButton.setButtonText ("Clear");
    clearButton.addListener (this);

    setWantsKeyboardFocus (true);
}

MultiSelectDropdown::~MultiSelectDropdown()
{
    // The host is not ours: it may be gone already.
    if (auto* host = clickCatcherHost.getComponent())
        host->removeMouseListener (&clickCatcher);
    rows.clear();
    header.setLookAndFeel (nullptr);
}

//==============================================================================
void MultiSelectDropdown::setItems (std::vector<Item> newItems)
{
    items = std::move (newItems);
    // Kept in step with items by position, so the filter can test name i without lowering its case
    // again on every keystroke.
    lowerCaseNames.clear();
    for (const auto& item : items)
        lowerCaseNames.add (item.name.toLowerCase());

    applySearchFilter();
    panel.setBounds (getLocalBounds());
    layoutRows();
    resized();
    updateHeaderText();
}

// Replaces the whole set, drops duplicates and does not call onSelectionChanged, so an owner can
// push state in without hearing it back.
void MultiSelectDropdown::setSelectedKeys (const juce::Array<juce::String>& keys)
{
    selection.clear();
    for (const auto& k : keys)
        selection.insert (k);
    markSelectedRows();
    updateHeaderText();
}

juce::Array<juce::String> MultiSelectDropdown::getSelectedKeys() const
{
    juce::Array<juce::String> keys;
    for (const auto& k : selection)
        keys.add (k);
    return keys;
}

void MultiSelectDropdown::toggleKey (const juce::String& key)
{
    if (selectionMode == singleSelect)
    {
        // Clicking the item already selected keeps it selected; a click can't empty a
        // single-select list.
        selection.clear();
        selection.insert (key);
    }
    else if (selection.erase (key) == 0)
    {
        selection.insert (key);
    }

    markSelectedRows();
    updateHeaderText();

    // The owner's callback may delete this drop-down, so afterwards no member is touched unless it
    // still exists.
    juce::Component::SafePointer<MultiSelectDropdown> alive (this);
    if (onSelectionChanged != nullptr)
        onSelectionChanged (getSelectedKeys());

    if (alive != nullptr && selectionMode == singleSelect && isPanelOpen())
        closePanel();
}

juce::String MultiSelectDropdown::nameOf (const juce::String& key) const
{
    for (const auto& item : items)
        if (item.key == key)
            return item.name;
    return "Target";
}

void MultiSelectDropdown::updateHeaderText()
{
    if (selectionMode == singleSelect)
    {
        if (selection.empty())
        {
            header.setButtonText ("Select...");
            return;
        }
        const auto key = *selection.begin();
        const bool marked = isItemMarked != nullptr && isItemMarked (key);
        header.setButtonText ((marked ? " * " : "") + nameOf (key));
    }
    else
    {
        header.setButtonText (selection.empty() ? juce::String ("Target")
                                                : "Target (" + juce::String ((int) selection.size()) + ")");
    }
}

void MultiSelectDropdown::refreshRowMarks()
{
    if (isItemMarked == nullptr)
        return;
    for (auto* row : rows)
        row->setMarked (isItemMarked (row->getKey()));
}

void MultiSelectDropdown::setSearchHidden (bool shouldBeHidden)
{
    searchHidden = shouldBeHidden;
    searchBox.setVisible (! searchHidden);
    clearButton.setVisible (! searchHidden);
    if (searchHidden)
        searchBox.removeListener (this);
    else
        searchBox.addListener (this);
    resized();
    repaint();
}

// Rows pick the flag up when they are built, so rows already listed keep their knobs as they are
// until the next setItems or filter run.
void MultiSelectDropdown::setSecondaryLayoutFlag (bool knobsHidden)
{
    secondaryLayoutFlag = knobsHidden;
    resized();
    repaint();
}

void MultiSelectDropdown::setClickCatcherHost (juce::Component* host)
{
    if (auto* old = clickCatcherHost.getComponent())
        old->removeMouseListener (&clickCatcher);
    clickCatcherHost = host;
    if (host != nullptr)
        host->addMouseListener (&clickCatcher, true);
}

bool MultiSelectDropdown::isPanelOpen() const noexcept
{
    return panel.isVisible();
}

void MultiSelectDropdown::closePanel()
{
    panel.setVisible (false);
}

//==============================================================================
void MultiSelectDropdown::resized()
{
    const int w = getWidth(), h = getHeight();
    header.setBounds ((int) ((float) w * 0.01f), 0, w, (int) ((float) h * headerShare));
    const auto hw = (float) header.getWidth(), hh = (float) header.getHeight();
    headerLook.setImageBounds (hw, hh, hw, hh, hw / 2.0f, hh / 2.0f);

    // At height 400 the header takes 28 and the panel the 372 below it; with the search row (28)
    // shown, 344 are left for the list.
    const int top = juce::jmin (h, header.getHeight());
    panel.setBounds (0, top, w, h - top);

    // A hidden panel skips this, so the viewport keeps its old size until headerClicked shows the
    // panel and calls resized.
    if (panel.isVisible())
    {
        const int pw = panel.getWidth(), ph = panel.getHeight();
        if (! searchHidden)
        {
            const int r = juce::jmin (ph, searchRowHeight);
            const int s = juce::jmin (pw, (int) ((float) w * searchShare));
            searchBox.setBounds (0, 0, s, r);
            clearButton.setBounds (s, 0, pw - s, r);
            viewport.setBounds (0, r, pw, ph - r);
        }
        else
        {
            viewport.setBounds (0, 0, pw, ph);
        }

        layoutRows();
        clampHighlight();
        markHighlightedRows();
        scrollToHighlighted();
    }

    updateHeaderText();
}

// Sizes rows so that twelve fill the view: a viewport of 344 gives rows of 28, and 20 rows make
// the content 560 tall. The viewport's size is the measure even when content sits directly in the
// panel. The jmax calls keep sizes at 1 or more before the first open, when the viewport has no
// height yet.
void MultiSelectDropdown::layoutRows()
{
    const int v = juce::jmax (viewport.getHeight(), 1);
    rowHeight = juce::jmax (v / rowsPerView, 1);
    content.setSize (juce::jmax (viewport.getWidth(), 1), juce::jmax (v, juce::jmax (rows.size(), 1) * rowHeight));
    for (int k = 0; k < rows.size(); ++k)
        rows[k]->setBounds (0, k * rowHeight, content.getWidth(), rowHeight);
}

// Keeps items whose name contains the query, ignoring case and outer spaces; an empty query keeps
// them all. With Bass, Lead and Sub Bass, the query "BASS" gives indices 0 and 2, shown as rows 0
// and 1. The highlight restarts at the first match, or at -1 when nothing matches.
void MultiSelectDropdown::applySearchFilter()
{
    const auto query = searchBox.getText().trim().toLowerCase();
    filteredIndices.clear();
    for (int i = 0; i < (int) items.size(); ++i)
        if (query.isEmpty() || lowerCaseNames[i].contains (query))
            filteredIndices.add (i);

    rebuildRows();
    highlightedIndex = rows.isEmpty() ? -1 : 0;
    markHighlightedRows();
}

void MultiSelectDropdown::rebuildRows()
{
    rows.clear();
    content.removeAllChildren();

    const bool bindKnobs = ! secondaryLayoutFlag && parameterTree != nullptr && parameterIdForKey != nullptr;
    for (int k = 0; k < filteredIndices.size(); ++k)
    {
        const auto item = items[(size_t) filteredIndices[k]];
        // k is the place in the filtered list, not in items; the highlight and the row's position
        // use it.
        auto* row = rows.add (new Row (item.key, item.name, k, selectionMode));
        row->onClickKey = [this] (const juce::String& key) { toggleKey (key); };
        row->onHover = [this] (int index) { setHighlightedIndex (index); };
        row->setKnobsHidden (secondaryLayoutFlag);
        row->setMarked (isItemMarked != nullptr && isItemMarked (item.key));

        if (bindKnobs)
        {
            row->attachKnob (*parameterTree, parameterIdForKey (item.key));
            const bool firstStyle = useFirstKnobStyle != nullptr && useFirstKnobStyle (item.key);
            row->getKnobLook().loadKnobImage (firstStyle ? 1 : 2);
        }
        content.addAndMakeVisible (row);
    }

    layoutRows();
    markSelectedRows();
}

//==============================================================================
void MultiSelectDropdown::markSelectedRows()
{
    for (auto* row : rows)
        row->setSelected (selection.count (row->getKey()) > 0);
}

void MultiSelectDropdown::markHighlightedRows()
{
    for (auto* row : rows)
        row->setHighlighted (row->getIndex() == highlightedIndex);
}

// Needed after the row count changes: index 9 with 4 rows becomes 3, and an empty list gives -1.
void MultiSelectDropdown::clampHighlight()
{
    highlightedIndex = rows.isEmpty() ? -1 : juce::jlimit (0, rows.size() - 1, highlightedIndex);
}

// Hover and keys come through here. Out-of-range targets stop at the ends: with ten rows, Page
// Down by 11 from row 5 asks for 16 and lands on 9.
void MultiSelectDropdown::setHighlightedIndex (int index)
{
    if (rows.isEmpty())
    {
        highlightedIndex = -1;
        return;
    }

    const int target = index < 0 ? 0 : juce::jmin (index, rows.size() - 1);
    if (target == highlightedIndex)
        return;

    highlightedIndex = target;
    markHighlightedRows();
    scrollToHighlighted();
    repaint();
}

// Scrolls by the least needed to show the whole row. With rows of 28 in a view 344 tall at 0, row
// 12 spans 336 to 364, so the view moves to 20.
void MultiSelectDropdown::scrollToHighlighted()
{
    if (highlightedIndex < 0 || highlightedIndex >= rows.size())
        return;

    const int top = highlightedIndex * rowHeight, bottom = top + rowHeight;
    const auto view = viewport.getViewPosition();
    const int h = viewport.getHeight();
    if (top < view.y)
        viewport.setViewPosition (view.x, top);
    else if (bottom > view.y + h)
        viewport.setViewPosition (view.x, bottom - h);
}

int MultiSelectDropdown::getPageStep() const noexcept
{
    if (rowHeight < 1)
        return 4;
    // One less than the full rows that fit: 344 / 28 is 12, giving 11. A view lower than two rows
    // still moves by 1.
    return juce::jmax (viewport.getHeight() / rowHeight - 1, 1);
}

//==============================================================================
bool MultiSelectDropdown::handleNavigationKey (const juce::KeyPress& key)
{
    if (! isPanelOpen())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        closePanel();
        return true;
    }

    if (rows.isEmpty())
        return false;

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
    {
        clampHighlight();
        // Copied, because toggleKey runs the owner's callback, which may rebuild the rows and
        // delete this one.
        const auto chosen = rows[highlightedIndex]->getKey();
        juce::Component::SafePointer<MultiSelectDropdown> alive (this);
        toggleKey (chosen);
        if (alive != nullptr)
            scrollToHighlighted();
        return true;
    }

    const int last = rows.size() - 1;
    if (code == juce::KeyPress::homeKey)          setHighlightedIndex (0);
    else if (code == juce::KeyPress::endKey)      setHighlightedIndex (last);
    else if (code == juce::KeyPress::upKey)       setHighlightedIndex (highlightedIndex - 1);
    else if (code == juce::KeyPress::downKey)     setHighlightedIndex (highlightedIndex + 1);
    else if (code == juce::KeyPress::pageUpKey)   setHighlightedIndex (highlightedIndex - getPageStep());
    else if (code == juce::KeyPress::pageDownKey) setHighlightedIndex (highlightedIndex + getPageStep());
    else return false;

    return true;
}

bool MultiSelectDropdown::keyPressed (const juce::KeyPress& key)
{
    return handleNavigationKey (key);
}

void MultiSelectDropdown::buttonClicked (juce::Button* button)
{
    if (button == &header)
    {
        headerClicked();
    }
    else if (button == &clearButton)
    {
        searchBox.clear();
        searchBox.repaint();
        applySearchFilter();
    }
}

void MultiSelectDropdown::headerClicked()
{
    panel.setVisible (! panel.isVisible());

    if (! panel.isVisible())
    {
        grabKeyboardFocus();
        return;
    }

    clampHighlight();
    markHighlightedRows();
    scrollToHighlighted();
    updateHeaderText();
    // Must follow setVisible, since resized lays out the list only while the panel shows; the
    // viewport may still have its size from before.
    resized();

    if (focusSearchOnOpen && searchBox.isVisible())
        searchBox.grabKeyboardFocus();
    else
        grabKeyboardFocus();
}

void MultiSelectDropdown::textEditorTextChanged (juce::TextEditor&)
{
    applySearchFilter();
    panel.setBounds (getLocalBounds());
    layoutRows();
    resized();
    clampHighlight();
    markHighlightedRows();
    scrollToHighlighted();
}

//==============================================================================
bool MultiSelectDropdown::NavForwardingSearchBox::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    for (int listKey : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::pageUpKey,
                         juce::KeyPress::pageDownKey, juce::KeyPress::homeKey, juce::KeyPress::endKey,
                         juce::KeyPress::returnKey, juce::KeyPress::escapeKey, juce::KeyPress::spaceKey })
        if (code == listKey)
            return dropdown.handleNavigationKey (key);

    return juce::TextEditor::keyPressed (key);
}

void MultiSelectDropdown::OutsideClickCatcher::mouseDown (const juce::MouseEvent& e)
{
    auto* host = dropdown.clickCatcherHost.getComponent();
    if (host == nullptr || ! dropdown.isPanelOpen())
        return;

    const auto at = e.getEventRelativeTo (host).getPosition();
    // Both areas and the press are put into the host's coordinates to compare them. The header is
    // spared because its own click toggles the panel: closing here on the press would make the
    // release open it again.
    const auto headerArea = host->getLocalArea (&dropdown, dropdown.header.getBounds());
    const auto panelArea = host->getLocalArea (&dropdown, dropdown.panel.getBounds());
    if (! headerArea.contains (at) && ! panelArea.contains (at))
        dropdown.closePanel();
}
