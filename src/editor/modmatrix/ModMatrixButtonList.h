#pragma once

// The matrix panel's tags and source buttons: text buttons on white plates,
// each with a look of its own held in a second list in the same order. The
// buttons always go before their looks.

#include "controls/MToggleButton.h"
#include "controls/looks/ButtonLAF.h"

#include <functional>
#include <vector>

class ModMatrixButtonList
{
public:
    static constexpr int lookStyle = 23;

    ModMatrixButtonList() = default;
    ~ModMatrixButtonList();

    // A toggleable button named and labelled `name`, added visible to `parent`.
    MToggleButton& add (const juce::String& name, juce::Component& parent, std::function<void()> onClick);

    // Takes every button off its parent, deletes the buttons, then the looks.
    void clear();

    int size() const noexcept { return buttons.size(); }
    bool isEmpty() const noexcept { return buttons.isEmpty(); }
    MToggleButton* getButton (int index) const noexcept { return buttons[index]; }
    LAFs::ButtonLAF* getLook (int index) const noexcept { return looks[index]; }
    bool contains (const juce::String& name) const;
    juce::StringArray getNames() const;

    // The buttons' widths: their text measured at a font height, scaled.
    std::vector<int> measureWidths (float fontHeight, float scale) const;

    // Gives each button its bounds, and its look the same box and centre.
    void place (const std::vector<juce::Rectangle<int>>& bounds);

private:
    juce::OwnedArray<LAFs::ButtonLAF> looks;
    juce::OwnedArray<MToggleButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixButtonList)
};
