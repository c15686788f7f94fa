// The main panel's reactions: its buttons and page selectors, the four
// timers (displays and lamps, the refresh after a state change, the
// highlight fade, the matrix animation), the cursor keys and the highlight.

#include "PluginGUI.h"

#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"

#include <cmath>

namespace
{
    namespace F = FixedParam;

    // lround rounds halves away from zero: 2.5 gives 3 and -0.5 gives -1. A plain cast would turn
    // a cached choice of 1.9999 into 1.
    int nearestInt (float value) noexcept { return (int) std::lround (value); }

    // A selector's page when its value is exactly one of its page numbers, else 0.
    int exactPage (const juce::Slider& selector, int pages) noexcept
    {
        // The comparison is exact, which works because small whole numbers have exact double
        // values. A selector resting at 1.5 matches no page and gives 0, which the scope feeders
        // take as a sign to send nothing.
        const double value = selector.getValue();
        for (int page = 1; page <= pages; ++page)
            if (value == (double) page)
                return page;
        return 0;
    }
}

float PluginGUI::cached (int fixedIndex) const noexcept
{
    return processor.getCachedValue (fixedIndex);
}

//==============================================================================
void PluginGUI::buttonClicked (juce::Button* button)
{
    if (button == &abSwitchButton)
        abSwitchClicked();
    else if (button == &abCopyButton)
        processor.abSlots.copyToInactiveSlot();
    else if (button == &panicButton)
        processor.resetVoices();
    else if (button == &modMatrixButton)
        modMatrixButtonClicked();
    else if (button == &egCopyFirstButton || button == &egCopySecondButton || button == &vcoCopyButton
             || button == &vcfCopyButton || button == &lfoCopyButton)
        copyButtonClicked (*button);
}

// The button's toggle state says which slot is wanted, with on meaning A. The two guards skip the
// select call when that slot is already active.
void PluginGUI::abSwitchClicked()
{
    auto& slots = processor.abSlots;
    const bool wantA = abSwitchButton.getToggleState();
    if (wantA && ! slots.isSlotAActive())
        slots.selectSlotA();
    else if (! wantA && slots.isSlotAActive())
        slots.selectSlotB();

    // Button and picture are set from what the slots report afterwards, not from wantA.
    // dontSendNotification keeps this from arriving as another click in buttonClicked.
    const bool slotA = slots.isSlotAActive();
    abSwitchButton.setToggleState (slotA, juce::dontSendNotification);
    abCopyLook.setAbButtonImage (slotA);
    abCopyButton.repaint();

    // This has to follow the slot change, because the name is read from the state that is now
    // active.
    presetManager.refreshPresetNameFromState();
    refreshAfterStateChange();
}

// The shared last step after the whole state has been replaced, reached from the A/B switch and
// from both branches of the refresh timer.
void PluginGUI::refreshAfterStateChange()
{
    processor.modRoutingDirty.store (true);
    modMatrix.refreshFromProcessor();
    repaint();
}

void PluginGUI::modMatrixButtonClicked()
{
    // The animation starts from the matrix's real bounds, so a click in mid-movement turns it
    // round from where it stands instead of jumping to an end position first.
    const bool open = modMatrixButton.getToggleState();
    modMatrixCurrentBounds = modMatrix.getBounds().toFloat();

    const auto& design = open ? modMatrixExpandedBounds : modMatrixCollapsedBounds;
    // The design rectangles are drawn at twice the 1033 x 654 window. In a panel 1033 wide sx is
    // 0.5, so a design width of 400 becomes 200 pixels.
    const float sx = 0.5f * (float) getWidth() / 1033.0f;
    const float sy = 0.5f * (float) getHeight() / 654.0f;
    modMatrixTargetBounds = { design.getX() * sx, design.getY() * sy, design.getWidth() * sx, design.getHeight() * sy };

    // The target must be complete before the timer runs, since stepMatrixAnimation reads it on
    // each tick and stops the timer itself on arrival.
    startTimer (matrixTimer, matrixTimerMs);
    processor.modMatrixOpen.store (open);
}

//==============================================================================
void PluginGUI::sliderValueChanged (juce::Slider* slider)
{
    // One row ties a selector to the method that shows its page and to the pop-up that page change
    // makes stale. Rows are matched by address, so a new selector needs a row here.
    struct Selector
    {
        MSlider& slider;
        void (PluginGUI::*show) (int);
        juce::Component& copyPopup;
    };
    const Selector selectors[] {
        { vcoPageSelector, &PluginGUI::showVcoPage, vcoCopyPopup },
        { vcfPageSelector, &PluginGUI::showVcfPage, vcfCopyPopup },
        { egPageSelector, &PluginGUI::showEgPage, egCopyPopup },
        { lfoPageSelector, &PluginGUI::showLfoPage, lfoCopyPopup },
    };

    for (const auto& s : selectors)
    {
        if (slider != &s.slider)
            continue;

        // The value is stored under the slider's component name, which makes that name a storage
        // key. Rename the slider and a page stored earlier is no longer found under it.
        processor.setExtraProperty (s.slider.getValue(), s.slider.getName(), extraStateType);
        (this->*s.show) ((int) s.slider.getValue());
        // Its lists belong to the page that was shown.
        s.copyPopup.setVisible (false);
        return;
    }

    if (slider == &plateKnob)
        plateLed.setToggleState (plateKnob.getValue() > 0.0, juce::sendNotification);
}

//==============================================================================
void PluginGUI::timerCallback (int timerID)
{
    switch (timerID)
    {
        case displayTimer:
            // The mode is polled and compared with the last one noted, so the visibility work is
            // skipped while the two agree.
            if ((int) forceOsMode.load() != lastForceOsMode)
                updateOsButtonVisibility();
            // Repainting before feeding is harmless: repaint merely marks the area, and the
            // drawing happens later in the message loop, after the feeds below have run.
            oscScope.repaint();
            lfoScope.repaint();
            envelopeScope.repaint();
            feedNoiseScope();
            updateOscillatorLamps();
            updateKnobMute();
            feedLfoScope();
            feedOscillatorScope();
            feedEnvelopeScope();
            break;

        case refreshTimer:
            // A preset load may raise both flags. Clearing stateRestored here as well lets the
            // test below fail, so the panel refreshes once and not twice.
            if (presetManager.presetShownFlag)
            {
                presetManager.presetShownFlag = false;
                processor.stateRestored.store (false);
                refreshAfterStateChange();
            }
            // Test and clear are one atomic step, so a restore signalled in between can't be lost.
            // expected must be a fresh true on each tick because a failed exchange overwrites it.
            if (bool expected = true; processor.stateRestored.compare_exchange_strong (expected, false))
                refreshAfterStateChange();
            break;

        case highlightTimer:
            // From 1.0 the fade takes about 100 ticks. jmax stops rounding from pushing the alpha
            // below zero, and the tick after it reaches zero stops the timer.
            if (highlightAlpha > 0.0f)
            {
                highlightAlpha = juce::jmax (0.0f, highlightAlpha - 0.01f);
                repaint();
            }
            else
            {
                stopTimer (highlightTimer);
            }
            break;

        case matrixTimer:
            stepMatrixAnimation();
            break;

        default:
            break;
    }
}

void PluginGUI::feedNoiseScope()
{
    // Limits keep the drawing in range whatever the cache holds. A resonance of 0 is raised to
    // 0.1, 1.0 becomes 6, and anything above 1.5 is held at 9. The level maps -90 to 0, -45 to 0.5
    // and 0 to 1.
    scopeFeed->noiseSettings (noiseScope,
                              juce::jlimit (0, 3, nearestInt (cached (F::tk_vmb_noitype_s))),
                              juce::jlimit (200.0f, 20000.0f, cached (F::tk_vmb_noilpf_s)),
                              juce::jlimit (20.0f, 20000.0f, cached (F::tk_vmb_noihpf_s)),
                              juce::jlimit (0.1f, 9.0f, cached (F::tk_vmb_noilpres_s) * 6.0f),
                              juce::jlimit (0.1f, 9.0f, cached (F::tk_vmb_noihpres_s) * 6.0f),
                              (juce::jlimit (-90.0f, 0.0f, cached (F::tk_vmb_noilevel_s)) + 90.0f) / 90.0f);
}

void PluginGUI::updateOscillatorLamps()
{
    struct Lamp
    {
        MToggleButton& lamp;
        const ModulePanel& panel;
        const juce::String& toFilter1;
        const juce::String& toFilter2;
    };
    const Lamp lamps[] {
        { vco1Led, vco1Panel, tk_vmb_vco1tof1_b, tk_vmb_vco1tof2_b },
        { vco2Led, vco2Panel, tk_vmb_vco2tof1_b, tk_vmb_vco2tof2_b },
        { vco3Led, vco3Panel, tk_vmb_vco3tof1_b, tk_vmb_vco3tof2_b },
    };

    // A control that is missing from the panel, or isn't a button, counts as off.
    auto isOn = [] (const ModulePanel& panel, const juce::String& id)
    {
        auto* button = dynamic_cast<juce::Button*> (panel.findControl (id));
        return button != nullptr && button->getToggleState();
    };

    for (const auto& l : lamps)
    {
        // A lamp is lit when its oscillator is routed to at least one filter. It is written to on
        // a change alone, so listeners aren't notified at the timer's rate.
        const bool feeds = isOn (l.panel, l.toFilter1) || isOn (l.panel, l.toFilter2);
        if (feeds != l.lamp.getToggleState())
            l.lamp.setToggleState (feeds, juce::sendNotification);
    }
}

// Polled from the display timer, so sweeping the mouse over several knobs with Ctrl and Alt held
// mutes them in passing. Both keys mute, neither key restores, and one key alone changes nothing:
// after letting go of Ctrl first, the knobs stay muted until Alt is released too.
void PluginGUI::updateKnobMute()
{
    const auto mods = readModifiers();
    const bool ctrl = mods.isCtrlDown(), alt = mods.isAltDown();

    if (ctrl && alt)
    {
        for (const auto& k : mutableKnobs)
        {
            // The true argument includes child components, so hovering over a knob's value box
            // counts. Knobs already muted are skipped, which avoids a repaint on each tick.
            if (! k.knob->isMouseOverOrDragging (true) || ! processor.isKnobEnabled (k.id))
                continue;
            processor.setKnobEnabled (k.id, false);
            k.knob->setAlpha (0.5f);
            k.knob->setEnabled (false);
            k.knob->repaint();
        }
    }

    if (! ctrl && ! alt)
    {
        for (const auto& k : mutableKnobs)
        {
            if (processor.isKnobEnabled (k.id))
                continue;
            processor.setKnobEnabled (k.id, true);
            k.knob->setAlpha (1.0f);
            k.knob->setEnabled (true);
            k.knob->repaint();
        }
    }
}

// Resets the processor's record alone. Unlike updateKnobMute it leaves the knobs' alpha and
// enabled state as they are, and it passes over entries without an id.
void PluginGUI::unmuteAllKnobs()
{
    for (const auto& k : mutableKnobs)
        if (k.id.isNotEmpty() && ! processor.isKnobEnabled (k.id))
            processor.setKnobEnabled (k.id, true);
}

void PluginGUI::feedLfoScope()
{
    const int page = exactPage (lfoPageSelector, lfoPages);
    if (page == 0)
        return;

    const bool first = page == 1;
    // A depth of 1 is passed on as 0.8. The last two arguments are fixed, as the wave is chosen
    // through noiseMode below.
    scopeFeed->shape (lfoScope, cached (first ? F::tk_vmb_lfo1rate_s : F::tk_vmb_lfo2rate_s),
                      cached (first ? F::tk_vmb_lfo1depth_s : F::tk_vmb_lfo2depth_s) * 0.8f, 0.0f, 0.5f);
    // Waves 0 to 2 go through unchanged. Any other number, such as -1 or 4, is sent as mode 3.
    const int wave = nearestInt (cached (first ? F::tk_vmb_lfo1wave_s : F::tk_vmb_lfo2wave_s));
    scopeFeed->noiseMode (lfoScope, wave >= 0 && wave <= 2 ? wave : 3);
}

void PluginGUI::feedOscillatorScope()
{
    // Maps a gain of -40 to 0, -20 to 0.4 and 0 to 0.8. The constant 1.0 in the calls below stands
    // where the LFO scope passes its rate, so tuning doesn't alter this drawing.
    auto level = [this] (int gainIndex) { return (cached (gainIndex) + 40.0f) * 0.8f / 40.0f; };

    switch (exactPage (vcoPageSelector, oscillatorPages))
    {
        case 1:
            scopeFeed->shape (oscScope, 1.0f, level (F::tk_vmb_vco1gain_s), cached (F::tk_vmb_vco1wave_s), cached (F::tk_vmb_vco1width_s));
            break;
        case 2:
            scopeFeed->shape (oscScope, 1.0f, level (F::tk_vmb_vco2gain_s), cached (F::tk_vmb_vco2wave_s), cached (F::tk_vmb_vco2width_s));
            break;
        case 3:
            // Oscillator 3 has its shape divided by 3, so 3 arrives as 1, and a fixed 0.5 takes
            // the place of a width.
            scopeFeed->shape (oscScope, 1.0f, level (F::tk_vmb_vco3gain_s), cached (F::tk_vmb_vco3wshape_s) / 3.0f, 0.5f);
            break;
        default:
            break;
    }
}

void PluginGUI::feedEnvelopeScope()
{
    // Rows follow the page numbers less one, and columns follow the argument order of the envelope
    // call below.
    static constexpr int stages[3][4] {
        { F::tk_vmb_eg1atck_s, F::tk_vmb_eg1dcy_s, F::tk_vmb_eg1stn_s, F::tk_vmb_eg1rls_s },
        { F::tk_vmb_eg2atck_s, F::tk_vmb_eg2dcy_s, F::tk_vmb_eg2stn_s, F::tk_vmb_eg2rls_s },
        { F::tk_vmb_eg3atck_s, F::tk_vmb_eg3dcy_s, F::tk_vmb_eg3stn_s, F::tk_vmb_eg3rls_s },
    };

    // The early return also guards the table: page 0 would index row -1.
    const int page = exactPage (egPageSelector, envelopePages);
    if (page == 0)
        return;
    const auto& eg = stages[page - 1];
    scopeFeed->envelope (envelopeScope, cached (eg[0]), cached (eg[1]), cached (eg[2]), cached (eg[3]));
}

void PluginGUI::stepMatrixAnimation()
{
    auto& c = modMatrixCurrentBounds;
    const auto& t = modMatrixTargetBounds;
    // Each tick covers 35% of what is left: from 100 towards 200 it goes 135, 157.75, 172.5. Since
    // this approaches the target without landing on it, the method needs the snap at its end, here
    // after 11 ticks.
    auto step = [] (float current, float target) { return current + (target - current) * 0.35f; };
    // The running position stays in floats and is truncated just for the component. Kept in whole
    // pixels, a remaining distance of 2 would step by 0.7, be cut to 0 and stall.
    c = { step (c.getX(), t.getX()), step (c.getY(), t.getY()), step (c.getWidth(), t.getWidth()),
          step (c.getHeight(), t.getHeight()) };

    auto truncated = [] (juce::Rectangle<float> r)
    {
        return juce::Rectangle<int> ((int) r.getX(), (int) r.getY(), (int) r.getWidth(), (int) r.getHeight());
    };
    modMatrix.setBounds (truncated (c));

    // All four values must be within a pixel, otherwise a side that has further to go would jump.
    auto near = [] (float a, float b) { return std::abs (a - b) < 1.0f; };
    if (near (c.getX(), t.getX()) && near (c.getY(), t.getY()) && near (c.getWidth(), t.getWidth())
        && near (c.getHeight(), t.getHeight()))
    {
        modMatrix.setBounds (truncated (t));
        stopTimer (matrixTimer);
    }
}

//==============================================================================
juce::Rectangle<float> PluginGUI::getGroupBounds (int group) const
{
    // The array order defines the group numbers, which the selector arrays below must share. The
    // first module's panel stands for its group, and a number out of range gives an empty
    // rectangle, for which paint draws nothing.
    const juce::Component* panels[] { &vco1Panel, &vcf1Panel, &eg1Panel, &lfo1Panel };
    if (group < 0 || group >= (int) std::size (panels))
        return {};
    return panels[group]->getBounds().toFloat();
}

void PluginGUI::wrapPageIndex()
{
    auto& page = processor.navPageIndex;
    // Page indices count from 0, so groups 0 and 2 have three pages and the others two. In group
    // 0, stepping right from 2 gives 3 and wraps to 0; stepping left from 0 gives -1 and wraps to
    // 2.
    const int last = processor.navGroupIndex == 0 || processor.navGroupIndex == 2 ? 2 : 1;
    if (page > last)
        page = 0;
    else if (page < 0)
        page = last;
}

void PluginGUI::wrapGroupIndex()
{
    auto& group = processor.navGroupIndex;
    const int groups = moduleGroupNames.size();
    if (group > groups - 1)
        group = 0;
    else if (group < 0)
        group = groups - 1;

    // The page index is taken from the new group's selector, so the next left or right step starts
    // from the page on show. A selector at 3 gives index 2.
    const MSlider* selectors[] { &vcoPageSelector, &vcfPageSelector, &egPageSelector, &lfoPageSelector };
    if (group >= 0 && group < (int) std::size (selectors))
        processor.navPageIndex = (int) (selectors[group]->getValue() - 1.0);

    wrapPageIndex();
}

void PluginGUI::applyKeyboardPage()
{
    MSlider* selectors[] { &vcoPageSelector, &vcfPageSelector, &egPageSelector, &lfoPageSelector };
    const int group = processor.navGroupIndex;
    // Works only while the highlight is lit, so keyPressed must set highlightAlpha before calling.
    // The asynchronous notification brings the change to sliderValueChanged later, which shows the
    // page and stores it.
    if (highlightAlpha > 0.0f && group >= 0 && group < (int) std::size (selectors))
        selectors[group]->setValue (processor.navPageIndex + 1, juce::sendNotificationAsync);
}

bool PluginGUI::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool cursorKey = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey
                        || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;

    // While the browser is open the cursor keys belong to it: no page turns
    // behind it, and the key travels on.
    if (cursorKey && presetManager.isBrowserVisible())
        return false;

    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        processor.navPageIndex += code == juce::KeyPress::leftKey ? -1 : 1;
        wrapPageIndex();
        startTimer (highlightTimer, highlightTimerMs);
        // No repaint is needed here, as the next highlight tick does it.
        highlightAlpha = 1.0f;
        applyKeyboardPage();
        return true;
    }

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // The old frame must be marked before the index moves and the new one after. The margin of
        // 5 covers the 4 pixel outline, half of which lies outside the rectangle.
        repaint (getGroupBounds (processor.navGroupIndex).toNearestInt().expanded (5));
        // Up and down move the highlight between groups without turning a page.
        processor.navGroupIndex += code == juce::KeyPress::upKey ? -1 : 1;
        wrapGroupIndex();
        startTimer (highlightTimer, highlightTimerMs);
        highlightAlpha = 1.0f;
        repaint (getGroupBounds (processor.navGroupIndex).toNearestInt().expanded (5));
        return true;
    }

    repaint();
    return false;
}

void PluginGUI::paint (juce::Graphics& g)
{
    const auto frame = getGroupBounds (processor.navGroupIndex);
    if (highlightAlpha <= 0.0f || frame.isEmpty())
        return;

    // The order matters: setColour replaces the opacity as well, so the fade has to be applied
    // after it.
    g.setColour (juce::Colours::white);
    g.setOpacity (highlightAlpha);
    g.drawRoundedRectangle (frame, frame.getHeight() * 0.02f, 4.0f);
}
