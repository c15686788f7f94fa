/*
 * Builds one Panel per module at compile time from two flat arrays, its controls and the click
 * areas over their printed labels. An area finds its knob by position, as an index into the same
 * panel's control array, so the index enums, the control rows and the area rows have to change
 * together. The spans in a Panel point at the arrays and copy nothing. Control and area rectangles
 * are given in the whole panel's coordinates, not relative to their page, and vimbo::designScale
 * turns such rectangles into window pixels.
 */
#pragma once

// Design rectangles of the main panel, its module panels and the window's
// header buttons, all in the main panel's 2066 x 1308 design space. The
// panels place their controls from this table and the artwork generator
// prints every label, scale and section frame of the background from it, so
// the printing always lines up with the controls.

#include <cstddef>

namespace vimbo::layout
{
    // Both sizes are even, so the halves that DesignScale.h takes as the window's design size are
    // whole: 1033 x 654.
    constexpr int designWidth = 2066;
    constexpr int designHeight = 1308;

    // Covers x up to but not including right(), and y likewise with bottom(). A default Rect has
    // no size and is empty, as is one with a negative width or height. The centres are floats
    // because odd sizes have half-unit centres: x 116 with width 125 gives 178.5.
    struct Rect
    {
        int x = 0, y = 0, w = 0, h = 0;

        constexpr int right() const noexcept { return x + w; }
        constexpr int bottom() const noexcept { return y + h; }
        constexpr float centreX() const noexcept { return (float) x + (float) w * 0.5f; }
        constexpr float centreY() const noexcept { return (float) y + (float) h * 0.5f; }
        constexpr bool isEmpty() const noexcept { return w <= 0 || h <= 0; }
    };

    // A view that owns nothing, so the array it points to has to outlive it. The default is a null
    // pointer with count 0, which a range-based for loop passes over without reading. The index
    // operator does no range check; keep i below size().
    template <typename T>
    struct Span
    {
        const T* first = nullptr;
        std::size_t count = 0;

        constexpr const T* begin() const noexcept { return first; }
        constexpr const T* end() const noexcept { return first + count; }
        constexpr std::size_t size() const noexcept { return count; }
        constexpr const T& operator[] (std::size_t i) const noexcept { return first[i]; }
    };

    // Taking the array by reference lets the compiler deduce N, so the count follows the rows when
    // one is added or removed. A plain pointer does not compile here.
    template <typename T, std::size_t N>
    constexpr Span<T> spanOf (const T (&items)[N]) noexcept { return { items, N }; }

    enum class Kind
    {
        knob,        // filmstrip knob or fader (slider look, mode 0)
        switchKnob,  // stepped knob or flip switch (slider look, stepped)
        selector,    // cell or step selector (slider look, mode 1 or 2)
        button,      // image button bound to a switch parameter
        area,        // invisible selector area over a printed position label
        component    // a child component placed by its rectangle
    };

    // Where the generator prints a control's caption.
    enum class Caption { none, below, above, left, right };

    // The tables fill this by position, so a new field belongs at the end, with a default; placed
    // in the middle it would shift the values of every row. A row may stop after captionAt, but
    // one that gives positions has to spell out imageW and imageH first, which is why some rows
    // contain 0, 0.
    struct Control
    {
        // Compare it by content, not by pointer. It may be empty: the last row of lfo1Controls has
        // no ID.
        const char* id;        // parameter ID; for unbound children a short name
        Kind kind;
        int style;             // look style number (0 for plain components)
        Rect rect;
        const char* caption;   // printed caption, "" for none
        Caption captionAt;
        int imageW = 0;        // optional image box of screw knobs (51 x 100 or 51 x 80),
        int imageH = 0;        // anchored at 0.75, 0.5
        // A trailing separator leaves the last position without a label. Both glide knobs have
        // style 12: "OFF|LEG|ALL" names three positions, "LIN|EXP|" two and a blank one.
        const char* positions = ""; // position labels of a flip switch, '|' separated, left to right
    };

    // An invisible selector area: a click sets the knob at index `target` of
    // the same panel's control list to `value`. `hasValue` is false for the
    // one printed label that sets nothing.
    struct Area
    {
        Rect rect;
        // Has to be below the size of the control list the area is used with. An area table shared
        // by two panels needs the target knob at the same index in both.
        int target;
        // In the target knob's own units: the range labels set whole steps from 0 to 4, the wave
        // labels of oscillators 1 and 2 fractions from 0 to 1.
        float value;
        const char* label;     // printed position label; an empty label prints an icon
        const char* icon = ""; // "saw", "square", "triangle", "sine", "random"
        bool hasValue = true;
    };

    struct Panel
    {
        const char* name;
        Rect bounds;           // the panel's design rectangle
        Span<Control> controls;
        Span<Area> areas;
    };

    constexpr float screwAnchorX = 0.75f;
    constexpr float screwAnchorY = 0.5f;

    //==========================================================================
    // Module page rectangles.
    constexpr Rect oscillatorPage { 82, 104, 618, 455 };
    constexpr Rect filterPage { 725, 104, 618, 455 };
    constexpr Rect envelopePage { 1366, 104, 618, 455 };
    constexpr Rect noisePage { 82, 583, 618, 455 };
    constexpr Rect lfoPage { 725, 583, 618, 455 };
    constexpr Rect arpPage { 84, 1063, 776, 196 };

    //==========================================================================
    // Oscillators. Indices of the controls the areas point at.
    namespace vco
    {
        // Each enum lists the rows of one control table in order. They are unscoped so that a name
        // converts to the int in Area::target, and the names carry suffixes because the enums
        // share one namespace. Equal names do not mean equal numbers: toF1 is 7, but toF1v2 is 5.
        enum Index { gain, range, tune, width, wave, fm, fmAmount, toF1, toF2 };
        enum Index2 { gain2, range2, tune2, width2, wave2, toF1v2, toF2v2, trigger2, sync2, keyOff2 };
        enum Index3 { gain3, range3, tune3, shape3, toF1v3, toF2v3, trigger3 };
    }

    // Keep the rows in the order of vco::Index. The areas reach RANGE as row 1 and WAVE as row 4,
    // so a row inserted above either of them without a matching enum entry would make a printed
    // label set the wrong knob.
    constexpr Control vco1Controls[] {
        { "tk_vmb_vco1gain_s",   Kind::knob,       3,  { 116, 201, 125, 170 }, "GAIN",   Caption::below },
        { "tk_vmb_vco1range_s",  Kind::switchKnob, 17, { 316, 243, 147, 147 }, "RANGE",  Caption::below },
        { "tk_vmb_vco1tune_s",   Kind::knob,       3,  { 118, 383, 125, 170 }, "TUNE",   Caption::below },
        { "tk_vmb_vco1width_s",  Kind::knob,       8,  { 465, 230, 76, 100 },  "WIDTH",  Caption::below, 51, 100 },
        { "tk_vmb_vco1wave_s",   Kind::knob,       3,  { 538, 201, 125, 170 }, "WAVE",   Caption::below },
        { "tk_vmb_vco1fm_s",     Kind::switchKnob, 9,  { 501, 454, 110, 90 },  "FM",     Caption::below, 0, 0, "LIN|X-MOD" },
        { "tk_vmb_vco1amtfm_s",  Kind::knob,       7,  { 611, 454, 76, 100 },  "FM AMT", Caption::below, 51, 100 },
        { "tk_vmb_vco1tof1_b",   Kind::button,     24, { 294, 455, 88, 48 },   "",       Caption::none },
        { "tk_vmb_vco1tof2_b",   Kind::button,     25, { 388, 455, 88, 48 },   "",       Caption::none },
    };

    // Without the two FM rows the filter buttons move up to rows 5 and 6. Rows 0 to 4 still match
    // oscillator 1, and that is what lets both panels use vcoAreas.
    constexpr Control vco2Controls[] {
        { "tk_vmb_vco2gain_s",   Kind::knob,       3,  { 116, 201, 125, 170 }, "GAIN",    Caption::below },
        { "tk_vmb_vco2range_s",  Kind::switchKnob, 17, { 316, 243, 147, 147 }, "RANGE",   Caption::below },
        { "tk_vmb_vco2tune_s",   Kind::knob,       3,  { 118, 383, 125, 170 }, "TUNE",    Caption::below },
        { "tk_vmb_vco2width_s",  Kind::knob,       8,  { 465, 230, 76, 100 },  "WIDTH",   Caption::below, 51, 100 },
        { "tk_vmb_vco2wave_s",   Kind::knob,       3,  { 538, 201, 125, 170 }, "WAVE",    Caption::below },
        { "tk_vmb_vco2tof1_b",   Kind::button,     24, { 294, 455, 88, 48 },   "",        Caption::none },
        { "tk_vmb_vco2tof2_b",   Kind::button,     25, { 388, 455, 88, 48 },   "",        Caption::none },
        { "tk_vmb_vco2trig_b",   Kind::button,     26, { 605, 377, 54, 54 },   "TRIG",    Caption::left },
        { "tk_vmb_vco2sync_b",   Kind::button,     26, { 605, 433, 54, 54 },   "SYNC",    Caption::left },
        { "tk_vmb_vco2keyoff_b", Kind::button,     26, { 605, 489, 54, 54 },   "KEY OFF", Caption::left },
    };

    // There is no width knob, so the shape knob is row 3, not 4, and this panel needs an area
    // table of its own. Its shape labels set whole numbers from 0 to 3, unlike the fractions of
    // the other two oscillators.
    constexpr Control vco3Controls[] {
        { "tk_vmb_vco3gain_s",   Kind::knob,       3,  { 116, 201, 125, 170 }, "GAIN",  Caption::below },
        { "tk_vmb_vco3range_s",  Kind::switchKnob, 18, { 316, 243, 147, 147 }, "RANGE", Caption::below },
        { "tk_vmb_vco3tune_s",   Kind::knob,       3,  { 118, 383, 125, 170 }, "TUNE",  Caption::below },
        { "tk_vmb_vco3wshape_s", Kind::knob,       3,  { 538, 201, 125, 170 }, "SHAPE", Caption::below },
        { "tk_vmb_vco3tof1_b",   Kind::button,     24, { 294, 455, 88, 48 },   "",      Caption::none },
        { "tk_vmb_vco3tof2_b",   Kind::button,     25, { 388, 455, 88, 48 },   "",      Caption::none },
        { "tk_vmb_vco3trig_b",   Kind::button,     26, { 605, 441, 54, 54 },   "TRIG",  Caption::left },
    };

    // Areas 1 to 4 (wave positions), then 5 to 9 (range positions); the
    // wave and range knobs have the same places on oscillators 1 and 2.
    static_assert (vco::wave == (int) vco::wave2 && vco::range == (int) vco::range2);
    // The wave labels run clockwise from the lower left in steps of about a third of the knob's
    // travel. Each range step halves the printed footage: value 0 is 32', value 2 is 32 / 4 = 8'
    // and value 4 is 2'.
    constexpr Area vcoAreas[] {
        { { 519, 310, 40, 30 }, vco::wave, 0.0f,  "", "saw" },
        { { 519, 192, 40, 30 }, vco::wave, 0.33f, "", "square" },
        { { 637, 192, 40, 30 }, vco::wave, 0.66f, "", "triangle" },
        { { 637, 310, 40, 30 }, vco::wave, 1.0f,  "", "sine" },
        { { 275, 300, 40, 45 }, vco::range, 0.0f, "32'" },
        { { 285, 250, 40, 45 }, vco::range, 1.0f, "16'" },
        { { 320, 223, 37, 35 }, vco::range, 2.0f, "8'" },
        { { 365, 210, 45, 35 }, vco::range, 3.0f, "4'" },
        { { 420, 225, 35, 35 }, vco::range, 4.0f, "2'" },
    };

    // The oscillator 3 ring starts one octave lower; its sixth label, past the
    // knob's last position, sets nothing.
    constexpr Area vco3Areas[] {
        { { 519, 310, 40, 30 }, vco::shape3, 0.0f, "", "saw" },
        { { 519, 192, 40, 30 }, vco::shape3, 1.0f, "", "square" },
        { { 637, 192, 40, 30 }, vco::shape3, 2.0f, "", "triangle" },
        { { 637, 310, 40, 30 }, vco::shape3, 3.0f, "", "sine" },
        { { 285, 350, 40, 45 }, vco::range3, 0.0f, "64'" },
        { { 275, 300, 40, 45 }, vco::range3, 1.0f, "32'" },
        { { 285, 250, 40, 45 }, vco::range3, 2.0f, "16'" },
        { { 320, 223, 37, 35 }, vco::range3, 3.0f, "8'" },
        { { 365, 210, 45, 35 }, vco::range3, 4.0f, "4'" },
        { { 420, 225, 50, 35 }, vco::range3, 0.0f, "2'", "", false },
    };

    //==========================================================================
    // Filters. The type areas are always 50 x 40.
    namespace vcf
    {
        // Filter 2 has no routing knob, so its pan is row 5 where filter 1 has row 6. Use the enum
        // that belongs to the table.
        enum Index { type, cutoff, resonance, keyTracking, envAmount, routing, pan };
        enum Index2 { type2, cutoff2, resonance2, keyTracking2, envAmount2, pan2 };
        // The rows of vcfAreas spell out 50 and 40 themselves, so changing these constants alone
        // moves nothing there.
        constexpr int areaW = 50, areaH = 40;
    }

    // Keep the type knob in row 0, since vcfAreas points at it for both filters. The routing row
    // gives 0, 0 for the image box just to reach the position labels after it.
    constexpr Control vcf1Controls[] {
        { "tk_vmb_vcf1type_s", Kind::switchKnob, 15, { 963, 243, 147, 147 },  "TYPE",      Caption::below },
        { "tk_vmb_vcf1freq_s", Kind::knob,       3,  { 763, 201, 125, 170 },  "CUTOFF",    Caption::below },
        { "tk_vmb_vcf1res_s",  Kind::knob,       3,  { 763, 383, 125, 170 },  "RESONANCE", Caption::below },
        { "tk_vmb_vcf1keyb_s", Kind::knob,       7,  { 1249, 454, 76, 100 },  "KEYB",      Caption::below, 51, 100 },
        { "tk_vmb_vcf1env_s",  Kind::knob,       7,  { 1164, 454, 76, 100 },  "EG2 AMT",   Caption::below, 51, 100 },
        { "tk_vmb_vcf1tof2_s", Kind::switchKnob, 10, { 979, 454, 110, 90 },   "TO VCF2",   Caption::below, 0, 0, "PAR|LINK|SER" },
        { "tk_vmb_vcf1pan_s",  Kind::knob,       3,  { 1183, 201, 125, 170 }, "PAN",       Caption::below },
    };

    // Each row has the rectangle of its filter 1 counterpart, so the knobs stay in place when the
    // page changes. Move a knob in both tables.
    constexpr Control vcf2Controls[] {
        { "tk_vmb_vcf2type_s", Kind::switchKnob, 15, { 963, 243, 147, 147 },  "TYPE",      Caption::below },
        { "tk_vmb_vcf2freq_s", Kind::knob,       3,  { 763, 201, 125, 170 },  "CUTOFF",    Caption::below },
        { "tk_vmb_vcf2res_s",  Kind::knob,       3,  { 763, 383, 125, 170 },  "RESONANCE", Caption::below },
        { "tk_vmb_vcf2keyb_s", Kind::knob,       7,  { 1249, 454, 76, 100 },  "KEYB",      Caption::below, 51, 100 },
        { "tk_vmb_vcf2env_s",  Kind::knob,       7,  { 1164, 454, 76, 100 },  "EG2 AMT",   Caption::below, 51, 100 },
        { "tk_vmb_vcf2pan_s",  Kind::knob,       3,  { 1183, 201, 125, 170 }, "PAN",       Caption::below },
    };

    static_assert (vcf::type == (int) vcf::type2);
    // One table serves both filters. The values 0 to 3 run clockwise from the lower left, and a
    // click on "HP" sets row 0 of the shown panel's controls to 2.
    constexpr Area vcfAreas[] {
        { { 915, 320, 50, 40 }, vcf::type, 0.0f, "LP" },
        { { 945, 225, 50, 40 }, vcf::type, 1.0f, "BP" },
        { { 1075, 225, 50, 40 }, vcf::type, 2.0f, "HP" },
        { { 1110, 320, 50, 40 }, vcf::type, 3.0f, "NOTCH" },
    };

    //==========================================================================
    // Envelopes: four faders at y 175, 141 x 398 each. The three instances
    // differ only in their IDs.
    namespace eg
    {
        // The index matches the fader's place from left to right, so its x is 1396 + index x
        // faderW: release, index 3, starts at 1396 + 423 = 1819.
        enum Index { attack, decay, sustain, release };
        // The faders end at y 175 + 398 = 573, below the envelope page's lower edge at 559. Code
        // that limits controls to their page's bounds would cut them off.
        constexpr int faderY = 175, faderW = 141, faderH = 398;
    }

    // The faders touch without a gap, each starting where the one before it ends: 1396 + 141 =
    // 1537. The rectangles are written out, so a change to the constants in eg has to be repeated
    // here.
    constexpr Control eg1Controls[] {
        { "tk_vmb_eg1atck_s", Kind::knob, 19, { 1396, 175, 141, 398 }, "A", Caption::below },
        { "tk_vmb_eg1dcy_s",  Kind::knob, 19, { 1537, 175, 141, 398 }, "D", Caption::below },
        { "tk_vmb_eg1stn_s",  Kind::knob, 19, { 1678, 175, 141, 398 }, "S", Caption::below },
        { "tk_vmb_eg1rls_s",  Kind::knob, 19, { 1819, 175, 141, 398 }, "R", Caption::below },
    };

    // The same rectangles as in eg1Controls. A fader moved in one table alone would jump when the
    // user changes the envelope page.
    constexpr Control eg2Controls[] {
        { "tk_vmb_eg2atck_s", Kind::knob, 19, { 1396, 175, 141, 398 }, "A", Caption::below },
        { "tk_vmb_eg2dcy_s",  Kind::knob, 19, { 1537, 175, 141, 398 }, "D", Caption::below },
        { "tk_vmb_eg2stn_s",  Kind::knob, 19, { 1678, 175, 141, 398 }, "S", Caption::below },
        { "tk_vmb_eg2rls_s",  Kind::knob, 19, { 1819, 175, 141, 398 }, "R", Caption::below },
    };

    constexpr Control eg3Controls[] {
        { "tk_vmb_eg3atck_s", Kind::knob, 19, { 1396, 175, 141, 398 }, "A", Caption::below },
        { "tk_vmb_eg3dcy_s",  Kind::knob, 19, { 1537, 175, 141, 398 }, "D", Caption::below },
        { "tk_vmb_eg3stn_s",  Kind::knob, 19, { 1678, 175, 141, 398 }, "S", Caption::below },
        { "tk_vmb_eg3rls_s",  Kind::knob, 19, { 1819, 175, 141, 398 }, "R", Caption::below },
    };

    //==========================================================================
    // Noise.
    namespace noise
    {
        // The areas use type alone, but it is the third entry, so the two filter knobs have to
        // stay ahead of it in the table as well.
        enum Index { lowPass, highPass, type, pan, level, lowPassRes, highPassRes };
    }

    // The two RES knobs use an image box of 51 x 80 to suit their height of 80, where the similar
    // knobs of the other pages are 100 high and use 51 x 100. The upper one has its caption at the
    // right, the lower one below.
    constexpr Control noiseControls[] {
        { "tk_vmb_noilpf_s",   Kind::knob,       3,  { 116, 681, 125, 170 }, "LPF",   Caption::below },
        { "tk_vmb_noihpf_s",   Kind::knob,       3,  { 116, 863, 125, 170 }, "HPF",   Caption::below },
        { "tk_vmb_noitype_s",  Kind::switchKnob, 15, { 316, 768, 147, 147 }, "TYPE",  Caption::below },
        { "tk_vmb_noipan_s",   Kind::knob,       3,  { 538, 681, 125, 170 }, "PAN",   Caption::below },
        { "tk_vmb_noilevel_s", Kind::knob,       3,  { 536, 863, 125, 170 }, "LEVEL", Caption::below },
        { "tk_vmb_noilpres_s", Kind::knob,       7,  { 261, 680, 76, 80 },   "RES",   Caption::right, 51, 80 },
        { "tk_vmb_noihpres_s", Kind::knob,       7,  { 261, 944, 76, 80 },   "RES",   Caption::below, 51, 80 },
    };

    // The labels run clockwise from the lower left. "ETHER" sets noiseControls row 2, the type
    // knob, to 2.
    constexpr Area noiseAreas[] {
        { { 265, 850, 50, 40 }, noise::type, 0.0f, "WHITE" },
        { { 300, 747, 50, 37 }, noise::type, 1.0f, "PINK" },
        { { 420, 745, 70, 40 }, noise::type, 2.0f, "ETHER" },
        { { 460, 850, 60, 40 }, noise::type, 3.0f, "FRAY" },
    };

    //==========================================================================
    // LFOs. The areas are set up in the order 4, 3, 2, 1; the mono switch
    // exists on LFO 2 only.
    namespace lfo
    {
        enum Index { rate, wave, delay, depth, trigger, sync, mono };
    }

    // The last row has an empty ID because there is no mono parameter for this LFO. It keeps the
    // button's place, so both LFO tables have the same rows; code that looks parameters up by ID
    // has to expect the empty string.
    constexpr Control lfo1Controls[] {
        { "tk_vmb_lfo1rate_s",  Kind::knob,       3,  { 765, 681, 125, 170 },  "RATE",  Caption::below },
        { "tk_vmb_lfo1wave_s",  Kind::switchKnob, 15, { 961, 768, 147, 147 },  "WAVE",  Caption::below },
        { "tk_vmb_lfo1delay_s", Kind::knob,       3,  { 1181, 681, 125, 170 }, "DELAY", Caption::below },
        { "tk_vmb_lfo1depth_s", Kind::knob,       3,  { 1181, 863, 125, 170 }, "DEPTH", Caption::below },
        { "tk_vmb_lfo1trig_b",  Kind::button,     26, { 764, 905, 54, 54 },    "TRIG",  Caption::right },
        { "tk_vmb_lfo1sync_b",  Kind::button,     26, { 764, 961, 54, 54 },    "SYNC",  Caption::right },
        { "",                   Kind::button,     28, { 988, 965, 96, 48 },    "",      Caption::none },
    };

    // Same rectangles as LFO 1, row by row, so nothing moves on a page change. Here the last row
    // is bound to a parameter.
    constexpr Control lfo2Controls[] {
        { "tk_vmb_lfo2rate_s",  Kind::knob,       3,  { 765, 681, 125, 170 },  "RATE",  Caption::below },
        { "tk_vmb_lfo2wave_s",  Kind::switchKnob, 15, { 961, 768, 147, 147 },  "WAVE",  Caption::below },
        { "tk_vmb_lfo2delay_s", Kind::knob,       3,  { 1181, 681, 125, 170 }, "DELAY", Caption::below },
        { "tk_vmb_lfo2depth_s", Kind::knob,       3,  { 1181, 863, 125, 170 }, "DEPTH", Caption::below },
        { "tk_vmb_lfo2trig_b",  Kind::button,     26, { 764, 905, 54, 54 },    "TRIG",  Caption::right },
        { "tk_vmb_lfo2sync_b",  Kind::button,     26, { 764, 961, 54, 54 },    "SYNC",  Caption::right },
        { "tk_vmb_lfo2mono_b",  Kind::button,     28, { 988, 965, 96, 48 },    "",      Caption::none },
    };

    // The values run downwards, so a row's number is not its value: row 0 sets the wave knob to 3,
    // row 3 sets it to 0.
    constexpr Area lfoAreas[] {
        { { 1110, 850, 50, 40 }, lfo::wave, 3.0f, "", "random" },
        { { 1075, 750, 50, 40 }, lfo::wave, 2.0f, "", "square" },
        { { 945, 750, 50, 40 },  lfo::wave, 1.0f, "", "sine" },
        { { 915, 850, 50, 40 },  lfo::wave, 0.0f, "", "triangle" },
    };

    //==========================================================================
    // Arpeggiator.
    namespace arp
    {
        // The steps are consecutive, so step n is at step1 + n - 1: step 4 is 5 + 3 = 8. Keep them
        // together and in order if entries are added.
        enum Index { on, sync, mode, rate, lastStep, step1, step2, step3, step4, step5, keyHold };
    }

    // The five step selectors fill the width of the last-step selector above them: 474 + 5 x 72 =
    // 834 = 474 + 360. It ends at y 1132, where they begin. The mode switch reaches y 1277, beyond
    // the page's lower edge at 1259.
    constexpr Control arpControls[] {
        { "tk_vmb_arpon_b",       Kind::button,     29, { 215, 1075, 57, 57 },  "",      Caption::none },
        { "tk_vmb_arpsync_b",     Kind::button,     31, { 254, 1185, 54, 54 },  "",      Caption::none },
        { "tk_vmb_arpmode_s",     Kind::switchKnob, 10, { 122, 1187, 110, 90 }, "",      Caption::none },
        { "tk_vmb_arprate_s",     Kind::knob,       4,  { 321, 1090, 99, 150 }, "RATE",  Caption::below },
        { "tk_vmb_arplaststep_s", Kind::selector,   21, { 474, 1098, 360, 34 }, "",      Caption::none },
        { "tk_vmb_arpstep1_s",    Kind::selector,   20, { 474, 1132, 72, 66 },  "",      Caption::none },
        { "tk_vmb_arpstep2_s",    Kind::selector,   20, { 546, 1132, 72, 66 },  "",      Caption::none },
        { "tk_vmb_arpstep3_s",    Kind::selector,   20, { 618, 1132, 72, 66 },  "",      Caption::none },
        { "tk_vmb_arpstep4_s",    Kind::selector,   20, { 690, 1132, 72, 66 },  "",      Caption::none },
        { "tk_vmb_arpstep5_s",    Kind::selector,   20, { 762, 1132, 72, 66 },  "",      Caption::none },
        { "tk_vmb_arpkhold_b",    Kind::button,     37, { 434, 1132, 40, 100 }, "HOLD",  Caption::below },
    };

    // Neighbours overlap slightly: "UP" ends at x 148 and "UP/DN" starts at 147. In such a strip
    // the component in front gets the click.
    constexpr Area arpAreas[] {
        { { 113, 1158, 35, 32 }, arp::mode, 0.0f, "UP" },
        { { 147, 1158, 65, 32 }, arp::mode, 1.0f, "UP/DN" },
        { { 210, 1158, 35, 32 }, arp::mode, 2.0f, "DN" },
    };

    //==========================================================================
    // The module panels.
    constexpr Panel vco1Panel { "VCO1", oscillatorPage, spanOf (vco1Controls), spanOf (vcoAreas) };
    // Can share vcoAreas because range and wave are rows 1 and 4 here too.
    constexpr Panel vco2Panel { "VCO2", oscillatorPage, spanOf (vco2Controls), spanOf (vcoAreas) };
    constexpr Panel vco3Panel { "VCO3", oscillatorPage, spanOf (vco3Controls), spanOf (vco3Areas) };
    constexpr Panel vcf1Panel { "VCF1", filterPage, spanOf (vcf1Controls), spanOf (vcfAreas) };
    constexpr Panel vcf2Panel { "VCF2", filterPage, spanOf (vcf2Controls), spanOf (vcfAreas) };
    // The empty braces make a span of count 0: the envelope faders have no printed positions to
    // click.
    constexpr Panel eg1Panel { "EG1", envelopePage, spanOf (eg1Controls), {} };
    constexpr Panel eg2Panel { "EG2", envelopePage, spanOf (eg2Controls), {} };
    constexpr Panel eg3Panel { "EG3", envelopePage, spanOf (eg3Controls), {} };
    constexpr Panel noisePanel { "NOISE", noisePage, spanOf (noiseControls), spanOf (noiseAreas) };
    constexpr Panel lfo1Panel { "LFO1", lfoPage, spanOf (lfo1Controls), spanOf (lfoAreas) };
    // Shares lfoAreas with LFO 1, which works because the wave knob is row 1 in both tables.
    constexpr Panel lfo2Panel { "LFO2", lfoPage, spanOf (lfo2Controls), spanOf (lfoAreas) };
    constexpr Panel arpPanel { "ARP", arpPage, spanOf (arpControls), spanOf (arpAreas) };

    //==========================================================================
    // The main panel's own children, in the order its resized places them.
    namespace main
    {
        // Continues the arpeggiator's column: the step selectors end at y 1132 + 66 = 1198, and
        // this has the same x and width as the last-step selector.
        constexpr Control arpDisplay          { "arpDisplay", Kind::component, 0, { 474, 1198, 360, 34 }, "", Caption::none };
        constexpr Control outputKnob          { "tk_vmb_output_s", Kind::knob, 4, { 915, 1090, 99, 150 }, "LEVEL", Caption::below };
        constexpr Control playingModeKnob     { "tk_vmb_playingmode_s", Kind::switchKnob, 11, { 1675, 1041, 110, 90 }, "MODE", Caption::below, 0, 0, "MONO|POLY|" };
        // Ends at y 1161 + 150 = 1311, three units past the design height of 1308. The time, tune
        // and plate knobs share this y and size, so the same holds for them.
        constexpr Control pitchBendRangeKnob  { "tk_vmb_pbrange_s", Kind::knob, 5, { 1685, 1161, 99, 150 }, "BEND", Caption::below };
        constexpr Control glideKnob           { "tk_vmb_glide_s", Kind::switchKnob, 12, { 1858, 1041, 110, 90 }, "GLIDE", Caption::below, 0, 0, "OFF|LEG|ALL" };
        constexpr Control glideTypeKnob       { "tk_vmb_glide_type_s", Kind::switchKnob, 12, { 1858, 920, 110, 90 }, "CURVE", Caption::below, 0, 0, "LIN|EXP|" };
        constexpr Control glideTimeKnob       { "tk_vmb_glide_time_s", Kind::knob, 5, { 1869, 1161, 99, 150 }, "TIME", Caption::below };
        constexpr Control unisonButton        { "tk_vmb_unison_b", Kind::button, 30, { 1532, 1042, 102, 50 }, "", Caption::none };
        // Divided among the three oscillator pages this gives 84 per cell, the same step as
        // between the LEDs at x 283, 367 and 451. Move or resize them together.
        constexpr Control vcoPageSelector     { "tk_vmb_vcosw_opt", Kind::selector, 22, { 211, 115, 252, 57 }, "", Caption::none };
        constexpr Control vcfPageSelector     { "tk_vmb_vcfsw_opt", Kind::selector, 24, { 853, 111, 144, 66 }, "", Caption::none };
        // The selectors for the filter, envelope and LFO pages allow 72 per page: 216 / 3 here,
        // 144 / 2 for the other two.
        constexpr Control egPageSelector      { "tk_vmb_egsw_opt", Kind::selector, 23, { 1480, 111, 216, 66 }, "", Caption::none };
        constexpr Control lfoPageSelector     { "tk_vmb_lfosw_opt", Kind::selector, 24, { 853, 590, 144, 66 }, "", Caption::none };
        // This ID begins with tk_vimbo_, unlike the other parameter IDs in these tables.
        // Parameters are found by the exact string, so do not adapt it to the rest.
        constexpr Control masterTuneKnob      { "tk_vimbo_mtune_s", Kind::knob, 5, { 1534, 1161, 99, 150 }, "TUNE", Caption::below };
        constexpr Control plateLed            { "plateLed", Kind::button, 35, { 1349, 1122, 112, 28 }, "", Caption::none };
        constexpr Control plateKnob           { "tk_vmb_plate_s", Kind::knob, 5, { 1341, 1161, 99, 150 }, "AMOUNT", Caption::below };
        // Half the design space in each direction and centred across it: (2066 - 1033) / 2 is
        // 516.5, stored as 516.
        constexpr Control presetManager       { "presetManager", Kind::component, 0, { 516, 28, 1033, 654 }, "", Caption::none };
        constexpr Control modMatrixButton     { "modMatrixButton", Kind::button, 22, { 1865, 590, 115, 110 }, "", Caption::none };
        // The scopes and filter responses are all 187 x 49. In a window of 1033 x 654,
        // designScale::rect() halves and truncates this one to (249, 59) and 93 x 24.
        constexpr Control oscScope            { "oscScope", Kind::component, 0, { 499, 118, 187, 49 }, "", Caption::none };
        constexpr Control vcf1Response        { "vcf1Response", Kind::component, 0, { 1145, 118, 187, 49 }, "", Caption::none };
        constexpr Control vcf2Response        { "vcf2Response", Kind::component, 0, { 1145, 112, 187, 49 }, "", Caption::none };
        constexpr Control envelopeScope       { "envelopeScope", Kind::component, 0, { 1785, 120, 187, 49 }, "", Caption::none };
        constexpr Control noiseScope          { "noiseScope", Kind::component, 0, { 499, 598, 187, 49 }, "", Caption::none };
        constexpr Control lfoScope            { "lfoScope", Kind::component, 0, { 1145, 598, 187, 49 }, "", Caption::none };
        // Sits just left of the preset manager's previous arrow, which starts at x 516 + 166 =
        // 682, while this ends at 677. The copy button starts at 1392, right after the next
        // arrow's end at 516 + 812 + 62 = 1390.
        constexpr Control abSwitchButton      { "abSwitchButton", Kind::button, 9, { 599, 28, 78, 52 }, "", Caption::none };
        constexpr Control abCopyButton        { "abCopyButton", Kind::button, 10, { 1392, 27, 72, 52 }, "", Caption::none };
        constexpr Control panicButton         { "panicButton", Kind::button, 33, { 75, 13, 45, 45 }, "PANIC", Caption::right };
        constexpr Control oversamplingButton  { "tk_vmb_os_b", Kind::button, 6, { 1214, 1217, 58, 56 }, "OVERSAMPLE", Caption::above };
        constexpr Control vco1Led             { "vco1Led", Kind::button, 36, { 283, 116, 19, 55 }, "", Caption::none };
        constexpr Control vco2Led             { "vco2Led", Kind::button, 36, { 367, 116, 19, 55 }, "", Caption::none };
        constexpr Control vco3Led             { "vco3Led", Kind::button, 36, { 451, 116, 19, 55 }, "", Caption::none };

        // The matrix panel's two design rectangles.
        constexpr Rect modMatrixCollapsed { 1365, 585, 502, 590 };
        // Opens mainly to the left and downwards: the left edge goes from 1365 to 1210 and the
        // lower edge from 1175 to 1299. The right edge at 1861 stays short of modMatrixButton at
        // 1865, so the button is not covered.
        constexpr Rect modMatrixExpanded { 1210, 529, 651, 770 };
        // Height of the matrix panel's background strip, as a share of its height.
        constexpr float modMatrixBackgroundShare = 0.31f;

        // The preset manager's top bar inside its 1033 x 654 space: name bar and arrows.
        constexpr Rect presetNameBar { 225, 0, 590, 50 };
        // Relative to the preset manager, so add its origin (516, 28) for panel coordinates. The
        // arrows overlap the name bar by three units at each end: this one ends at 228 and the bar
        // starts at 225.
        constexpr Rect presetPrevButton { 166, 0, 62, 50 };
        constexpr Rect presetNextButton { 812, 0, 62, 50 };
    }

    // The window's header buttons, in the same design space.
    namespace header
    {
        // Ends at y 59, three units above the MIDI learn button at 62, with both centred near x
        // 1974. A taller button here would run into the one below.
        constexpr Control settingsButton  { "settingsButton", Kind::button, 32, { 1951, 11, 45, 48 }, "", Caption::none };
        constexpr Control midiLearnButton { "midiLearnButton", Kind::button, 38, { 1954, 62, 40, 40 }, "", Caption::none };
    }

    // Where the window draws the page images over the background.
    constexpr Rect vcoPageImageArea { 0, 0, 709, 569 };
    // Starts at the window's left edge and so also spans the oscillator area. vcfPageImageLeft
    // equals the right edge of vcoPageImageArea, 709, so the visible part of this image begins
    // where the oscillator image ends. Keep the two numbers equal.
    constexpr Rect vcfPageImageArea { 0, 0, 1356, 572 };
    // The filter page image is transparent left of this line.
    constexpr int vcfPageImageLeft = 709;
}
