/*
 * Draws one item and turns mouse events on it into two callbacks: onHover with the row's index,
 * onClickKey with its key. The row decides nothing about selection or highlight; its owner sets
 * those flags and the row repaints. The knob is optional: it shows when knobsHidden is false and
 * moves a parameter once attachKnob has bound it.
 */
#include "MultiSelectDropdownRow.h"

#include "controls/EmbeddedArt.h"

MultiSelectDropdown::Row::Row (const juce::String& itemKey, const juce::String& itemName, int listIndex, int rowMode)
    : key (itemKey), name (itemName), mode (rowMode), index (listIndex)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // Turning the wheel over a knob scrolls the list instead of changing the amount.
    knob.wheelChangesValue = false;
    knob.setLookAndFeel (&knobLook);
    addChildComponent (knob);
    // The knob takes presses on itself; the row still hears them, to move the highlight.
    knob.addMouseListener (this, false);
}

MultiSelectDropdown::Row::~Row()
{
    // The attachment refers to the knob, so it goes first; the knob then lets go of this row and
    // of knobLook before they are destroyed.
    attachment.reset();
    knob.removeMouseListener (this);
    knob.setLookAndFeel (nullptr);
}

void MultiSelectDropdown::Row::attachKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID)
{
    // Dropped before a new one is made, so the knob never follows two parameters at once.
    attachment.reset();
    if (parameterID.isNotEmpty() && tree.getParameter (parameterID) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterID, knob);
}

void MultiSelectDropdown::Row::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

void MultiSelectDropdown::Row::setHighlighted (bool shouldBeHighlighted)
{
    // The drop-down sets this on all rows at each move, so the test limits repainting to the rows
    // that changed: from row 3 to 4, two.
    if (highlighted != shouldBeHighlighted)
    {
        highlighted = shouldBeHighlighted;
        repaint();
    }
}

void MultiSelectDropdown::Row::setMarked (bool shouldBeMarked)
{
    marked = shouldBeMarked;
    repaint();
}

void MultiSelectDropdown::Row::setKnobsHidden (bool shouldBeHidden)
{
    knobsHidden = shouldBeHidden;
    // The knob's visibility is applied in resized, which a flag change alone would not trigger.
    resized();
}

//==============================================================================
void MultiSelectDropdown::Row::hovered()
{
    if (onHover != nullptr)
        onHover (index);
}

void MultiSelectDropdown::Row::mouseMove (const juce::MouseEvent&) { hovered(); }
void MultiSelectDropdown::Row::mouseEnter (const juce::MouseEvent&) { hovered(); }

void MultiSelectDropdown::Row::mouseDown (const juce::MouseEvent& e)
{
    // A press on the knob arrives through the listener; one the knob lets through arrives from the
    // row. Both move the highlight but do not select.
    const bool onKnob = knob.isVisible()
                        && (e.eventComponent == &knob || knob.getBounds().contains (e.getEventRelativeTo (this).getPosition()));
    // The click may rebuild the list and delete this row: everything it
    // needs is copied first, and nothing of the row is touched after it.
    const auto hover = onHover;
    std::function<void (const juce::String&)> click;
    if (! onKnob)
        click = onClickKey;
    const auto clickedKey = key;
    const int clickedIndex = index;

    if (hover != nullptr)
        hover (clickedIndex);
    if (click != nullptr)
        click (clickedKey);
}

//==============================================================================
void MultiSelectDropdown::Row::resized()
{
    knob.setVisible (! knobsHidden);
    if (knobsHidden)
        return;

    const int w = getWidth(), h = getHeight();
    // A row of 200 by 30 puts the knob at 110, 3 with size 90 by 24, touching the right edge.
    knob.setBounds ((int) ((float) w * 0.55f), (int) ((float) h * 0.1f), (int) ((float) w * 0.45f), (int) ((float) h * 0.8f));
    knobLook.setImageBounds ((float) knob.getWidth(), (float) knob.getHeight());
}

void MultiSelectDropdown::Row::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto white = [] (int alpha) { return juce::Colours::white.withAlpha ((juce::uint8) alpha); };

    g.setFont (vimbo::pixelFont ((float) h * 0.6f).withHorizontalScale (0.9f));
    g.fillAll (juce::Colour (0xff555555));
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));

    if (highlighted)
    {
        g.setColour (white (0x1f));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, w - 2), (float) juce::jmax (0, h - 2), 4.0f);
    }
    if (selected)
    {
        g.setColour (white (0x14));
        g.fillRoundedRectangle (3.0f, 3.0f, (float) juce::jmax (0, w - 6), (float) juce::jmax (0, h - 6), 4.0f);
    }

    const int c = juce::jmin (w, (int) ((float) w * 0.16f));
    g.setColour (white (0xe6));
    if (selected)
        g.drawText (vimbo::symbols::tick(), 0, 0, c, h, juce::Justification::centred, true);

    // At width 200 the tick gets 0 to 32 and the star 32 to 52, so a single-select name starts at
    // 58 and is 136 wide; a multi-select name starts at 30.
    const int m = juce::jmin (w - c, (int) ((float) w * 0.1f));
    const int r = w - c - m;
    if (mode == singleSelect)
    {
        g.drawText (name, c + m + 6, 0, juce::jmax (0, r - 12), juce::jmax (0, h), juce::Justification::centredLeft, true);
        if (marked)
            g.drawText ("*", c, 0, m, h, juce::Justification::centredRight, true);
    }
    else
    {
        const int t = juce::jmin (w, (int) ((float) w * 0.85f));
        g.drawText (name, w - t, 0, t, h, juce::Justification::centredLeft, true);
    }

    g.setColour (white (0x0f));
    g.drawLine (0.0f, (float) (h - 1), (float) w, (float) (h - 1), 1.0f);
}
