// The main panel's seven inline pop-ups (four "Copy from" menus, the
// arpeggiator's hold mode and octave range, the unison detune), the presses
// that open and close them, and the preset browser's outside-click rule.

#include "PluginGUI.h"

#include "controls/EmbeddedArt.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <tuple>

namespace
{
    namespace A = vimbo::layout::arp;

    // The settings a copy takes, in copy order: item i of one module goes
    // into item i of the other.
    juce::StringArray oscillatorIds (int oscillator)
    {
        // Any number other than 1 gives the second oscillator. Change both lists together:
        // copyParameters pairs them by index and stops at the shorter, so an extra ID in the
        // middle of one would shift all pairs after it.
        if (oscillator == 1)
            return { tk_vmb_vco1gain_s, tk_vmb_vco1tune_s, tk_vmb_vco1range_s, tk_vmb_vco1wave_s,
                     tk_vmb_vco1width_s, tk_vmb_vco1tof1_b, tk_vmb_vco1tof2_b };
        return { tk_vmb_vco2gain_s, tk_vmb_vco2tune_s, tk_vmb_vco2range_s, tk_vmb_vco2wave_s,
                 tk_vmb_vco2width_s, tk_vmb_vco2tof1_b, tk_vmb_vco2tof2_b };
    }

    juce::StringArray filterIds (int filter)
    {
        if (filter == 1)
            return { tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s, tk_vmb_vcf1pan_s, tk_vmb_vcf1env_s,
                     tk_vmb_vcf1keyb_s };
        return { tk_vmb_vcf2freq_s, tk_vmb_vcf2res_s, tk_vmb_vcf2type_s, tk_vmb_vcf2pan_s, tk_vmb_vcf2env_s,
                 tk_vmb_vcf2keyb_s };
    }

    juce::StringArray envelopeIds (int envelope)
    {
        // Numbers other than 1 and 2 fall through to the third envelope, so callers check the page
        // first.
        if (envelope == 1)
            return { tk_vmb_eg1atck_s, tk_vmb_eg1dcy_s, tk_vmb_eg1stn_s, tk_vmb_eg1rls_s };
        if (envelope == 2)
            return { tk_vmb_eg2atck_s, tk_vmb_eg2dcy_s, tk_vmb_eg2stn_s, tk_vmb_eg2rls_s };
        return { tk_vmb_eg3atck_s, tk_vmb_eg3dcy_s, tk_vmb_eg3stn_s, tk_vmb_eg3rls_s };
    }

    juce::StringArray lfoIds (int lfo)
    {
        if (lfo == 1)
            return { tk_vmb_lfo1rate_s, tk_vmb_lfo1wave_s, tk_vmb_lfo1delay_s, tk_vmb_lfo1depth_s, tk_vmb_lfo1trig_b,
                     tk_vmb_lfo1sync_b };
        return { tk_vmb_lfo2rate_s, tk_vmb_lfo2wave_s, tk_vmb_lfo2delay_s, tk_vmb_lfo2depth_s, tk_vmb_lfo2trig_b,
                 tk_vmb_lfo2sync_b };
    }

    // The resting colour is shared by set-up, by the show methods and by the end of a flash, so a
    // label comes back to the look it opened with.
    const juce::Colour labelPlate = juce::Colours::lightgrey.withAlpha (0.9f);
    const juce::Colour labelPressed = juce::Colours::darkgrey.withAlpha (0.9f);

    // A text's position is also the value a click on it sets, so the order can't be changed
    // freely, and there must be one text for each octave label.
    const char* const octaveTexts[] { "0 Oct", "1 Oct", "2 Oct", "3 Oct" };

    void setUpLabel (juce::Label& label)
    {
        label.setJustificationType (juce::Justification::centred);
        // The label itself takes the press, which lets mouseDown recognise it by comparing
        // addresses.
        label.setInterceptsMouseClicks (true, false);
        label.setColour (juce::Label::backgroundColourId, labelPlate);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
    }

    // The panel's size arithmetic: trunc (size x design / window design), in floats.
    int scaled (int size, float design, float windowDesign) noexcept
    {
        // With a design of 100 in 1033, a panel 1550 wide gives 150.05, cut to 150. A panel of
        // 1033 gives exactly 100.
        return (int) ((float) size * design / windowDesign);
    }

    bool strictlyInside (juce::Rectangle<int> r, juce::Point<float> p) noexcept
    {
        // A point exactly on an edge counts as outside, unlike Rectangle::contains, which accepts
        // the left and top edges.
        return p.x > (float) r.getX() && p.x < (float) r.getRight() && p.y > (float) r.getY() && p.y < (float) r.getBottom();
    }
}

//==============================================================================
void PluginGUI::setUpPopups()
{
    // The envelopes have two buttons in one pop-up, because each envelope has two others to copy
    // from; the other modules have a single source.
    const std::tuple<MToggleButton*, LAFs::ButtonLAF*, juce::Component*> copyButtons[] {
        { &egCopyFirstButton, &egCopyFirstLook, &egCopyPopup },
        { &egCopySecondButton, &egCopySecondLook, &egCopyPopup },
        { &vcoCopyButton, &vcoCopyLook, &vcoCopyPopup },
        { &vcfCopyButton, &vcfCopyLook, &vcfCopyPopup },
        { &lfoCopyButton, &lfoCopyLook, &lfoCopyPopup },
    };
    for (auto [button, look, container] : copyButtons)
    {
        // A copy is a momentary action, so a click must not leave the button switched on.
        button->setClickingTogglesState (false);
        // The button doesn't own its look, so the look must outlive its use here. placeCopyButton
        // and copyButtonClicked find it again by casting to ButtonLAF, and skip their drawing
        // updates if another type is set.
        button->setLookAndFeel (look);
        container->addAndMakeVisible (button);
        button->addListener (this);
    }
    // addChildComponent adds without showing, so the pop-ups stay hidden until showPopup.
    for (auto* container : { &egCopyPopup, &vcoCopyPopup, &vcfCopyPopup, &lfoCopyPopup })
        addChildComponent (container);

    setUpLabel (holdModeLabel);
    holdModePopup.addAndMakeVisible (holdModeLabel);
    addChildComponent (holdModePopup);

    for (size_t k = 0; k < octaveLabels.size(); ++k)
    {
        octaveLabels[k].setText (octaveTexts[k], juce::dontSendNotification);
        setUpLabel (octaveLabels[k]);
        octavePopup.addAndMakeVisible (octaveLabels[k]);
    }
    addChildComponent (octavePopup);

    setupDetunePanel();
}

void PluginGUI::setupDetunePanel()
{
    detuneKnob.addListener (this);
    detuneKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    detuneKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    detuneKnob.setLookAndFeel (&detuneLook);

    detuneCaption.setText ("Detune", juce::dontSendNotification);
    detuneCaption.setJustificationType (juce::Justification::centred);
    // Presses on the caption fall through to detunePanel behind it, which counts as part of the
    // pop-up, so they don't close it.
    detuneCaption.setInterceptsMouseClicks (false, false);
    detuneCaption.setColour (juce::Label::textColourId, juce::Colours::white);

    detunePanel.addAndMakeVisible (detuneCaption);
    detunePanel.addAndMakeVisible (detuneKnob);
    addChildComponent (detunePanel);
}

std::array<juce::Component*, 7> PluginGUI::getInlinePopups() noexcept
{
    // The one list behind both hiding and the inside test. A pop-up left out of it would stay open
    // on an outside press, and a press within it would count as outside.
    return { &vcoCopyPopup, &vcfCopyPopup, &egCopyPopup, &lfoCopyPopup, &holdModePopup, &octavePopup, &detunePanel };
}

void PluginGUI::hideInlinePopups()
{
    for (auto* popup : getInlinePopups())
        popup->setVisible (false);
}

// Children count as inside because mouseDown comes before the click: if pressing a copy button
// counted as outside, its pop-up would be hidden before the click could arrive.
bool PluginGUI::isInlinePopupOrInside (juce::Component* c) noexcept
{
    for (auto* popup : getInlinePopups())
        if (c == popup || popup->isParentOf (c))
            return true;
    return false;
}

//==============================================================================
void PluginGUI::mouseDown (const juce::MouseEvent& e)
{
    // The panel hears its own presses twice (as the component and as its
    // own listener), so everything here must be safe to repeat.
    const auto p = e.getEventRelativeTo (this).getPosition();
    auto* source = e.eventComponent;

    // Right presses open pop-ups. Any other press picks an entry in one or closes them.
    if (e.mods.isRightButtonDown())
    {
        // The controls' bounds are relative to arpPanel, while p is relative to this panel. With
        // arpPanel at (300, 400), a knob at (10, 20) is tested at (310, 420).
        auto inArp = [this] (juce::Rectangle<int> r) { return r + arpPanel.getPosition(); };
        // Both areas start empty and contain no point, so a missing control simply opens nothing.
        // They are tested by position and not by source, so the press may land on whatever lies
        // there.
        juce::Rectangle<int> holdArea, modeArea;
        if (auto* hold = arpPanel.getSwitch (A::keyHold))
            holdArea = inArp (hold->getBounds());
        if (auto* mode = arpPanel.getKnob (A::mode))
            modeArea = inArp (mode->getBounds());
        // The union is one bounding box, so gaps between the knob and the areas count too. A union
        // with an empty rectangle gives the other one, so this also works without the knob.
        for (int i = 0; i < arpPanel.getNumAreas(); ++i)
            modeArea = modeArea.getUnion (inArp (arpPanel.getArea (i).getBounds()));

        // A press on a selector's value box counts as one on the selector.
        auto on = [source] (juce::Component& c) { return source == &c || c.isParentOf (source); };

        if (on (egPageSelector))
        {
            // Hiding everything before showing keeps at most one pop-up open. Run a second time
            // for the same press, it ends with the same menu in the same place.
            hideInlinePopups();
            showEgCopyMenu (p.x, p.y);
        }
        else if (on (vcoPageSelector) || on (vco1Led) || on (vco2Led))
        {
            // Oscillator 3 has no copy menu: its part of the selector, its
            // lamp and its page open nothing.
            const float xOnSelector = e.getEventRelativeTo (&vcoPageSelector).position.x;
            // The position is measured against the selector even when a lamp was pressed. On a
            // selector 200 wide, 139 opens the menu and 140 doesn't.
            if (vcoPageSelector.getValue() < 3.0 && xOnSelector < 0.7f * (float) vcoPageSelector.getWidth())
            {
                hideInlinePopups();
                showVcoCopyMenu (p.x, p.y);
            }
        }
        else if (on (vcfPageSelector))
        {
            hideInlinePopups();
            showVcfCopyMenu (p.x, p.y);
        }
        else if (on (lfoPageSelector))
        {
            hideInlinePopups();
            showLfoCopyMenu (p.x, p.y);
        }
        else if (holdArea.contains (p))
        {
            hideInlinePopups();
            showHoldModePopup (p.x, p.y);
        }
        else if (modeArea.contains (p))
        {
            hideInlinePopups();
            showOctaveMenu (p.x, p.y);
        }
        else if (unisonButton.getBounds().contains (p))
        {
            hideInlinePopups();
            showDetunePopup (p.x, p.y);
        }
    }
    else
    {
        const auto octave = std::find_if (octaveLabels.begin(), octaveLabels.end(),
                                          [source] (const juce::Label& l) { return &l == source; });

        if (source == &holdModeLabel)
        {
            // The mode is read at the press and the new value fixed from it. If the press is
            // handled twice, both calls ask for the same mode; toggling when the timer fires would
            // switch it there and back.
            const bool stack = cached (FixedParam::tk_vmb_arpholdmode_b) > 0.5f;
            flashLabel (holdModeLabel);
            setParameterLater (tk_vmb_arpholdmode_b, [stack] (juce::RangedAudioParameter&) { return stack ? 0.0f : 1.0f; },
                               holdModePopup);
        }
        else if (octave != octaveLabels.end())
        {
            // The label's index is the octave count to set.
            const float k = (float) std::distance (octaveLabels.begin(), octave);
            flashLabel (*octave);
            setParameterLater (tk_vmb_arpmodrange_s, [k] (juce::RangedAudioParameter& parameter)
            {
                // The host call expects a value from 0 to 1. The count is first snapped to a legal
                // value and then converted: on a linear range of 0 to 3, an index of 2 becomes
                // about 0.667.
                const auto& range = parameter.getNormalisableRange();
                return range.convertTo0to1 (range.snapToLegalValue (k));
            }, octavePopup);
        }
        else if (! isInlinePopupOrInside (source))
        {
            // Presses inside a pop-up that match no label, such as those on copy buttons or the
            // detune knob, end up in neither branch and leave it open.
            hideInlinePopups();
        }
    }

    // Runs for left and right presses alike. The focus check comes last, once the pop-ups and the
    // browser have settled.
    closeBrowserOnOutsideClick (e.getEventRelativeTo (this).position);
    keepCursorKeys();
}

void PluginGUI::keepCursorKeys()
{
    // A click on a knob gives the focus to its value box, where the cursor
    // keys would nudge the knob instead of turning pages. The panel takes
    // it back unless the box is being edited; every other control that
    // takes the focus (the browser's list and names, the matrix's search)
    // keeps it.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // A slider's value box is a Label whose parent is the Slider, which is what the two casts look
    // for. With nothing focused the first cast gives null and nothing happens. isParentOf leaves
    // boxes outside this panel alone.
    auto* box = dynamic_cast<juce::Label*> (focused);
    if (box != nullptr && dynamic_cast<juce::Slider*> (box->getParentComponent()) != nullptr
        && ! box->isBeingEdited() && isParentOf (box))
        grabKeyboardFocus();
}

void PluginGUI::closeBrowserOnOutsideClick (juce::Point<float> position)
{
    if (! presetManager.isBrowserVisible())
        return;
    if (strictlyInside (presetManager.getBounds(), position))
        return;
    // While one of the preset manager's own panels is showing, an outside press leaves the browser
    // open, so a question in progress isn't cut off.
    for (auto* panel : std::initializer_list<const juce::Component*> { &presetManager.overwritePanel, &presetManager.deletePanel,
                                                                       &presetManager.renameWarningPanel,
                                                                       &presetManager.saveAsPanel, &presetManager.renamePanel })
        if (panel->isVisible())
            return;
    presetManager.setBrowserVisible (false);
}

//==============================================================================
void PluginGUI::placePopup (juce::Component& popup, int x, int y, int w, int h, int heightLimit)
{
    // Keeps the pop-up within the panel: for a width of 100 in a panel of 1033, a press at 1000
    // puts the left edge at 933. A pop-up wider than the panel starts at 0.
    const int left = x < 0 ? 0 : juce::jmin (x, juce::jmax (getWidth() - w, 0));
    // heightLimit is the space to keep free below the top edge and may exceed h, as it does for
    // the octave menu.
    const int top = y < 0 ? 0 : juce::jmin (y, juce::jmax (getHeight() - heightLimit, 0));
    popup.setBounds (left, top, w, h);
}

void PluginGUI::showPopup (juce::Component& popup)
{
    popup.setVisible (true);
    // Passing false raises the pop-up without giving it the keyboard focus, which the cursor keys
    // depend on.
    popup.toFront (false);
}

namespace
{
    void placeCopyButton (juce::Button& button, juce::Rectangle<int> bounds, const juce::String& from)
    {
        button.setButtonText ("Copy from " + from);
        button.setBounds (bounds);
        // The look holds its own picture size, so it has to be told whenever the button's bounds
        // change with the panel.
        if (auto* look = dynamic_cast<LAFs::ButtonLAF*> (&button.getLookAndFeel()))
            look->setImageBounds ((float) bounds.getWidth(), (float) bounds.getHeight());
    }
}

void PluginGUI::showEgCopyMenu (int x, int y)
{
    // The two other envelopes, lower number first.
    const int page = (int) egPageSelector.getValue();
    int first = 1, second = 2;
    // Page 1 offers 2 and 3, page 2 offers 1 and 3, page 3 offers 1 and 2. The lists are stored
    // now and read later by copyButtonClicked, so the copy matches the menu as it was opened.
    if (page >= 1 && page <= 3)
    {
        first = page == 1 ? 2 : 1;
        second = page == 3 ? 2 : 3;
        egCopyFirstSource = envelopeIds (first);
        egCopySecondSource = envelopeIds (second);
        egCopyTarget = envelopeIds (page);
    }

    const int w = scaled (getWidth(), 100.0f, 1033.0f);
    const int h = scaled (getHeight(), 40.0f, 654.0f);
    placePopup (egCopyPopup, x, y, w, h, h);
    placeCopyButton (egCopyFirstButton, { 0, 0, w, h / 2 }, "EG" + juce::String (first));
    // The second row takes what is left after the first, so an odd height of 41 splits into 20 and
    // 21 with no gap.
    placeCopyButton (egCopySecondButton, { 0, h / 2, w, h - h / 2 }, "EG" + juce::String (second));
    showPopup (egCopyPopup);
}

void PluginGUI::showPairCopyMenu (int x, int y, const CopyMenu& menu)
{
    // The page shown is the target; the other module of the pair is the source.
    const bool onFirst = (int) menu.selector.getValue() == 1;
    // menu is const, but its members are references, so these assignments reach the panel's own
    // lists. On page 2 the target is module 2, the source is module 1, and the button reads "Copy
    // from" with the number 1.
    menu.target = menu.ids (onFirst ? 1 : 2);
    menu.source = menu.ids (onFirst ? 2 : 1);

    const int w = scaled (getWidth(), 100.0f, 1033.0f);
    const int h = scaled (getHeight(), 20.0f, 654.0f);
    placePopup (menu.popup, x, y, w, h, h);
    placeCopyButton (menu.button, { 0, 0, w, h }, menu.name + juce::String (onFirst ? 2 : 1));
    showPopup (menu.popup);
}

void PluginGUI::showVcoCopyMenu (int x, int y)
{
    // The ID function is passed and not its result, because which list is source and which is
    // target depends on the page read inside.
    showPairCopyMenu (x, y, { vcoPageSelector, vcoCopyPopup, vcoCopyButton, vcoCopySource, vcoCopyTarget, oscillatorIds, "VCO" });
}

void PluginGUI::showVcfCopyMenu (int x, int y)
{
    showPairCopyMenu (x, y, { vcfPageSelector, vcfCopyPopup, vcfCopyButton, vcfCopySource, vcfCopyTarget, filterIds, "VCF" });
}

void PluginGUI::showLfoCopyMenu (int x, int y)
{
    showPairCopyMenu (x, y, { lfoPageSelector, lfoCopyPopup, lfoCopyButton, lfoCopySource, lfoCopyTarget, lfoIds, "LFO" });
}

void PluginGUI::showHoldModePopup (int x, int y)
{
    // The text offers the mode that isn't active. The 0.5 threshold must agree with the one in
    // mouseDown, or the label would promise the wrong switch.
    holdModeLabel.setText (cached (FixedParam::tk_vmb_arpholdmode_b) > 0.5f ? "Switch to Stack" : "Switch to Classic",
                           juce::dontSendNotification);
    // Reopening the pop-up during a flash would otherwise show it in the pressed colour.
    holdModeLabel.setColour (juce::Label::backgroundColourId, labelPlate);

    const int w = scaled (getWidth(), 100.0f, 1033.0f);
    const int h = scaled (getHeight(), 20.0f, 654.0f);
    placePopup (holdModePopup, x, y, w, h, h);
    holdModeLabel.setBounds (0, 0, w, h);
    holdModeLabel.setFont (vimbo::pixelFont ((float) h * 0.8f));
    showPopup (holdModePopup);
}

void PluginGUI::showOctaveMenu (int x, int y)
{
    const int current = (int) cached (FixedParam::tk_vmb_arpmodrange_s);
    const int w = scaled (getWidth(), 100.0f, 1033.0f);
    const int row = scaled (getHeight(), 20.0f, 654.0f);

    for (int k = 0; k < (int) octaveLabels.size(); ++k)
    {
        auto& label = octaveLabels[(size_t) k];
        // Rows without the tick get two spaces in its place, which keeps the texts roughly in
        // line.
        label.setText ((k == current ? vimbo::symbols::tick() + " " : juce::String ("  ")) + octaveTexts[k],
                       juce::dontSendNotification);
        label.setColour (juce::Label::backgroundColourId, labelPlate);
        label.setBounds (0, k * row, w, row);
        label.setFont (vimbo::pixelFont ((float) row * 0.8f));
    }

    // The height is four rows, but 4.4 are kept free. With rows of 20 in a panel 654 high, a press
    // at 600 puts the top at 566 and the menu ends at 646, 8 pixels above the edge.
    placePopup (octavePopup, x, y, w, 4 * row, (int) ((float) row * 4.4f));
    showPopup (octavePopup);
}

void PluginGUI::showDetunePopup (int x, int y)
{
    const int w = scaled (getWidth(), 75.0f, 1033.0f);
    const int h = scaled (getHeight(), 50.0f, 654.0f);
    placePopup (detunePanel, x, y, w, h, h);

    // For a panel of 75 x 50 the caption takes the top 15 pixels and the knob runs from 25 to 45,
    // starting at 3 and 67 wide.
    const int c = (int) ((float) h * 0.3f);
    detuneCaption.setBounds (0, 0, w, c);
    detuneCaption.setFont (vimbo::pixelFont ((float) c * 0.9f, true));

    detuneKnob.setBounds ((int) ((float) w * 0.05f), (int) ((float) h * 0.5f), (int) ((float) w * 0.9f),
                          (int) ((float) h * 0.4f));
    // Must follow setBounds, since it reads the knob's new size.
    detuneLook.setImageBounds ((float) detuneKnob.getWidth(), (float) detuneKnob.getHeight());

    showPopup (detunePanel);
}

//==============================================================================
void PluginGUI::copyButtonClicked (juce::Button& button)
{
    if (auto* look = dynamic_cast<LAFs::ButtonLAF*> (&button.getLookAndFeel()))
    {
        look->clickFlash = true;
        button.repaint();
    }

    const std::tuple<juce::Button*, const juce::StringArray*, const juce::StringArray*> lists[] {
        { &egCopyFirstButton, &egCopyFirstSource, &egCopyTarget },
        { &egCopySecondButton, &egCopySecondSource, &egCopyTarget },
        { &vcoCopyButton, &vcoCopySource, &vcoCopyTarget },
        { &vcfCopyButton, &vcfCopySource, &vcfCopyTarget },
        { &lfoCopyButton, &lfoCopySource, &lfoCopyTarget },
    };
    // The lists are copied, so opening another menu before the delay ends can't change what this
    // click copies. A button not in the table leaves both empty, and nothing is copied.
    juce::StringArray source, target;
    for (auto [b, s, t] : lists)
        if (b == &button)
            source = *s, target = *t;

    // A SafePointer becomes null when its component is deleted, so a delayed call that outlives
    // the editor returns without touching it.
    juce::Component::SafePointer<juce::Button> pressed (&button);
    juce::Component::SafePointer<PluginGUI> panel (this);
    auto* container = button.getParentComponent();

    juce::Timer::callAfterDelay (flashMs, [pressed]
    {
        if (pressed == nullptr)
            return;
        if (auto* look = dynamic_cast<LAFs::ButtonLAF*> (&pressed->getLookAndFeel()))
            look->clickFlash = false;
        pressed->repaint();
    });

    // The copy waits for actionMs and then hides the pop-up, so the pressed look can be seen
    // first. It checks the panel and not the button, as it works on the panel's members.
    juce::Timer::callAfterDelay (actionMs, [panel, container, source, target]
    {
        if (panel == nullptr)
            return;
        panel->copyParameters (source, target);
        // The container is the panel's own member, alive while the panel is.
        if (container != nullptr)
            container->setVisible (false);
    });
}

void PluginGUI::copyParameters (const juce::StringArray& source, const juce::StringArray& target)
{
    auto& tree = processor.getValueTreeState();
    // Stops at the shorter list. A pair with an unknown ID is skipped and the rest still go
    // through.
    for (int i = 0; i < target.size() && i < source.size(); ++i)
    {
        auto* from = tree.getParameter (source[i]);
        auto* to = tree.getParameter (target[i]);
        if (from == nullptr || to == nullptr)
            continue;
        to->beginChangeGesture();
        // Both calls use the 0 to 1 form, so the position in the range is what is copied. The real
        // values match only if the two parameters share the same range.
        to->setValueNotifyingHost (from->getValue());
        to->endChangeGesture();
    }
}

void PluginGUI::flashLabel (juce::Label& label)
{
    // Called again during a flash, this sets the same colour, and the earliest timer to fire ends
    // it.
    label.setColour (juce::Label::backgroundColourId, labelPressed);
    label.repaint();

    juce::Component::SafePointer<juce::Label> pressed (&label);
    juce::Timer::callAfterDelay (flashMs, [pressed]
    {
        if (pressed == nullptr)
            return;
        pressed->setColour (juce::Label::backgroundColourId, labelPlate);
        pressed->repaint();
    });
}

// The function is called when the delay ends, with the live parameter, and must return a value
// from 0 to 1. Anything it needs from the moment of the press has to be captured by value.
void PluginGUI::setParameterLater (const juce::String& parameterID,
                                   std::function<float (juce::RangedAudioParameter&)> normalised, juce::Component& popup)
{
    juce::Component::SafePointer<PluginGUI> panel (this);
    // A plain pointer is enough as long as popup is a member of this panel, because the null check
    // below vouches for the panel alone. Don't pass a component with a shorter life.
    juce::Component* container = &popup;
    juce::Timer::callAfterDelay (actionMs, [panel, container, parameterID, normalised]
    {
        if (panel == nullptr)
            return;
        // A choice is one complete gesture, as the copies are: hosts record it as one change.
        if (auto* parameter = panel->processor.getValueTreeState().getParameter (parameterID))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (normalised (*parameter));
            parameter->endChangeGesture();
        }
        // The pop-up closes even when no parameter has that ID.
        container->setVisible (false);
    });
}
