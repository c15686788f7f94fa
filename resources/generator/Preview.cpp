// A review picture: the background with every control's art placed on it as
// the looks place it, so the printing can be checked against the controls.

#include "Artwork.h"

namespace vimbo::artgen
{
    using namespace juce;
    using art::Id;
    using layout::Control;

    namespace
    {
        // Frames are stacked from top to bottom, so with a frame height of 40, frame 2 starts at y
        // 80.
        Image frameOf (const Image& strip, const art::Entry& e, int frame)
        {
            const int fh = e.frameHeight();
            return strip.getClippedImage ({ 0, frame * fh, e.width, fh });
        }

        // Id::count means that no art is drawn for the style. Styles 21 to 24 are made of several
        // cells and are handled in place before this lookup.
        Id knobImage (int style)
        {
            switch (style)
            {
                case 3: return Id::knobBig;
                case 4: return Id::knobSmall;
                case 5: return Id::knobSmallBlack;
                case 7: return Id::knobScrew;
                case 8: return Id::knobScrewWidth;
                case 9: return Id::flipWhite2;
                case 10: case 11: return Id::flipWhite3;
                case 12: return Id::flipBlack3;
                case 15: return Id::knobChickenHead;
                case 17: return Id::knobRange5;
                case 18: return Id::knobRange6;
                case 19: return Id::fader;
                case 20: return Id::arpStep;
                default: return Id::count;
            }
        }

        // Button styles are numbered separately from knob styles: 9 is a flip switch there and the
        // A/B switch here. The control's kind must therefore be checked before either lookup.
        Id buttonImage (int style)
        {
            switch (style)
            {
                case 6: return Id::buttonOversampling;
                case 9: return Id::buttonAbSwitch;
                case 10: return Id::buttonAbCopy;
                case 11: return Id::buttonHeader;
                case 24: return Id::buttonToF1;
                case 25: return Id::buttonToF2;
                case 26: return Id::buttonSquare;
                case 28: return Id::buttonMono;
                case 29: return Id::buttonArpOn;
                case 30: return Id::buttonUnison;
                case 31: return Id::buttonArpSync;
                case 32: return Id::buttonSettings;
                case 33: return Id::buttonPanic;
                case 35: return Id::lampPlate;
                case 36: return Id::lampVco;
                case 37: return Id::buttonKeyHold;
                case 38: return Id::buttonMidiLearn;
                default: return Id::count;
            }
        }
    }

    // Paints from back to front: background, page overlays, panel controls, main controls, arp
    // lamps and matrix background. A page number without a case of its own shows page 1.
    Image drawPreview (const std::function<Image (Id)>& image, int vcoPage, int vcfPage)
    {
        // JUCE images share their pixels when copied, so without createCopy the drawing would
        // change the caller's background.
        auto out = image (Id::background).createCopy();
        Graphics g (out);
        if (vcoPage == 2) g.drawImageAt (image (Id::overlayVco2), 0, 0);
        if (vcoPage == 3) g.drawImageAt (image (Id::overlayVco3), 0, 0);
        if (vcfPage == 2) g.drawImageAt (image (Id::overlayVcf2), 0, 0);

        // Counts each control placed, including those without art, and picks the frames shown.
        // Adding or moving a control therefore changes the frames of those after it.
        int counter = 0;
        auto place = [&] (const Control& c)
        {
            const auto r = Rectangle<float> ((float) c.rect.x, (float) c.rect.y, (float) c.rect.w, (float) c.rect.h);
            ++counter;
            if (c.kind == layout::Kind::button)
            {
                const auto id = buttonImage (c.style);
                // Leaves the background visible where a style has no art.
                if (id == Id::count) return;
                const auto& e = art::entry (id);
                // A button shows its second frame when its place in the overall count is a
                // multiple of three, so both states can appear in one picture.
                const int frame = (counter % 3 == 0) ? 1 : 0;
                g.drawImage (frameOf (image (id), e, frame), r, RectanglePlacement::stretchToFit);
                return;
            }

            // Selectors are drawn as a row of equal cells. Buttons have already returned, so style
            // 24 here cannot be the button of the same number.
            if (c.style == 21 || c.style == 22 || c.style == 23 || c.style == 24)
            {
                std::vector<Id> cells;
                if (c.style == 21) cells.assign (5, Id::arpLastStep);
                if (c.style == 22) cells = { Id::tabVco1, Id::tabVco2, Id::tabVco3 };
                if (c.style == 23) cells = { Id::tab1, Id::tab2, Id::tab3 };
                if (c.style == 24) cells = { Id::tab1, Id::tab2 };
                // A selector 150 wide with three cells gives each one 50, whatever the size of its
                // source image.
                const float w = r.getWidth() / (float) cells.size();
                for (size_t k = 0; k < cells.size(); ++k)
                {
                    const auto& e = art::entry (cells[k]);
                    // The first cell shows frame 1 and the rest frame 0, as if the first choice
                    // were active.
                    g.drawImage (frameOf (image (cells[k]), e, k == 0 ? 1 : 0),
                                 { r.getX() + w * (float) k, r.getY(), w, r.getHeight() }, RectanglePlacement::stretchToFit);
                }
                return;
            }

            const auto id = knobImage (c.style);
            if (id == Id::count) return;
            const auto& e = art::entry (id);
            // Spreads knobs over one to four fifths of their travel. With 101 frames the choices
            // are 20, 40, 60 and 80, and a single-frame strip gives 0. Multiplying before dividing
            // keeps short strips from collapsing to frame 0.
            const int frame = (e.frames - 1) * (counter % 4 + 1) / 5;
            // Flip switches have few positions, so they step through all of them: with three
            // frames, count 7 shows frame 1.
            const auto f = frameOf (image (id), e, c.style >= 9 && c.style <= 12 ? counter % e.frames : frame);

            // An explicit imageW gives a square whose centre lies imageW times screwAnchorX to the
            // right of the control's left edge. Flip switches, faders and arp steps fill their
            // rectangle. Other knobs keep the proportions of their frame and ignore the
            // rectangle's height: a 100 by 120 frame in a control 60 wide is drawn 72 tall.
            Rectangle<float> area;
            if (c.imageW > 0)
                area = { r.getX() + (float) c.imageW * layout::screwAnchorX - (float) c.imageW * 0.5f, r.getY(), (float) c.imageW, (float) c.imageW };
            else if ((c.style >= 9 && c.style <= 12) || c.style == 19 || c.style == 20)
                area = r;
            else
                area = { r.getX(), r.getY(), r.getWidth(), r.getWidth() * (float) e.frameHeight() / (float) e.width };
            g.drawImage (f, area, RectanglePlacement::stretchToFit);
        };

        // Must follow the same page numbers as the overlays above, or controls would sit on the
        // wrong printing.
        const auto& vco = vcoPage == 2 ? layout::vco2Panel : vcoPage == 3 ? layout::vco3Panel : layout::vco1Panel;
        for (const auto* panel : { &vco, vcfPage == 2 ? &layout::vcf2Panel : &layout::vcf1Panel, &layout::eg1Panel,
                                   &layout::noisePanel, &layout::lfo2Panel, &layout::arpPanel })
            for (const auto& c : panel->controls)
                place (c);

        using namespace layout::main;
        // These go through the same place call and continue its count, so their frames also depend
        // on how many panel controls came before.
        for (const auto* c : { &outputKnob, &playingModeKnob, &pitchBendRangeKnob, &glideKnob, &glideTypeKnob, &glideTimeKnob,
                               &unisonButton, &vcoPageSelector, &vcfPageSelector, &egPageSelector, &lfoPageSelector,
                               &masterTuneKnob, &plateLed, &plateKnob, &abSwitchButton, &abCopyButton, &panicButton,
                               &oversamplingButton, &vco1Led, &vco2Led, &vco3Led,
                               &layout::header::settingsButton, &layout::header::midiLearnButton })
            place (*c);

        const auto& lamp = art::entry (Id::arpLamp);
        // Five lamps of 72 by 34 stand side by side, 360 wide in all, with the middle one showing
        // frame 1.
        for (int k = 0; k < 5; ++k)
            g.drawImage (frameOf (image (Id::arpLamp), lamp, k == 2 ? 1 : 0),
                         { (float) arpDisplay.rect.x + 72.0f * (float) k, (float) arpDisplay.rect.y, 72.0f, 34.0f },
                         RectanglePlacement::stretchToFit);

        // Covers just the top share of the collapsed matrix area and is drawn last, so it lies
        // above anything already painted there.
        g.drawImage (image (Id::modMatrixBackground), { (float) modMatrixCollapsed.x, (float) modMatrixCollapsed.y,
                                                         (float) modMatrixCollapsed.w, (float) modMatrixCollapsed.h * modMatrixBackgroundShare },
                     RectanglePlacement::stretchToFit);
        return out;
    }
}
