#pragma once

// The look of the window's popup menus (settings, "MIDI Forget"): JUCE's V4
// look with the item font height set from outside, so menus scale with the
// window, items sized from that font, and a smaller sub-menu arrow.

#include <juce_gui_basics/juce_gui_basics.h>

class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Height of the item font in pixels; the window sets it before each menu.
    float menuFontHeight = 18.0f;

    juce::Font getPopupMenuFont() override;

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    // The width an item's text counts as when the menu is sized.
    static float measureText (const juce::String& text);

private:
    void drawSeparator (juce::Graphics&, juce::Rectangle<int> area);
    void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int>& r);
};
