#pragma once

// Drawing primitives shared by the control strips and the panel images. One
// palette, one light from the top left.

#include <juce_graphics/juce_graphics.h>

#include "controls/ArtCatalogue.h"

namespace vimbo::artgen
{
    using juce::Colour;
    using juce::Graphics;
    using juce::Point;
    using juce::Rectangle;

    namespace palette
    {
        const Colour panel       { 0xff1a1c1f };
        const Colour section     { 0xff24272b };
        const Colour sectionLow  { 0xff1f2125 };
        const Colour header      { 0xff16181b };
        const Colour frameLine   { 0xff3a3e44 };
        const Colour text        { 0xffd9dde3 };
        const Colour textDim     { 0xff9aa1aa };
        const Colour textFaint   { 0xff5d636b };
        const Colour scale       { 0xff8c939c };
        const Colour accent      { 0xfff0a43a };   // amber: titles, lamps
        const Colour accentDeep  { 0xff8a5512 };
        const Colour ledOff      { 0xff3a2412 };
        const Colour red         { 0xffff3b30 };
        const Colour redOff      { 0xff3d1512 };
        const Colour green       { 0xff5cf07a };
        const Colour greenOff    { 0xff143019 };
        const Colour screen      { 0xff0b1114 };
        const Colour keyTop      { 0xff3b3e44 };
        const Colour keyBottom   { 0xff26282c };
    }

    // Angle in radians, clockwise from straight up.
    inline Point<float> polar (Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    inline float degrees (float d) { return d * juce::MathConstants<float>::pi / 180.0f; }

    // Knob sweep of the filmstrip knobs and the printed scales: 270 degrees.
    constexpr float sweepStart = -135.0f, sweepEnd = 135.0f;
    inline float knobAngle (float proportion) { return degrees (sweepStart + (sweepEnd - sweepStart) * proportion); }

    //==========================================================================
    // Text in the pixel font. `scale` is design units per font pixel; the
    // cap top is given, so text lines up with the pixel grid.
    struct Type
    {
        juce::Typeface::Ptr face;
        juce::Font font (int scale) const;
        float width (const juce::String& text, int scale) const; // inked width, without the trailing column
    };

    const Type& type();
    void setType (juce::Typeface::Ptr face);

    enum class Align { left, centre, right };
    void drawText (Graphics& g, const juce::String& text, float x, float capTop, int scale, Colour colour,
                   Align align = Align::centre);

    //==========================================================================
    void softShadow (Graphics& g, Point<float> centre, float radius, Point<float> offset, float alpha, int steps = 8);
    void roundShadow (Graphics& g, Rectangle<float> r, float corner, Point<float> offset, float alpha, int steps = 6);
    void fillMetal (Graphics& g, Point<float> centre, float radius, float base, float contrast, Colour tint);
    void glow (Graphics& g, Point<float> centre, float radius, Colour colour, float alpha);
    void bevelFrame (Graphics& g, Rectangle<float> r, float corner, bool raised, float strength = 1.0f);

    enum class KnobFinish { silver, black };
    void drawMachinedKnob (Graphics& g, Point<float> centre, float radius, float angle, KnobFinish finish);
    void drawArcKnob (Graphics& g, Point<float> centre, float radius, float proportion, bool bipolar);
    void drawScrewKnob (Graphics& g, Point<float> centre, float radius, float angle, bool widthTrim);
    void drawChickenHead (Graphics& g, Point<float> centre, float radius, float angle, bool rangeKnob);
    void drawFlipSwitch (Graphics& g, Point<float> pivot, float angle, bool whiteTip);
    void drawFader (Graphics& g, Rectangle<float> frame, float proportion);

    void drawKey (Graphics& g, Rectangle<float> r, bool pressed, float corner = 5.0f);
    void drawLed (Graphics& g, Rectangle<float> r, bool on, Colour lit, Colour dark);
    void drawRoundLed (Graphics& g, Point<float> centre, float radius, bool on, Colour lit, Colour dark);

    void drawWaveIcon (Graphics& g, const juce::String& icon, Rectangle<float> box, Colour colour, float thickness);

    //==========================================================================
    // A strip of `frames` frames, each painted by `paint (g, frameIndex)` in
    // frame coordinates; the marker of each frame goes on last.
    juce::Image makeStrip (art::Id id, const std::function<void (Graphics&, int)>& paint);
    void stampMarker (juce::Image& image, art::Id id, int frame, int y);
}
