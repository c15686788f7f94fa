#pragma once

// The main panel: everything in the window apart from the window's header
// buttons. It holds the module pages, the page selectors, the shape scopes,
// the preset bar, the matrix panel and the global controls, all placed from
// their design rectangles in a 2066 x 1308 space. It paints no background:
// the window draws the background and page images behind it. Its name is
// "PGUI"; the knob looks size their value boxes from the component of that
// name. Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/browser/MPresetManager.h"
#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/looks/ButtonLAF.h"
#include "controls/looks/SliderLAF.h"
#include "controls/scopes/ARP_Display.h"
#include "controls/scopes/Responscope.h"
#include "controls/scopes/StaticADSROscope.h"
#include "controls/scopes/StaticNoiseScope.h"
#include "controls/scopes/StaticOscope.h"
#include "modmatrix/ModMatrixComponent.h"
#include "panels/ARP_GUI.h"
#include "panels/EG_GUI.h"
#include "panels/LFO_GUI.h"
#include "panels/NoiseGUI.h"
#include "panels/VCF1_GUI.h"
#include "panels/VCF2_GUI.h"
#include "panels/VCO1_GUI.h"
#include "panels/VCO2_GUI.h"
#include "panels/VCO3_GUI.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class PluginProcessor;

class PluginGUI : public juce::Component,
                  public juce::Button::Listener,
                  public juce::Slider::Listener,
                  public juce::MultiTimer
{
public:
    explicit PluginGUI (PluginProcessor& processor);
    ~PluginGUI() override;

    //==========================================================================
    void resized() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback (int timerID) override;

    enum TimerIds { displayTimer = 0, refreshTimer = 2, highlightTimer = 4, matrixTimer = 8 };
    static constexpr int displayTimerMs = 30, refreshTimerMs = 50, highlightTimerMs = 50, matrixTimerMs = 20;
    // Delayed steps of a choice in a pop-up: the pressed look ends, then the choice acts.
    static constexpr int flashMs = 100, actionMs = 150;

    //==========================================================================
    // Cursor-key navigation: the frame of a group (0..3: VCO, VCF, EG, LFO),
    // empty for any other index, and the steps that keep group and page valid.
    juce::Rectangle<float> getGroupBounds (int group) const;
    void wrapPageIndex();
    void wrapGroupIndex();
    void applyKeyboardPage();

    //==========================================================================
    // The inline pop-ups, each opened at a point of the panel.
    void showEgCopyMenu (int x, int y);
    void showVcoCopyMenu (int x, int y);
    void showVcfCopyMenu (int x, int y);
    void showLfoCopyMenu (int x, int y);
    void showHoldModePopup (int x, int y);
    void showOctaveMenu (int x, int y);
    void showDetunePopup (int x, int y);
    void hideInlinePopups();

    // Copies each source parameter's value into the target at the same
    // place, each pair as one complete gesture; unknown IDs skip their pair.
    void copyParameters (const juce::StringArray& source, const juce::StringArray& target);

    //==========================================================================
    // Timer 0's calls into the scopes. Tests replace it to record them.
    struct ScopeFeed
    {
        virtual ~ScopeFeed() = default;
        virtual void noiseSettings (StaticNoiseScope& scope, int type, float lowPassHz, float highPassHz,
                                    float lowPassQ, float highPassQ, float level)
        {
            scope.setNoiseSettings (type, lowPassHz, highPassHz, lowPassQ, highPassQ, level);
        }
        virtual void shape (StaticOscope& scope, float speed, float level, float morph, float width)
        {
            scope.setShape (speed, level, morph, width);
        }
        virtual void noiseMode (StaticOscope& scope, int mode) { scope.setNoiseMode (mode); }
        virtual void envelope (StaticADSROscope& scope, float attack, float decay, float sustain, float release)
        {
            scope.setEnvelope (attack, decay, sustain, release);
        }
    };
    std::unique_ptr<ScopeFeed> scopeFeed = std::make_unique<ScopeFeed>();

    // The keys the knob-mute gesture reads. The system's own state, not the
    // one this window's events left behind: a release in another window must
    // end the gesture too. Tests replace it.
    std::function<juce::ModifierKeys()> readModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };

    // The knobs the gesture mutes, with their parameter IDs.
    struct MutableKnob
    {
        juce::Component* knob = nullptr;
        juce::String id;
    };
    static constexpr int numMutableKnobs = 15;
    const std::array<MutableKnob, numMutableKnobs>& getMutableKnobs() const noexcept { return mutableKnobs; }

    //==========================================================================
    // Shows one page of a group and hides the others; a page outside the
    // group's range shows none.
    void showVcoPage (int page);
    void showVcfPage (int page);
    void showEgPage (int page);
    void showLfoPage (int page);

    // The page a stored value selects: a whole number within 1..pages, else 1.
    static int pageFromStoredValue (const juce::var& stored, int pages);

    // Shows the oversampling button only while no forced mode is set.
    void updateOsButtonVisibility();

    // The rate knobs' mapping and texts after a preset was shown.
    void refreshRateKnobs();

    static constexpr int oscillatorPages = 3, filterPages = 2, envelopePages = 3, lfoPages = 2;

    //==========================================================================
    // The background and the page images the window paints.
    juce::Image backgroundImage;
    juce::Image vcoPage2Image;
    juce::Image vcoPage3Image;
    juce::Image vcfPage2Image;

private:
    PluginProcessor& processor;

public:
    VCO1_GUI vco1Panel;
    VCO2_GUI vco2Panel;
    VCO3_GUI vco3Panel;
    VCF1_GUI vcf1Panel;
    VCF2_GUI vcf2Panel;
    EG_GUI eg1Panel;
    EG_GUI eg2Panel;
    EG_GUI eg3Panel;
    NoiseGUI noisePanel;
    LFO_GUI lfo1Panel;
    LFO_GUI lfo2Panel;
    ARP_GUI arpPanel;
    ARP_Display arpDisplay;
    MPresetManager presetManager;

    LAFs::SliderLAF vcoPageSelectorLook { 22, LAFs::SliderLAF::cellSelector };
    MSlider vcoPageSelector;
    LAFs::SliderLAF vcfPageSelectorLook { 24, LAFs::SliderLAF::cellSelector };
    MSlider vcfPageSelector;
    LAFs::SliderLAF egPageSelectorLook { 23, LAFs::SliderLAF::cellSelector };
    MSlider egPageSelector;
    LAFs::SliderLAF lfoPageSelectorLook { 24, LAFs::SliderLAF::cellSelector };
    MSlider lfoPageSelector;

    LAFs::ButtonLAF abSwitchLook { 9, false };
    MToggleButton abSwitchButton;
    LAFs::ButtonLAF abCopyLook { 10, true };
    MToggleButton abCopyButton;
    LAFs::ButtonLAF panicLook { 33, true };
    MToggleButton panicButton;
    float highlightAlpha = 0.0f;
    LAFs::ButtonLAF modMatrixButtonLook { 22, false };
    MToggleButton modMatrixButton;
    ModMatrixComponent modMatrix;
    juce::Rectangle<float> modMatrixCollapsedBounds;
    juce::Rectangle<float> modMatrixExpandedBounds;
    juce::Rectangle<float> modMatrixCurrentBounds, modMatrixTargetBounds;

    StaticOscope oscScope;
    StaticOscope lfoScope;
    StaticADSROscope envelopeScope;
    StaticNoiseScope noiseScope;
    Responscope vcf1Response;
    Responscope vcf2Response;

    LAFs::ButtonLAF unisonLook { 30, false };
    MToggleButton unisonButton;
    LAFs::SliderLAF detuneLook { 1, LAFs::SliderLAF::knob };
    MSlider detuneKnob;
    LAFs::SliderLAF outputLook { 4, LAFs::SliderLAF::knob };
    MSlider outputKnob;
    LAFs::SliderLAF playingModeLook { 11, LAFs::SliderLAF::knob };
    MSlider playingModeKnob;
    LAFs::SliderLAF pitchBendRangeLook { 5, LAFs::SliderLAF::knob };
    MSlider pitchBendRangeKnob;
    LAFs::SliderLAF glideLook { 12, LAFs::SliderLAF::knob };
    MSlider glideKnob;
    LAFs::SliderLAF glideTypeLook { 12, LAFs::SliderLAF::knob };
    MSlider glideTypeKnob;
    LAFs::SliderLAF glideTimeLook { 5, LAFs::SliderLAF::knob };
    MSlider glideTimeKnob;
    LAFs::SliderLAF masterTuneLook { 5, LAFs::SliderLAF::knob };
    MSlider masterTuneKnob;
    LAFs::SliderLAF plateLook { 5, LAFs::SliderLAF::knob };
    MSlider plateKnob;
    LAFs::ButtonLAF plateLedLook { 35, false };
    MToggleButton plateLed;
    LAFs::ButtonLAF vco1LedLook { 36, false };
    MToggleButton vco1Led;
    LAFs::ButtonLAF vco2LedLook { 36, false };
    MToggleButton vco2Led;
    LAFs::ButtonLAF vco3LedLook { 36, false };
    MToggleButton vco3Led;
    LAFs::ButtonLAF oversamplingLook { 6, false };
    MToggleButton oversamplingButton;
    int lastForceOsMode = 0;

    // The detune pop-up's plate.
    class UnisonDetunePanel : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey.withAlpha (0.9f)); }
    };

    LAFs::ButtonLAF egCopyFirstLook { 21, false };
    LAFs::ButtonLAF egCopySecondLook { 21, false };
    juce::Component egCopyPopup;
    MToggleButton egCopyFirstButton, egCopySecondButton;
    juce::StringArray egCopyFirstSource, egCopySecondSource, egCopyTarget;

    LAFs::ButtonLAF vcoCopyLook { 21, false };
    juce::Component vcoCopyPopup;
    MToggleButton vcoCopyButton;
    juce::StringArray vcoCopySource, vcoCopyTarget;

    LAFs::ButtonLAF vcfCopyLook { 21, false };
    juce::Component vcfCopyPopup;
    MToggleButton vcfCopyButton;
    juce::StringArray vcfCopySource, vcfCopyTarget;

    LAFs::ButtonLAF lfoCopyLook { 21, false };
    juce::Component lfoCopyPopup;
    MToggleButton lfoCopyButton;
    juce::StringArray lfoCopySource, lfoCopyTarget;

    juce::Component holdModePopup;
    juce::Label holdModeLabel;

    juce::Component octavePopup;
    std::array<juce::Label, 4> octaveLabels;

    UnisonDetunePanel detunePanel;
    juce::Label detuneCaption;

    // The seven pop-ups, in the order they hide.
    std::array<juce::Component*, 7> getInlinePopups() noexcept;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    std::unique_ptr<ButtonAttachment> unisonAttachment, oversamplingAttachment;
    std::unique_ptr<SliderAttachment> detuneAttachment, outputAttachment, playingModeAttachment,
        pitchBendRangeAttachment, glideAttachment, glideTypeAttachment, glideTimeAttachment, masterTuneAttachment,
        plateAttachment;

    void makeAttachments();
    void setUpGlobalControls();
    void setUpPageSelectors();

    void setUpPopups();
    void setupDetunePanel();
    void setUpMutableKnobs();

    void abSwitchClicked();
    void modMatrixButtonClicked();
    void refreshAfterStateChange();
    void copyButtonClicked (juce::Button& button);

    // Timer 0's steps.
    void feedNoiseScope();
    void updateOscillatorLamps();
    void updateKnobMute();
    void feedLfoScope();
    void feedOscillatorScope();
    void feedEnvelopeScope();
    void stepMatrixAnimation();
    void unmuteAllKnobs();

    float cached (int fixedIndex) const noexcept;

    // A copy menu between the two modules of a pair (oscillators 1 and 2,
    // the filters, the LFOs).
    struct CopyMenu
    {
        const juce::Slider& selector;
        juce::Component& popup;
        juce::Button& button;
        juce::StringArray& source;
        juce::StringArray& target;
        juce::StringArray (*ids) (int module);
        const char* name;
    };
    void showPairCopyMenu (int x, int y, const CopyMenu& menu);

    // Pop-up placement: clamps the point into the panel and sets the bounds.
    void placePopup (juce::Component& popup, int x, int y, int w, int h, int heightLimit);
    void showPopup (juce::Component& popup);
    void flashLabel (juce::Label& label);
    // Sets a parameter after the pop-up's delay, as one gesture, then hides it.
    void setParameterLater (const juce::String& parameterID, std::function<float (juce::RangedAudioParameter&)> normalised,
                            juce::Component& popup);
    bool isInlinePopupOrInside (juce::Component* c) noexcept;
    void closeBrowserOnOutsideClick (juce::Point<float> position);
    void keepCursorKeys();

    std::array<MutableKnob, numMutableKnobs> mutableKnobs;

    void setupSlider (MSlider& knob, LAFs::SliderLAF& look);
    void setupButton (juce::Button& button, LAFs::ButtonLAF& look);

    // Shows the page-th of the group's components and hides the others.
    void showOnly (std::initializer_list<juce::Component*> group, int page);

    // Placement by the main panel's rule.
    void placeComponent (vimbo::layout::Rect design, juce::Component& component);
    void placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look);
    void placeButton (vimbo::layout::Rect design, juce::Button& button, LAFs::ButtonLAF& look);
    void placePanel (ModulePanel& panel);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginGUI)
};
