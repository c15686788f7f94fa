/*
 * Draws a slider as a picture and turns presses on it into value changes. The first paint after
 * construction or setImageBounds binds the look to the slider being painted; text box work follows
 * in an async update, once painting is over. From then on the look hears the slider's mouse:
 * presses go through mouseDown to applyPress, while hovering drives three timers that fade the
 * value box. Painting also leaves state behind, since the cell areas it computes are what clicks
 * are tested against.
 */
#include "SliderLAF.h"

#include "StripFrames.h"
#include "controls/EmbeddedArt.h"
#include "controls/LearnHooks.h"

namespace LAFs
{
    namespace
    {
        // Fading in takes five steps of 25 ms, about an eighth of a second; fading out takes about
        // ten steps of 50 ms, after the one second delay.
        constexpr float fadeInStep = 0.2f;
        constexpr float fadeOutStep = 0.1f;
        constexpr int fadeInMs = 25;
        constexpr int fadeOutMs = 50;
        constexpr int fadeOutDelayMs = 1000;

        // a / b, or 0 where b is not positive (a missing frame has size 0).
        float ratio (float a, float b) noexcept { return b > 0.0f ? a / b : 0.0f; }

        // The component whose size scales the value box: the main panel
        // (named "PGUI") or else the top of the hierarchy.
        const juce::Component* findLayoutAncestor (const juce::Slider& slider)
        {
            // Climbs from the parent, so the nearest match wins. Null comes back only for a slider
            // without a parent.
            for (auto* c = slider.getParentComponent(); c != nullptr; c = c->getParentComponent())
                if (c->getName().equalsIgnoreCase ("PGUI") || c->getParentComponent() == nullptr)
                    return c;
            return nullptr;
        }

        bool isPlainLeftClick (const juce::ModifierKeys& mods) noexcept
        {
            return mods.isLeftButtonDown() && ! mods.isRightButtonDown() && ! mods.isMiddleButtonDown()
                   && ! mods.isAnyModifierKeyDown();
        }
    }

    SliderLAF::SliderLAF (int styleToUse, int modeToUse)
        : style (styleToUse), mode (modeToUse), font (vimbo::pixelFont (17.0f))
    {
        loadKnobImage (style);
    }

    SliderLAF::~SliderLAF()
    {
        // The async update and the timers call back into this object, so they are stopped before
        // anything is torn down.
        cancelPendingUpdate();
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (fadeOutDelayTimer);
        // Only a slider that still lives is told to forget this look.
        detach();
    }

    void SliderLAF::loadKnobImage (int styleToLoad)
    {
        if (const auto s = vimbo::art::knobStrip (styleToLoad))
        {
            loadStrip (vimbo::art::image (s->id), s->frames);
        }
        else if (const auto cells = vimbo::art::knobCells (styleToLoad))
        {
            // The second bound protects cellImages, which has room for maxCells entries whatever
            // the art's count says.
            for (int k = 0; k < cells->count && k < maxCells; ++k)
                cellImages[(size_t) k] = vimbo::strips::splitStateImage (vimbo::art::image (cells->images[(size_t) k]));
            loadStrip ({}, cells->frames);
        }
        else
        {
            // No art: empty frames, as many as the look counts.
            loadStrip ({}, frameCount);
        }
    }

    void SliderLAF::loadStrip (const juce::Image& strip, int count)
    {
        frameCount = count;
        vimbo::strips::insertFrames (frames, strip, frameCount);
        // A stepped switch wraps at this number: three frames give the values 0, 1 and 2.
        positions = frameCount;
    }

    const std::array<juce::Image, 2>& SliderLAF::getCellImages (int cell) const
    {
        // Cells count from 1 and are clamped, so 0 gives the first cell and 9 the fifth.
        return cellImages[(size_t) juce::jlimit (1, maxCells, cell) - 1];
    }

    void SliderLAF::setImageBounds (float w, float h, float imageW, float imageH, float ax, float ay)
    {
        width = w;
        height = h;
        // A zero keeps the earlier value, which for the anchors may be one that updateDrawArea
        // worked out, so a part once set cannot be cleared from here.
        if (imageW > 0.0f) imageWidth = imageW;
        if (imageH > 0.0f) imageHeight = imageH;
        if (ax > 0.0f) anchorX = ax;
        if (ay > 0.0f) anchorY = ay;
        needsBind = true;
    }

    bool SliderLAF::isCellSelector() const noexcept
    {
        // Both tests matter: cell mode with another style is painted as a filmstrip and ignores
        // clicks, and the style test ensures that cellCount is not 0 where painting divides by it.
        return mode == cellSelector && style >= 21 && style <= 24;
    }

    int SliderLAF::cellCount() const noexcept
    {
        switch (style)
        {
            case 21: return 5;
            case 22: return 3;
            case 23: return 3;
            case 24: return 2;
            default: return 0;
        }
    }

    //==========================================================================
    // Binding: the paint that finds the look unbound records its slider; the
    // text box work (which deletes and makes children) runs after the paint.
    void SliderLAF::beginBind (juce::Slider& slider)
    {
        // Binding the same slider again skips this, and JUCE's listener lists ignore a listener
        // they already hold, so nothing is registered twice.
        if (owner.getComponent() != &slider)
            detach();

        owner = &slider;
        slider.addListener (this);
        // True also brings in events from child components such as the value box, so an event's
        // position may be relative to a child.
        slider.addMouseListener (this, true);
        slider.addKeyListener (this);
        needsBind = false;
        triggerAsyncUpdate();
    }

    void SliderLAF::handleAsyncUpdate()
    {
        auto* slider = owner.getComponent();
        if (slider == nullptr)
            return;

        getSliderLayout (*slider);  // sets the font the new value box takes

        if (mode == cellSelector || mode == steppedSwitch)
        {
            // The slider keeps this lambda and may outlive the look, hence the safe pointer
            // instead of a bare this.
            slider->onDragStart = [look = juce::Component::SafePointer<SliderLAF> (this)]
            {
                if (look != nullptr)
                    look->ownerStartedDragging();
            };
            if (valueBox != nullptr && showValueBox)
                valueBox->setVisible (false);
        }
        else if (mode == knob)
        {
            // May replace the value box through createSliderTextBox, which is why the font had to
            // be set first. The size passed here does not place the box; the bounds from
            // getSliderLayout do.
            slider->setTextBoxStyle (showValueBox ? juce::Slider::TextBoxBelow : juce::Slider::NoTextBox, false,
                                     (int) width, (int) (height * 0.01f));
        }

        // Read again after the style change, since valueBox may now point to a new label.
        if (valueBox != nullptr && showValueBox)
            valueBox->setAlpha (0.0f);
    }

    void SliderLAF::ownerStartedDragging()
    {
        // From its first click on, the switch's own dragging and wheel stop;
        // only the look's click handling changes it.
        if (auto* slider = owner.getComponent(); slider != nullptr && style != 0)
            slider->setEnabled (false);
    }

    void SliderLAF::detach()
    {
        // The safe pointer is null once the slider is deleted, so a look that outlives its slider
        // has nothing to unregister.
        if (auto* slider = owner.getComponent())
        {
            slider->removeListener (this);
            slider->removeMouseListener (this);
            slider->removeKeyListener (this);
        }
        owner = nullptr;
    }

    //==========================================================================
    juce::Label* SliderLAF::createSliderTextBox (juce::Slider& slider)
    {
        auto* label = juce::LookAndFeel_V2::createSliderTextBox (slider);
        label->setJustificationType (juce::Justification::centred);
        label->setFont (font);
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
        // 0x99 is 153 of 255, so the box is 60 % black until it is edited, then solid.
        label->setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x99));
        label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        // The box only ever fades in from nothing.
        if (showValueBox)
            label->setAlpha (0.0f);
        // The slider owns the label; the look keeps a safe pointer that turns null when the slider
        // deletes it.
        valueBox = label;
        return label;
    }

    juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& slider)
    {
        // These sizes count only while the slider has no parent.
        float boxW = 100.0f, boxH = 100.0f;
        if (const auto* anchor = findLayoutAncestor (slider))
        {
            boxW = (float) anchor->getWidth() * 0.06f;
            boxH = (float) anchor->getHeight() * 0.03f;
        }

        float cx, cy;
        if (style == 1 || style == 2)
        {
            // The box fills the right 55 % of the slider: at width 200 it is 110 wide, centred on
            // 145, so it runs from 90 to 200.
            boxW = (float) (int) (width * 0.55f);
            boxH = (float) (int) height;
            cx = width * 0.725f;
            cy = height * 0.5f;
        }
        else
        {
            cx = (float) slider.getWidth() * 0.5f;
            // With a layout ancestor of 1000 x 500 the box is 60 x 15. On an 80 x 80 slider it
            // lands at x 10, y 65 and touches the bottom edge; style 19 lifts it to y 61.
            cy = (float) slider.getHeight() - boxH * (style == 19 ? 0.8f : 0.5f);
        }

        const int w = (int) boxW, h = (int) boxH;
        juce::Slider::SliderLayout layout;
        layout.textBoxBounds = { (int) cx - w / 2, (int) cy - h / 2, w, h };

        // A side effect other methods rely on: the new label, its editor and painting all take
        // this font. A box 15 high gives 13.5 pixels.
        font = vimbo::pixelFont ((float) h * 0.9f).withHorizontalScale (0.8f);
        return layout;
    }

    void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
    {
        // Paints nothing; the call serves to give the label's editor the box's font and centring.
        const auto editorFont = vimbo::pixelFont (font.getHeight()).withHorizontalScale (font.getHorizontalScale());
        // Set once per editor: the same values again would only relayout it.
        if (editor.getJustificationType() != juce::Justification (juce::Justification::centred))
            editor.setJustification (juce::Justification::centred);
        if (editor.getFont() != editorFont)
            editor.applyFontToAllText (editorFont);
    }

    //==========================================================================
    void SliderLAF::updateDrawArea()
    {
        const auto first = frames.isEmpty() ? juce::Image() : frames.getReference (0);
        const float fw = first.isValid() ? (float) first.getWidth() : 0.0f;
        const float fh = first.isValid() ? (float) first.getHeight() : 0.0f;

        // One positive part is enough to use the image box. Its width sets the size and the
        // frame's proportions set the height: a 100 x 50 frame at width 80 is 40 high, and anchors
        // of 0.5 put it at 0, 0.
        if (imageWidth > 0.0f || imageHeight > 0.0f || anchorX > 0.0f || anchorY > 0.0f)
        {
            const float w = imageWidth;
            const float h = ratio (fh, fw) * imageWidth;
            // A derived anchor is stored, so later paints find it set and do not work it out
            // again.
            if (anchorX == 0.0f)
                anchorX = ratio (imageWidth * 0.5f, width);
            if (anchorY == 0.0f)
                anchorY = ratio (imageHeight * 0.5f, h);
            drawArea = { anchorX * imageWidth - w * 0.5f, anchorY * h - h * 0.5f, w, h };
        }
        else if (style == 1 || style == 2)
        {
            // Here the height leads and the width follows the frame; in the last branch it is the
            // other way round. Without a valid frame the derived side is 0.
            drawArea = { 0.0f, 0.0f, ratio (fw, fh) * height, height };
        }
        else
        {
            drawArea = { 0.0f, 0.0f, width, ratio (fh, fw) * width };
        }
    }

    void SliderLAF::drawImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area) const
    {
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    }

    void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                      juce::Slider& slider)
    {
        g.setFont (font);

        // Must not touch the text box here: that would delete and create children in the middle of
        // a paint.
        if (needsBind)
            beginBind (slider);

        updateDrawArea();

        if (mode == steppedSwitch)
        {
            // The value itself is the frame index; one outside the frames draws nothing.
            const int i = (int) slider.getValue();
            if (i >= 0 && i < frames.size())
                drawImage (g, frames.getReference (i), drawArea);
        }
        else if (isCellSelector())
        {
            const int n = cellCount();
            const float cellWidth = width / (float) n;
            float x = 0.0f;
            for (int k = 0; k < n; ++k)
            {
                // Kept for applyPress, which finds the clicked cell in these areas.
                cellAreas[(size_t) k] = { x, 0.0f, cellWidth, height };
                x += cellWidth;
            }

            for (int k = 0; k < n; ++k)
                drawImage (g, cellImages[(size_t) k][0], cellAreas[(size_t) k]);

            // Values count from 1, so 0 leaves all cells unselected. The selected picture goes
            // over the unselected one already drawn.
            const int v = (int) slider.getValue();
            if (v >= 1 && v <= n)
                drawImage (g, cellImages[(size_t) v - 1][1], cellAreas[(size_t) v - 1]);
        }
        else
        {
            // With 100 frames, position 0 gives frame 0, 0.5 gives 49.5 and so frame 50, and 1
            // gives frame 99.
            const int i = (int) std::round ((float) (frameCount - 1) * sliderPos);
            if (i >= 0 && i < frames.size())
                drawImage (g, frames.getReference (i), drawArea);
        }
    }

    //==========================================================================
    void SliderLAF::mouseEnter (const juce::MouseEvent&)
    {
        // Otherwise both fades would run at once and pull the alpha in opposite directions. The
        // delay timer may run on, since its callback checks the mouse itself.
        stopTimer (fadeOutTimer);
        startTimer (fadeInTimer, fadeInMs);
    }

    void SliderLAF::mouseMove (const juce::MouseEvent& e)
    {
        // Movement also brings back a box that is fading out; the test avoids restarting a fade-in
        // that is under way.
        if (! isTimerRunning (fadeInTimer))
            mouseEnter (e);
    }

    void SliderLAF::mouseExit (const juce::MouseEvent&)
    {
        startTimer (fadeOutDelayTimer, fadeOutDelayMs);
    }

    void SliderLAF::timerCallback (int timerID)
    {
        auto* slider = owner.getComponent();
        auto* box = valueBox.getComponent();
        if (slider == nullptr || style == 0 || box == nullptr || ! showValueBox)
            return;

        const float a = box->getAlpha();
        // Uses the alpha from before this step: the first tick from 0 leaves the box locked, the
        // second, at 0.2, lets a single click edit it. The last argument keeps typed text when
        // focus is lost.
        box->setEditable (a >= 0.01f, false, false);

        switch (timerID)
        {
            case fadeInTimer:
                box->setAlpha (a + fadeInStep);
                // Reached exactly, because setAlpha limits the value to 0 .. 1.
                if (box->getAlpha() >= 1.0f)
                    stopTimer (fadeInTimer);
                break;

            case fadeOutTimer:
                box->setAlpha (a - fadeOutStep);
                if (box->getAlpha() <= 0.0f)
                {
                    stopTimer (fadeOutTimer);
                    // True discards what was typed in an editor still open.
                    box->hideEditor (true);
                }
                break;

            case fadeOutDelayTimer:
                // Leaving the timer running repeats this test each second until the mouse is gone
                // and editing has ended.
                if (slider->isMouseOver() || box->isMouseOver() || box->isBeingEdited())
                    break;
                stopTimer (fadeOutDelayTimer);
                startTimer (fadeOutTimer, fadeOutMs);
                break;

            default:
                break;
        }
    }

    void SliderLAF::mouseDown (const juce::MouseEvent& e)
    {
        auto* slider = owner.getComponent();
        if (slider == nullptr || style == 0)
            return;

        // Ctrl, or dragging with the right button, drags in velocity mode.
        if (e.mods.isLeftButtonDown())
            slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::ctrlModifier);
        // Comes second, so with both buttons down the right button's setting stays.
        if (e.mods.isRightButtonDown())
            slider->setVelocityModeParameters (0.01, 0, 0.1, true, juce::ModifierKeys::rightButtonModifier);

        applyPress (*slider, e);
    }

    void SliderLAF::applyPress (juce::Slider& slider, const juce::MouseEvent& e)
    {
        // A press that armed MIDI learn or opened the right-click menu of a
        // learn-aware control leaves the value alone.
        if (const auto* hooks = dynamic_cast<const LearnHooks*> (&slider))
            if (e.eventComponent == &slider && hooks->isPressTaken())
                return;

        if (mode == steppedSwitch)
        {
            int value = (int) slider.getValue();
            if (e.mods.isLeftButtonDown())
                ++value;
            else if (e.mods.isRightButtonDown())
                --value;
            else
                return;

            // With three positions, a left click on 2 goes to 0 and a right click on 0 goes to 2.
            if (value >= positions)
                value = 0;
            else if (value < 0)
                value = positions - 1;
            slider.setValue (value, juce::sendNotification);
        }
        else if (isCellSelector())
        {
            if (! isPlainLeftClick (e.mods))
                return;

            // Cell areas are in slider coordinates, but the press may have come from a child.
            const auto p = e.getEventRelativeTo (&slider).position;
            const juce::Point<float> at ((float) juce::roundToInt (p.x), (float) juce::roundToInt (p.y));
            for (int k = 0; k < cellCount(); ++k)
            {
                // The right edge is exclusive: with three cells across 90 pixels, x = 30 belongs
                // to the second cell and selects value 2.
                if (cellAreas[(size_t) k].contains (at))
                {
                    slider.setValue (k + 1, juce::sendNotificationAsync);
                    return;
                }
            }
        }
    }
}
