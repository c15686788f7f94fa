/*
 * Builds a panel of knobs, switches and click areas from a layout table, binds them to parameters
 * and scales them to the panel's size. An entry's index is its table row, and that same index
 * serves the ID list, the getters and an area's target. Construction creates, binds and then sets
 * up the controls; resized places them through placeKnob and placeButton, which subclasses can
 * adjust. A click on an area sets its target knob, whose attachment passes the value on to the
 * parameter.
 */
#include "ModulePanel.h"

#include "editor/PanelControls.h"
#include "processor/PluginProcessor.h"

namespace
{
    using vimbo::layout::Kind;

    // The knob look's mode: cell selectors click their cells, the step
    // selectors step on every click, everything else is a filmstrip knob.
    int lookModeFor (const vimbo::layout::Control& c) noexcept
    {
        if (c.kind != Kind::selector)
            return LAFs::SliderLAF::knob;
        return c.style == 20 ? LAFs::SliderLAF::steppedSwitch : LAFs::SliderLAF::cellSelector;
    }
}

ModulePanel::ModulePanel (PluginProcessor& p, const vimbo::layout::Panel& panelTable, float x, float y, float w,
                          float h)
    : ModulePanel (p, panelTable, x, y, w, h, Options())
{
}

ModulePanel::ModulePanel (PluginProcessor& p, const vimbo::layout::Panel& panelTable, float x, float y, float w,
                          float h, const Options& options)
    : processor (p), table (panelTable), designBounds (x, y, w, h)
{
    // Creation comes first because the two later steps walk the entries it fills.
    makeControls (options);
    bindControls();
    setUpControls (options.areasBefore);
}

ModulePanel::~ModulePanel()
{
    // Attachments first, then each control before its look.
    for (auto& e : entries)
    {
        if (e.knob != nullptr)
        {
            e.knob->attachment.reset();
            e.knob->slider.setLookAndFeel (nullptr);
        }
        if (e.sw != nullptr)
        {
            e.sw->attachment.reset();
            e.sw->button.setLookAndFeel (nullptr);
        }
    }
    // The areas are all set up with the one areaLook, so each lets go of it here, before the
    // members are destroyed.
    for (auto& area : areas)
        area->setLookAndFeel (nullptr);
}

//==============================================================================
void ModulePanel::makeControls (const Options& options)
{
    entries.resize (table.controls.size());
    for (size_t i = 0; i < table.controls.size(); ++i)
    {
        const auto& c = table.controls[i];
        auto& e = entries[i];
        // This points into the table, so the table's rows must stay in place for as long as the
        // panel lives.
        e.row = &c;
        // A given ID replaces the table's by position, even when it is empty; rows past the end of
        // the list keep their own. With four IDs, rows 0 to 3 take them and row 4 uses its table
        // ID.
        e.id = i < (size_t) options.ids.size() ? options.ids[(int) i] : juce::String (c.id);

        // Each entry gets either a switch or a knob, and the other pointer stays null; later code
        // tells the two apart by that. Entries with an empty ID get a control too, so accessors
        // and layout need no special case.
        if (c.kind == Kind::button)
        {
            e.sw = std::make_unique<Switch> (c.style);
            e.sw->button.setName (e.id);
        }
        else
        {
            e.knob = std::make_unique<Knob> (c.style, lookModeFor (c));
            e.knob->slider.setName (e.id);
        }
    }

    for (size_t i = 0; i < table.areas.size(); ++i)
        areas.push_back (std::make_unique<MToggleButton>());
}

void ModulePanel::bindControls()
{
    // A control whose ID the tree does not hold stays a free control.
    auto& tree = processor.getValueTreeState();
    auto* undo = &processor.getUndoManager();

    for (auto& e : entries)
    {
        if (e.id.isEmpty())
            continue;

        auto* parameter = tree.getParameter (e.id);
        if (parameter == nullptr)
            continue;

        if (e.knob != nullptr)
        {
            // The attachment gives the slider the parameter's range, default and current value at
            // once, so a subclass that wants a different range or return value must set it after
            // this constructor.
            e.knob->attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, e.knob->slider, undo);
        }
        else
        {
            // Listening before the attachment does means hearing a click
            // after it: a button calls its last listener first, so the
            // parameter holds the new state by the time the panel reacts.
            e.sw->button.addListener (this);
            e.sw->attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, e.sw->button, undo);
        }
    }
}

void ModulePanel::setUpControls (int areasBefore)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Checked before the empty ID is skipped, so the areas are set up even when the control
        // they precede is left out. With areasBefore at 2 the order is control 0, control 1, the
        // areas, control 2.
        if ((int) i == areasBefore)
            setUpAreas();

        auto& e = entries[i];
        // An empty ID leaves the control out of set-up altogether, unlike an ID the tree does not
        // know, which still gets a working but unbound control.
        if (e.id.isEmpty())
            continue;

        if (e.knob != nullptr)
        {
            setupSlider (e.knob->slider, e.knob->look);
            if (e.row->kind == Kind::switchKnob)
                vimbo::panelControls::hideValueBox (e.knob->slider, e.knob->look);
        }
        else
        {
            setupButton (e.sw->button, e.sw->look);
        }
    }

    // An index outside the table puts the areas after the last control. The condition is the exact
    // opposite of the one met in the loop, so the areas are set up once in either case.
    if (areasBefore < 0 || areasBefore >= (int) entries.size())
        setUpAreas();
}

void ModulePanel::setUpAreas()
{
    for (auto& area : areas)
        setupButton (*area, areaLook);
}

void ModulePanel::setupSlider (MSlider& knob, LAFs::SliderLAF& look)
{
    vimbo::panelControls::setupSlider (*this, knob, look, *this);
}

void ModulePanel::setupButton (juce::Button& button, LAFs::ButtonLAF& look)
{
    vimbo::panelControls::setupButton (*this, button, look, *this);
}

//==============================================================================
MSlider* ModulePanel::getKnob (int index) const
{
    // The index is not checked and must be a valid table row. A row that holds a switch gives
    // null, which callers have to test for.
    const auto& e = entries[(size_t) index];
    return e.knob != nullptr ? &e.knob->slider : nullptr;
}

LAFs::SliderLAF* ModulePanel::getKnobLook (int index) const
{
    const auto& e = entries[(size_t) index];
    return e.knob != nullptr ? &e.knob->look : nullptr;
}

MToggleButton* ModulePanel::getSwitch (int index) const
{
    const auto& e = entries[(size_t) index];
    return e.sw != nullptr ? &e.sw->button : nullptr;
}

LAFs::ButtonLAF* ModulePanel::getSwitchLook (int index) const
{
    const auto& e = entries[(size_t) index];
    return e.sw != nullptr ? &e.sw->look : nullptr;
}

juce::Component* ModulePanel::findControl (const juce::String& parameterID) const
{
    // Left-out entries carry an empty ID, so without this test an empty search would return one of
    // them.
    if (parameterID.isEmpty())
        return nullptr;

    for (const auto& e : entries)
        if (e.id == parameterID)
            return e.knob != nullptr ? static_cast<juce::Component*> (&e.knob->slider) : &e.sw->button;
    return nullptr;
}

//==============================================================================
juce::Rectangle<int> ModulePanel::placedBounds (vimbo::layout::Rect d) const noexcept
{
    // Design positions share a frame with the panel's own origin, which is subtracted before
    // scaling. In a panel designed at x 100 and 200 wide, now 400 wide, a control at x 150 and 30
    // wide lands at x 100 and is 60 wide. Fractions are cut off, and the design size must not be
    // zero.
    const int w = getWidth(), h = getHeight();
    const float dw = designBounds.getWidth(), dh = designBounds.getHeight();
    return { (int) (((float) d.x - designBounds.getX()) * (float) w / dw),
             (int) (((float) d.y - designBounds.getY()) * (float) h / dh),
             (int) ((float) (w * d.w) / dw),
             (int) ((float) (h * d.h) / dh) };
}

void ModulePanel::placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look, int imageW, int imageH)
{
    // The bounds come first because the image box and the drag distance below are read from the
    // knob's new size.
    knob.setBounds (placedBounds (design));

    const float sx = (float) getWidth() / designBounds.getWidth();
    const float sy = (float) getHeight() / designBounds.getHeight();
    // Both image sizes must be given; otherwise the anchors are zero as well.
    const bool hasImageBox = imageW > 0 && imageH > 0;
    look.setImageBounds ((float) knob.getWidth(), (float) knob.getHeight(),
                         (float) imageW * sx, (float) imageH * sy,
                         hasImageBox ? vimbo::layout::screwAnchorX : 0.0f,
                         hasImageBox ? vimbo::layout::screwAnchorY : 0.0f);

    if (vimbo::panelControls::isSwitchKnobStyle (look.getStyle()))
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalDrag);
        // A knob that has no size yet would give a distance of 0, which the slider does not
        // accept, hence the minimum of 1.
        knob.setMouseDragSensitivity (juce::jmax (1, switchDragDistance (knob)));
    }
}

void ModulePanel::placeButton (vimbo::layout::Rect design, juce::Button& button, LAFs::ButtonLAF& look)
{
    button.setBounds (placedBounds (design));
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight(), 0.0f, 0.0f, 0.0f, 0.0f);
}

void ModulePanel::resized()
{
    for (const auto& e : entries)
    {
        if (e.knob != nullptr)
            placeKnob (e.row->rect, e.knob->slider, e.knob->look, e.row->imageW, e.row->imageH);
        else
            placeButton (e.row->rect, e.sw->button, e.sw->look);
    }

    // Areas go through the same placeButton as the switches, so a subclass that overrides it
    // changes both.
    for (size_t i = 0; i < areas.size(); ++i)
        placeButton (table.areas[i].rect, *areas[i], areaLook);
}

void ModulePanel::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < areas.size(); ++i)
    {
        // Switches of the panel arrive here too; they match no area and fall through, as their
        // attachments already handle them.
        if (button != areas[i].get())
            continue;

        const auto& area = table.areas[i];
        // The target is a row index. If that row is a switch, or the area has no value, the click
        // does nothing here. The asynchronous notification means the knob moves now but its
        // parameter follows only after this call has returned.
        if (area.hasValue)
            if (auto* knob = getKnob (area.target))
                knob->setValue (area.value, juce::sendNotificationAsync);
        return;
    }
}
