/*
 * Paints the controls of an instrument panel with JUCE vector graphics and assembles them into
 * image strips of stacked frames. The small helpers for shadows, metal, glow and bevels are
 * layered back to front by the larger routines for knobs, switches, faders, keys and lamps, so the
 * order of calls inside each routine decides what covers what. The one piece of mutable shared
 * state is the current typeface, which has to be set before text is measured or drawn. makeStrip
 * drives a paint callback once for each frame, then writes marker pixels over the finished
 * artwork.
 */
#include "Drawing.h"
#include "PixelFont.h"

namespace vimbo::artgen
{
    using namespace juce;

    namespace
    {
        // Shared by every drawText call. type() hands out a reference to this object, so a caller
        // that keeps the reference sees a later setType as well.
        Type currentType;
        // Minus 45 degrees in radians, counted clockwise from straight up as JUCE pie segments
        // are. The metal and knurling shading both use it, and the fixed gradients and shadow
        // offsets are placed to agree with it, so changing it alone would make the lighting
        // inconsistent.
        constexpr float lightAngle = -0.785398f; // from the top left
    }

    const Type& type() { return currentType; }
    void setType (Typeface::Ptr face) { currentType.face = face; }

    Font Type::font (int scale) const
    {
        Font f (face);
        // The height covers all the font's rows, so one font pixel becomes scale units. The
        // snapping in drawText relies on that ratio.
        f.setHeight ((float) (totalRows * scale));
        return f;
    }

    float Type::width (const String& text, int scale) const
    {
        const auto w = font (scale).getStringWidthFloat (text);
        // Takes one font pixel off the advance width, so a trailing blank column does not push
        // centred or right-aligned text to the left. Empty text would give -2 at scale 2, so the
        // result is held at zero.
        return jmax (0.0f, w - (float) scale);
    }

    void drawText (Graphics& g, const String& text, float x, float capTop, int scale, Colour colour, Align align)
    {
        const auto& t = type();
        const float w = t.width (text, scale);
        float left = x;
        if (align == Align::centre) left = x - w * 0.5f;
        if (align == Align::right) left = x - w;

        // Whole font pixels on the grid, so the print stays crisp at half size too.
        const float step = (float) scale;
        // Snapping happens after alignment, so text may sit up to half a font pixel off the
        // requested position. At scale 4 a left edge of 101.3 becomes round (25.325) * 4 = 100.
        left = std::round (left / step) * step;
        // capTop is where the capitals should begin, three rows below the top of the font's box.
        // At scale 4 a capTop of 60 puts the box at 48.
        const float top = std::round ((capTop - 3.0f * step) / step) * step;

        g.setColour (colour);
        g.setFont (t.font (scale));
        GlyphArrangement ga;
        // addLineOfText expects a baseline, not a top edge, hence the ascent added here.
        ga.addLineOfText (t.font (scale), text, left, top + (float) (ascentRows * scale));
        ga.draw (g);
    }

    //==========================================================================
    void softShadow (Graphics& g, Point<float> c, float r, Point<float> offset, float alpha, int steps)
    {
        // Stacks translucent discs from the largest to the smallest, so the overlap is darkest in
        // the middle and fades outwards. The layers blend rather than add: alpha 0.5 in 4 steps
        // paints 0.125 each time and reaches about 0.41 where all four overlap. Zero steps draws
        // nothing.
        for (int i = steps; i > 0; --i)
        {
            const float rr = r + (float) i * r * 0.035f;
            g.setColour (Colours::black.withAlpha (alpha / (float) steps));
            g.fillEllipse (c.x + offset.x - rr, c.y + offset.y - rr, rr * 2.0f, rr * 2.0f);
        }
    }

    void roundShadow (Graphics& g, Rectangle<float> r, float corner, Point<float> offset, float alpha, int steps)
    {
        for (int i = steps; i > 0; --i)
        {
            g.setColour (Colours::black.withAlpha (alpha / (float) steps));
            // The corner grows by the same amount as the rectangle, which keeps the layers'
            // outlines parallel. Unlike softShadow, the spread is in fixed units: 5 steps reach 4
            // units out, whatever the size of the shape.
            g.fillRoundedRectangle (r.translated (offset.x, offset.y).expanded ((float) i * 0.8f), corner + (float) i * 0.8f);
        }
    }

    void fillMetal (Graphics& g, Point<float> c, float r, float base, float contrast, Colour tint)
    {
        // Concentric machining reflects the light in two opposite lobes.
        constexpr int wedges = 120;
        const float step = MathConstants<float>::twoPi / (float) wedges;
        for (int i = 0; i < wedges; ++i)
        {
            const float a = (float) i * step;
            // The doubled angle peaks both towards the light and directly away from it, and the
            // single-angle term makes the near lobe brighter. With base 0.78 and contrast 0.38 the
            // shade is about 1.10 towards the light, 0.84 opposite and 0.59 at right angles.
            const float shade = base + contrast * std::cos (2.0f * (a - lightAngle)) * 0.5f
                                + contrast * 0.35f * std::cos (a - lightAngle);
            Path wedge;
            // Each wedge spans 1.2 steps, 3.6 degrees on a 3 degree pitch, so neighbours overlap
            // and no antialiased seams show between them.
            wedge.addPieSegment (c.x - r, c.y - r, r * 2.0f, r * 2.0f, a - step * 0.6f, a + step * 0.6f, 0.0f);
            // The upper limit sits just above the strongest setting used here, base 1.0 with
            // contrast 0.7, which peaks at 1.595. A higher contrast would flatten the highlight.
            g.setColour (tint.withMultipliedBrightness (jlimit (0.05f, 1.6f, shade)));
            g.fillPath (wedge);
        }

        // Fine concentric rings.
        for (float rr = r * 0.15f; rr < r; rr += jmax (1.0f, r * 0.07f))
        {
            g.setColour (Colours::white.withAlpha (0.025f));
            g.drawEllipse (c.x - rr, c.y - rr, rr * 2.0f, rr * 2.0f, 0.6f);
        }
    }

    void glow (Graphics& g, Point<float> c, float r, Colour colour, float alpha)
    {
        // The second point sets the radius of the gradient. It matches the disc filled below, so
        // the colour has faded to nothing at the edge and leaves no visible rim.
        ColourGradient grad (colour.withAlpha (alpha), c.x, c.y, colour.withAlpha (0.0f), c.x + r, c.y, true);
        g.setGradientFill (grad);
        g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    }

    void bevelFrame (Graphics& g, Rectangle<float> r, float corner, bool raised, float strength)
    {
        const auto light = Colours::white.withAlpha (0.07f * strength);
        const auto dark = Colours::black.withAlpha (0.55f * strength);

        Path outline;
        outline.addRoundedRectangle (r, corner);

        // The same outline is stroked twice, clipped to the upper half and then the lower half,
        // with the two tones swapped for a sunken look. Each clip needs its own save and restore,
        // since the second would otherwise intersect the first and leave next to nothing to draw
        // in. The clips end at r, so the outer part of the stroke is cut away too.
        g.saveState();
        g.reduceClipRegion (r.withTrimmedBottom (r.getHeight() * 0.5f).toNearestInt());
        g.setColour (raised ? light : dark);
        g.strokePath (outline, PathStrokeType (1.5f));
        g.restoreState();

        g.saveState();
        g.reduceClipRegion (r.withTrimmedTop (r.getHeight() * 0.5f).toNearestInt());
        g.setColour (raised ? dark : light);
        g.strokePath (outline, PathStrokeType (1.5f));
        g.restoreState();
    }

    //==========================================================================
    void drawMachinedKnob (Graphics& g, Point<float> c, float R, float angle, KnobFinish finish)
    {
        const float skirt = R * 0.70f;
        const float cap = R * 0.52f;

        softShadow (g, c, skirt, { R * 0.05f, R * 0.09f }, 0.55f);

        // Skirt: dark anodised, lit from the top left, with knurled rim.
        ColourGradient skirtFill (Colour (0xff44474d), c.x - skirt, c.y - skirt,
                                  Colour (0xff121315), c.x + skirt, c.y + skirt, false);
        g.setGradientFill (skirtFill);
        g.fillEllipse (c.x - skirt, c.y - skirt, skirt * 2.0f, skirt * 2.0f);

        constexpr int ridges = 60;
        for (int k = 0; k < ridges; ++k)
        {
            // The ridges turn with the knob while their brightness depends on their direction on
            // the panel, so the highlight stays put as the knurling moves through it. They sit 6
            // degrees apart, with alpha running from 0.04 away from the light to 0.20 facing it.
            const float a = angle + (float) k * MathConstants<float>::twoPi / (float) ridges;
            const float lit = 0.5f + 0.5f * std::cos (a - lightAngle);
            g.setColour (Colours::white.withAlpha (0.04f + 0.16f * lit));
            // Widths scale with R but have a floor, so details survive on small knobs. The other
            // line widths capped with jmax follow the same rule.
            g.drawLine (Line<float> (polar (c, skirt * 0.86f, a), polar (c, skirt * 0.985f, a)), jmax (0.8f, R * 0.018f));
        }

        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawEllipse (c.x - skirt, c.y - skirt, skirt * 2.0f, skirt * 2.0f, 1.0f);

        // Pointer on the skirt.
        g.setColour (Colour (0xfff4f1ea));
        // Starts just outside the cap's radius, so the cap painted later does not cover it, though
        // the cap's shadow falls across its inner end.
        g.drawLine (Line<float> (polar (c, cap * 1.02f, angle), polar (c, skirt * 0.97f, angle)), jmax (2.0f, R * 0.06f));

        // Cap.
        softShadow (g, c, cap, { R * 0.02f, R * 0.04f }, 0.5f, 4);
        if (finish == KnobFinish::silver)
            fillMetal (g, c, cap, 0.78f, 0.38f, Colour (0xffc9ccd1));
        else
            fillMetal (g, c, cap, 0.95f, 0.55f, Colour (0xff2a2c30));

        g.setColour (Colours::black.withAlpha (0.45f));
        g.drawEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, jmax (1.0f, R * 0.02f));
        g.setColour (Colours::white.withAlpha (finish == KnobFinish::silver ? 0.35f : 0.15f));
        g.drawEllipse (c.x - cap + 1.0f, c.y - cap + 1.0f, cap * 2.0f - 2.0f, cap * 2.0f - 2.0f, 0.8f);

        // Engraved line on the cap.
        const auto lineColour = finish == KnobFinish::silver ? Colour (0xff1c1d20) : Colour (0xffe9e6df);
        g.setColour (lineColour);
        g.drawLine (Line<float> (polar (c, cap * 0.22f, angle), polar (c, cap * 0.9f, angle)), jmax (1.5f, R * 0.05f));
    }

    void drawArcKnob (Graphics& g, Point<float> c, float R, float proportion, bool bipolar)
    {
        const float ring = R * 0.86f;
        const float body = R * 0.62f;
        const float a0 = degrees (sweepStart), a1 = degrees (sweepEnd);
        const float a = knobAngle (proportion);

        Path track;
        track.addCentredArc (c.x, c.y, ring, ring, 0.0f, a0, a1, true);
        g.setColour (Colour (0xff0c0d0f));
        // The track is wider than the value arc, 0.2 R against 0.13 R, which leaves a dark margin
        // of 0.035 R along both sides of the coloured part.
        g.strokePath (track, PathStrokeType (R * 0.2f, PathStrokeType::curved, PathStrokeType::rounded));

        // A bipolar knob fills from straight up towards the value on either side, while a unipolar
        // one fills from the start of the sweep.
        const float from = bipolar ? 0.0f : a0;
        // At the starting point there is no arc to show, so the rounded stroke is skipped instead
        // of being drawn for a vanishing length.
        if (std::abs (a - from) > 0.001f)
        {
            Path value;
            // The ends are sorted because a bipolar value left of centre has an angle below zero:
            // -1 radian gives an arc from -1 to 0.
            value.addCentredArc (c.x, c.y, ring, ring, 0.0f, jmin (from, a), jmax (from, a), true);
            g.setColour (palette::accent);
            g.strokePath (value, PathStrokeType (R * 0.13f, PathStrokeType::curved, PathStrokeType::rounded));
        }

        softShadow (g, c, body, { 0.5f, 1.0f }, 0.5f, 3);
        fillMetal (g, c, body, 0.9f, 0.5f, Colour (0xff35383d));
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f, 1.0f);
        g.setColour (Colour (0xfff4f1ea));
        g.drawLine (Line<float> (polar (c, body * 0.25f, a), polar (c, body * 0.92f, a)), jmax (1.5f, R * 0.1f));
    }

    void drawScrewKnob (Graphics& g, Point<float> c, float R, float angle, bool widthTrim)
    {
        const float body = R * 0.74f;
        softShadow (g, c, body, { R * 0.06f, R * 0.1f }, 0.6f, 5);

        // Collar.
        g.setColour (Colour (0xff101113));
        g.fillEllipse (c.x - body * 1.08f, c.y - body * 1.08f, body * 2.16f, body * 2.16f);

        fillMetal (g, c, body, 0.85f, 0.45f, widthTrim ? Colour (0xffc79a52) : Colour (0xffb9bdc3));
        g.setColour (Colours::black.withAlpha (0.55f));
        g.drawEllipse (c.x - body, c.y - body, body * 2.0f, body * 2.0f, 1.0f);

        // The slot, across the whole head, and an index dot at its pointing end.
        const auto p0 = polar (c, body * 0.86f, angle + MathConstants<float>::pi);
        const auto p1 = polar (c, body * 0.86f, angle);
        g.setColour (Colour (0xff141517));
        g.drawLine (Line<float> (p0, p1), jmax (2.5f, R * 0.16f));
        g.setColour (Colours::white.withAlpha (0.25f));
        // A thin light line just below the slot's centre, always offset downwards on the panel and
        // not along the knob's rotation, suggests a lit lower lip.
        g.drawLine (Line<float> (p0.translated (0.0f, 1.2f), p1.translated (0.0f, 1.2f)), 0.8f);

        const auto dot = polar (c, body * 1.0f, angle);
        g.setColour (Colour (0xfff4f1ea));
        g.fillEllipse (dot.x - R * 0.09f, dot.y - R * 0.09f, R * 0.18f, R * 0.18f);
    }

    void drawChickenHead (Graphics& g, Point<float> c, float R, float angle, bool rangeKnob)
    {
        const float base = R * 0.50f;
        const float tip = R * 0.80f;

        // Pointer body: a tapered bar through the base, long end towards the label.
        Path body;
        const float wBase = R * 0.30f, wTip = R * 0.12f, tail = R * 0.40f;
        // The shape is built around the origin pointing straight up, then rotated and only after
        // that moved to c. Moving it first would swing it around the image's origin.
        body.startNewSubPath (-wBase * 0.5f, 0.0f);
        body.lineTo (-wTip * 0.5f, -tip + wTip * 0.5f);
        body.quadraticTo (0.0f, -tip - wTip * 0.3f, wTip * 0.5f, -tip + wTip * 0.5f);
        body.lineTo (wBase * 0.5f, 0.0f);
        body.lineTo (wBase * 0.42f, tail);
        body.quadraticTo (0.0f, tail + wBase * 0.3f, -wBase * 0.42f, tail);
        body.closeSubPath();
        body.applyTransform (AffineTransform::rotation (angle).translated (c.x, c.y));

        // Shadow first.
        for (int i = 6; i > 0; --i)
        {
            g.setColour (Colours::black.withAlpha (0.1f));
            Path s (body);
            // The offset is applied to the already rotated body, so the shadow falls down and to
            // the right at every knob angle. The copies drift from 0.5 to 3 units sideways, on top
            // of the offset scaled by R, and this softens the far edge.
            s.applyTransform (AffineTransform::translation (R * 0.04f + (float) i * 0.5f, R * 0.07f + (float) i * 0.6f));
            g.fillPath (s);
        }
        softShadow (g, c, base, { R * 0.04f, R * 0.07f }, 0.55f);

        const Colour bakelite = rangeKnob ? Colour (0xff202225) : Colour (0xff17181a);
        // The gradient is tied to the base and not to the pointer, so the light does not turn with
        // the knob. One fill serves both shapes below, which makes bar and disc read as a single
        // moulding.
        ColourGradient fill (bakelite.brighter (0.55f), c.x - base, c.y - base, bakelite.darker (0.6f), c.x + base, c.y + base, false);
        g.setGradientFill (fill);
        g.fillPath (body);
        g.fillEllipse (c.x - base, c.y - base, base * 2.0f, base * 2.0f);

        g.setColour (Colours::white.withAlpha (0.12f));
        g.strokePath (body, PathStrokeType (1.0f));
        g.drawEllipse (c.x - base + 1.0f, c.y - base + 1.0f, base * 2.0f - 2.0f, base * 2.0f - 2.0f, 1.0f);

        // A domed centre: metal on the range knobs, glossy black on the others.
        const float dome = base * 0.52f;
        if (rangeKnob)
            fillMetal (g, c, dome, 0.8f, 0.4f, Colour (0xffc3c6cb));
        else
            fillMetal (g, c, dome, 1.0f, 0.7f, Colour (0xff2b2d31));
        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawEllipse (c.x - dome, c.y - dome, dome * 2.0f, dome * 2.0f, 1.0f);

        // White inlay along the pointer.
        g.setColour (rangeKnob ? palette::accent : Colour (0xfff4f1ea));
        g.drawLine (Line<float> (polar (c, dome * 1.15f, angle), polar (c, tip * 0.94f, angle)), jmax (2.0f, R * 0.045f));
    }

    void drawFlipSwitch (Graphics& g, Point<float> pivot, float angle, bool whiteTip)
    {
        // Washer and hex nut.
        const float washer = 19.0f;
        softShadow (g, pivot, washer, { 1.5f, 3.0f }, 0.5f, 5);
        fillMetal (g, pivot, washer, 0.55f, 0.3f, Colour (0xffa9adb3));
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawEllipse (pivot.x - washer, pivot.y - washer, washer * 2.0f, washer * 2.0f, 1.0f);

        Path nut;
        nut.addPolygon (pivot, 6, 14.0f, 0.0f);
        ColourGradient nutFill (Colour (0xffe2e5e9), pivot.x - 12.0f, pivot.y - 12.0f, Colour (0xff5b5f66), pivot.x + 12.0f, pivot.y + 12.0f, false);
        g.setGradientFill (nutFill);
        g.fillPath (nut);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.strokePath (nut, PathStrokeType (1.0f));

        g.setColour (Colour (0xff1a1b1e));
        g.fillEllipse (pivot.x - 7.0f, pivot.y - 7.0f, 14.0f, 14.0f);

        // Lever: a tapered chrome rod from the pivot to the tip.
        const float length = 40.0f;
        const auto tip = polar (pivot, length, angle);

        Path lever;
        // Drawn pointing up from the origin with the same length used for the tip position, so the
        // ball stays on the end of the rod after rotation. Change the length only through the
        // shared constant.
        lever.startNewSubPath (-5.0f, 0.0f);
        lever.lineTo (-3.2f, -length);
        lever.lineTo (3.2f, -length);
        lever.lineTo (5.0f, 0.0f);
        lever.closeSubPath();
        lever.applyTransform (AffineTransform::rotation (angle).translated (pivot.x, pivot.y));

        Path shadow (lever);
        shadow.applyTransform (AffineTransform::translation (3.0f, 5.0f));
        g.setColour (Colours::black.withAlpha (0.45f));
        g.fillPath (shadow);
        g.setColour (Colours::black.withAlpha (0.45f));
        g.fillEllipse (tip.x + 3.0f - 7.5f, tip.y + 5.0f - 7.5f, 15.0f, 15.0f);

        // A 5 unit vector at right angles to the lever, matching its half width at the pivot. The
        // gradient runs across the rod and turns with it: for an upright lever it goes from dark
        // at the left edge to bright 1 unit right of centre.
        const auto across = polar ({}, 5.0f, angle - MathConstants<float>::halfPi);
        ColourGradient rod (Colour (0xff6d7178), pivot.x + across.x, pivot.y + across.y,
                            Colour (0xffeef0f3), pivot.x - across.x * 0.2f, pivot.y - across.y * 0.2f, false);
        g.setGradientFill (rod);
        g.fillPath (lever);
        g.setColour (Colours::black.withAlpha (0.35f));
        g.strokePath (lever, PathStrokeType (0.7f));

        // Tip.
        const float r = 7.5f;
        const Colour tipColour = whiteTip ? Colour (0xffe9e4d8) : Colour (0xff1b1c1f);
        // The dark tip is brightened far more than the white one, as a small lift would hardly
        // show on near-black.
        ColourGradient tipFill (tipColour.brighter (whiteTip ? 0.2f : 0.9f), tip.x - r * 0.6f, tip.y - r * 0.6f,
                                tipColour.darker (whiteTip ? 0.5f : 0.3f), tip.x + r, tip.y + r, true);
        g.setGradientFill (tipFill);
        g.fillEllipse (tip.x - r, tip.y - r, r * 2.0f, r * 2.0f);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawEllipse (tip.x - r, tip.y - r, r * 2.0f, r * 2.0f, 0.8f);
    }

    void drawFader (Graphics& g, Rectangle<float> f, float proportion)
    {
        const float cx = f.getCentreX();
        // Vertical positions are absolute, and f supplies only the centre line, so the origin must
        // already be at the top of the fader's frame.
        const float slotTop = 34.0f, slotBottom = 326.0f;
        const float travelTop = 50.0f, travelBottom = 310.0f;

        // Slot.
        const Rectangle<float> slot (cx - 5.0f, slotTop, 10.0f, slotBottom - slotTop);
        g.setColour (Colour (0xff070808));
        g.fillRoundedRectangle (slot, 4.0f);
        bevelFrame (g, slot.expanded (1.0f), 5.0f, false, 1.2f);

        // Cap.
        const float y = travelBottom - (travelBottom - travelTop) * proportion;
        const Rectangle<float> cap (cx - 30.0f, y - 17.0f, 60.0f, 34.0f);
        roundShadow (g, cap, 4.0f, { 2.0f, 6.0f }, 0.7f, 7);

        ColourGradient body (Colour (0xff3c3f44), cx, cap.getY(), Colour (0xff141517), cx, cap.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (cap, 4.0f);

        // Ridges across the grip, lighter on top.
        for (int i = 0; i < 6; ++i)
        {
            const float ry = cap.getY() + 4.0f + (float) i * 5.0f;
            // The ridges sit at y - 13, y - 8, y - 3 and so on. The fourth would land at y + 2,
            // right against the white index line, so it is left out.
            if (i == 3) continue;
            g.setColour (Colours::white.withAlpha (0.10f));
            g.fillRect (cap.getX() + 4.0f, ry, cap.getWidth() - 8.0f, 1.0f);
            g.setColour (Colours::black.withAlpha (0.5f));
            g.fillRect (cap.getX() + 4.0f, ry + 1.0f, cap.getWidth() - 8.0f, 1.0f);
        }

        g.setColour (Colour (0xfff4f1ea));
        g.fillRect (cap.getX() + 3.0f, y - 1.5f, cap.getWidth() - 6.0f, 3.0f);

        bevelFrame (g, cap, 4.0f, true, 1.5f);
    }

    //==========================================================================
    void drawKey (Graphics& g, Rectangle<float> r, bool pressed, float corner)
    {
        // The shadow is cast from the resting position even when the face moves down by one unit.
        // Pressing shortens and lightens it, and the bevel is inverted below to match.
        roundShadow (g, r, corner, { 1.0f, pressed ? 1.5f : 3.0f }, pressed ? 0.45f : 0.6f, 5);

        const auto face = pressed ? r.translated (0.0f, 1.0f) : r;
        ColourGradient fill (pressed ? palette::keyTop.darker (0.15f) : palette::keyTop, face.getX(), face.getY(),
                             pressed ? palette::keyBottom.darker (0.2f) : palette::keyBottom, face.getX(), face.getBottom(), false);
        g.setGradientFill (fill);
        g.fillRoundedRectangle (face, corner);

        g.setColour (Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (face, corner, 1.0f);
        bevelFrame (g, face.reduced (1.0f), corner - 1.0f, ! pressed, 1.3f);
    }

    void drawLed (Graphics& g, Rectangle<float> r, bool on, Colour lit, Colour dark)
    {
        const float corner = jmin (r.getWidth(), r.getHeight()) * 0.35f;
        g.setColour (Colours::black.withAlpha (0.8f));
        g.fillRoundedRectangle (r.expanded (1.5f), corner + 1.5f);

        if (on)
        {
            // Painted before the lens, so the lens stays crisp on top. For a 20 by 10 lamp the
            // radius is 18, which spills 8 units past the ends and 13 above and below; a tighter
            // clip would cut the halo.
            glow (g, r.getCentre(), jmax (r.getWidth(), r.getHeight()) * 0.9f, lit, 0.45f);
            ColourGradient fill (lit.brighter (0.6f), r.getCentreX(), r.getCentreY(), lit, r.getRight(), r.getBottom(), true);
            g.setGradientFill (fill);
        }
        else
        {
            ColourGradient fill (dark.brighter (0.3f), r.getCentreX(), r.getY(), dark.darker (0.4f), r.getCentreX(), r.getBottom(), false);
            g.setGradientFill (fill);
        }
        // Uses whichever gradient the branch above left in the graphics context.
        g.fillRoundedRectangle (r, corner);

        g.setColour (Colours::white.withAlpha (on ? 0.5f : 0.12f));
        // Gloss along the upper part of the lens: on a 20 by 10 lamp it is 14 wide and 2.5 high.
        g.fillRoundedRectangle (r.withHeight (r.getHeight() * 0.35f).reduced (r.getWidth() * 0.15f, 0.5f), corner * 0.6f);
    }

    void drawRoundLed (Graphics& g, Point<float> c, float radius, bool on, Colour lit, Colour dark)
    {
        g.setColour (Colours::black.withAlpha (0.85f));
        g.fillEllipse (c.x - radius - 1.5f, c.y - radius - 1.5f, radius * 2.0f + 3.0f, radius * 2.0f + 3.0f);
        if (on)
        {
            // The halo reaches 2.6 radii from the centre, so a lit lamp needs much more room than
            // an unlit one.
            glow (g, c, radius * 2.6f, lit, 0.5f);
            ColourGradient fill (lit.brighter (0.8f), c.x - radius * 0.3f, c.y - radius * 0.3f, lit, c.x + radius, c.y + radius, true);
            g.setGradientFill (fill);
        }
        else
        {
            ColourGradient fill (dark.brighter (0.4f), c.x - radius * 0.3f, c.y - radius * 0.3f, dark.darker (0.5f), c.x + radius, c.y + radius, true);
            g.setGradientFill (fill);
        }
        g.fillEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
        g.setColour (Colours::white.withAlpha (on ? 0.6f : 0.15f));
        g.fillEllipse (c.x - radius * 0.55f, c.y - radius * 0.65f, radius * 0.7f, radius * 0.5f);
    }

    //==========================================================================
    void drawWaveIcon (Graphics& g, const String& icon, Rectangle<float> b, Colour colour, float thickness)
    {
        Path p;
        const float x0 = b.getX(), x1 = b.getRight(), y0 = b.getY(), y1 = b.getBottom();
        const float xm = b.getCentreX(), ym = b.getCentreY();

        // The name selects the shape by exact match. An unknown name leaves the path empty, so
        // nothing is drawn.
        if (icon == "saw")
        {
            p.startNewSubPath (x0, y1);
            p.lineTo (xm, y0);
            p.lineTo (xm, y1);
            p.lineTo (x1, y0);
            p.lineTo (x1, ym);
        }
        else if (icon == "square")
        {
            p.startNewSubPath (x0, y1);
            p.lineTo (x0, y0);
            p.lineTo (xm, y0);
            p.lineTo (xm, y1);
            p.lineTo (x1, y1);
            p.lineTo (x1, y0);
        }
        else if (icon == "triangle")
        {
            p.startNewSubPath (x0, ym);
            p.lineTo (x0 + b.getWidth() * 0.25f, y0);
            p.lineTo (x0 + b.getWidth() * 0.75f, y1);
            p.lineTo (x1, ym);
        }
        else if (icon == "sine")
        {
            p.startNewSubPath (x0, ym);
            for (int i = 1; i <= 32; ++i)
            {
                const float t = (float) i / 32.0f;
                // Subtracted because y grows downwards, which puts the first half cycle above the
                // middle. At a quarter of the width the line touches the top edge.
                p.lineTo (x0 + b.getWidth() * t, ym - std::sin (t * MathConstants<float>::twoPi) * b.getHeight() * 0.5f);
            }
        }
        else if (icon == "random")
        {
            const float levels[] { 0.3f, 0.9f, 0.1f, 0.65f, 0.45f };
            const float w = b.getWidth() / 5.0f;
            p.startNewSubPath (x0, y1 - levels[0] * b.getHeight());
            for (int i = 0; i < 5; ++i)
            {
                const float y = y1 - levels[i] * b.getHeight();
                // Each pass first jumps vertically to the new level, then holds it for one fifth
                // of the width. The first jump has no length, as the path already starts at that
                // level.
                p.lineTo (x0 + w * (float) i, y);
                p.lineTo (x0 + w * (float) (i + 1), y);
            }
        }

        g.setColour (colour);
        // Mitred joints keep the steps and peaks sharp. The square ends project half the thickness
        // beyond the path, so leave a margin around the bounds.
        g.strokePath (p, PathStrokeType (thickness, PathStrokeType::mitered, PathStrokeType::square));
    }

    //==========================================================================
    void stampMarker (Image& image, art::Id id, int frame, int y)
    {
        namespace m = art::marker;
        // Writes straight to pixel memory, bypassing any clip, origin or blending. The image must
        // be in ARGB format, at least patches * patchSize wide, and have patchSize rows from y
        // onwards.
        Image::BitmapData data (image, Image::BitmapData::readWrite);
        for (int k = 0; k < m::patches; ++k)
        {
            const auto c = m::encode (id, frame, k);
            for (int py = 0; py < m::patchSize; ++py)
                for (int px = 0; px < m::patchSize; ++px)
                    reinterpret_cast<PixelARGB*> (data.getPixelPointer (k * m::patchSize + px, y + py))
                        ->setARGB (c.a, c.r, c.g, c.b);
        }
    }

    Image makeStrip (art::Id id, const std::function<void (Graphics&, int)>& paint)
    {
        const auto& e = art::entry (id);
        // Starts fully transparent, so whatever the callback leaves unpainted stays see-through.
        Image image (Image::ARGB, e.width, e.height, true);
        const int fh = e.frameHeight();

        for (int i = 0; i < e.frames; ++i)
        {
            // A new context for each frame stops clip, origin and colour from carrying over to the
            // next one.
            Graphics g (image);
            // The clip comes before the origin because it is given in strip coordinates. Swapped,
            // frame 2 of height 100 would be clipped at 400 instead of 200. After both calls the
            // callback paints from (0, 0) and cannot spill into neighbouring frames.
            g.reduceClipRegion (0, i * fh, e.width, fh);
            g.setOrigin (0, i * fh);
            paint (g, i);
        }

        // Stamping waits until the painting is finished, since artwork drawn afterwards would
        // blend over the markers and alter their values.
        for (int i = 0; i < e.frames; ++i)
            stampMarker (image, id, i, i * fh);

        return image;
    }
}
