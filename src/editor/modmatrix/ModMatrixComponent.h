#pragma once

// The modulation-matrix panel: one source at a time, picked in a source
// list; a target list whose ticks connect the source's routes and whose row
// knobs set their amounts; a strip of tags for the connected targets and,
// for a clicked tag, a row of buttons for every source driving that target.
// The routing lives in the processor's state: the panel reads it whenever it
// needs it and writes through the processor's matrix calls.

#include <juce_gui_basics/juce_gui_basics.h>

#include "ModMatrixButtonList.h"
#include "TargetTagsContent.h"
#include "controls/dropdown/MultiSelectDropdown.h"

#include <functional>

class PluginProcessor;

class ModMatrixComponent : public juce::Component,
                           public juce::Timer
{
public:
    using TargetTagsContent = ::TargetTagsContent;

    explicit ModMatrixComponent (PluginProcessor& processor);
    ~ModMatrixComponent() override;

    // Reads the shown source, its targets, ticks and tags again (after an
    // A/B switch or a restored state). Keeps the selected tag while it is
    // still connected.
    void refreshFromProcessor();

    //==========================================================================
    // Where the pointer is and which of its buttons are down, read when the
    // timer looks for presses outside an open list. The real query asks the
    // system, so a press in another window counts too.
    struct PointerState
    {
        juce::Point<float> screenPosition;
        juce::ModifierKeys buttons;
    };
    static PointerState queryPointer();
    std::function<PointerState()> readPointer = queryPointer;

    //==========================================================================
    MultiSelectDropdown& getSourceList() noexcept { return sources; }
    MultiSelectDropdown& getTargetList() noexcept { return targets; }
    const juce::StringArray& getSourceKeys() const noexcept { return sourceKeys; }
    const ModMatrixButtonList& getTargetTags() const noexcept { return targetTags; }
    const ModMatrixButtonList& getSourceButtons() const noexcept { return sourceButtons; }
    const juce::String& getSelectedTarget() const noexcept { return selectedTarget; }
    juce::Rectangle<int> getSourceButtonArea() const noexcept { return sourceButtonArea; }
    juce::Viewport& getTagsViewport() noexcept { return tagsViewport; }
    TargetTagsContent& getTagsContent() noexcept { return tagsContent; }

    //==========================================================================
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    // Closes an open list while a mouse button is held down outside it.
    void timerCallback() override;

    static constexpr int timerPeriodMs = 30;

private:
    bool isOfferedSource (const juce::String& key) const;
    void onSourcesChanged (const juce::Array<juce::String>& keys);
    void onTargetsChanged (const juce::Array<juce::String>& keys);
    void rebuildTargetList (const juce::String& source);
    void refreshSourceMarks();
    bool sourceHasConnections (const juce::String& source) const;
    juce::String amountParameterIdFor (const juce::String& target) const;
    bool usesFirstKnobStyleFor (const juce::String& target) const;

    void rebuildTargetTags();
    void selectTarget (const juce::String& target);
    void showSourcesForTarget (const juce::String& target);
    void sourceButtonClicked (const juce::String& source);
    void selectSource (const juce::String& source);
    void layoutTags();
    void layoutSourceButtons (juce::Rectangle<int> area);

    bool isRowKnobInUse() const;
    void closeIfPressedOutside (MultiSelectDropdown& list, juce::Point<float> position);

    PluginProcessor& processor;
    MultiSelectDropdown sources { "Sources" };
    MultiSelectDropdown targets { "Targets" };
    juce::StringArray sourceKeys;
    juce::Image background;
    ModMatrixButtonList targetTags;
    ModMatrixButtonList sourceButtons;
    juce::Rectangle<int> sourceButtonArea;
    juce::String selectedTarget;
    juce::Viewport tagsViewport;
    TargetTagsContent tagsContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixComponent)
};
