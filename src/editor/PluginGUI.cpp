/*
 * Builds the main panel's controls, ties them to their parameters, lays them out and takes them
 * down again. A control's component name doubles as its key: the attachments and the stored-page
 * lookup both go through getName(), so names come before anything that binds. Page choice runs
 * from a stored property through pageFromStoredValue to a show function, which leaves one
 * component of the group visible. Every position is worked out in resized() from fixed design
 * rectangles and the panel's current size. The destructor first stops what could still act on the
 * controls, then cuts their links to parameters and looks.
 */
#include "PluginGUI.h"

#include "DesignScale.h"
#include "PanelControls.h"
#include "controls/EmbeddedArt.h"
#include "processor/PluginProcessor.h"
#include "processor/state/SettingsFiles.h"

#include <cmath>

namespace
{
    namespace L = vimbo::layout;
    namespace M = vimbo::layout::main;

    juce::Rectangle<float> toFloat (L::Rect r) noexcept
    {
        return { (float) r.x, (float) r.y, (float) r.w, (float) r.h };
    }

    // Fixed seeds: the scopes' random detail is decoration, and the same
    // picture every time the window opens.
    constexpr juce::int64 oscScopeSeed = 0x0051, lfoScopeSeed = 0x1f05, noiseScopeSeed = 0x2a15;
}

// The order of the body matters more than that of the initialiser list, since members are built in
// the order the header declares them. Names come first, then attachments, then the setup that
// reads knob values. Pages are added as visible before the selectors hide the ones not chosen.
PluginGUI::PluginGUI (PluginProcessor& p)
    : processor (p),
      vco1Panel (p, (float) L::oscillatorPage.x, (float) L::oscillatorPage.y, (float) L::oscillatorPage.w, (float) L::oscillatorPage.h),
      vco2Panel (p, (float) L::oscillatorPage.x, (float) L::oscillatorPage.y, (float) L::oscillatorPage.w, (float) L::oscillatorPage.h),
      vco3Panel (p, (float) L::oscillatorPage.x, (float) L::oscillatorPage.y, (float) L::oscillatorPage.w, (float) L::oscillatorPage.h),
      vcf1Panel (p, (float) L::filterPage.x, (float) L::filterPage.y, (float) L::filterPage.w, (float) L::filterPage.h),
      vcf2Panel (p, (float) L::filterPage.x, (float) L::filterPage.y, (float) L::filterPage.w, (float) L::filterPage.h),
      eg1Panel (p, (float) L::envelopePage.x, (float) L::envelopePage.y, (float) L::envelopePage.w, (float) L::envelopePage.h,
                tk_vmb_eg1atck_s, tk_vmb_eg1dcy_s, tk_vmb_eg1stn_s, tk_vmb_eg1rls_s),
      eg2Panel (p, (float) L::envelopePage.x, (float) L::envelopePage.y, (float) L::envelopePage.w, (float) L::envelopePage.h,
                tk_vmb_eg2atck_s, tk_vmb_eg2dcy_s, tk_vmb_eg2stn_s, tk_vmb_eg2rls_s),
      eg3Panel (p, (float) L::envelopePage.x, (float) L::envelopePage.y, (float) L::envelopePage.w, (float) L::envelopePage.h,
                tk_vmb_eg3atck_s, tk_vmb_eg3dcy_s, tk_vmb_eg3stn_s, tk_vmb_eg3rls_s),
      noisePanel (p, (float) L::noisePage.x, (float) L::noisePage.y, (float) L::noisePage.w, (float) L::noisePage.h),
      lfo1Panel (p, (float) L::lfoPage.x, (float) L::lfoPage.y, (float) L::lfoPage.w, (float) L::lfoPage.h,
                 tk_vmb_lfo1rate_s, tk_vmb_lfo1wave_s, tk_vmb_lfo1delay_s, tk_vmb_lfo1depth_s, tk_vmb_lfo1trig_b,
                 tk_vmb_lfo1sync_b, {}),
      lfo2Panel (p, (float) L::lfoPage.x, (float) L::lfoPage.y, (float) L::lfoPage.w, (float) L::lfoPage.h,
                 tk_vmb_lfo2rate_s, tk_vmb_lfo2wave_s, tk_vmb_lfo2delay_s, tk_vmb_lfo2depth_s, tk_vmb_lfo2trig_b,
                 tk_vmb_lfo2sync_b, tk_vmb_lfo2mono_b),
      arpPanel (p, (float) L::arpPage.x, (float) L::arpPage.y, (float) L::arpPage.w, (float) L::arpPage.h),
      arpDisplay (p, (float) M::arpDisplay.rect.x, (float) M::arpDisplay.rect.y, (float) M::arpDisplay.rect.w,
                  (float) M::arpDisplay.rect.h),
      presetManager (p),
      vcoPageSelector (tk_vmb_vcosw_opt),
      vcfPageSelector (tk_vmb_vcfsw_opt),
      egPageSelector (tk_vmb_egsw_opt),
      lfoPageSelector (tk_vmb_lfosw_opt),
      modMatrix (p),
      modMatrixCollapsedBounds (toFloat (M::modMatrixCollapsed)),
      modMatrixExpandedBounds (toFloat (M::modMatrixExpanded)),
      oscScope (oscScopeSeed),
      lfoScope (lfoScopeSeed),
      noiseScope (noiseScopeSeed),
      vcf1Response (p, tk_vmb_vcf1freq_s, tk_vmb_vcf1res_s, tk_vmb_vcf1type_s),
      vcf2Response (p, tk_vmb_vcf2freq_s, tk_vmb_vcf2res_s, tk_vmb_vcf2type_s),
      detuneKnob (tk_vmb_vdetune_s),
      outputKnob (M::outputKnob.id),
      playingModeKnob (M::playingModeKnob.id),
      pitchBendRangeKnob (M::pitchBendRangeKnob.id),
      glideKnob (M::glideKnob.id),
      glideTypeKnob (M::glideTypeKnob.id),
      glideTimeKnob (M::glideTimeKnob.id),
      masterTuneKnob (M::masterTuneKnob.id),
      plateKnob (M::plateKnob.id)
{
    // Buttons take only their names: text styles would draw a button's text.
    for (auto [button, name] : { std::pair<juce::Button*, const char*> { &abSwitchButton, M::abSwitchButton.id },
                                 { &abCopyButton, M::abCopyButton.id }, { &panicButton, M::panicButton.id },
                                 { &modMatrixButton, M::modMatrixButton.id }, { &unisonButton, M::unisonButton.id },
                                 { &plateLed, M::plateLed.id }, { &vco1Led, M::vco1Led.id }, { &vco2Led, M::vco2Led.id },
                                 { &vco3Led, M::vco3Led.id }, { &oversamplingButton, M::oversamplingButton.id } })
        button->setName (name);

    // Needs the names set just above, which serve as parameter IDs. It must also come before
    // setUpGlobalControls: an attachment puts the parameter's current value into its control as it
    // is made, and the plate lamp is worked out from such a value.
    makeAttachments();

    setName ("PGUI");
    // Hears the presses on every child too (the right-click menus use it).
    addMouseListener (this, true);

    backgroundImage = vimbo::art::image (vimbo::art::Id::background);
    // Overlays exist for oscillator pages 2 and 3 and for filter page 2 alone; the other pages
    // have no image here.
    vcoPage2Image = vimbo::art::image (vimbo::art::Id::overlayVco2);
    vcoPage3Image = vimbo::art::image (vimbo::art::Id::overlayVco3);
    vcfPage2Image = vimbo::art::image (vimbo::art::Id::overlayVcf2);

    setupButton (oversamplingButton, oversamplingLook);
    // Runs after the button's setup, so that a forced mode has the last word on whether the button
    // shows.
    updateOsButtonVisibility();

    // All pages are visible after this loop, so setUpPageSelectors has to follow it to leave one
    // per group. The order of adding is also the stacking order: the matrix and the preset bar are
    // added later and so lie above these.
    for (auto* c : std::initializer_list<juce::Component*> { &vco1Panel, &vco2Panel, &vco3Panel, &vcf1Panel, &vcf2Panel,
                                                             &eg1Panel, &eg2Panel, &eg3Panel, &noisePanel, &lfo1Panel,
                                                             &lfo2Panel, &arpPanel, &arpDisplay, &oscScope, &lfoScope,
                                                             &vcf1Response, &vcf2Response, &envelopeScope, &noiseScope })
        addAndMakeVisible (c);

    setUpGlobalControls();
    setUpPageSelectors();

    addAndMakeVisible (modMatrix);
    setupButton (modMatrixButton, modMatrixButtonLook);
    // A new button is off, and setToggleState sends its notification only on a change. Listeners
    // are therefore told here only when the matrix was left open.
    modMatrixButton.setToggleState (processor.modMatrixOpen.load(), juce::sendNotification);

    for (auto* led : { &vco1Led, &vco2Led, &vco3Led })
    {
        setupButton (*led, led == &vco1Led ? vco1LedLook : led == &vco2Led ? vco2LedLook : vco3LedLook);
        // A click leaves the lamp as it is, so its state changes only when code calls
        // setToggleState.
        led->setClickingTogglesState (false);
    }

    addAndMakeVisible (presetManager);

    // The callbacks arrive on the message thread, which is busy in this constructor, so none can
    // run before the pop-ups and the mutable knobs below are set up. The highlight and matrix
    // timers are not started here.
    startTimer (displayTimer, displayTimerMs);
    startTimer (refreshTimer, refreshTimerMs);

    setupButton (abSwitchButton, abSwitchLook);
    setupButton (abCopyButton, abCopyLook);
    const bool slotA = processor.abSlots.isSlotAActive();
    // The button is on while slot A is active. It is set without a notification, so that showing
    // the current slot is not taken for a click on the switch.
    abSwitchButton.setToggleState (slotA, juce::dontSendNotification);
    abCopyLook.setAbButtonImage (slotA);

    setUpPopups();
    setUpMutableKnobs();

    // The cursor keys need the focus; a click on the panel or a control that
    // wants none gives it, and keys the panel does not use travel on.
    setWantsKeyboardFocus (true);
}

// Works from the outside in: timers and mouse events stop first, then muted knobs are released,
// then the attachments go, and the looks are dropped last.
PluginGUI::~PluginGUI()
{
    // Stopping a timer that is not running does nothing, so all four IDs can be listed without
    // asking which are active.
    for (int id : { displayTimer, refreshTimer, highlightTimer, matrixTimer })
        stopTimer (id);
    removeMouseListener (this);

    // A knob muted while the window closes would stay muted with nothing
    // left to release it.
    unmuteAllKnobs();

    // An attachment listens to both its control and its parameter, so it has to go before either
    // of them. Once these are reset, a parameter change from the host can no longer move a control
    // during the rest of the teardown.
    unisonAttachment.reset();
    oversamplingAttachment.reset();
    detuneAttachment.reset();
    outputAttachment.reset();
    playingModeAttachment.reset();
    pitchBendRangeAttachment.reset();
    glideAttachment.reset();
    glideTypeAttachment.reset();
    glideTimeAttachment.reset();
    masterTuneAttachment.reset();
    plateAttachment.reset();

    // A look must not be destroyed while a component still refers to it, so the references are
    // dropped here. getChildren() lists direct children only, which is why the copy buttons and
    // the detune knob are cleared by name below.
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
    for (auto* b : { &egCopyFirstButton, &egCopySecondButton, &vcoCopyButton, &vcfCopyButton, &lfoCopyButton })
        b->setLookAndFeel (nullptr);
    detuneKnob.setLookAndFeel (nullptr);
}

// Takes each parameter ID from the control's own name, so a renamed control would lose its
// parameter. A slider attachment also gives the knob the parameter's range. The page selectors are
// left out on purpose: their page is an extra state property, not a parameter, and is read in
// setUpPageSelectors.
void PluginGUI::makeAttachments()
{
    auto& tree = processor.getValueTreeState();
    unisonAttachment = std::make_unique<ButtonAttachment> (tree, unisonButton.getName(), unisonButton);
    oversamplingAttachment = std::make_unique<ButtonAttachment> (tree, oversamplingButton.getName(), oversamplingButton);
    detuneAttachment = std::make_unique<SliderAttachment> (tree, detuneKnob.getName(), detuneKnob);
    outputAttachment = std::make_unique<SliderAttachment> (tree, outputKnob.getName(), outputKnob);
    playingModeAttachment = std::make_unique<SliderAttachment> (tree, playingModeKnob.getName(), playingModeKnob);
    pitchBendRangeAttachment = std::make_unique<SliderAttachment> (tree, pitchBendRangeKnob.getName(), pitchBendRangeKnob);
    glideAttachment = std::make_unique<SliderAttachment> (tree, glideKnob.getName(), glideKnob);
    glideTypeAttachment = std::make_unique<SliderAttachment> (tree, glideTypeKnob.getName(), glideTypeKnob);
    glideTimeAttachment = std::make_unique<SliderAttachment> (tree, glideTimeKnob.getName(), glideTimeKnob);
    masterTuneAttachment = std::make_unique<SliderAttachment> (tree, masterTuneKnob.getName(), masterTuneKnob);
    plateAttachment = std::make_unique<SliderAttachment> (tree, plateKnob.getName(), plateKnob);
}

void PluginGUI::setupSlider (MSlider& knob, LAFs::SliderLAF& look)
{
    vimbo::panelControls::setupSlider (*this, knob, look, *this);
}

void PluginGUI::setupButton (juce::Button& button, LAFs::ButtonLAF& look)
{
    vimbo::panelControls::setupButton (*this, button, look, *this);
}

// Relies on makeAttachments having run. The detune knob is bound there too but is not set up here,
// as it belongs to a pop-up.
void PluginGUI::setUpGlobalControls()
{
    setupSlider (outputKnob, outputLook);
    setupSlider (playingModeKnob, playingModeLook);
    vimbo::panelControls::hideValueBox (playingModeKnob, playingModeLook);

    setupSlider (pitchBendRangeKnob, pitchBendRangeLook);
    setupSlider (glideKnob, glideLook);
    vimbo::panelControls::hideValueBox (glideKnob, glideLook);
    setupSlider (glideTypeKnob, glideTypeLook);
    vimbo::panelControls::hideValueBox (glideTypeKnob, glideTypeLook);
    setupSlider (glideTimeKnob, glideTimeLook);

    setupButton (unisonButton, unisonLook);
    // A right click on unison opens the detune pop-up of the panel beneath.
    unisonButton.rightClickPassesThrough = true;

    setupSlider (masterTuneKnob, masterTuneLook);

    setupButton (plateLed, plateLedLook);
    plateLed.setClickingTogglesState (false);
    setupSlider (plateKnob, plateLook);
    // The lamp follows the knob: at exactly 0.0 it is off, at any value above that it is on. The
    // knob already holds the parameter's value through its attachment; without that, this would
    // test the slider's own default.
    plateLed.setToggleState (plateKnob.getValue() > 0.0, juce::sendNotification);

    setupButton (panicButton, panicLook);
    panicLook.releaseDelayMs = 100;
}

// Turns any stored value into a page that exists. With 3 pages, 2.9 is cut to 2 and gives page 2,
// while 0.9 is cut to 0 and 4.0 is too high, so both give page 1. A missing property or text that
// is no number converts to 0.0 and also gives page 1.
int PluginGUI::pageFromStoredValue (const juce::var& stored, int pages)
{
    // Page keys arrive with presets and host state: anything may be there.
    const double value = (double) stored;
    // Catches NaN and both infinities before any arithmetic is done with them.
    if (! std::isfinite (value))
        return 1;
    const double page = std::trunc (value);
    // The range is tested while the value is still a double, because converting one that does not
    // fit into an int is undefined. A stored 1e12 thus fails the test and never reaches the cast.
    return page >= 1.0 && page <= (double) pages ? (int) page : 1;
}

// Restores the page of each group and brings its selector into line. It has to run after all pages
// have been added to the panel, as it hides the ones not chosen.
void PluginGUI::setUpPageSelectors()
{
    // One row for each page group, so that a single loop serves all four. The slider and the look
    // are references to the panel's members, and the last field is a member function called on
    // this panel.
    struct Selector
    {
        MSlider& slider;
        LAFs::SliderLAF& look;
        int pages;
        void (PluginGUI::*show) (int);
    };

    const Selector selectors[] {
        { vcoPageSelector, vcoPageSelectorLook, oscillatorPages, &PluginGUI::showVcoPage },
        { vcfPageSelector, vcfPageSelectorLook, filterPages, &PluginGUI::showVcfPage },
        { egPageSelector, egPageSelectorLook, envelopePages, &PluginGUI::showEgPage },
        { lfoPageSelector, lfoPageSelectorLook, lfoPages, &PluginGUI::showLfoPage },
    };

    for (const auto& s : selectors)
    {
        // An interval of 0.0 means the slider does not snap, so its value can lie between two
        // whole pages. The range is set before setValue below, which limits what it is given to
        // the range in force.
        s.slider.setRange (1.0, (double) s.pages, 0.0);
        setupSlider (s.slider, s.look);
        // The selector's name is the key of the stored property.
        const int page = pageFromStoredValue (processor.getExtraPropertyValue (s.slider.getName(), extraStateType), s.pages);
        (this->*s.show) (page);
        // The page has just been shown directly, so the selector is moved silently and its
        // listeners do not hear of a page change.
        s.slider.setValue (page, juce::dontSendNotification);
    }
}

//==============================================================================
void PluginGUI::showOnly (std::initializer_list<juce::Component*> group, int page)
{
    // Raised before it is compared, so pages count from 1: for page 2 of three, i takes the values
    // 1, 2 and 3, and only the second component is made visible.
    int i = 0;
    for (auto* c : group)
        c->setVisible (++i == page);
}

// Fills the table that getMutableKnobs() hands out. Its pointers are not owned; they stay good
// because the panels and knobs live as long as this object. The array's size is fixed in the
// header, so a new entry needs numMutableKnobs raised, and an entry removed without lowering it
// leaves a null knob that the check below reports.
void PluginGUI::setUpMutableKnobs()
{
    // Looks the control up in its panel by parameter ID and keeps the ID beside the pointer.
    auto in = [] (const ModulePanel& panel, const juce::String& id) { return MutableKnob { panel.findControl (id), id }; };
    mutableKnobs = { in (vco1Panel, tk_vmb_vco1gain_s),   in (vco2Panel, tk_vmb_vco2gain_s),
                     in (vco3Panel, tk_vmb_vco3gain_s),   in (noisePanel, tk_vmb_noilevel_s),
                     in (lfo1Panel, tk_vmb_lfo1depth_s),  in (lfo2Panel, tk_vmb_lfo2depth_s),
                     MutableKnob { &outputKnob, outputKnob.getName() },
                     MutableKnob { &plateKnob, plateKnob.getName() },
                     in (vcf1Panel, tk_vmb_vcf1env_s),    in (vcf1Panel, tk_vmb_vcf1keyb_s),
                     in (vcf2Panel, tk_vmb_vcf2env_s),    in (vcf2Panel, tk_vmb_vcf2keyb_s),
                     in (vco1Panel, tk_vmb_vco1amtfm_s),  in (noisePanel, tk_vmb_noihpres_s),
                     in (noisePanel, tk_vmb_noilpres_s) };
    // In release builds jassert compiles to nothing and k would be unused, hence the attribute.
    for ([[maybe_unused]] const auto& k : mutableKnobs)
        jassert (k.knob != nullptr);
}

// The page image lies behind this panel and is drawn by the window. Changing which child is
// visible does not cover all of it, so the whole panel is repainted.
void PluginGUI::showVcoPage (int page)
{
    showOnly ({ &vco1Panel, &vco2Panel, &vco3Panel }, page);
    repaint();
}

void PluginGUI::showVcfPage (int page)
{
    showOnly ({ &vcf1Panel, &vcf2Panel }, page);
    // Each filter has its own response curve, so the curves switch with the panels; otherwise the
    // old page's curve would stay on view.
    showOnly ({ &vcf1Response, &vcf2Response }, page);
    repaint();
}

// The envelope scope is not part of the group: one scope serves all three pages and stays visible.
void PluginGUI::showEgPage (int page)
{
    showOnly ({ &eg1Panel, &eg2Panel, &eg3Panel }, page);
    repaint();
}

// As with the envelopes, one LFO scope is shared by both pages and is not switched here.
void PluginGUI::showLfoPage (int page)
{
    showOnly ({ &lfo1Panel, &lfo2Panel }, page);
    repaint();
}

// Reads the forced mode once and keeps it in lastForceOsMode, so that the stored mode and the
// decision agree even if the mode changes meanwhile. Zero means nothing is forced.
void PluginGUI::updateOsButtonVisibility()
{
    lastForceOsMode = (int) forceOsMode.load();
    const bool visible = lastForceOsMode == 0;
    // Touches the button only when its visibility really changes, so repeated calls cost no
    // repaint.
    if (oversamplingButton.isVisible() != visible)
    {
        oversamplingButton.setVisible (visible);
        repaint();
    }
}

void PluginGUI::refreshRateKnobs()
{
    lfo1Panel.refreshRateSkew();
    lfo2Panel.refreshRateSkew();
    // updateText rebuilds the shown text even though the knob's value has not moved. The lookup
    // may return null, and then the text is left alone.
    if (auto* rate = arpPanel.getKnob (vimbo::layout::arp::rate))
        rate->updateText();
}

//==============================================================================
void PluginGUI::placeComponent (vimbo::layout::Rect design, juce::Component& component)
{
    // Always starts from the fixed design rectangle and the present size, never from the
    // component's last bounds, so rounding does not build up over many resizes.
    component.setBounds (vimbo::designScale::rect (design, getWidth(), getHeight()));
}

void PluginGUI::placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look)
{
    placeComponent (design, knob);
    // Must follow placeComponent, because the look takes the size the knob has just been given.
    look.setImageBounds ((float) knob.getWidth(), (float) knob.getHeight());
    // The sensitivity is the number of pixels a drag needs to cover the full range. On a switch
    // 120 pixels wide, a drag of 120 pixels runs from the first position to the last. JUCE
    // requires a value above zero, and jmax provides it while the width is still 0.
    if (vimbo::panelControls::isSwitchKnobStyle (look.getStyle()))
        knob.setMouseDragSensitivity (juce::jmax (1, knob.getWidth()));
}

// Bounds first, then the look, for the same reason as in placeKnob.
void PluginGUI::placeButton (vimbo::layout::Rect design, juce::Button& button, LAFs::ButtonLAF& look)
{
    placeComponent (design, button);
    look.setImageBounds ((float) button.getWidth(), (float) button.getHeight());
}

void PluginGUI::placePanel (ModulePanel& panel)
{
    // The panel keeps its design bounds as floats, while placeComponent takes a layout rectangle,
    // hence the conversion.
    placeComponent (vimbo::designScale::truncated (panel.getDesignBounds()), panel);
}

// Places hidden pages along with visible ones, so changing the page needs no new layout. The
// pop-ups and the detune knob are absent: a pop-up gets its bounds when it is opened at a point.
void PluginGUI::resized()
{
    for (auto* panel : std::initializer_list<ModulePanel*> { &vco1Panel, &vco2Panel, &vco3Panel, &vcf1Panel, &vcf2Panel,
                                                             &eg1Panel, &eg2Panel, &eg3Panel, &noisePanel, &lfo1Panel,
                                                             &lfo2Panel, &arpPanel })
        placePanel (*panel);
    placeComponent (vimbo::designScale::truncated (arpDisplay.getDesignBounds()), arpDisplay);

    placeKnob (M::outputKnob.rect, outputKnob, outputLook);
    placeKnob (M::playingModeKnob.rect, playingModeKnob, playingModeLook);
    placeKnob (M::pitchBendRangeKnob.rect, pitchBendRangeKnob, pitchBendRangeLook);
    placeKnob (M::glideKnob.rect, glideKnob, glideLook);
    placeKnob (M::glideTypeKnob.rect, glideTypeKnob, glideTypeLook);
    placeKnob (M::glideTimeKnob.rect, glideTimeKnob, glideTimeLook);
    placeButton (M::unisonButton.rect, unisonButton, unisonLook);
    placeKnob (M::vcoPageSelector.rect, vcoPageSelector, vcoPageSelectorLook);
    placeKnob (M::vcfPageSelector.rect, vcfPageSelector, vcfPageSelectorLook);
    placeKnob (M::egPageSelector.rect, egPageSelector, egPageSelectorLook);
    placeKnob (M::lfoPageSelector.rect, lfoPageSelector, lfoPageSelectorLook);
    placeKnob (M::masterTuneKnob.rect, masterTuneKnob, masterTuneLook);
    placeButton (M::plateLed.rect, plateLed, plateLedLook);
    placeKnob (M::plateKnob.rect, plateKnob, plateLook);
    placeComponent (M::presetManager.rect, presetManager);
    placeButton (M::modMatrixButton.rect, modMatrixButton, modMatrixButtonLook);

    // A running open or close animation ends here, at the button's state.
    stopTimer (matrixTimer);
    // The button's state, not the matrix's present bounds, decides the size. A resize halfway
    // through opening therefore shows the matrix fully expanded at once.
    placeComponent (vimbo::designScale::truncated (modMatrixButton.getToggleState() ? modMatrixExpandedBounds
                                                                                   : modMatrixCollapsedBounds),
                    modMatrix);

    placeComponent (M::oscScope.rect, oscScope);
    placeComponent (M::vcf1Response.rect, vcf1Response);
    placeComponent (M::vcf2Response.rect, vcf2Response);
    placeComponent (M::envelopeScope.rect, envelopeScope);
    placeComponent (M::noiseScope.rect, noiseScope);
    placeComponent (M::lfoScope.rect, lfoScope);
    placeButton (M::abSwitchButton.rect, abSwitchButton, abSwitchLook);
    placeButton (M::abCopyButton.rect, abCopyButton, abCopyLook);
    placeButton (M::panicButton.rect, panicButton, panicLook);
    placeButton (M::oversamplingButton.rect, oversamplingButton, oversamplingLook);
    placeButton (M::vco1Led.rect, vco1Led, vco1LedLook);
    placeButton (M::vco2Led.rect, vco2Led, vco2LedLook);
    placeButton (M::vco3Led.rect, vco3Led, vco3LedLook);
}
