#pragma once

// The embedded artwork: every image's file, pixel size and frame layout. The
// artwork generator draws each entry and the tests check the decoded images
// against it. Which look style uses which image is decided once, in
// EmbeddedArt.cpp.

#include <cstddef>
#include <cstdint>

namespace vimbo::art
{
    enum class Layout
    {
        strip,  // frames stacked vertically, frame 0 at the top
        state,  // two halves: unselected on top, selected below
        panel   // one picture, never cut
    };

    enum class Id
    {
        // button strips
        buttonOversampling, buttonAbSwitch, buttonAbCopy, buttonHeader, buttonToF1, buttonToF2,
        buttonSquare, buttonMono, buttonArpOn, buttonUnison, buttonArpSync, buttonSettings,
        buttonPanic, lampPlate, lampVco, buttonKeyHold, buttonMidiLearn,
        // knob strips
        knobUnipolar, knobBipolar, knobBig, knobSmall, knobSmallBlack, knobScrew, knobScrewWidth,
        flipWhite2, flipWhite3, flipBlack3, knobChickenHead, knobRange5, knobRange6, fader, arpStep,
        // state images
        arpLastStep, tabVco1, tabVco2, tabVco3, tab1, tab2, tab3, arpLamp,
        // panel images
        background, overlayVco2, overlayVco3, overlayVcf2, modMatrixBackground, logo,
        count
    };

    struct Entry
    {
        Id id;
        const char* file;     // file name; the resource name is it with the dot made an underscore
        int width;
        int height;           // whole image
        int frames;           // frames of a strip, 2 for a state image, 1 for a panel image
        Layout layout;

        constexpr int frameHeight() const noexcept { return height / frames; }
        constexpr bool isMarked() const noexcept { return layout != Layout::panel; }
    };

    constexpr Entry catalogue[] {
        { Id::buttonOversampling, "BTN_oversampling.png",   58, 112,   2, Layout::strip },
        { Id::buttonAbSwitch,     "BTN_AB_switch.png",      78, 104,   2, Layout::strip },
        { Id::buttonAbCopy,       "BTN_AB_copy.png",        72, 208,   4, Layout::strip },
        { Id::buttonHeader,       "BTN_header.png",         62, 76,    2, Layout::strip },
        { Id::buttonToF1,         "BTN_toF1.png",           88, 96,    2, Layout::strip },
        { Id::buttonToF2,         "BTN_toF2.png",           88, 96,    2, Layout::strip },
        { Id::buttonSquare,       "BTN_square.png",         54, 108,   2, Layout::strip },
        { Id::buttonMono,         "BTN_mono.png",           96, 96,    2, Layout::strip },
        { Id::buttonArpOn,        "BTN_arp_on.png",         57, 114,   2, Layout::strip },
        { Id::buttonUnison,       "BTN_unison.png",         102, 100,  2, Layout::strip },
        { Id::buttonArpSync,      "BTN_arp_sync.png",       54, 108,   2, Layout::strip },
        { Id::buttonSettings,     "BTN_settings.png",       45, 96,    2, Layout::strip },
        { Id::buttonPanic,        "BTN_panic.png",          45, 90,    2, Layout::strip },
        { Id::lampPlate,          "LED_plate.png",          112, 56,   2, Layout::strip },
        { Id::lampVco,            "LED_vco.png",            19, 110,   2, Layout::strip },
        { Id::buttonKeyHold,      "BTN_keyhold.png",        40, 200,   2, Layout::strip },
        { Id::buttonMidiLearn,    "BTN_midi_learn.png",     54, 108,   2, Layout::strip },

        { Id::knobUnipolar,       "R512_uniKNOB.png",       60, 3939,  101, Layout::strip },
        { Id::knobBipolar,        "R512_biKNOB.png",        60, 3939,  101, Layout::strip },
        { Id::knobBig,            "KNOB_mg_big.png",        125, 20125, 161, Layout::strip },
        { Id::knobSmall,          "KNOB_mg_small.png",      99, 13959, 141, Layout::strip },
        { Id::knobSmallBlack,     "KNOB_mg_small_blk.png",  99, 13959, 141, Layout::strip },
        { Id::knobScrew,          "KNOB_screw.png",         51, 4131,  81, Layout::strip },
        { Id::knobScrewWidth,     "KNOB_screw_PW.png",      51, 4131,  81, Layout::strip },
        { Id::flipWhite2,         "FLIP_wht_2st.png",       110, 180,  2, Layout::strip },
        { Id::flipWhite3,         "FLIP_wht_3st.png",       110, 270,  3, Layout::strip },
        { Id::flipBlack3,         "FLIP_blk_3st.png",       110, 270,  3, Layout::strip },
        { Id::knobChickenHead,    "KNOB_chkn_4st.png",      147, 588,  4, Layout::strip },
        { Id::knobRange5,         "KNOB_chkn_range_5st.png", 147, 735, 5, Layout::strip },
        { Id::knobRange6,         "KNOB_chkn_range_6st.png", 147, 735, 5, Layout::strip },
        { Id::fader,              "FADER.png",              141, 48158, 121, Layout::strip },
        { Id::arpStep,            "ARP_step.png",           72, 198,   3, Layout::strip },

        { Id::arpLastStep,        "ARP_laststep.png",       72, 68,    2, Layout::state },
        { Id::tabVco1,            "TAB_vco1.png",           84, 114,   2, Layout::state },
        { Id::tabVco2,            "TAB_vco2.png",           84, 114,   2, Layout::state },
        { Id::tabVco3,            "TAB_vco3.png",           84, 114,   2, Layout::state },
        { Id::tab1,               "TAB_1.png",              72, 132,   2, Layout::state },
        { Id::tab2,               "TAB_2.png",              72, 132,   2, Layout::state },
        { Id::tab3,               "TAB_3.png",              72, 132,   2, Layout::state },
        { Id::arpLamp,            "ARP_lamp.png",           72, 68,    2, Layout::state },

        { Id::background,          "_VMB_background.png",   2066, 1308, 1, Layout::panel },
        { Id::overlayVco2,         "_VMB_overlay_VCO2.png", 709, 569,   1, Layout::panel },
        { Id::overlayVco3,         "_VMB_overlay_VCO3.png", 709, 569,   1, Layout::panel },
        { Id::overlayVcf2,         "_VMB_overlay_VCF2.png", 1356, 572,  1, Layout::panel },
        { Id::modMatrixBackground, "_MM_background.png",    502, 183,   1, Layout::panel },
        { Id::logo,                "logo.png",              512, 512,   1, Layout::panel },
    };

    constexpr std::size_t numEntries = sizeof (catalogue) / sizeof (catalogue[0]);
    static_assert (numEntries == (std::size_t) Id::count, "one catalogue entry per image");

    constexpr const Entry& entry (Id id) noexcept { return catalogue[(std::size_t) id]; }

    constexpr bool catalogueIsInOrder() noexcept
    {
        for (std::size_t i = 0; i < numEntries; ++i)
            if ((std::size_t) catalogue[i].id != i || catalogue[i].height % catalogue[i].frames != 0)
                return false;
        return true;
    }
    static_assert (catalogueIsInOrder(), "entries in Id order, heights a whole number of frames");

    //==========================================================================
    // Every frame of a strip and each half of a state image carries a marker
    // along its top edge from its top-left corner: three flat patches side by
    // side, each holding six bits of a code for the image and the frame. The
    // patches are all but transparent (alpha 3 of 255), so they change no
    // pixel of the window by more than 3 of 255 over any background, yet a
    // frame drawn on its own onto a transparent image keeps them exactly,
    // and each patch is large enough to read back at half size.
    namespace marker
    {
        constexpr int patchSize = 4;                 // each patch is patchSize x patchSize pixels
        constexpr int patches = 3;                   // at x = 0, 4 and 8 of the frame's top rows
        constexpr int width = patchSize * patches;   // the area the marker takes
        constexpr int alpha = 3;                     // the patches' alpha; each premultiplied channel holds 0..alpha
        constexpr int bitsPerChannel = 2;
        constexpr int bitsPerPatch = 3 * bitsPerChannel;

        // A patch's premultiplied pixel.
        struct Pixel { std::uint8_t a, r, g, b; };

        constexpr int code (Id id, int frame) noexcept { return ((int) id + 1) * 256 + frame; }

        constexpr Pixel encode (Id id, int frame, int patch) noexcept
        {
            const int bits = (code (id, frame) >> (patch * bitsPerPatch)) & ((1 << bitsPerPatch) - 1);
            return { (std::uint8_t) alpha, (std::uint8_t) (bits & 3), (std::uint8_t) ((bits >> 2) & 3),
                     (std::uint8_t) ((bits >> 4) & 3) };
        }

        // The six bits of one patch, or -1 for a pixel that is no marker's.
        constexpr int decodePatch (Pixel p) noexcept
        {
            if (p.a != alpha || p.r > alpha || p.g > alpha || p.b > alpha)
                return -1;
            return (int) p.r | ((int) p.g << 2) | ((int) p.b << 4);
        }

        constexpr int frameOf (int markerCode) noexcept { return markerCode & 255; }
        constexpr int idOf (int markerCode) noexcept { return (markerCode >> 8) - 1; }
    }
}
