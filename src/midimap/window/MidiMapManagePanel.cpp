/*
 * Shows the map's bindings as table rows and lets the user search, sort and remove them. The rows
 * are a copy: rebuildRows reads the map, filters, sorts and then tells the table, and the search
 * box, a sort change, a confirmed removal and the timer all lead there. The timer compares a stamp
 * of the map with the one kept at the last rebuild, so an unchanged map costs no rebuild. Removals
 * go through showConfirm, which stores the action in the overlay until "Delete" is pressed.
 */
#include "MidiMapManagePanel.h"

#include "MapFileMessages.h"
#include "midimap/MidiMap.h"

#include <algorithm>

namespace
{
    // The width is the one a column is created with; resized then replaces it by the column's
    // share of the table's width.
    struct Column { int id; const char* title; int width; int minimumWidth; int flags; double share; };

    // Flags: 1 visible, 4 draggable, 8 on the column menu, 16 sortable, 32 sorted forwards.
    constexpr Column columns[] {
        { MidiMapManagePanel::parameterColumn, "Parameter", 260, 120, 17, 0.42 },
        { MidiMapManagePanel::ccColumn,        "MIDI CC",   80,  60,  49, 0.14 },
        { MidiMapManagePanel::channelColumn,   "Channel",   70,  60,  13, 0.14 },
        { MidiMapManagePanel::modeColumn,      "Mode",      90,  60,  13, 0.16 },
        { MidiMapManagePanel::clearColumn,     "",          70,  60,  13, 0.14 },
    };
}

MidiMapManagePanel::MidiMapManagePanel (MidiMap& map) : midiMap (map)
{
    titleLabel.setText ("MIDI Mappings", juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colour (textArgb));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);

    searchBox.setTextToShowWhenEmpty ("Search parameter, tag or CC...", juce::Colour (dimTextArgb));
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colour (edgeArgb));
    searchBox.setColour (juce::TextEditor::textColourId, juce::Colour (textArgb));
    searchBox.onTextChange = [this] { rebuildRows(); };
    addAndMakeVisible (searchBox);

    table.setModel (this);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (faceArgb));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (edgeArgb));
    table.setHeaderHeight (26);
    table.setRowHeight (26);
    // The -1 sets no maximum width.
    for (const auto& column : columns)
        table.getHeader().addColumn (column.title, column.id, column.width, column.minimumWidth, -1, column.flags);
    addAndMakeVisible (table);

    // The lambdas look at onLoad, onSave and onClose at the click, so the owner may set them after
    // construction; an unset one makes its button do nothing.
    setUpButton (clearAllButton, [this] { confirmRemoveAll(); });
    setUpButton (loadButton, [this] { if (onLoad != nullptr) onLoad(); });
    setUpButton (saveButton, [this] { if (onSave != nullptr) onSave(); });
    // The result can be dropped because a failed write has already been shown to the user.
    setUpButton (setDefaultButton, [this] { vimbo::mapFiles::saveAsDefault (midiMap); });
    setUpButton (closeButton, [this] { if (onClose != nullptr) onClose(); });

    auto& deleteButton = confirmOverlay.deleteButton;
    deleteButton.setLookAndFeel (&panelLookAndFeel);
    deleteButton.setColour (juce::TextButton::buttonColourId, juce::Colour (clearArgb));
    deleteButton.setColour (juce::TextButton::textColourOffId, juce::Colour (deleteTextArgb));
    deleteButton.setColour (juce::TextButton::textColourOnId, juce::Colour (deleteTextArgb));

    auto& cancelButton = confirmOverlay.cancelButton;
    cancelButton.setLookAndFeel (&panelLookAndFeel);
    cancelButton.setColour (juce::TextButton::buttonColourId, juce::Colour (edgeArgb));
    cancelButton.setColour (juce::TextButton::textColourOffId, juce::Colour (textArgb));
    cancelButton.setColour (juce::TextButton::textColourOnId, juce::Colour (textArgb));

    confirmOverlay.onCancel = [this] { confirmOverlay.setVisible (false); };
    // Added without being made visible; showConfirm shows it.
    addChildComponent (confirmOverlay);

    // Fills the table and sets mapStamp before the first poll compares against it.
    rebuildRows();
    startTimer (pollMs);
}

MidiMapManagePanel::~MidiMapManagePanel()
{
    stopTimer();
    // The rows are destroyed before the table, being declared after it, so the table must stop
    // asking this model first.
    table.setModel (nullptr);

    // A component doesn't own its look-and-feel, so each button given panelLookAndFeel lets go of
    // it before it is destroyed. A further button using that look belongs in this list too.
    for (auto* button : { &clearAllButton, &loadButton, &saveButton, &setDefaultButton, &closeButton,
                          &confirmOverlay.deleteButton, &confirmOverlay.cancelButton })
        button->setLookAndFeel (nullptr);
}

void MidiMapManagePanel::setUpButton (juce::TextButton& button, std::function<void()> action)
{
    button.setLookAndFeel (&panelLookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (edgeArgb));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textArgb));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textArgb));
    button.onClick = std::move (action);
    addAndMakeVisible (button);
}

//==============================================================================
void MidiMapManagePanel::resized()
{
    // Sizes are fractions of the panel with a pixel minimum. At 800 x 600 the margin is 18, the
    // title and button rows are 51 high, the search box 42, the table rows 36 and the gaps 12,
    // which leaves a table of 764 x 384.
    const int w = getWidth(), h = getHeight();
    const int pad = juce::roundToInt (w * 0.022);
    const int titleH = juce::jmax (18, juce::roundToInt (h * 0.085));
    const int searchH = juce::jmax (18, juce::roundToInt (h * 0.07));
    const int buttonRowH = juce::jmax (20, juce::roundToInt (h * 0.085));
    const int rowH = juce::jmax (16, juce::roundToInt (h * 0.06));
    const int gap = juce::jmax (4, juce::roundToInt (h * 0.02));

    juce::Rectangle<int> area (pad, pad, juce::jmax (0, w - 2 * pad), juce::jmax (0, h - 2 * pad));

    titleLabel.setFont (juce::Font ((float) titleH * 0.62f, juce::Font::bold));
    titleLabel.setBounds (area.removeFromTop (titleH));
    area.removeFromTop (gap);

    const juce::Font searchFont ((float) searchH * 0.5f);
    searchBox.setFont (searchFont);
    // setFont applies to text entered from now on; text already in the box needs this call to
    // change size.
    searchBox.applyFontToAllText (searchFont);
    searchBox.setBounds (area.removeFromTop (searchH));
    area.removeFromTop (gap);

    auto buttonRow = area.removeFromBottom (buttonRowH);
    area.removeFromBottom (gap);

    table.setBounds (area);
    table.setRowHeight (juce::jmax (1, rowH));
    table.setHeaderHeight (rowH);

    // Ten pixels of the width are held back from the columns. A column doesn't go below its
    // minimum width, so in a narrow panel the columns together can be wider than the table.
    const int tw = juce::jmax (0, table.getWidth() - 10);
    for (const auto& column : columns)
        table.getHeader().setColumnWidth (column.id, juce::roundToInt (tw * column.share));

    const int bgap = juce::jmax (3, juce::roundToInt (w * 0.008));
    // Five buttons share the row with four gaps. The close button takes what is left, including
    // the remainder of the division: in a row 766 wide with gaps of 6 the first four get 148 each
    // and it gets 150.
    const int bw = (buttonRow.getWidth() - 4 * bgap) / 5;
    for (auto* button : { &clearAllButton, &loadButton, &saveButton, &setDefaultButton })
    {
        button->setBounds (buttonRow.removeFromLeft (bw));
        buttonRow.removeFromLeft (bgap);
    }
    closeButton.setBounds (buttonRow);

    confirmOverlay.setBounds (getLocalBounds());
}

//==============================================================================
void MidiMapManagePanel::paint (juce::Graphics& g)
{
    const auto outer = getLocalBounds().toFloat();
    g.setColour (juce::Colour (shadeArgb));
    g.fillRoundedRectangle (outer, 10.0f);

    // One pixel in on each side, so a rim of the shade stays visible around the face.
    const juce::Rectangle<float> inner (1.0f, 1.0f, juce::jmax (0.0f, outer.getWidth() - 2.0f),
                                        juce::jmax (0.0f, outer.getHeight() - 2.0f));
    g.setColour (juce::Colour (faceArgb));
    g.fillRoundedRectangle (inner, 10.0f);
    g.setColour (juce::Colour (edgeArgb));
    g.drawRoundedRectangle (inner, 10.0f, 1.5f);
}

juce::String MidiMapManagePanel::getEmptyTableText() const
{
    // Trimmed as in rebuildRows, so a search of spaces alone counts as no search in both places.
    return searchBox.getText().trim().isNotEmpty() ? "No mappings match your search."
                                                   : "No MIDI mappings yet -- use the MIDI Learn button in the header.";
}

// The table is a child and covers what paint draws, so the text for an empty table has to be drawn
// after the children.
void MidiMapManagePanel::paintOverChildren (juce::Graphics& g)
{
    if (! rows.empty())
        return;

    const auto bounds = table.getBounds();
    const juce::Rectangle<int> area (bounds.getX() + 20, bounds.getY() + 20,
                                     juce::jmax (0, bounds.getWidth() - 40), juce::jmax (0, bounds.getHeight() - 40));

    g.setColour (juce::Colour (dimTextArgb));
    g.setFont (juce::Font (juce::jmax (13.0f, (float) getHeight() * 0.035f)));
    g.drawFittedText (getEmptyTableText(), area, juce::Justification::centred, 2, 0.0f);
}

//==============================================================================
int MidiMapManagePanel::getNumRows()
{
    return (int) rows.size();
}

void MidiMapManagePanel::paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool)
{
    // JUCE may ask for a row past the end of the list, hence the range check. Rows 1, 3, 5 and so
    // on are tinted; the others show the table's background.
    if (rowNumber < 0 || rowNumber >= (int) rows.size() || (rowNumber & 1) == 0)
        return;

    g.setColour (juce::Colour (edgeArgb).withAlpha ((juce::uint8) 0x66));
    g.fillRect (0, 0, width, height);
}

juce::String MidiMapManagePanel::getCellText (const MappingRow& row, int columnId)
{
    switch (columnId)
    {
        case parameterColumn: return row.name;
        case ccColumn:        return "CC " + juce::String (row.cc);
        case channelColumn:   return "Any";       // bindings hold no channel
        case modeColumn:      return "Absolute";  // nor a mode
        case clearColumn:     return "Clear";
        default:              return {};
    }
}

void MidiMapManagePanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    const float h = (float) height;
    juce::uint32 colour = dimTextArgb;
    juce::Font font (h * 0.46f);
    bool ellipsis = false;

    // Only the parameter name is shortened with an ellipsis when it doesn't fit; an unknown column
    // draws nothing.
    switch (columnId)
    {
        case parameterColumn: colour = textArgb; font = juce::Font (h * 0.5f); ellipsis = true; break;
        case ccColumn:        colour = ccArgb; font = juce::Font (h * 0.5f, juce::Font::bold); break;
        case channelColumn:   break;
        case modeColumn:      break;
        case clearColumn:     colour = clearArgb; font = juce::Font (h * 0.46f, juce::Font::bold); break;
        default:              return;
    }

    g.setColour (juce::Colour (colour));
    g.setFont (font);
    g.drawText (getCellText (rows[(size_t) rowNumber], columnId),
                juce::Rectangle<int> (6, 0, juce::jmax (0, width - 12), juce::jmax (0, height)),
                juce::Justification::centredLeft, ellipsis);
}

void MidiMapManagePanel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    if (columnId != clearColumn || rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    // Taken now: a poll may rebuild the rows while the question is up.
    const auto row = rows[(size_t) rowNumber];
    // The action keeps the parameter's index and not the row number, which may stand for another
    // binding after a rebuild.
    showConfirm ("Remove this MIDI mapping?\n\n" + row.name + "      CC " + juce::String (row.cc),
                 [this, index = row.parameterIndex]
                 {
                     midiMap.removeParameter (index);
                     // Written at once, so the "Current" file follows the removal; if the write
                     // fails the map stays marked and a later call tries again.
                     midiMap.saveCurrentIfDirty();
                 });
}

void MidiMapManagePanel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Any other column, or none, leaves the present order as it is.
    if (newSortColumnId != parameterColumn && newSortColumnId != ccColumn)
        return;

    sortColumnId = newSortColumnId;
    sortForwards = isForwards;
    rebuildRows();
}

//==============================================================================
juce::uint64 MidiMapManagePanel::stampOf (const juce::Array<std::pair<int, int>>& mappings)
{
    // Each binding is folded into the stamp in turn, with unsigned arithmetic that may wrap. An
    // empty map gives 1; controller 1 on parameter 5 gives 131 + 1006 = 1137, and adding
    // controller 7 on parameter 2 gives 1137 * 131 + 7003 = 155950. The order counts, so this
    // relies on getMappings being in ascending order.
    juce::uint64 h = 1;
    for (const auto& [cc, index] : mappings)
        h = h * 131u + (juce::uint64) (juce::int64) (int32_t) (cc * 1000 + 1 + index);
    return h;
}

juce::uint64 MidiMapManagePanel::computeMapStamp() const
{
    return stampOf (midiMap.getMappings());
}

// Rows with the same name are ordered by controller, and as a controller has only one row, no two
// rows tie. Sorting backwards tests d > 0 instead of negating d < 0, because std::sort needs a row
// never to come before itself. Names compare without regard to case and with numbers by value, so
// "Osc 2" precedes "Osc 10".
bool MidiMapManagePanel::comesBefore (const MappingRow& a, const MappingRow& b) const
{
    int d = sortColumnId == parameterColumn ? a.name.compareNatural (b.name, false) : a.cc - b.cc;
    if (d == 0)
        d = a.cc - b.cc;
    return sortForwards ? d < 0 : d > 0;
}

void MidiMapManagePanel::rebuildRows()
{
    // One reading of the map for both, so the stamp describes these rows.
    const auto mappings = midiMap.getMappings();
    mapStamp = stampOf (mappings);
    rows.clear();

    const auto query = searchBox.getText().trim().toLowerCase();
    for (const auto& [cc, index] : mappings)
    {
        MappingRow row { cc, index, midiMap.getParameterName (index), midiMap.getParameterID (index) };
        if (query.isNotEmpty())
        {
            const auto number = juce::String (cc);
            // Name, ID and number are searched as one lower-case text. The query "cc7" finds
            // controller 7 and also 70 to 79, and a plain "7" finds any row with a 7 in its name,
            // ID or number.
            const auto text = (row.name + " " + row.paramID + " cc" + number + " cc#" + number).toLowerCase();
            if (! text.contains (query))
                continue;
        }
        rows.push_back (std::move (row));
    }

    std::sort (rows.begin(), rows.end(), [this] (const MappingRow& a, const MappingRow& b) { return comesBefore (a, b); });

    // Has to follow the change to rows, as the table asks getNumRows again here. The repaint
    // covers the text that paintOverChildren draws when no row is left.
    table.updateContent();
    repaint();
}

void MidiMapManagePanel::timerCallback()
{
    // The stamp covers the whole map, so a change to a binding that the search hides causes a
    // rebuild as well.
    if (computeMapStamp() != mapStamp)
        rebuildRows();
}

//==============================================================================
void MidiMapManagePanel::showConfirm (const juce::String& message, std::function<void()> action)
{
    confirmOverlay.message = message;
    // The action runs first, so that the rebuild shows its effect without waiting for the next
    // poll. It must not call showConfirm itself: that would replace the function object while it
    // is still running.
    confirmOverlay.onConfirm = [this, action = std::move (action)]
    {
        if (action != nullptr)
            action();
        confirmOverlay.setVisible (false);
        rebuildRows();
    };

    confirmOverlay.setVisible (true);
    // Comes after setVisible because only a component that is showing can take the keyboard focus.
    confirmOverlay.toFront (true);
    confirmOverlay.resized();
    confirmOverlay.repaint();
}

void MidiMapManagePanel::confirmRemoveAll()
{
    // The count serves the wording and the check for an empty map; the action doesn't use it.
    const int n = midiMap.getMappings().size();
    if (n == 0)
        return;

    showConfirm ("Remove ALL " + juce::String (n) + " MIDI mappings?", [this]
    {
        // saveCurrentIfDirty writes only a map marked as changed, so the clearing has to set that
        // mark.
        midiMap.clearAllAndMarkDirty();
        midiMap.saveCurrentIfDirty();
    });
}
