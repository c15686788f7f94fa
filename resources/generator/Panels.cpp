// The background with every printed label, scale and frame, the page
// overlays, the matrix panel's strip and the logo.

#include "Artwork.h"
#include "Drawing.h"

#include <algorithm>
#include <vector>

namespace vimbo::artgen
{
    using namespace juce;
    using art::Id;
    using layout::Caption;
    using layout::Control;
    using layout::Kind;

    namespace
    {
        // The members are cast one by one because brace initialisation rejects an implicit int to
        // float conversion. Every layout rectangle passes through here before it is drawn or
        // measured.
        Rectangle<float> toRect (layout::Rect r) { return { (float) r.x, (float) r.y, (float) r.w, (float) r.h }; }

        // Section frames around the pages, kept inside the page images' areas.
        const Rectangle<float> oscFrame    { 72.0f, 96.0f, 634.0f, 470.0f };
        // The frames are absolute design coordinates and leave gutters of 8 to 10 between
        // neighbours: oscFrame ends at 72 + 634 = 706 and this one starts at 716. This frame and
        // oscFrame are also handed to cutPage, so moving either one changes the page overlays as
        // well as the background.
        const Rectangle<float> vcfFrame    { 716.0f, 96.0f, 634.0f, 470.0f };
        const Rectangle<float> egFrame     { 1358.0f, 96.0f, 636.0f, 470.0f };
        const Rectangle<float> noiseFrame  { 72.0f, 575.0f, 634.0f, 471.0f };
        const Rectangle<float> lfoFrame    { 716.0f, 575.0f, 634.0f, 471.0f };
        const Rectangle<float> matrixFrame { 1358.0f, 575.0f, 636.0f, 283.0f };
        const Rectangle<float> arpFrame    { 72.0f, 1055.0f, 800.0f, 245.0f };
        const Rectangle<float> outFrame    { 882.0f, 1055.0f, 420.0f, 245.0f };
        const Rectangle<float> plateFrame  { 1312.0f, 1055.0f, 160.0f, 245.0f };
        const Rectangle<float> voiceFrame  { 1482.0f, 866.0f, 356.0f, 434.0f };
        const Rectangle<float> glideFrame  { 1846.0f, 866.0f, 148.0f, 434.0f };
        // Height of the header band measured from the frame's top edge. section insets it by 6 on
        // each side, so the visible strip is 74 high.
        constexpr float headerHeight = 86.0f;

        // Adds two layers of noise in place: one offset per column, which gives the vertical
        // lines, and a finer one per pixel. With a fixed seed and image size the result is the
        // same on every call, which lets separately drawn backgrounds match pixel for pixel.
        void texture (Image& image, uint32 seed)
        {
            // Fine vertical brushing, the same for every image cut from the panel.
            Random random ((int64) seed);
            // Filled completely before the pixel loop starts. All the values come from one random
            // sequence, so changing the order of the draws or of the loops changes the whole
            // grain.
            std::vector<float> columns ((size_t) image.getWidth());
            for (auto& c : columns)
                c = random.nextFloat() * 2.0f - 1.0f;

            Image::BitmapData data (image, Image::BitmapData::readWrite);
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    auto c = data.getPixelColour (x, y);
                    // The column part stays within 2.2 either way and the pixel part within 1, so
                    // after rounding a channel moves by at most 3 levels. A panel red of 26 ends
                    // up between 23 and 29.
                    const float n = columns[(size_t) x] * 2.2f + (random.nextFloat() - 0.5f) * 2.0f;
                    // The sum is made in int and clamped before the cast, since a uint8 would wrap
                    // round at 0 and 255. All three channels get the same shift, which changes the
                    // brightness and hardly the tint.
                    auto shift = [n] (uint8 v) { return (uint8) jlimit (0, 255, (int) v + (int) std::round (n)); };
                    data.setPixelColour (x, y, Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue()), c.getAlpha()));
                }
        }

        // Painted from the bottom up: shadow, metal disc, dark rim, then the slot. The slot ends
        // 4.5 from the centre on both axes, about 6.4 along the diagonal, so it stays inside the
        // radius of 7.
        void screw (Graphics& g, Point<float> c)
        {
            softShadow (g, c, 7.0f, { 1.0f, 1.5f }, 0.5f, 3);
            fillMetal (g, c, 7.0f, 0.6f, 0.35f, Colour (0xff9da1a8));
            g.setColour (Colours::black.withAlpha (0.6f));
            g.drawEllipse (c.x - 7.0f, c.y - 7.0f, 14.0f, 14.0f, 0.8f);
            g.setColour (Colour (0xff25272a));
            g.drawLine (c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f, 2.0f);
        }

        // Paints the frame that a section's own controls are then printed on, so it has to run
        // before them. The shadow goes first because the fill must cover its inner part, and the
        // outline and bevel go last so that they lie over the fill and the header strip.
        void section (Graphics& g, Rectangle<float> r, const String& title, bool withHeader, int titleScale = 4)
        {
            roundShadow (g, r, 8.0f, { 0.0f, 4.0f }, 0.7f, 8);
            ColourGradient fill (palette::section, r.getX(), r.getY(), palette::sectionLow, r.getX(), r.getBottom(), false);
            g.setGradientFill (fill);
            g.fillRoundedRectangle (r, 8.0f);

            if (withHeader)
            {
                // For oscFrame this gives a strip from (78, 102), 622 wide and 74 high, with its
                // middle at y = 139.
                const auto strip = r.withHeight (headerHeight).reduced (6.0f, 6.0f);
                g.setColour (palette::header);
                g.fillRoundedRectangle (strip, 5.0f);
                bevelFrame (g, strip, 5.0f, false);
                g.setColour (palette::accent.withAlpha (0.8f));
                g.fillRect (strip.getX() + 10.0f, strip.getBottom() - 3.0f, 26.0f, 2.0f);
            }

            g.setColour (Colours::black.withAlpha (0.9f));
            g.drawRoundedRectangle (r, 8.0f, 1.5f);
            bevelFrame (g, r.reduced (1.5f), 7.0f, true, 1.6f);

            // An empty title prints nothing; matrixSection relies on this for a frame without a
            // name.
            if (title.isNotEmpty())
            {
                // Capitals are 7 font pixels high, so taking off 3.5 times the scale centres them
                // in the band. For oscFrame at scale 4 the cap top is 96 + 43 - 14 = 125, and the
                // 28 high letters are centred on 139, the middle of the strip.
                if (withHeader)
                    drawText (g, title, r.getX() + 18.0f, r.getY() + headerHeight * 0.5f - 3.5f * (float) titleScale, titleScale,
                              palette::accent, Align::left);
                else
                    drawText (g, title, r.getX() + 18.0f, r.getY() + 14.0f, titleScale, palette::accent, Align::left);
            }
        }

        // A recess for controls to sit in. The false passed to bevelFrame gives a sunken edge,
        // where section passes true for its raised outer one. Callers expand a control's rectangle
        // first, so that a rim shows around it.
        void well (Graphics& g, Rectangle<float> r, float corner = 6.0f)
        {
            g.setColour (Colour (0xff101113));
            g.fillRoundedRectangle (r, corner);
            bevelFrame (g, r, corner, false, 1.2f);
        }

        // r is the glass itself and the dark surround reaches 4 further on every side, so a caller
        // passes the display's own rectangle and leaves that much room around it.
        void screenWindow (Graphics& g, Rectangle<float> r)
        {
            g.setColour (Colour (0xff050607));
            g.fillRoundedRectangle (r.expanded (4.0f), 5.0f);
            bevelFrame (g, r.expanded (4.0f), 5.0f, false, 1.5f);

            ColourGradient glass (palette::screen.brighter (0.25f), r.getX(), r.getY(), palette::screen, r.getX(), r.getBottom(), false);
            g.setGradientFill (glass);
            g.fillRect (r);

            g.setColour (Colour (0xff1a2a30).withAlpha (0.7f));
            // Both grid loops start at 1 and stop before the divisor, so lines fall only between
            // the 8 columns and 4 rows and none lies on the edge of the glass.
            for (int k = 1; k < 8; ++k)
                g.fillRect (r.getX() + r.getWidth() * (float) k / 8.0f, r.getY(), 1.0f, r.getHeight());
            for (int k = 1; k < 4; ++k)
                g.fillRect (r.getX(), r.getY() + r.getHeight() * (float) k / 4.0f, r.getWidth(), 1.0f);

            // A faint sheen over the top 45 percent, drawn after the grid so that it lightens the
            // lines as well.
            g.setColour (Colours::white.withAlpha (0.05f));
            g.fillRect (r.withHeight (r.getHeight() * 0.45f));
        }

        //======================================================================
        void tickScale (Graphics& g, Point<float> c, float r0, float r1, float major, int ticks)
        {
            // Needs at least two ticks, because the position divides by ticks - 1, and an odd
            // count if the middle major tick is to point straight up. With 11 ticks the steps are
            // 27 degrees: k = 0 is at -135, k = 5 at 0 and k = 10 at +135.
            for (int k = 0; k < ticks; ++k)
            {
                const float p = (float) k / (float) (ticks - 1);
                const float a = knobAngle (p);
                const bool isMajor = k == 0 || k == ticks - 1 || k == ticks / 2;
                g.setColour (isMajor ? palette::text : palette::scale);
                // Major ticks start at the same inner radius r0 as the others and only reach
                // further out, to major instead of r1.
                g.drawLine (Line<float> (polar (c, r0, a), polar (c, isMajor ? major : r1, a)), isMajor ? 2.5f : 2.0f);
            }
        }

        // The point a control turns around, in design coordinates. For the listed styles it is a
        // fixed offset from the top left, so making such a rectangle taller does not move the
        // centre. Scales, captions and ring dots all start from it, so these offsets have to agree
        // with where the knob art has its axis.
        Point<float> knobCentre (const Control& c)
        {
            const auto r = toRect (c.rect);
            switch (c.style)
            {
                case 3:  return { r.getX() + 62.5f, r.getY() + 62.5f };
                case 4:
                case 5:  return { r.getX() + 49.5f, r.getY() + 49.5f };
                case 7:
                // Only the horizontal offset depends on the image: it is a share of the image's
                // width, not of the control rectangle's width.
                case 8:  return { r.getX() + (float) c.imageW * layout::screwAnchorX, r.getY() + 25.5f };
                case 15:
                case 17:
                case 18: return { r.getX() + 73.5f, r.getY() + 73.5f };
                default: return r.getCentre();
            }
        }

        // Cap top of a caption printed below the control. For the listed styles it is measured
        // from the top of the rectangle, so it keeps its distance from the knob whatever the
        // rectangle's height. For styles 4 and 5 the centre is at 49.5 and the longest tick 45, so
        // the scale cannot reach past 94.5 and the text at 102 clears it.
        float captionTop (const Control& c)
        {
            const auto r = toRect (c.rect);
            switch (c.style)
            {
                case 3:  return r.getY() + 128.0f;
                case 4:
                case 5:  return r.getY() + 102.0f;
                case 7:
                case 8:  return r.getY() + 58.0f;
                case 9:
                case 10:
                case 11:
                case 12: return r.getY() + 80.0f;
                case 15:
                case 17:
                case 18: return r.getY() + 122.0f;
                default: return r.getBottom() + 6.0f;
            }
        }

        void printCaption (Graphics& g, const Control& c)
        {
            if (c.captionAt == Caption::none || String (c.caption).isEmpty())
                return;

            const auto r = toRect (c.rect);
            // Captions at the side line up with a knob's axis, which need not be the middle of its
            // rectangle. The 7 taken off below is half the 14 unit cap height at scale 2.
            const float middle = c.kind == Kind::knob ? knobCentre (c).y : r.getCentreY();
            switch (c.captionAt)
            {
                case Caption::below: drawText (g, c.caption, knobCentre (c).x, captionTop (c), 2, palette::text); break;
                // The text is 14 high, so starting 22 above the rectangle leaves a gap of 8
                // between them.
                case Caption::above: drawText (g, c.caption, r.getCentreX(), r.getY() - 22.0f, 2, palette::text); break;
                case Caption::left:  drawText (g, c.caption, r.getX() - 4.0f, middle - 7.0f, 2, palette::text, Align::right); break;
                case Caption::right: drawText (g, c.caption, r.getRight() + 4.0f, middle - 7.0f, 2, palette::text, Align::left); break;
                case Caption::none: break;
            }
        }

        // Prints a fader's caption and its scale from 0 to 10 on both sides of the slot. The
        // caption sits inside the top of the rectangle, which is why printControl does not call
        // printCaption for this style.
        void printFader (Graphics& g, const Control& c)
        {
            const auto r = toRect (c.rect);
            const float cx = r.getCentreX();
            drawText (g, c.caption, cx, r.getY() + 6.0f, 3, palette::text);

            for (int k = 0; k <= 10; ++k)
            {
                // Values grow upwards: 0 is 310 below the top of the rectangle and 10 is at 310 -
                // 260 = 50, with 26 between marks. The fader art has to travel over the same span
                // for its cap to meet the marks.
                const float y = r.getY() + 310.0f - 26.0f * (float) k;
                const bool major = k % 5 == 0;
                g.setColour (major ? palette::text : palette::scale);
                // The left marks end and the right marks begin 12 from the middle, whatever their
                // length, which keeps a channel 24 wide clear. Major marks only grow outwards.
                g.fillRect (cx - (major ? 32.0f : 26.0f), y - 1.0f, major ? 20.0f : 14.0f, 2.0f);
                g.fillRect (cx + 12.0f, y - 1.0f, major ? 20.0f : 14.0f, 2.0f);
                if (major)
                    drawText (g, String (k), cx - 38.0f, y - 7.0f, 2, palette::textDim, Align::right);
            }
        }

        // Whether a label's box would lie on another control of the panel.
        bool coversAnother (Rectangle<float> box, const Control& self, const layout::Panel& panel)
        {
            // The control is told from its neighbours by address, so self has to be the element
            // inside panel.controls. A copy would find its own original and report a collision.
            for (const auto& other : panel.controls)
                if (&other != &self && toRect (other.rect).intersects (box))
                    return true;
            return false;
        }

        // Prints a dot for each switch position and the labels beside them. It works in two
        // passes, because one label that runs into a neighbour moves all of them: the first loop
        // places and tests, the second draws. Without a panel there are no neighbours to test and
        // the labels stay at the side.
        void printFlip (Graphics& g, const Control& c, int positions, const layout::Panel* panel)
        {
            const auto r = toRect (c.rect);
            const auto pivot = flipPivot (r);
            // The labels come as one string split at the bars, in position order. Labels beyond
            // the number of positions are ignored.
            auto labels = StringArray::fromTokens (c.positions, "|", "");

            struct Label { String text; Point<float> at; Align align; float angle; };
            std::vector<Label> placed;
            bool lift = false;
            for (int i = 0; i < positions; ++i)
            {
                const float a = flipAngle (positions, i);
                g.setColour (palette::scale);
                const auto dot = polar (pivot, 47.0f, a);
                g.fillEllipse (dot.x - 2.0f, dot.y - 2.0f, 4.0f, 4.0f);
                // The dot is already drawn at this point, so a position with a missing or empty
                // label is still marked on the panel.
                if (i >= labels.size() || labels[i].isEmpty())
                    continue;

                // Side labels reach outwards from where the lever points.
                const auto at = polar (pivot, a == 0.0f ? 66.0f : 58.0f, a);
                const float w = type().width (labels[i], 2);
                if (a < 0.0f)
                    placed.push_back ({ labels[i], { at.x + 6.0f, at.y - 7.0f }, Align::right, a });
                else if (a > 0.0f)
                    placed.push_back ({ labels[i], { at.x - 6.0f, at.y - 7.0f }, Align::left, a });
                else
                    placed.push_back ({ labels[i], { at.x, at.y - 7.0f }, Align::centre, a });

                const auto& l = placed.back();
                // Turns the anchor into the left edge of the inked box, because the anchor is the
                // right end of right-aligned text and the middle of centred text. Right-aligned
                // text at x = 100 with a width of 30 covers 70 to 100.
                const float left = l.align == Align::left ? l.at.x : l.align == Align::right ? l.at.x - w : l.at.x - w * 0.5f;
                // Testing continues after a hit, since the remaining labels still need their
                // places in the list.
                if (panel != nullptr && coversAnother ({ left, l.at.y, w, 14.0f }, c, *panel))
                    lift = true;
            }

            // Where one reaches onto a neighbour, all of them stand above the
            // switch, clear of the neighbours' tops, each reaching outwards
            // from above its place.
            for (auto& l : placed)
            {
                if (lift)
                {
                    const float x = polar (pivot, 47.0f, l.angle).x;
                    // The radius of 47 is that of the dots, so each lifted label starts above its
                    // own dot. Letters 14 high placed 18 above the rectangle leave 4 free below
                    // them.
                    l.at = { l.angle < 0.0f ? x + 6.0f : l.angle > 0.0f ? x - 6.0f : x, r.getY() - 18.0f };
                }
                drawText (g, l.text, l.at.x, l.at.y, 2, palette::textDim, l.align);
            }
        }

        // Prints what belongs to one control, chosen by its style: scale, flip switch labels or
        // fader marks, then the caption. Styles without a case get the caption alone. The panel is
        // only needed for the collision test of flip switches.
        void printControl (Graphics& g, const Control& c, const layout::Panel* panel = nullptr)
        {
            const auto centre = knobCentre (c);
            switch (c.style)
            {
                // Only a continuous knob of this style gets a scale. A switchKnob gets dots from
                // printAreas instead, one at each label that has a value.
                case 3:  if (c.kind == Kind::knob) tickScale (g, centre, 47.0f, 52.0f, 56.0f, 11); break;
                case 4:
                case 5:  tickScale (g, centre, 38.0f, 42.0f, 45.0f, 11); break;
                case 7:
                case 8:  tickScale (g, centre, 22.0f, 25.0f, 28.0f, 11); break;
                case 9:  printFlip (g, c, 2, panel); break;
                case 10:
                case 11:
                case 12: printFlip (g, c, 3, panel); break;
                case 19: printFader (g, c); break;
                default: break;
            }

            if (c.style != 19)
                printCaption (g, c);
        }

        // Labels of one selector side by side in a row keep a glyph's space
        // (12 at scale 2) apart: where centred ones come closer, the outer
        // ones move to their areas' outer edges.
        struct AreaLabelPlace { float x; Align align; float lift; };

        // Decides where one text label goes by looking at its whole row, so every label of a row
        // reaches the same verdict on its own. area has to be the element of panel.areas, since
        // the ends of the row are recognised by address.
        AreaLabelPlace areaLabelPlace (const layout::Panel& panel, const layout::Area& area)
        {
            const auto r = toRect (area.rect);
            std::vector<const layout::Area*> row;
            // A row is the set of text labels with the same target control and the same top edge.
            // Icons are left out, as their fixed size needs no spacing.
            for (const auto& other : panel.areas)
                if (other.target == area.target && other.rect.y == area.rect.y && String (other.icon).isEmpty())
                    row.push_back (&other);
            // The gaps are measured between neighbours in the list, so it has to run from left to
            // right whatever order the areas are declared in.
            std::sort (row.begin(), row.end(), [] (auto* a, auto* b) { return a->rect.x < b->rect.x; });

            bool tight = false;
            for (size_t k = 1; k < row.size(); ++k)
            {
                const auto left = toRect (row[k - 1]->rect), right = toRect (row[k]->rect);
                // Free space between the inked texts if both were centred. With centres 60 apart
                // and widths of 50 and 54 it is 60 - 25 - 27 = 8, below 12, and the row counts as
                // tight.
                const float gap = (right.getCentreX() - type().width (row[k]->label, 2) * 0.5f)
                                - (left.getCentreX() + type().width (row[k - 1]->label, 2) * 0.5f);
                tight = tight || gap < 12.0f;
            }

            // The inner ones then stand a little higher, as their places on
            // the ring do.
            if (tight && row.size() >= 3 && row.front() == &area)
                return { r.getX(), Align::left, 0.0f };
            // The size is tested before front and back are used, which also keeps an empty row
            // from being read.
            if (tight && row.size() >= 3 && row.back() == &area)
                return { r.getRight(), Align::right, 0.0f };
            // Rows of one or two labels stay centred and level even when tight; only the inner
            // labels of a longer tight row are raised, by 8.
            return { r.getCentreX(), Align::centre, tight && row.size() >= 3 ? 8.0f : 0.0f };
        }

        // Prints the labels and icons around selectors, and the dots that show where their
        // pointers stop.
        void printAreas (Graphics& g, const layout::Panel& panel)
        {
            for (const auto& area : panel.areas)
            {
                const auto r = toRect (area.rect);
                // target is an index into the same panel's controls and is used unchecked, so
                // every area has to name an existing control.
                const auto& knob = panel.controls[(size_t) area.target];
                const auto colour = area.hasValue ? palette::textDim : palette::textFaint;

                if (String (area.icon).isNotEmpty())
                    drawWaveIcon (g, area.icon, r.withSizeKeepingCentre (26.0f, 14.0f), colour, 2.0f);
                else
                {
                    const auto place = areaLabelPlace (panel, area);
                    drawText (g, area.label, place.x, r.getCentreY() - 7.0f - place.lift, 2, colour, place.align);
                }

                // A dot on the ring where the pointer stops for this label
                // (a flip switch marks its places itself).
                const bool flip = knob.style >= 9 && knob.style <= 12;
                // Areas without a value get the fainter label colour and no dot, as the pointer
                // has no stop there.
                if (knob.kind == Kind::switchKnob && area.hasValue && ! flip)
                {
                    const auto c = knobCentre (knob);
                    // The arguments are dx and -dy, which gives an angle clockwise from straight
                    // up, the convention polar expects. A label directly to the right of the knob
                    // has dx > 0 and dy = 0, so the angle is 90 degrees and the dot lands 63 to
                    // the right of the centre.
                    const float a = std::atan2 (r.getCentreX() - c.x, -(r.getCentreY() - c.y));
                    const auto dot = polar (c, 63.0f, a);
                    g.setColour (palette::scale);
                    g.fillEllipse (dot.x - 2.5f, dot.y - 2.5f, 5.0f, 5.0f);
                }
            }
        }

        // Controls go first, so area labels and dots lie on top of scales and captions. The loop
        // takes references, which the address test in coversAnother depends on.
        void printPanel (Graphics& g, const layout::Panel& panel)
        {
            for (const auto& c : panel.controls)
                printControl (g, c, &panel);
            printAreas (g, panel);
        }

        //======================================================================
        void logoMark (Graphics& g, Point<float> c, float r)
        {
            // A ring with a "V" drawn as one stroke of a waveform.
            g.setColour (palette::accent);
            // Every length in the mark is a share of r, line widths included, so it keeps its
            // proportions at any size. The header uses r = 24 and the logo image r = 120.
            g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, r * 0.12f);
            Path v;
            v.startNewSubPath (c.x - r * 0.62f, c.y - r * 0.18f);
            v.lineTo (c.x - r * 0.38f, c.y - r * 0.42f);
            v.lineTo (c.x, c.y + r * 0.5f);
            v.lineTo (c.x + r * 0.38f, c.y - r * 0.42f);
            v.lineTo (c.x + r * 0.62f, c.y - r * 0.18f);
            // Mitred joins keep the three corners of the stroke pointed; at the small sizes
            // rounded ones would soften the shape.
            g.strokePath (v, PathStrokeType (r * 0.13f, PathStrokeType::mitered, PathStrokeType::square));
        }

        void header (Graphics& g)
        {
            using namespace layout::main;

            // Panic.
            well (g, toRect (panicButton.rect).expanded (5.0f), 26.0f);
            printCaption (g, panicButton);

            // Name and mark.
            logoMark (g, { 262.0f, 47.0f }, 24.0f);
            drawText (g, "Vimbo", 300.0f, 30.0f, 5, palette::text, Align::left);

            // A/B compare, preset display, copy.
            well (g, toRect (abSwitchButton.rect).expanded (3.0f), 7.0f);

            // Drawn by hand instead of with screenWindow, because this display has rounded glass
            // and no grid.
            const Rectangle<float> display (680.0f, 24.0f, 712.0f, 58.0f);
            g.setColour (Colour (0xff050607));
            g.fillRoundedRectangle (display.expanded (4.0f), 7.0f);
            bevelFrame (g, display.expanded (4.0f), 7.0f, false, 1.6f);
            ColourGradient glass (palette::screen.brighter (0.3f), display.getX(), display.getY(),
                                  palette::screen, display.getX(), display.getBottom(), false);
            g.setGradientFill (glass);
            g.fillRoundedRectangle (display, 5.0f);
            g.setColour (Colours::white.withAlpha (0.04f));
            g.fillRoundedRectangle (display.withHeight (display.getHeight() * 0.45f), 5.0f);

            well (g, toRect (abCopyButton.rect).expanded (3.0f), 7.0f);

            drawText (g, "POLYPHONIC SYNTHESIZER", 1500.0f, 46.0f, 2, palette::textFaint, Align::left);
            drawText (g, "SETUP", 1940.0f, 28.0f, 2, palette::textDim, Align::right);
            drawText (g, "LEARN", 1944.0f, 76.0f, 2, palette::textDim, Align::right);

            for (auto p : { Point<float> (30.0f, 30.0f), Point<float> (2036.0f, 30.0f),
                            Point<float> (30.0f, 1278.0f), Point<float> (2036.0f, 1278.0f) })
                screw (g, p);
        }

        void oscillatorSection (Graphics& g, int page)
        {
            using namespace layout::main;
            section (g, oscFrame, "OSC", true);
            // The recess takes in the page LEDs as well: withRight keeps its left edge and
            // stretches it to 6 past the third LED.
            well (g, toRect (vcoPageSelector.rect).expanded (4.0f, 4.0f).withRight ((float) vco3Led.rect.right() + 6.0f));
            screenWindow (g, toRect (oscScope.rect));

            // Any page other than 2 or 3 prints the first panel. Frame, recess and scope do not
            // depend on the page, so an overlay repeats them exactly as the background has them.
            const auto& panel = page == 2 ? layout::vco2Panel : page == 3 ? layout::vco3Panel : layout::vco1Panel;
            printPanel (g, panel);

            // The two routing keys share one caption.
            drawText (g, "TO FILTER", 385.0f, 430.0f, 2, palette::text);
        }

        void filterSection (Graphics& g, int page)
        {
            using namespace layout::main;
            section (g, vcfFrame, "VCF", true);
            well (g, toRect (vcfPageSelector.rect).expanded (4.0f));
            // One window serves both response displays: position and width come from the vcf2
            // rectangle, the bottom edge from the vcf1 rectangle.
            screenWindow (g, toRect (vcf2Response.rect).withBottom ((float) vcf1Response.rect.bottom()));
            printPanel (g, page == 2 ? layout::vcf2Panel : layout::vcf1Panel);
        }

        // Takes no page number, since Pages holds only the vco and vcf pages. These labels are
        // therefore the same in every background that is drawn.
        void envelopeSection (Graphics& g)
        {
            using namespace layout::main;
            section (g, egFrame, "EG", true);
            well (g, toRect (egPageSelector.rect).expanded (4.0f));
            screenWindow (g, toRect (envelopeScope.rect));
            printPanel (g, layout::eg1Panel);
        }

        void noiseSection (Graphics& g)
        {
            section (g, noiseFrame, "NOISE", true);
            screenWindow (g, toRect (layout::main::noiseScope.rect));
            printPanel (g, layout::noisePanel);
        }

        void lfoSection (Graphics& g)
        {
            using namespace layout::main;
            section (g, lfoFrame, "LFO", true);
            well (g, toRect (lfoPageSelector.rect).expanded (4.0f));
            screenWindow (g, toRect (lfoScope.rect));
            printPanel (g, layout::lfo2Panel);
        }

        void matrixSection (Graphics& g)
        {
            using namespace layout::main;
            section (g, matrixFrame, "", false);
            // Only the upper share of the collapsed matrix area gets a recess, as the height is
            // scaled before the rim of 3 is added.
            well (g, toRect (modMatrixCollapsed).withHeight ((float) modMatrixCollapsed.h * modMatrixBackgroundShare).expanded (3.0f), 6.0f);

            const auto strip = Rectangle<float> (1365.0f, 776.0f, 480.0f, 70.0f);
            well (g, strip, 6.0f);
            drawText (g, "MODULATION", strip.getCentreX(), strip.getY() + 25.0f, 3, palette::textFaint);

            // The matrix button has no art of its own: the panel prints it.
            const auto key = toRect (modMatrixButton.rect).reduced (8.0f, 6.0f);
            drawKey (g, key, false, 8.0f);
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 4; ++col)
                {
                    // The four columns stand at -21, -7, 7 and 21 from the key's middle, so the
                    // grid is centred across the key. The rows start 20 below its top, 12 apart.
                    const auto p = Point<float> (key.getCentreX() - 21.0f + 14.0f * (float) col, key.getY() + 20.0f + 12.0f * (float) row);
                    // Lights a scattered four of the twelve dots: columns 0 and 3 in the first
                    // row, 2 in the second and 1 in the third.
                    g.setColour ((row + col) % 3 == 0 ? palette::accent : palette::textFaint);
                    g.fillEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
                }
            drawText (g, "MATRIX", key.getCentreX(), key.getBottom() - 26.0f, 2, palette::text);
        }

        void arpSection (Graphics& g)
        {
            using namespace layout::main;
            section (g, arpFrame, "ARP", false);
            printPanel (g, layout::arpPanel);

            // The step area is 360 wide, so five steps take 72 each. The numbers below are centred
            // at 474 + 36 + 72k, which is 510 for the first and 798 for the last, and have to
            // follow if this rectangle changes.
            const auto steps = Rectangle<float> (474.0f, 1098.0f, 360.0f, 134.0f).expanded (6.0f, 5.0f);
            well (g, steps, 6.0f);
            for (int k = 0; k < 5; ++k)
                drawText (g, String (k + 1), 474.0f + 36.0f + 72.0f * (float) k, 1238.0f, 2, palette::textDim);
            drawText (g, "STEPS", 474.0f, 1264.0f, 2, palette::text, Align::left);
            drawText (g, "LAST STEP", 834.0f, 1074.0f, 2, palette::textDim, Align::right);
            drawText (g, "MODE", 177.0f, 1282.0f, 2, palette::text);
        }

        // Prints the sections whose controls do not come from a layout panel. printControl gets no
        // panel here, so flip switch labels are not tested against their neighbours.
        void globalSections (Graphics& g)
        {
            using namespace layout::main;

            section (g, outFrame, "OUTPUT", false, 2);
            printControl (g, outputKnob);
            printControl (g, oversamplingButton);
            drawText (g, "Vimbo", 1118.0f, 1110.0f, 6, palette::text.withAlpha (0.85f));
            drawText (g, "16 VOICES", 1118.0f, 1170.0f, 2, palette::textDim);
            logoMark (g, { 1118.0f, 1232.0f }, 20.0f);

            section (g, plateFrame, "PLATE", false, 2);
            well (g, toRect (plateLed.rect).expanded (3.0f), 5.0f);
            printControl (g, plateKnob);

            section (g, voiceFrame, "VOICE", false, 2);
            printControl (g, masterTuneKnob);
            printControl (g, playingModeKnob);
            printControl (g, pitchBendRangeKnob);
            drawText (g, "DETUNE: R-CLICK", toRect (unisonButton.rect).getCentreX(), 1012.0f, 2, palette::textFaint);
            screenWindow (g, { 1530.0f, 930.0f, 260.0f, 52.0f });
            // Centred in the window above: 1530 + 130 = 1660 across, and a cap top of 956 - 7 =
            // 949 puts the letters in its middle.
            drawText (g, "POLY  MONO  UNISON", 1660.0f, 949.0f, 2, palette::textDim);

            section (g, glideFrame, "GLIDE", false, 2);
            printControl (g, glideTypeKnob);
            printControl (g, glideKnob);
            printControl (g, glideTimeKnob);
        }

        // Which page of the two paged sections to print. Both count from 1.
        struct Pages { int vco = 1, vcf = 1; };

        Image drawBackground (Pages pages)
        {
            Image image (Image::ARGB, layout::designWidth, layout::designHeight, true);
            {
                // The inner scope ends this drawing context before texture reads and writes the
                // pixels directly. A second context is opened afterwards for the rest.
                Graphics g (image);
                g.fillAll (palette::panel);
            }
            // Runs after the plain fill and before any section, so the grain lies only on the bare
            // panel and the printing stays crisp. The constant seed gives each page's background
            // the same grain.
            texture (image, 0x5eed);

            Graphics g (image);
            header (g);
            oscillatorSection (g, pages.vco);
            filterSection (g, pages.vcf);
            envelopeSection (g);
            noiseSection (g);
            lfoSection (g);
            matrixSection (g);
            arpSection (g);
            globalSections (g);
            return image;
        }

        // A page image: the background of that page inside its section, transparent elsewhere.
        Image cutPage (const Image& full, Rectangle<float> sectionArea, layout::Rect canvas)
        {
            Image out (Image::ARGB, canvas.w, canvas.h, true);
            Graphics g (out);
            g.reduceClipRegion (sectionArea.expanded (1.0f).toNearestInt());
            // The negative offset brings the canvas origin to the corner of the new image. With a
            // canvas at (60, 90), the design point (72, 96) would land at (12, 6).
            g.drawImageAt (full, -canvas.x, -canvas.y);
            return out;
        }

        Image modMatrixBackground()
        {
            // The image size comes from the catalogue entry, and the widths below are derived from
            // it, while the heights of the fields and strips are fixed.
            const auto& e = art::entry (Id::modMatrixBackground);
            Image image (Image::ARGB, e.width, e.height, true);
            Graphics g (image);
            const Rectangle<float> all (0.0f, 0.0f, (float) e.width, (float) e.height);
            ColourGradient fill (Colour (0xff202327), 0.0f, 0.0f, Colour (0xff17191c), 0.0f, all.getBottom(), false);
            g.setGradientFill (fill);
            g.fillRoundedRectangle (all, 8.0f);
            g.setColour (Colours::black);
            // Pulled in by half a unit so that the one unit line falls wholly inside the image
            // instead of being cut in half at its edge.
            g.drawRoundedRectangle (all.reduced (0.5f), 8.0f, 1.0f);
            bevelFrame (g, all.reduced (1.5f), 7.0f, true, 1.4f);

            // Source and target fields (the drop-down headers sit on them).
            const float split = (float) e.width * 0.4f;
            // The fields end 3 before and start 3 after the split, and keep 6 from the outer
            // edges. At a width of 500 the split is at 200, the first covers 6 to 197 and the
            // second 203 to 494.
            well (g, { 6.0f, 6.0f, split - 9.0f, 44.0f }, 5.0f);
            well (g, { split + 3.0f, 6.0f, (float) e.width - split - 9.0f, 44.0f }, 5.0f);


            // Tags strip and source-button rail.
            well (g, { 18.0f, 61.0f, (float) e.width - 36.0f, 64.0f }, 5.0f);

            g.setColour (Colour (0xff101113));
            g.fillRoundedRectangle (22.0f, 134.0f, (float) e.width - 44.0f, 36.0f, 5.0f);
            bevelFrame (g, { 22.0f, 134.0f, (float) e.width - 44.0f, 36.0f }, 5.0f, false);
            return image;
        }

        // All positions are fixed numbers around the centre (256, 256) and do not scale with the
        // catalogue size, so a different entry size means changing them too.
        Image logo()
        {
            const auto& e = art::entry (Id::logo);
            Image image (Image::ARGB, e.width, e.height, true);
            Graphics g (image);
            const Rectangle<float> badge (24.0f, 24.0f, 464.0f, 464.0f);
            roundShadow (g, badge, 80.0f, { 0.0f, 10.0f }, 0.6f, 10);
            ColourGradient fill (Colour (0xff2b2e33), badge.getX(), badge.getY(), Colour (0xff121315), badge.getRight(), badge.getBottom(), false);
            g.setGradientFill (fill);
            g.fillRoundedRectangle (badge, 80.0f);
            bevelFrame (g, badge.reduced (2.0f), 78.0f, true, 2.0f);

            logoMark (g, { 256.0f, 210.0f }, 120.0f);
            // The ring above ends near 337 with its line width. The name starts at 372 and is 7 x
            // 12 = 84 high, ending at 456, inside the badge's lower edge at 488.
            drawText (g, "Vimbo", 256.0f, 372.0f, 12, palette::text);
            return image;
        }
    }

    // Picks the painter for one catalogue image. An id not listed here returns a null Image, so a
    // caller has to check isValid before using the result.
    Image drawPanelImage (Id id)
    {
        if (id == Id::background)          return drawBackground ({ 1, 1 });
        // Each overlay draws a complete background with one section turned to another page and
        // cuts that section out. This costs a full drawing per overlay, but frame, grain and
        // labels come from the same code as the background itself. The other section stays on page
        // 1.
        if (id == Id::overlayVco2)         return cutPage (drawBackground ({ 2, 1 }), oscFrame, layout::vcoPageImageArea);
        if (id == Id::overlayVco3)         return cutPage (drawBackground ({ 3, 1 }), oscFrame, layout::vcoPageImageArea);
        if (id == Id::overlayVcf2)         return cutPage (drawBackground ({ 1, 2 }), vcfFrame, layout::vcfPageImageArea);
        if (id == Id::modMatrixBackground) return modMatrixBackground();
        if (id == Id::logo)                return logo();
        return {};
    }
}
