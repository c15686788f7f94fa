/*
 * Sizes and paints popup menu rows from one font height, menuFontHeight. Sizing turns a text width
 * and that height into a row size; painting shrinks the font again if the row it gets is too low.
 * Painting works by slicing: a rectangle starts as the row, then the icon column, the sub-menu
 * arrow and a right margin are cut from it in turn, and the text takes what is left.
 */
#include "PopupMenuLookAndFeel.h"

#include "controls/EmbeddedArt.h"

#include <cmath>

juce::Font PopupMenuLookAndFeel::getPopupMenuFont()
{
    return vimbo::pixelFont (menuFontHeight);
}

float PopupMenuLookAndFeel::measureText (const juce::String& text)
{
    // No font is given, so this is the width in JUCE's default font; getIdealPopupMenuItemSize
    // brings in the menu font by multiplying with its height. The huge layout width keeps long
    // text from wrapping.
    juce::AttributedString s;
    s.append (text);
    juce::TextLayout layout;
    layout.createLayout (s, 1.0e6f);
    return layout.getWidth();
}

void PopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                      int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 8;
        return;
    }

    const float f = getPopupMenuFont().getHeight();
    idealHeight = (int) std::ceil (f * 0.6f);
    // With an 18 pixel font and a measured width of 110, 1980 * 0.035 + 30 = 99.3, so the item
    // asks for 100 pixels.
    const float product = f * measureText (text);
    idealWidth = (int) std::ceil ((double) product * 0.035 + 30.0);
    idealHeight = juce::jmax (idealHeight, standardMenuItemHeight);
}

void PopupMenuLookAndFeel::drawSeparator (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto r = area.reduced (5, 0);
    // A row 9 pixels high skips 4 and draws its line on the fifth.
    r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
    g.fillRect (r.removeFromTop (1));
}

void PopupMenuLookAndFeel::drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& r)
{
    // Sized from the full menu font, whatever the item's own font became.
    const float arrowH = 0.27f * getPopupMenuFont().getAscent();
    // r is the caller's rectangle: cutting the strip from it keeps the item text off the arrow.
    const auto strip = r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowH));
    const float x = (float) strip.getX();
    const float c = (float) (r.getY() + r.getHeight() / 2);

    juce::Path arrow;
    arrow.startNewSubPath (x, c - arrowH * 0.5f);
    arrow.lineTo (x + arrowH * 0.6f, c);
    arrow.lineTo (x, c + arrowH * 0.5f);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void PopupMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                              bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                              const juce::String& text, const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        drawSeparator (g, area);
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // A highlighted row drops the caller's own text colour; a disabled row is never highlighted.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // A row 22 high leaves r 20 high and a limit of about 15.4, so an 18 pixel font shrinks to
    // that.
    const float maxFontHeight = (float) r.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // Cut even with neither icon nor tick, so plain and ticked items start their text at the same
    // x. An icon takes precedence over a tick.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight));

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const auto tickArea = iconArea.reduced (iconArea.getWidth() / 5, 0).toFloat();
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    if (hasSubMenu)
        drawSubMenuArrow (g, r);

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Copied after the shrinking above, so the shortcut stays at three quarters of the item
        // text.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
