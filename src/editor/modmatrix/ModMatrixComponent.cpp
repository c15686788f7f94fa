/*
 * Lets the user pick a modulation source in one list and connect targets to it in the other, with
 * a tag for each connected target and, once a tag is clicked, buttons for the sources that drive
 * that target. The processor holds the connections and the current source, modMatrixSource; the
 * panel keeps only the selected target. A source change sets the current source first and then
 * rebuilds targets, marks and tags from it; a target change writes the connections and then
 * rebuilds the tags. A timer polls the pointer to close lists when a press lands outside them.
 */
#include "ModMatrixComponent.h"

#include "ModMatrixFlow.h"
#include "controls/EmbeddedArt.h"
#include "controls/dropdown/MultiSelectDropdownRow.h"
#include "editor/PanelLayout.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace
{
    using Item = MultiSelectDropdown::Item;

    // The sources the panel offers, as built: shown name and index into
    // modSourceNames ("None", "O2" and "O3" drive nothing and are left out).
    struct OfferedSource
    {
        // Only the label in the list; the modSourceNames entry at the index is the key by which
        // the processor knows the source.
        const char* shownName;
        int index;
    };

    // Each index must lie within modSourceNames. The order here does not matter to the list, which
    // is sorted by shown name.
    constexpr OfferedSource offeredSources[] {
        { "LFO1", 11 }, { "LFO2", 12 }, { "EG1", 1 }, { "EG2", 2 }, { "EG3", 3 }, { "Velocity", 4 },
        { "Mod Wheel", 5 }, { "Aftertouch", 6 }, { "Accent", 10 }, { "KBD", 7 }, { "Breath", 13 },
        { "Poly AT", 14 },
    };

    // Used as a key, so it has to match an entry of modSourceNames and not just a label.
    const juce::String defaultSource { "LFO1" };

    void sortByName (std::vector<Item>& items)
    {
        // Ignores case, and names that compare equal keep their given order.
        std::stable_sort (items.begin(), items.end(), [] (const Item& a, const Item& b)
        {
            return a.name.compareIgnoreCase (b.name) < 0;
        });
    }

    juce::Array<juce::String> keysOf (const juce::StringArray& list)
    {
        return list.strings;
    }
}

ModMatrixComponent::ModMatrixComponent (PluginProcessor& p)
    : processor (p), background (vimbo::art::image (vimbo::art::Id::modMatrixBackground))
{
    startTimer (timerPeriodMs);
    setOpaque (false);
    // The panel itself lets clicks through to what lies beneath, while its children still receive
    // them.
    setInterceptsMouseClicks (false, true);

    addAndMakeVisible (tagsViewport);
    // The content is a member of the panel, so the viewport must not delete it.
    tagsViewport.setViewedComponent (&tagsContent, false);
    tagsViewport.setScrollBarsShown (true, false);
    tagsViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    tagsViewport.setOpaque (false);

    addAndMakeVisible (sources);
    addAndMakeVisible (targets);
    sources.setClickCatcherHost (this);
    targets.setClickCatcherHost (this);

    sources.selectionMode = MultiSelectDropdown::singleSelect;
    sources.setSecondaryLayoutFlag (true);
    sources.setSearchHidden (true);
    targets.selectionMode = MultiSelectDropdown::multiSelect;
    targets.setSecondaryLayoutFlag (false);
    targets.setSearchHidden (false);

    std::vector<Item> sourceItems;
    for (const auto& s : offeredSources)
        sourceItems.push_back ({ modSourceNames[s.index], s.shownName });
    sortByName (sourceItems);
    // Filled after the sort and before the items are moved away, so the first key is the first row
    // shown. isOfferedSource relies on this list and may not be called earlier.
    for (const auto& item : sourceItems)
        sourceKeys.add (item.key);
    sources.setItems (std::move (sourceItems));

    // The tree and both functions are in place before onSourcesChanged fills the target list for
    // the first time.
    targets.parameterTree = &processor.getValueTreeState();
    targets.parameterIdForKey = [this] (const juce::String& t) { return amountParameterIdFor (t); };
    targets.useFirstKnobStyle = [this] (const juce::String& t) { return usesFirstKnobStyleFor (t); };

    sources.onSelectionChanged = [this] (const juce::Array<juce::String>& keys) { onSourcesChanged (keys); };
    targets.onSelectionChanged = [this] (const juce::Array<juce::String>& keys) { onTargetsChanged (keys); };

    // A panel built again while the processor lives shows what was shown last.
    if (processor.modMatrixSource.isNotEmpty())
    {
        sources.setSelectedKeys ({ processor.modMatrixSource });
        onSourcesChanged ({ processor.modMatrixSource });
    }

    // A stored source the list does not offer (an old or foreign state)
    // counts as none.
    auto shown = processor.getLastSource();
    // The stored source comes first, then the one already shown, then the default; each must be
    // offered to be taken.
    if (! isOfferedSource (shown))
        shown = processor.modMatrixSource;
    if (! isOfferedSource (shown))
        shown = defaultSource;
    processor.modMatrixSource = shown;
    sources.setSelectedKeys ({ shown });
    onSourcesChanged ({ shown });

    // The rule for the marks is set only now, so the marks are refreshed once more.
    sources.isItemMarked = [this] (const juce::String& s) { return sourceHasConnections (s); };
    refreshSourceMarks();
}

// Stops the timer first so that no tick meets a half-dismantled panel. The buttons go while their
// parents, the panel and the tag content, still exist, and the viewport lets go of its content
// last.
ModMatrixComponent::~ModMatrixComponent()
{
    stopTimer();
    sources.setClickCatcherHost (nullptr);
    targets.setClickCatcherHost (nullptr);
    sourceButtons.clear();
    targetTags.clear();
    tagsViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
bool ModMatrixComponent::isOfferedSource (const juce::String& key) const
{
    return key.isNotEmpty() && sourceKeys.contains (key);
}

void ModMatrixComponent::refreshSourceMarks()
{
    sources.refreshRowMarks();
    sources.updateHeaderText();
}

void ModMatrixComponent::onSourcesChanged (const juce::Array<juce::String>& keys)
{
    // An emptied selection is ignored, so the previous source stays current.
    if (keys.isEmpty())
        return;

    const auto source = keys.getFirst();
    // The selected target belonged to the tags of the old source, so it and its source buttons go.
    selectedTarget.clear();
    showSourcesForTarget ({});

    // Must come before the target list is rebuilt: amountParameterIdFor and usesFirstKnobStyleFor
    // read the current source from here.
    processor.modMatrixSource = source;
    processor.setLastSource (source);

    rebuildTargetList (source);
    refreshSourceMarks();
    rebuildTargetTags();
}

// Offers the targets the source can drive and selects those already connected. A target's name
// serves as both key and label.
void ModMatrixComponent::rebuildTargetList (const juce::String& source)
{
    std::vector<Item> items;
    for (const auto& t : processor.modTargets.getTargets (source))
        items.push_back ({ t, t });
    sortByName (items);

    // An open panel is closed before its items are replaced.
    if (targets.isPanelOpen())
        targets.closePanel();
    targets.setItems (std::move (items));
    targets.setSelectedKeys (keysOf (processor.getConnectedTargetList (source)));
}

void ModMatrixComponent::onTargetsChanged (const juce::Array<juce::String>& keys)
{
    const auto source = processor.modMatrixSource;
    if (source.isEmpty())
        return;

    // One click is one step to undo.
    processor.getUndoManager().beginNewTransaction();
    // Writes every target of the source, not just the changed one: a target missing from the keys
    // is disconnected.
    for (const auto& t : processor.modTargets.getTargets (source))
        processor.setModConnected (source, t, keys.contains (t));

    refreshSourceMarks();
    // Raised only after all connections are written.
    processor.modRoutingDirty.store (true);

    // Rebuilding the tags clears the selected target if it has just been disconnected, so the test
    // below has to follow it.
    rebuildTargetTags();
    if (selectedTarget.isNotEmpty())
        showSourcesForTarget (selectedTarget);
}

bool ModMatrixComponent::sourceHasConnections (const juce::String& source) const
{
    return ! processor.getConnectedTargetList (source).isEmpty();
}

// The id depends on the current source as well as the target, so the same row stands for another
// parameter after a source change. It is empty while no source is set.
juce::String ModMatrixComponent::amountParameterIdFor (const juce::String& target) const
{
    const auto& source = processor.modMatrixSource;
    return source.isEmpty() ? juce::String() : makeModAmountID (source, target);
}

bool ModMatrixComponent::usesFirstKnobStyleFor (const juce::String& target) const
{
    const auto& source = processor.modMatrixSource;
    if (source.isEmpty())
        return false;

    // Looks the target up among the routes of the current source; a target without an entry there
    // does not use the first style.
    for (const auto& routes : processor.modTargets.routes())
        if (routes.source == source)
            for (const auto& entry : routes.entries)
                if (entry.name == target)
                    return entry.unipolar == 1;

    return false;
}

// Brings the panel in line with the processor after a change from outside its lists. The current
// source is, in this order, the stored one if offered, the list's selection, the one shown before,
// or the default; in the last three cases it is also stored back.
void ModMatrixComponent::refreshFromProcessor()
{
    refreshSourceMarks();
    const auto selected = sources.getSelectedKeys();
    auto last = processor.getLastSource();
    if (! isOfferedSource (last))
        last.clear();

    // A reference, so each assignment below changes the processor's current source directly.
    auto& shown = processor.modMatrixSource;
    if (last.isNotEmpty())
    {
        shown = last;
        sources.setSelectedKeys ({ last });
    }
    else if (selected.isEmpty() && shown.isEmpty())
    {
        shown = defaultSource;
        processor.setLastSource (shown);
    }
    else if (selected.isEmpty())
    {
        processor.setLastSource (shown);
    }
    else
    {
        shown = selected.getFirst();
        processor.setLastSource (shown);
    }

    // Reached with an empty source only if the selected key was itself empty; the first offered
    // source then steps in.
    if (shown.isEmpty())
    {
        if (sourceKeys.isEmpty())
            return;
        shown = sourceKeys[0];
    }

    const auto source = shown;
    sources.setSelectedKeys ({ source });
    rebuildTargetList (source);
    refreshSourceMarks();

    // The tags come first, because they clear a selected target that is no longer connected; the
    // next call then receives an empty name and removes the source buttons.
    rebuildTargetTags();
    showSourcesForTarget (selectedTarget);
    repaint();
}

//==============================================================================
void ModMatrixComponent::rebuildTargetTags()
{
    // Tags are deleted and made again rather than updated, so no pointer to a tag may be kept
    // across this call.
    tagsContent.removeAllChildren();
    targetTags.clear();

    const auto source = processor.modMatrixSource;
    // Without a source the layout still runs, to fit the content to an empty list.
    if (source.isEmpty())
    {
        layoutTags();
        repaint();
        return;
    }

    for (const auto& t : processor.getConnectedTargetList (source))
        targetTags.add (t, tagsContent, [this, t] { selectTarget (t); });

    // A selected target without a tag could no longer be reached, so it is dropped together with
    // its source buttons.
    if (selectedTarget.isNotEmpty() && ! targetTags.contains (selectedTarget))
    {
        selectedTarget.clear();
        showSourcesForTarget ({});
    }

    tagsViewport.setViewPosition (0, 0);
    layoutTags();
    repaint();
}

void ModMatrixComponent::selectTarget (const juce::String& target)
{
    selectedTarget = target;
    showSourcesForTarget (target);
}

// Replaces the source buttons with one for each offered source connected to the target, in the
// order of modSourceNames and not sorted as in the list. An empty target just removes them.
void ModMatrixComponent::showSourcesForTarget (const juce::String& target)
{
    sourceButtons.clear();

    if (target.isNotEmpty())
    {
        for (const auto& s : modSourceNames)
        {
            if (! isOfferedSource (s) || ! processor.isModConnected (s, target))
                continue;

            auto& button = sourceButtons.add (s, *this, [this, s] { sourceButtonClicked (s); });
            // Kept behind the source list so that the open list covers the buttons.
            button.toBehind (&sources);
        }
    }

    // Gives the new buttons their bounds, since adding them does not place them.
    resized();
    repaint();
}

void ModMatrixComponent::sourceButtonClicked (const juce::String& source)
{
    // Switching sources deletes every source button, the clicked one too:
    // the switch runs once its click has returned.
    juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<ModMatrixComponent> (this), source]
    {
        if (panel != nullptr)
            panel->selectSource (source);
    });
}

void ModMatrixComponent::selectSource (const juce::String& source)
{
    sources.setSelectedKeys ({ source });
    processor.modMatrixSource = source;
    // Runs the list's handler, which records the source, clears the selected target and rebuilds
    // the target list and tags.
    if (sources.onSelectionChanged != nullptr)
        sources.onSelectionChanged ({ source });

    rebuildTargetTags();
    if (selectedTarget.isNotEmpty())
        showSourcesForTarget (selectedTarget);
    resized();
    repaint();
}

//==============================================================================
void ModMatrixComponent::layoutTags()
{
    // Gap and line height follow the whole panel, not the strip: a panel 1000 high gives lines of
    // 45, with the text measured at 31.5 and its width multiplied by 1.5 to leave room around it.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const int gap = (int) (w * 0.015f);
    const int lineHeight = (int) (h * 0.045f);
    // At least 1, so the flow gets a positive width before the viewport has a size.
    const int stripWidth = juce::jmax (tagsViewport.getWidth(), 1);

    const auto lines = ModMatrixFlow::flowInStrip (targetTags.measureWidths ((float) lineHeight * 0.7f, 1.5f),
                                                   gap, lineHeight, stripWidth);
    targetTags.place (lines.bounds);
    // Never lower than the viewport; when the lines need more height, the content grows and the
    // strip scrolls.
    tagsContent.setSize (stripWidth, juce::jmax (tagsViewport.getHeight(), lines.height));
}

void ModMatrixComponent::layoutSourceButtons (juce::Rectangle<int> area)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const int gap = (int) (w * 0.015f);
    const int lineHeight = (int) (h * 0.045f);

    // Text is measured at half the line height and its width multiplied by 2.5, so these buttons
    // get more room around their text than the tags.
    sourceButtons.place (ModMatrixFlow::flowInArea (sourceButtons.measureWidths ((float) lineHeight * 0.5f, 2.5f),
                                                    area, gap, lineHeight));
}

void ModMatrixComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background,
                     { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() * vimbo::layout::main::modMatrixBackgroundShare },
                     juce::RectanglePlacement::stretchToFit);
}

void ModMatrixComponent::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    auto at = [] (float share, float size) { return (int) (size * share); };

    // The lists split the width 40 to 60 and reach down the whole panel, overlapping the tags and
    // source buttons, which is why those are kept behind the source list.
    sources.setBounds (0, at (0.025f, h), at (0.4f, w), at (0.975f, h));
    targets.setBounds (at (0.4f, w), at (0.025f, h), at (0.6f, w), at (0.975f, h));
    tagsViewport.setBounds (at (0.04f, w), at (0.105f, h), at (0.92f, w), at (0.105f, h));
    tagsViewport.toBehind (&sources);

    // Needs the viewport's bounds from above, as the tags wrap at its width.
    layoutTags();
    sourceButtonArea = { at (0.05f, w), at (0.225f, h), at (0.95f, w), at (0.06f, h) };
    layoutSourceButtons (sourceButtonArea);
}

//==============================================================================
ModMatrixComponent::PointerState ModMatrixComponent::queryPointer()
{
    // The realtime query: the stored modifiers only follow this window's own events.
    return { juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(), juce::ModifierKeys::getCurrentModifiersRealtime() };
}

bool ModMatrixComponent::isRowKnobInUse() const
{
    // Checks every row, because the knob being dragged need not be the one under the pointer.
    for (int i = 0; i < targets.getNumRows(); ++i)
    {
        const auto& knob = targets.getRow (i)->getKnob();
        if (knob.isMouseOverOrDragging() || knob.isMouseButtonDown())
            return true;
    }
    return false;
}

// Leaves the list alone if it is closed, if the press began on it or its children, or if the
// position lies within its bounds. The position is in the panel's coordinates, as are the bounds
// of its children.
void ModMatrixComponent::closeIfPressedOutside (MultiSelectDropdown& list, juce::Point<float> position)
{
    if (! list.isPanelOpen() || list.isMouseButtonDown (true) || list.getBounds().toFloat().contains (position))
        return;
    list.closePanel();
}

void ModMatrixComponent::timerCallback()
{
    // An empty pointer function switches the polling off.
    if (readPointer == nullptr)
        return;

    const auto pointer = readPointer();
    // A null source component means screen coordinates, which are converted to the panel's own.
    const auto position = getLocalPoint (nullptr, pointer.screenPosition);

    // An amount knob in use keeps the list open, even dragged beyond it.
    if (targets.isPanelOpen() && isRowKnobInUse())
        return;

    // Polling the button also notices presses for which the panel gets no mouse event, such as
    // those outside the window.
    if (! pointer.buttons.isAnyMouseButtonDown())
        return;

    closeIfPressedOutside (sources, position);
    // The pointer is read again, so the target list closes only if a button is still down once the
    // source list has been dealt with.
    if (readPointer().buttons.isAnyMouseButtonDown())
        closeIfPressedOutside (targets, position);
}
