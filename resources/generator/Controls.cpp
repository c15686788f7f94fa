// The control strips and state images.

#include "Artwork.h"
#include "Drawing.h"

#include "editor/PanelLayout.h"

namespace vimbo::artgen
{
    using namespace juce;
    using art::Id;

    // Angle from the knob's centre to the centre of a printed label. Passing x first and y negated
    // to atan2 puts zero at the top and makes clockwise positive: a label straight above gives 0,
    // one straight to the right gives pi / 2.
    static float pointerAngle (const layout::Control& knob, const layout::Area& area)
    {
        const float cx = (float) knob.rect.x + (float) knob.rect.w * 0.5f;
        // Half the width here too, not the height: the knob is taken to fill the square at the top
        // of its rectangle.
        const float cy = (float) knob.rect.y + (float) knob.rect.w * 0.5f;
        return std::atan2 (area.rect.centreX() - cx, -(area.rect.centreY() - cy));
    }

    // The result is indexed by the value an area sets, not by the order of the areas, so frame i
    // of a strip can use angles[i]. Areas without a value are passed over, and no match gives an
    // empty vector.
    std::vector<float> positionAngles (const layout::Panel& panel, int target)
    {
        std::vector<float> angles;
        for (const auto& area : panel.areas)
            if (area.target == target && area.hasValue)
            {
                const auto value = (size_t) area.value;
                // Grows on demand, so the areas can come in any order: values 0, 2, 1 give sizes
                // 1, 3, 3. A value without a label keeps the angle 0, straight up. Values must not
                // be negative, since they are cast to size_t.
                if (angles.size() <= value)
                    angles.resize (value + 1);
                // The target is also the knob's index among the panel's controls. If two areas
                // carry the same value, the later one wins.
                angles[value] = pointerAngle (panel.controls[(size_t) target], area);
            }
        return angles;
    }

    // Lever angle in radians for a position counted from 0. Three positions give -35, 0 and 35
    // degrees.
    float flipAngle (int positions, int position)
    {
        // Two-position levers sit at the outer places of the three-position ones.
        const float spread = 35.0f;
        // Without this case the second of two positions would get 0 degrees and stand in the
        // middle.
        if (positions == 2)
            return degrees (position == 0 ? -spread : spread);
        return degrees (-spread + spread * (float) position);
    }

    // A fixed 58 pixels below the top of the frame, whatever its height, so the frame has to be
    // tall enough for the lever around that point.
    Point<float> flipPivot (Rectangle<float> frame) { return { frame.getCentreX(), frame.getY() + 58.0f }; }

    namespace
    {
        // One frame with its corner at 0, 0, not the whole strip. The drawing callbacks below work
        // in these coordinates for each frame.
        Rectangle<float> frameBounds (Id id)
        {
            const auto& e = art::entry (id);
            return { 0.0f, 0.0f, (float) e.width, (float) e.frameHeight() };
        }

        // Spreads the knob's travel over the frames: frame 0 is the minimum, the last one the
        // maximum. With 101 frames, frame 50 is drawn at 0.5. The entry needs at least two frames,
        // or the division is 0 by 0.
        Image knobStrip (Id id, KnobFinish finish)
        {
            const auto b = frameBounds (id);
            const int last = art::entry (id).frames - 1;
            // The callback captures locals by reference, so it is valid only while this function
            // runs; makeStrip must not keep it.
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                drawMachinedKnob (g, b.getCentre(), b.getWidth() * 0.5f, knobAngle ((float) i / (float) last), finish);
            });
        }

        Image arcKnobStrip (Id id, bool bipolar)
        {
            const auto& e = art::entry (id);
            const int last = e.frames - 1;
            // The height sets both the centre and the radius, so the knob sits in a square at the
            // left of the frame and any further width stays free.
            const float h = (float) e.frameHeight();
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                drawArcKnob (g, { h * 0.5f, h * 0.5f }, h * 0.5f, (float) i / (float) last, bipolar);
            });
        }

        Image screwStrip (Id id, bool widthTrim)
        {
            const auto b = frameBounds (id);
            const int last = art::entry (id).frames - 1;
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                drawScrewKnob (g, b.getCentre(), b.getWidth() * 0.5f, knobAngle ((float) i / (float) last), widthTrim);
            });
        }

        // Draws one frame for each labelled position. The angles are read without a bounds check,
        // so the vector needs at least as many entries as the catalogue has frames; adding a frame
        // means adding a label with that value to the panel.
        Image chickenStrip (Id id, const std::vector<float>& angles, bool range)
        {
            const auto b = frameBounds (id);
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                drawChickenHead (g, b.getCentre(), b.getWidth() * 0.5f, angles[(size_t) i], range);
            });
        }

        Image flipStrip (Id id, bool whiteTip)
        {
            const auto b = frameBounds (id);
            // The frame count is the number of positions, so a strip of two gets the outer angles
            // and a strip of three the middle one as well.
            const int positions = art::entry (id).frames;
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                drawFlipSwitch (g, flipPivot (b), flipAngle (positions, i), whiteTip);
            });
        }

        //======================================================================
        // Keys with a lamp and a legend.
        void keyWithLamp (Graphics& g, Rectangle<float> b, bool on, const String& legend, bool lampLeft,
                          Colour lit = palette::accent, Colour dark = palette::ledOff)
        {
            // The margin leaves room around the key for its one pixel of travel.
            const auto key = b.reduced (5.0f, 5.0f);
            drawKey (g, key, on);
            // A pressed key sits one pixel lower. The lamp and legend are placed from face rather
            // than key, so they move with it.
            const auto face = on ? key.translated (0.0f, 1.0f) : key;

            // Lamp at the left with the legend beside it: the lamp covers 9 to 15 pixels from the
            // edge and the text starts at 21. Otherwise the lamp is centred at the top with the
            // legend below.
            if (lampLeft)
            {
                drawLed (g, { face.getX() + 9.0f, face.getCentreY() - 4.0f, 6.0f, 8.0f }, on, lit, dark);
                drawText (g, legend, face.getX() + 21.0f, face.getCentreY() - 7.0f, 2,
                          on ? palette::text : palette::textDim, Align::left);
            }
            else
            {
                drawLed (g, { face.getCentreX() - 7.0f, face.getY() + 7.0f, 14.0f, 5.0f }, on, lit, dark);
                // A key may have no legend, as buttonSquare does, and then shows its lamp alone.
                if (legend.isNotEmpty())
                    drawText (g, legend, face.getCentreX(), face.getBottom() - 20.0f, 2,
                              on ? palette::text : palette::textDim);
            }
        }

        Image keyStrip (Id id, const String& legend, bool lampLeft)
        {
            const auto b = frameBounds (id);
            // Frame 0 is off and frame 1 on, an order shared by the two-state strips here.
            return makeStrip (id, [&] (Graphics& g, int i) { keyWithLamp (g, b, i == 1, legend, lampLeft); });
        }

        Image roundKeyStrip (Id id, const String& legend)
        {
            const auto b = frameBounds (id);
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto c = b.getCentre();
                // Less than half the width, so that the shadow, the dark rim and the glow have
                // space inside the frame. A frame 60 wide gives a radius of 24.
                const float r = b.getWidth() * 0.40f;
                // The shadow moves closer when the key is on, which makes the cap look pressed in.
                softShadow (g, c, r, { 1.0f, on ? 2.0f : 3.5f }, 0.6f, 5);
                g.setColour (Colour (0xff0d0e10));
                g.fillEllipse (c.x - r - 2.0f, c.y - r - 2.0f, r * 2.0f + 4.0f, r * 2.0f + 4.0f);

                // Lamp ring round the cap.
                if (on)
                    glow (g, c, r * 1.5f, palette::accent, 0.35f);
                // Drawn after the glow, so the ring stays sharp on top of it.
                g.setColour (on ? palette::accent : palette::ledOff);
                g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 2.5f);

                // Smaller than the ring, so the lit ring stays visible around the cap: with a
                // radius of 24 the cap's is about 18.7.
                const float cap = r * 0.78f;
                // The cap and its legend shift down when on, while the ring stays in place.
                const auto cc = on ? c.translated (0.0f, 0.8f) : c;
                ColourGradient fill (palette::keyTop.brighter (on ? 0.0f : 0.15f), cc.x, cc.y - cap,
                                     palette::keyBottom, cc.x, cc.y + cap, false);
                g.setGradientFill (fill);
                g.fillEllipse (cc.x - cap, cc.y - cap, cap * 2.0f, cap * 2.0f);
                g.setColour (Colours::white.withAlpha (0.12f));
                g.drawEllipse (cc.x - cap + 1.0f, cc.y - cap + 1.0f, cap * 2.0f - 2.0f, cap * 2.0f - 2.0f, 1.0f);
                drawText (g, legend, cc.x, cc.y - 7.0f, 2, on ? palette::text : palette::textDim);
            });
        }

        // Builds the outline from 16 short segments, alternately at the full radius and at 0.74 of
        // it, then cuts a round hole in the middle.
        void gear (Graphics& g, Point<float> c, float r, Colour colour)
        {
            Path p;
            constexpr int teeth = 8;
            for (int i = 0; i < teeth * 2; ++i)
            {
                // Each segment spans pi / 8, so the sixteen close the circle.
                const float a0 = (float) i * MathConstants<float>::pi / (float) teeth;
                const float a1 = a0 + MathConstants<float>::pi / (float) teeth;
                const float rr = (i % 2 == 0) ? r : r * 0.74f;
                // Pulling both ends in by 0.06 leaves 0.12 radians between segments, and the line
                // across that gap becomes the sloping side of a tooth.
                const auto p0 = polar (c, rr, a0 + 0.06f);
                const auto p1 = polar (c, rr, a1 - 0.06f);
                if (i == 0) p.startNewSubPath (p0); else p.lineTo (p0);
                p.lineTo (p1);
            }
            p.closeSubPath();
            p.addEllipse (c.x - r * 0.32f, c.y - r * 0.32f, r * 0.64f, r * 0.64f);
            // Even-odd filling turns the ellipse inside the outline into a hole; with non-zero
            // winding it could be filled in. It has to be set before fillPath.
            p.setUsingNonZeroWinding (false);
            g.setColour (colour);
            g.fillPath (p);
        }

        // A ring with five pins from -90 to 90 degrees, 45 degrees apart, and a small notch just
        // inside its bottom edge.
        void dinSocket (Graphics& g, Point<float> c, float r, Colour colour)
        {
            g.setColour (colour);
            g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 2.0f);
            for (int k = 0; k < 5; ++k)
            {
                const float a = degrees (-90.0f + 45.0f * (float) k);
                const auto p = polar (c, r * 0.55f, a);
                g.fillEllipse (p.x - 1.8f, p.y - 1.8f, 3.6f, 3.6f);
            }
            g.fillRect (c.x - 2.0f, c.y + r - 4.0f, 4.0f, 3.0f);
        }

        void arrow (Graphics& g, Point<float> from, Point<float> to, Colour colour)
        {
            Path p;
            // A shaft 2.5 thick, with a head 8 wide and 7 long that ends at the second point.
            p.addArrow ({ from, to }, 2.5f, 8.0f, 7.0f);
            g.setColour (colour);
            g.fillPath (p);
        }

        //======================================================================
        Image tabStrip (Id id, const String& legend, bool lampRoom)
        {
            const auto& e = art::entry (id);
            // Despite its name this is one whole frame, since frameHeight already gives the height
            // of a single state.
            const Rectangle<float> half (0.0f, 0.0f, (float) e.width, (float) e.frameHeight());
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                const bool selected = i == 1;
                auto key = half.reduced (3.0f, 6.0f);
                drawKey (g, key, selected, 4.0f);
                const auto face = selected ? key.translated (0.0f, 1.0f) : key;
                // With lampRoom the legend keeps to the left and uses smaller text, and the bar
                // below is a fixed 52 pixels, which leaves the right side of the tab free.
                const float textX = lampRoom ? face.getX() + 30.0f : face.getCentreX();
                drawText (g, legend, textX, face.getCentreY() - (lampRoom ? 7.0f : 10.0f), lampRoom ? 2 : 3,
                          selected ? palette::accent : palette::textDim);

                // A lit bar under the legend of the shown page.
                const Rectangle<float> bar (face.getX() + 8.0f, face.getBottom() - 7.0f,
                                            (lampRoom ? 52.0f : face.getWidth() - 16.0f), 3.0f);
                // Before the bar, so the light lies behind it and doesn't wash over it.
                if (selected)
                    glow (g, bar.getCentre(), bar.getWidth() * 0.6f, palette::accent, 0.25f);
                g.setColour (selected ? palette::accent : Colour (0xff111214));
                g.fillRoundedRectangle (bar, 1.5f);
            });
        }

        Image lampStateImage (Id id)
        {
            const auto& e = art::entry (id);
            const Rectangle<float> half (0.0f, 0.0f, (float) e.width, (float) e.frameHeight());
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                // The radius is fixed, so the lamp keeps its size whatever the frame's; the frame
                // only centres it.
                drawRoundLed (g, half.getCentre(), 7.0f, i == 1, palette::red, palette::redOff);
            });
        }

        Image lastStepStateImage (Id id)
        {
            const auto& e = art::entry (id);
            const Rectangle<float> half (0.0f, 0.0f, (float) e.width, (float) e.frameHeight());
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto slot = half.reduced (8.0f, 9.0f);
                // The dark slot and its frame are the same in both states; just the marker inside
                // changes.
                g.setColour (Colour (0xff0c0d0f));
                g.fillRoundedRectangle (slot, 3.0f);
                bevelFrame (g, slot, 3.0f, false);

                // A marker pointing down at the step below.
                Path tri;
                const auto c = slot.getCentre();
                // Y grows downwards, so the point at c.y + 5 is the lower one. The marker is 16
                // wide and 10 high.
                tri.addTriangle (c.x - 8.0f, c.y - 5.0f, c.x + 8.0f, c.y - 5.0f, c.x, c.y + 5.0f);
                if (on)
                    glow (g, c, 18.0f, palette::accent, 0.35f);
                g.setColour (on ? palette::accent : Colour (0xff34373c));
                g.fillPath (tri);
            });
        }

        // The frame number is the step's level, so the catalogue entry needs three frames: 0 off,
        // 1 and 2 lit.
        Image stepStrip (Id id)
        {
            const auto b = frameBounds (id);
            return makeStrip (id, [&] (Graphics& g, int level)
            {
                auto key = b.reduced (8.0f, 6.0f);
                // The key is drawn pressed at both lit levels; the segments alone tell 1 from 2.
                drawKey (g, key, level > 0, 4.0f);
                const auto face = level > 0 ? key.translated (0.0f, 1.0f) : key;

                // Two segments: the lower lights at level 1, both at level 2.
                const float w = face.getWidth() - 20.0f;
                // Measured from the bottom edge: this segment spans 17 to 10 pixels above it and
                // the next 29 to 22, which leaves a gap of 5.
                const Rectangle<float> low (face.getX() + 10.0f, face.getBottom() - 17.0f, w, 7.0f);
                const Rectangle<float> high (face.getX() + 10.0f, face.getBottom() - 29.0f, w, 7.0f);
                drawLed (g, low, level >= 1, palette::accent, palette::ledOff);
                drawLed (g, high, level >= 2, palette::red, palette::redOff);
            });
        }

        Image abSwitchStrip()
        {
            const auto b = frameBounds (Id::buttonAbSwitch);
            return makeStrip (Id::buttonAbSwitch, [&] (Graphics& g, int i)
            {
                // On = slot A active.
                const bool aActive = i == 1;
                const auto plate = b.reduced (4.0f, 6.0f);
                // Drawn unpressed in both frames, because the state is shown by the lit letter and
                // not by a key going down.
                drawKey (g, plate, false, 5.0f);
                const auto left = plate.withWidth (plate.getWidth() * 0.5f);
                // Exactly one half to the right, so the two letters are centred in equal parts.
                const auto right = left.translated (left.getWidth(), 0.0f);
                g.setColour (Colours::black.withAlpha (0.6f));
                g.fillRect (plate.getCentreX() - 0.5f, plate.getY() + 6.0f, 1.0f, plate.getHeight() - 12.0f);

                for (int side = 0; side < 2; ++side)
                {
                    // Lights exactly one side. In frame 1 side 0 matches and A is lit; in frame 0
                    // side 1 matches (false == false) and B is lit.
                    const bool lit = (side == 0) == aActive;
                    const auto r = side == 0 ? left : right;
                    if (lit)
                        glow (g, r.getCentre(), 20.0f, palette::accent, 0.25f);
                    drawText (g, side == 0 ? "A" : "B", r.getCentreX(), r.getCentreY() - 10.0f, 3,
                              lit ? palette::accent : palette::textFaint);
                }
            });
        }

        Image abCopyStrip()
        {
            const auto b = frameBounds (Id::buttonAbCopy);
            return makeStrip (Id::buttonAbCopy, [&] (Graphics& g, int i)
            {
                // Frames 0 and 1 while slot B is active (copy B to A), 2 and 3 while A is.
                const bool fromA = i >= 2;
                const bool on = (i % 2) == 1;
                const auto key = b.reduced (4.0f, 6.0f);
                drawKey (g, key, on, 5.0f);
                const auto face = on ? key.translated (0.0f, 1.0f) : key;
                const auto colour = on ? palette::accent : palette::textDim;
                const float y = face.getCentreY() - 7.0f;
                drawText (g, fromA ? "A" : "B", face.getX() + 12.0f, y, 2, colour);
                drawText (g, fromA ? "B" : "A", face.getRight() - 12.0f, y, 2, colour);
                // The arrow points right in each frame; the direction of the copy is shown by
                // swapping the letters at its ends.
                arrow (g, { face.getX() + 21.0f, face.getCentreY() }, { face.getRight() - 20.0f, face.getCentreY() }, colour);
            });
        }

        // A key with a drawn symbol. The icon function gets the centre of the face and the colour
        // for the state, so it follows the pressed key without knowing about it. The inset sets
        // how much of the frame the key leaves free.
        Image iconKeyStrip (Id id, const std::function<void (Graphics&, Point<float>, Colour)>& icon, float inset)
        {
            const auto b = frameBounds (id);
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto key = b.reduced (inset);
                drawKey (g, key, on, 5.0f);
                const auto face = on ? key.translated (0.0f, 1.0f) : key;
                if (on)
                    glow (g, face.getCentre(), face.getWidth() * 0.6f, palette::accent, 0.2f);
                icon (g, face.getCentre(), on ? palette::accent : palette::textDim);
            });
        }

        Image panicStrip()
        {
            const auto b = frameBounds (Id::buttonPanic);
            return makeStrip (Id::buttonPanic, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto c = b.getCentre();
                // Fixed and not taken from the frame, as the exclamation mark below is laid out in
                // pixels to fit it.
                const float r = 17.0f;
                softShadow (g, c, r, { 1.0f, on ? 1.5f : 3.0f }, 0.6f, 5);
                g.setColour (Colour (0xff0d0e10));
                g.fillEllipse (c.x - r - 2.0f, c.y - r - 2.0f, r * 2.0f + 4.0f, r * 2.0f + 4.0f);
                const Colour red = on ? palette::red : Colour (0xff8e1f19);
                if (on)
                    glow (g, c, r * 1.6f, palette::red, 0.5f);
                // A radial gradient, centred up and to the left, so the button looks like a dome
                // lit from there.
                ColourGradient fill (red.brighter (0.35f), c.x - r * 0.4f, c.y - r * 0.5f, red.darker (0.5f), c.x + r, c.y + r, true);
                g.setGradientFill (fill);
                g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
                g.setColour (Colours::white.withAlpha (on ? 0.95f : 0.6f));
                // The stroke of an exclamation mark, from 10 above the centre to 3 below; the dot
                // follows after a gap of 2.
                g.fillRoundedRectangle (c.x - 2.0f, c.y - 10.0f, 4.0f, 13.0f, 1.5f);
                g.fillEllipse (c.x - 2.2f, c.y + 5.0f, 4.4f, 4.4f);
            });
        }

        Image lensStrip (Id id, const String& legend, Colour lit, Colour dark)
        {
            const auto b = frameBounds (id);
            return makeStrip (id, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto lens = b.reduced (3.0f);
                g.setColour (Colours::black);
                // One pixel larger than the lens, while the lamp is two smaller, which leaves a
                // black border of 3 pixels.
                g.fillRoundedRectangle (lens.expanded (1.0f), 4.0f);
                drawLed (g, lens.reduced (2.0f), on, lit, dark);
                // The legend is darker when lit, to stand out against the bright lens, and lighter
                // when the lens is dark.
                if (legend.isNotEmpty())
                    drawText (g, legend, lens.getCentreX(), lens.getCentreY() - 7.0f, 2,
                              on ? Colour (0xff2a1606) : Colour (0xff6b4a2a));
            });
        }

        Image keyHoldStrip()
        {
            const auto b = frameBounds (Id::buttonKeyHold);
            return makeStrip (Id::buttonKeyHold, [&] (Graphics& g, int i)
            {
                const bool on = i == 1;
                const auto key = b.reduced (4.0f, 6.0f);
                drawKey (g, key, on, 5.0f);
                const auto face = on ? key.translated (0.0f, 1.0f) : key;
                drawLed (g, { face.getCentreX() - 8.0f, face.getY() + 8.0f, 16.0f, 6.0f }, on, palette::accent, palette::ledOff);
                // Four grooves, 6 pixels apart, counted up from the bottom. Each is a dark line
                // with a faint light one directly below, which makes it look cut into the key.
                for (int k = 0; k < 4; ++k)
                {
                    g.setColour (Colours::black.withAlpha (0.35f));
                    g.fillRect (face.getX() + 7.0f, face.getBottom() - 14.0f - (float) k * 6.0f, face.getWidth() - 14.0f, 1.0f);
                    g.setColour (Colours::white.withAlpha (0.07f));
                    g.fillRect (face.getX() + 7.0f, face.getBottom() - 13.0f - (float) k * 6.0f, face.getWidth() - 14.0f, 1.0f);
                }
            });
        }
    }

    //==========================================================================
    static std::vector<float> chickenHeadAngles()
    {
        // Taken from the labels of the first filter's panel, so moving those labels turns the
        // pointer in the artwork too.
        return positionAngles (layout::vcf1Panel, layout::vcf::type);
    }

    // The third oscillator has its own range control and labels, so its angles come from its own
    // panel. The other strip uses the first oscillator's.
    static std::vector<float> rangeAngles (bool vco3)
    {
        return vco3 ? positionAngles (layout::vco3Panel, layout::vco::range3)
                    : positionAngles (layout::vco1Panel, layout::vco::range);
    }

    // Chooses the drawing for each control, with its legend and colours. The size and number of
    // frames come from the catalogue entry, so the two must agree.
    Image drawControl (Id id)
    {
        // There is no default case, so a compiler that checks enum switches can warn when a new Id
        // isn't handled.
        switch (id)
        {
            case Id::buttonOversampling: return keyStrip (id, "OS", false);
            case Id::buttonAbSwitch:     return abSwitchStrip();
            case Id::buttonAbCopy:       return abCopyStrip();
            case Id::buttonHeader:       return iconKeyStrip (id, [] (Graphics& g, Point<float> c, Colour col)
                                         {
                                             g.setColour (col);
                                             // Three bars, 8 pixels apart, around the centre.
                                             for (int k = -1; k <= 1; ++k)
                                                 g.fillRoundedRectangle (c.x - 12.0f, c.y - 1.5f + 8.0f * (float) k, 24.0f, 3.0f, 1.5f);
                                         }, 5.0f);
            case Id::buttonToF1:         return keyStrip (id, "VCF 1", true);
            case Id::buttonToF2:         return keyStrip (id, "VCF 2", true);
            case Id::buttonSquare:       return keyStrip (id, "", false);
            case Id::buttonMono:         return keyStrip (id, "MONO", true);
            case Id::buttonArpOn:        return roundKeyStrip (id, "ON");
            case Id::buttonUnison:       return keyStrip (id, "UNISON", true);
            case Id::buttonArpSync:      return roundKeyStrip (id, "SYNC");
            case Id::buttonSettings:     return iconKeyStrip (id, [] (Graphics& g, Point<float> c, Colour col) { gear (g, c, 11.0f, col); }, 3.0f);
            case Id::buttonPanic:        return panicStrip();
            case Id::lampPlate:          return lensStrip (id, "PLATE", palette::accent, palette::ledOff);
            case Id::lampVco:            return lensStrip (id, "", palette::green, palette::greenOff);
            case Id::buttonKeyHold:      return keyHoldStrip();
            case Id::buttonMidiLearn:    return iconKeyStrip (id, [] (Graphics& g, Point<float> c, Colour col) { dinSocket (g, c, 13.0f, col); }, 5.0f);

            case Id::knobUnipolar:       return arcKnobStrip (id, false);
            case Id::knobBipolar:        return arcKnobStrip (id, true);
            case Id::knobBig:            return knobStrip (id, KnobFinish::silver);
            case Id::knobSmall:          return knobStrip (id, KnobFinish::silver);
            case Id::knobSmallBlack:     return knobStrip (id, KnobFinish::black);
            case Id::knobScrew:          return screwStrip (id, false);
            case Id::knobScrewWidth:     return screwStrip (id, true);
            case Id::flipWhite2:         return flipStrip (id, true);
            case Id::flipWhite3:         return flipStrip (id, true);
            case Id::flipBlack3:         return flipStrip (id, false);
            case Id::knobChickenHead:    return chickenStrip (id, chickenHeadAngles(), false);
            case Id::knobRange5:         return chickenStrip (id, rangeAngles (false), true);
            case Id::knobRange6:         return chickenStrip (id, rangeAngles (true), true);
            case Id::fader:
            {
                // The divisor expects 121 frames, with frame 60 at half travel. If the catalogue's
                // count changes, the 120 has to change with it.
                const auto b = frameBounds (id);
                return makeStrip (id, [&] (Graphics& g, int i) { drawFader (g, b, (float) i / 120.0f); });
            }
            case Id::arpStep:            return stepStrip (id);

            case Id::arpLastStep:        return lastStepStateImage (id);
            case Id::tabVco1:            return tabStrip (id, "VCO 1", true);
            case Id::tabVco2:            return tabStrip (id, "VCO 2", true);
            case Id::tabVco3:            return tabStrip (id, "VCO 3", true);
            case Id::tab1:               return tabStrip (id, "1", false);
            case Id::tab2:               return tabStrip (id, "2", false);
            case Id::tab3:               return tabStrip (id, "3", false);
            case Id::arpLamp:            return lampStateImage (id);

            // These aren't control strips, so they fall through to the empty image below. They are
            // listed by name to keep the switch complete.
            case Id::background:
            case Id::overlayVco2:
            case Id::overlayVco3:
            case Id::overlayVcf2:
            case Id::modMatrixBackground:
            case Id::logo:
            case Id::count:              break;
        }
        // A null image; a caller can tell it from a drawn one with isValid().
        return {};
    }
}
