#pragma once

// The frame every module page is built on: from its table in PanelLayout.h it
// makes each control with its own look, binds knobs and switches to their
// parameters, lays the invisible selector areas over the printed position
// labels, and places everything by the design rectangles. A panel paints
// nothing: its labels and scales are printed on the window's background.
// Message thread only.

#include <juce_audio_processors/juce_audio_processors.h>

#include "controls/MSlider.h"
#include "controls/MToggleButton.h"
#include "controls/looks/ButtonLAF.h"
#include "controls/looks/SliderLAF.h"
#include "editor/PanelLayout.h"

#include <memory>
#include <vector>

class PluginProcessor;

class ModulePanel : public juce::Component,
                    public juce::Button::Listener,
                    public juce::Slider::Listener,
                    public juce::MultiTimer
{
public:
    // Where the areas go among the controls when they are set up: later
    // controls lie above earlier ones.
    static constexpr int areasLast = -1;

    struct Options
    {
        // Replaces the table's parameter IDs, in table order (the envelope
        // and LFO pages get theirs from the main panel). An empty ID leaves
        // that control unnamed, unbound and never set up.
        juce::StringArray ids;
        // Index of the control the areas are set up before, or areasLast.
        int areasBefore = areasLast;
    };

    ModulePanel (PluginProcessor& processor, const vimbo::layout::Panel& table, float x, float y, float width,
                 float height, const Options& options);
    ModulePanel (PluginProcessor& processor, const vimbo::layout::Panel& table, float x, float y, float width,
                 float height);
    ~ModulePanel() override;

    // The rectangle in the main panel's design space that the main panel places this panel by.
    juce::Rectangle<float> getDesignBounds() const noexcept { return designBounds; }
    const vimbo::layout::Panel& getTable() const noexcept { return table; }

    //==========================================================================
    // The controls, by their index in the table; null where that control is
    // of the other kind.
    MSlider* getKnob (int index) const;
    LAFs::SliderLAF* getKnobLook (int index) const;
    MToggleButton* getSwitch (int index) const;
    LAFs::ButtonLAF* getSwitchLook (int index) const;
    int getNumAreas() const noexcept { return (int) areas.size(); }
    MToggleButton& getArea (int index) const { return *areas[(size_t) index]; }
    LAFs::ButtonLAF& getAreaLook() noexcept { return areaLook; }

    // The control named with this parameter ID, or null.
    juce::Component* findControl (const juce::String& parameterID) const;

    //==========================================================================
    // The placement rule: a design rectangle relative to the panel's origin,
    // scaled by the panel's size against its design size, truncated.
    juce::Rectangle<int> placedBounds (vimbo::layout::Rect design) const noexcept;

    // Place one control and tell its look its size and image box.
    virtual void placeKnob (vimbo::layout::Rect design, MSlider& knob, LAFs::SliderLAF& look, int imageW = 0,
                            int imageH = 0);
    virtual void placeButton (vimbo::layout::Rect design, juce::Button& button, LAFs::ButtonLAF& look);

    //==========================================================================
    // Places every control; the panel itself paints nothing and takes no
    // mouse action of its own.
    void resized() override;

    // A selector area sets its knob; other buttons act through their attachments.
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int) override {}

protected:
    PluginProcessor& processor;

    // The full drag distance of a switch knob (styles 9 to 12): its width.
    virtual int switchDragDistance (const MSlider& knob) const { return knob.getWidth(); }

private:
    struct Knob
    {
        Knob (int style, int mode) : look (style, mode) {}
        LAFs::SliderLAF look;
        MSlider slider;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;
    };

    struct Switch
    {
        explicit Switch (int style) : look (style, false) {}
        LAFs::ButtonLAF look;
        MToggleButton button;
        std::unique_ptr<juce::ButtonParameterAttachment> attachment;
    };

    // One entry per table row: a knob or a switch.
    struct Entry
    {
        const vimbo::layout::Control* row = nullptr;
        juce::String id;
        std::unique_ptr<Knob> knob;
        std::unique_ptr<Switch> sw;
    };

    void makeControls (const Options& options);
    void bindControls();
    void setUpControls (int areasBefore);
    void setupSlider (MSlider& knob, LAFs::SliderLAF& look);
    void setupButton (juce::Button& button, LAFs::ButtonLAF& look);
    void setUpAreas();

    const vimbo::layout::Panel& table;
    juce::Rectangle<float> designBounds;
    LAFs::ButtonLAF areaLook { 34, false };
    std::vector<std::unique_ptr<MToggleButton>> areas;
    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulePanel)
};
