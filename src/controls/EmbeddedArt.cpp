/*
 * Leads from a look's style number to pixels, and from the embedded font bytes to usable fonts. A
 * style number goes through one of three tables to image ids and a frame count, and an id goes
 * through the resource lookup to the image cache. The tables are pure lookups without state; what
 * lasts between calls is JUCE's cache and one static typeface. Fonts made here name no typeface,
 * so the typeface has to be installed before text is drawn with them.
 */
#include "EmbeddedArt.h"

#include "EmbeddedResources.h"

namespace vimbo::art
{
    // Pairs each image's bytes with the size of the same resource; the two must stay together,
    // because the decoder reads as many bytes as the size says. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point at an Id added without a case.
    Resource resource (Id id) noexcept
    {
        namespace R = EmbeddedResources;
        switch (id)
        {
            case Id::buttonOversampling:  return { R::BTN_oversampling_png, R::BTN_oversampling_pngSize };
            case Id::buttonAbSwitch:      return { R::BTN_AB_switch_png, R::BTN_AB_switch_pngSize };
            case Id::buttonAbCopy:        return { R::BTN_AB_copy_png, R::BTN_AB_copy_pngSize };
            case Id::buttonHeader:        return { R::BTN_header_png, R::BTN_header_pngSize };
            case Id::buttonToF1:          return { R::BTN_toF1_png, R::BTN_toF1_pngSize };
            case Id::buttonToF2:          return { R::BTN_toF2_png, R::BTN_toF2_pngSize };
            case Id::buttonSquare:        return { R::BTN_square_png, R::BTN_square_pngSize };
            case Id::buttonMono:          return { R::BTN_mono_png, R::BTN_mono_pngSize };
            case Id::buttonArpOn:         return { R::BTN_arp_on_png, R::BTN_arp_on_pngSize };
            case Id::buttonUnison:        return { R::BTN_unison_png, R::BTN_unison_pngSize };
            case Id::buttonArpSync:       return { R::BTN_arp_sync_png, R::BTN_arp_sync_pngSize };
            case Id::buttonSettings:      return { R::BTN_settings_png, R::BTN_settings_pngSize };
            case Id::buttonPanic:         return { R::BTN_panic_png, R::BTN_panic_pngSize };
            case Id::lampPlate:           return { R::LED_plate_png, R::LED_plate_pngSize };
            case Id::lampVco:             return { R::LED_vco_png, R::LED_vco_pngSize };
            case Id::buttonKeyHold:       return { R::BTN_keyhold_png, R::BTN_keyhold_pngSize };
            case Id::buttonMidiLearn:     return { R::BTN_midi_learn_png, R::BTN_midi_learn_pngSize };
            case Id::knobUnipolar:        return { R::R512_uniKNOB_png, R::R512_uniKNOB_pngSize };
            case Id::knobBipolar:         return { R::R512_biKNOB_png, R::R512_biKNOB_pngSize };
            case Id::knobBig:             return { R::KNOB_mg_big_png, R::KNOB_mg_big_pngSize };
            case Id::knobSmall:           return { R::KNOB_mg_small_png, R::KNOB_mg_small_pngSize };
            case Id::knobSmallBlack:      return { R::KNOB_mg_small_blk_png, R::KNOB_mg_small_blk_pngSize };
            case Id::knobScrew:           return { R::KNOB_screw_png, R::KNOB_screw_pngSize };
            case Id::knobScrewWidth:      return { R::KNOB_screw_PW_png, R::KNOB_screw_PW_pngSize };
            case Id::flipWhite2:          return { R::FLIP_wht_2st_png, R::FLIP_wht_2st_pngSize };
            case Id::flipWhite3:          return { R::FLIP_wht_3st_png, R::FLIP_wht_3st_pngSize };
            case Id::flipBlack3:          return { R::FLIP_blk_3st_png, R::FLIP_blk_3st_pngSize };
            case Id::knobChickenHead:     return { R::KNOB_chkn_4st_png, R::KNOB_chkn_4st_pngSize };
            case Id::knobRange5:          return { R::KNOB_chkn_range_5st_png, R::KNOB_chkn_range_5st_pngSize };
            case Id::knobRange6:          return { R::KNOB_chkn_range_6st_png, R::KNOB_chkn_range_6st_pngSize };
            case Id::fader:               return { R::FADER_png, R::FADER_pngSize };
            case Id::arpStep:             return { R::ARP_step_png, R::ARP_step_pngSize };
            case Id::arpLastStep:         return { R::ARP_laststep_png, R::ARP_laststep_pngSize };
            case Id::tabVco1:             return { R::TAB_vco1_png, R::TAB_vco1_pngSize };
            case Id::tabVco2:             return { R::TAB_vco2_png, R::TAB_vco2_pngSize };
            case Id::tabVco3:             return { R::TAB_vco3_png, R::TAB_vco3_pngSize };
            case Id::tab1:                return { R::TAB_1_png, R::TAB_1_pngSize };
            case Id::tab2:                return { R::TAB_2_png, R::TAB_2_pngSize };
            case Id::tab3:                return { R::TAB_3_png, R::TAB_3_pngSize };
            case Id::arpLamp:             return { R::ARP_lamp_png, R::ARP_lamp_pngSize };
            case Id::background:          return { R::_VMB_background_png, R::_VMB_background_pngSize };
            case Id::overlayVco2:         return { R::_VMB_overlay_VCO2_png, R::_VMB_overlay_VCO2_pngSize };
            case Id::overlayVco3:         return { R::_VMB_overlay_VCO3_png, R::_VMB_overlay_VCO3_pngSize };
            case Id::overlayVcf2:         return { R::_VMB_overlay_VCF2_png, R::_VMB_overlay_VCF2_pngSize };
            case Id::modMatrixBackground: return { R::_MM_background_png, R::_MM_background_pngSize };
            case Id::logo:                return { R::logo_png, R::logo_pngSize };
            // Not an image. It is listed so that the switch names every enumerator, and it leaves
            // through the empty Resource below, with null data and size 0.
            case Id::count:               break;
        }
        return {};
    }

    juce::Image image (Id id)
    {
        const auto r = resource (id);
        // Turns an id without a resource into a null image before the cache is asked to decode
        // anything.
        if (r.data == nullptr)
            return {};
        // The cache finds an image by the address of its data, which works because the embedded
        // bytes do not move. The returned image shares its pixels with other holders, so call
        // createCopy before drawing into it.
        return juce::ImageCache::getFromMemory (r.data, r.size);
    }

    // The frame counts repeat those of the catalogue and must agree with them, or frames are cut
    // at the wrong height. buttonAbCopy is 208 pixels high: 4 frames give 52 each, while a 2 here
    // would show two frames at once. Numbers between the cases, such as 7, 27 and 34, fall to the
    // default and give nothing.
    std::optional<Strip> buttonStrip (int style) noexcept
    {
        switch (style)
        {
            case 6:  return Strip { Id::buttonOversampling, 2 };
            case 9:  return Strip { Id::buttonAbSwitch, 2 };
            case 10: return Strip { Id::buttonAbCopy, 4 };
            case 11: return Strip { Id::buttonHeader, 2 };
            case 24: return Strip { Id::buttonToF1, 2 };
            case 25: return Strip { Id::buttonToF2, 2 };
            case 26: return Strip { Id::buttonSquare, 2 };
            case 28: return Strip { Id::buttonMono, 2 };
            case 29: return Strip { Id::buttonArpOn, 2 };
            case 30: return Strip { Id::buttonUnison, 2 };
            case 31: return Strip { Id::buttonArpSync, 2 };
            case 32: return Strip { Id::buttonSettings, 2 };
            case 33: return Strip { Id::buttonPanic, 2 };
            case 35: return Strip { Id::lampPlate, 2 };
            case 36: return Strip { Id::lampVco, 2 };
            case 37: return Strip { Id::buttonKeyHold, 2 };
            case 38: return Strip { Id::buttonMidiLearn, 2 };
            default: return std::nullopt;
        }
    }

    // Knob styles are numbered apart from button styles: 9 is flipWhite2 here and buttonAbSwitch
    // in buttonStrip. Styles 21 to 24 also give nothing here, because they are made of several
    // images and are answered by knobCells.
    std::optional<Strip> knobStrip (int style) noexcept
    {
        switch (style)
        {
            case 1:  return Strip { Id::knobUnipolar, 101 };
            case 2:  return Strip { Id::knobBipolar, 101 };
            // The count sets how finely the knob can turn on screen: 20125 pixels over 161 frames
            // gives frames of 125, as high as the strip is wide.
            case 3:  return Strip { Id::knobBig, 161 };
            case 4:  return Strip { Id::knobSmall, 141 };
            case 5:  return Strip { Id::knobSmallBlack, 141 };
            case 7:  return Strip { Id::knobScrew, 81 };
            case 8:  return Strip { Id::knobScrewWidth, 81 };
            case 9:  return Strip { Id::flipWhite2, 2 };
            case 10: return Strip { Id::flipWhite3, 3 };
            case 11: return Strip { Id::flipWhite3, 3 };
            // Shares its strip with style 10, so a change to that image shows in both styles.
            case 12: return Strip { Id::flipBlack3, 3 };
            case 15: return Strip { Id::knobChickenHead, 4 };
            case 17: return Strip { Id::knobRange5, 5 };
            // Five frames, whatever the file name suggests: 735 pixels divide into five squares of
            // 147, but not into six whole frames.
            case 18: return Strip { Id::knobRange6, 5 };
            case 19: return Strip { Id::fader, 121 };
            case 20: return Strip { Id::arpStep, 3 };
            default: return std::nullopt;
        }
    }

    // Only the first count slots of images are meant. The rest are zero-initialised, and zero is
    // Id::buttonOversampling, a real image, so a loop over the cells must stop at count and cannot
    // look for an empty slot.
    std::optional<Cells> knobCells (int style) noexcept
    {
        switch (style)
        {
            // All five cells use one image. The 3 is the look's frame count and is separate from
            // the image's own: in the catalogue ARP_laststep.png has 2 halves, unselected and
            // selected.
            case 21: return Cells { { Id::arpLastStep, Id::arpLastStep, Id::arpLastStep, Id::arpLastStep, Id::arpLastStep }, 5, 3 };
            case 22: return Cells { { Id::tabVco1, Id::tabVco2, Id::tabVco3 }, 3, 2 };
            case 23: return Cells { { Id::tab1, Id::tab2, Id::tab3 }, 3, 3 };
            // The first two images of style 23 with a count of 2, so slots 2 to 4 keep the zero
            // value.
            case 24: return Cells { { Id::tab1, Id::tab2 }, 2, 2 };
            default: return std::nullopt;
        }
    }
}

// Each call builds another typeface from the bytes. Code that only needs the font should go
// through installPixelFont, which keeps a single one.
juce::Typeface::Ptr createPixelTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (EmbeddedResources::PixelOperator_ttf,
                                                    (size_t) EmbeddedResources::PixelOperator_ttfSize);
}

namespace vimbo
{
    // The static is made on the first call, and C++ guarantees that this happens once even if
    // threads race. Its own reference keeps the typeface alive when a look-and-feel that used it
    // goes away.
    void installPixelFont (juce::LookAndFeel& lookAndFeel)
    {
        // One typeface for the whole process: made once, shared by every instance.
        static const juce::Typeface::Ptr face = createPixelTypeface();
        lookAndFeel.setDefaultSansSerifTypeface (face);
    }

    juce::Font pixelFont (float height, bool bold)
    {
        // A height of 0 or below becomes 0.1 and one of 20000 becomes 10000, so a layout squeezed
        // to nothing still gets a valid font.
        return juce::Font (juce::jlimit (0.1f, 10000.0f, height), bold ? juce::Font::bold : juce::Font::plain);
    }

    namespace symbols
    {
        // The bytes are written as escapes so that the source file's encoding does not matter, and
        // CharPointer_UTF8 makes JUCE decode them as UTF-8, since a plain char pointer is taken as
        // ASCII. Here e2 9c 93 carries the bits 2, 1c and 13 (hex), which join to 0x2713.
        juce::String tick()       { return juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93")); }
        juce::String heavyTick()  { return juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x94")); }
        juce::String cross()      { return juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x98")); }
        juce::String star()       { return juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85")); }
        juce::String hollowStar() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86")); }
    }
}
