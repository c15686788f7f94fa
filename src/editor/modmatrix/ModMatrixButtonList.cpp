/*
 * Owns pairs of button and look that share an index: add() appends to both lists, place() walks
 * both, and clear() empties both. References and pointers handed out stay valid until clear() or
 * destruction.
 */
#include "ModMatrixButtonList.h"

#include "ModMatrixFlow.h"

ModMatrixButtonList::~ModMatrixButtonList()
{
    // Detaches the buttons from parents and looks before the lists are destroyed.
    clear();
}

MToggleButton& ModMatrixButtonList::add (const juce::String& name, juce::Component& parent,
                                         std::function<void()> onClick)
{
    auto* button = buttons.add (new MToggleButton (name));
    button->setClickingTogglesState (true);
    auto* look = looks.add (new LAFs::ButtonLAF (lookStyle, false));
    button->setLookAndFeel (look);
    button->onClick = std::move (onClick);
    parent.addAndMakeVisible (button);
    return *button;
}

void ModMatrixButtonList::clear()
{
    for (auto* button : buttons)
    {
        if (auto* parent = button->getParentComponent())
            parent->removeChildComponent (button);
        // A look must not be deleted while a component still uses it, so each button lets go of
        // its look first.
        button->setLookAndFeel (nullptr);
    }
    buttons.clear();
    looks.clear();
}

bool ModMatrixButtonList::contains (const juce::String& name) const
{
    for (auto* button : buttons)
        if (button->getName() == name)
            return true;
    return false;
}

juce::StringArray ModMatrixButtonList::getNames() const
{
    juce::StringArray names;
    for (auto* button : buttons)
        names.add (button->getName());
    return names;
}

std::vector<int> ModMatrixButtonList::measureWidths (float fontHeight, float scale) const
{
    std::vector<int> widths;
    widths.reserve ((size_t) buttons.size());
    // Each scaled width is truncated to whole pixels; the result follows the button order, as
    // place() expects.
    for (auto* button : buttons)
        widths.push_back ((int) (ModMatrixFlow::textWidth (button->getButtonText(), fontHeight) * scale));
    return widths;
}

void ModMatrixButtonList::place (const std::vector<juce::Rectangle<int>>& bounds)
{
    // Stops at the shorter of the two lists, so buttons without a box keep their old bounds.
    for (int i = 0; i < buttons.size() && i < (int) bounds.size(); ++i)
    {
        const auto& r = bounds[(size_t) i];
        buttons[i]->setBounds (r);
        const auto w = (float) r.getWidth(), h = (float) r.getHeight();
        looks[i]->setImageBounds (w, h, w, h, w / 2.0f, h / 2.0f);
    }
}
