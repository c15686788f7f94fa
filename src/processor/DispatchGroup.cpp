/*
 * Sorts the fixed parameters into the groups in which their changes are applied. Several
 * parameters may share a group, and then a change to one leads to the same group as a change to
 * the others. The lookup keeps no state and touches nothing but its argument, so it may be called
 * from any thread. The processor also applies some groups by name without asking here, as it does
 * with arp, lfo1 and lfo2 when the host tempo changes.
 */
#include "DispatchGroup.h"
#include "processor/parameters/ParameterIDs.h"

namespace
{
    using Group = DispatchGroup;
    namespace P = FixedParam;
}

DispatchGroup getDispatchGroup (int fixedIndex) noexcept
{
    // An index may stand under one case only; the compiler refuses a second, so a parameter can
    // never belong to two groups.
    switch (fixedIndex)
    {
        // The four values of an envelope travel together: tk_vmb_eg1atck_s and tk_vmb_eg1rls_s
        // both give eg1, and neither touches eg2 or eg3.
        case P::tk_vmb_eg1atck_s: case P::tk_vmb_eg1dcy_s: case P::tk_vmb_eg1stn_s: case P::tk_vmb_eg1rls_s: return Group::eg1;
        case P::tk_vmb_eg2atck_s: case P::tk_vmb_eg2dcy_s: case P::tk_vmb_eg2stn_s: case P::tk_vmb_eg2rls_s: return Group::eg2;
        case P::tk_vmb_eg3atck_s: case P::tk_vmb_eg3dcy_s: case P::tk_vmb_eg3stn_s: case P::tk_vmb_eg3rls_s: return Group::eg3;

        case P::tk_vmb_vco1range_s:  return Group::vco1Range;
        case P::tk_vmb_vco1gain_s:   return Group::vco1Gain;
        case P::tk_vmb_vco1tune_s:   return Group::vco1Tune;
        case P::tk_vmb_vco1width_s:  return Group::vco1Width;
        case P::tk_vmb_vco1wave_s:   return Group::vco1Wave;
        case P::tk_vmb_vco1tof1_b:   return Group::vco1ToF1;
        case P::tk_vmb_vco1tof2_b:   return Group::vco1ToF2;
        // The two FM parameters have a group of their own, apart from the other vco1 settings.
        case P::tk_vmb_vco1fm_s: case P::tk_vmb_vco1amtfm_s: return Group::fm;

        case P::tk_vmb_vco2range_s:  return Group::vco2Range;
        case P::tk_vmb_vco2gain_s:   return Group::vco2Gain;
        case P::tk_vmb_vco2tune_s:   return Group::vco2Tune;
        case P::tk_vmb_vco2width_s:  return Group::vco2Width;
        case P::tk_vmb_vco2wave_s:   return Group::vco2Wave;
        // Two switches, one group: whichever of them changes, the result is vco2Mode.
        case P::tk_vmb_vco2trig_b: case P::tk_vmb_vco2sync_b: return Group::vco2Mode;
        case P::tk_vmb_vco2keyoff_b: return Group::vco2KeyOff;
        case P::tk_vmb_vco2tof1_b:   return Group::vco2ToF1;
        case P::tk_vmb_vco2tof2_b:   return Group::vco2ToF2;

        // Unlike the range of the other two oscillators, this one shares its group with the wave
        // shape.
        case P::tk_vmb_vco3range_s: case P::tk_vmb_vco3wshape_s: return Group::vco3Shape;
        case P::tk_vmb_vco3gain_s:   return Group::vco3Gain;
        case P::tk_vmb_vco3trig_b:   return Group::vco3Trig;
        case P::tk_vmb_vco3tune_s:   return Group::vco3Tune;
        case P::tk_vmb_vco3tof1_b:   return Group::vco3ToF1;
        case P::tk_vmb_vco3tof2_b:   return Group::vco3ToF2;

        // tk_vmb_vcf1tof2_s belongs to the first filter although its name mentions the second,
        // which has no counterpart to it.
        case P::tk_vmb_vcf1type_s: case P::tk_vmb_vcf1freq_s: case P::tk_vmb_vcf1res_s: case P::tk_vmb_vcf1keyb_s:
        case P::tk_vmb_vcf1env_s: case P::tk_vmb_vcf1tof2_s: case P::tk_vmb_vcf1pan_s:
            return Group::vcf1;
        case P::tk_vmb_vcf2type_s: case P::tk_vmb_vcf2freq_s: case P::tk_vmb_vcf2res_s: case P::tk_vmb_vcf2keyb_s:
        case P::tk_vmb_vcf2env_s: case P::tk_vmb_vcf2pan_s:
            return Group::vcf2;

        case P::tk_vmb_noitype_s: case P::tk_vmb_noihpf_s: case P::tk_vmb_noihpres_s: case P::tk_vmb_noilpf_s:
        case P::tk_vmb_noilpres_s: case P::tk_vmb_noilevel_s: case P::tk_vmb_noipan_s:
            return Group::noise;

        // The sync switch must stay in this group: a tempo change applies arp so that the synced
        // rate follows. The same holds for the sync switches of lfo1 and lfo2 below.
        case P::tk_vmb_arprate_s: case P::tk_vmb_arpon_b: case P::tk_vmb_arpkhold_b: case P::tk_vmb_arpholdmode_b:
        case P::tk_vmb_arpmodrange_s: case P::tk_vmb_arpsync_b: case P::tk_vmb_arpmode_s:
            return Group::arp;
        // Step values and the last step are kept apart from arp, so editing a step does not lead
        // to the rate and mode settings.
        case P::tk_vmb_arplaststep_s: case P::tk_vmb_arpstep1_s: case P::tk_vmb_arpstep2_s: case P::tk_vmb_arpstep3_s:
        case P::tk_vmb_arpstep4_s: case P::tk_vmb_arpstep5_s:
            return Group::arpSteps;

        case P::tk_vmb_lfo1wave_s: case P::tk_vmb_lfo1rate_s: case P::tk_vmb_lfo1delay_s: case P::tk_vmb_lfo1depth_s:
        case P::tk_vmb_lfo1sync_b: case P::tk_vmb_lfo1trig_b:
            return Group::lfo1;
        case P::tk_vmb_lfo2wave_s: case P::tk_vmb_lfo2rate_s: case P::tk_vmb_lfo2delay_s: case P::tk_vmb_lfo2depth_s:
        case P::tk_vmb_lfo2sync_b: case P::tk_vmb_lfo2trig_b: case P::tk_vmb_lfo2mono_b:
            return Group::lfo2;

        case P::tk_vmb_glide_s: case P::tk_vmb_glide_type_s: case P::tk_vmb_glide_time_s: return Group::glide;
        case P::tk_vmb_playingmode_s: case P::tk_vmb_unison_b: return Group::playMode;
        case P::tk_vmb_vdetune_s:    return Group::voiceDetune;
        case P::tk_vimbo_mtune_s:    return Group::masterTune;
        case P::tk_vmb_pbrange_s:    return Group::pitchBendRange;
        case P::tk_vmb_plate_s:      return Group::plate;

        // Also takes any index outside the fixed parameters, negative ones included. A new
        // parameter without a case compiles and lands here, so it needs its own line above if its
        // changes are to reach a group. Output level and bypass need none, as the block rendering
        // reads their cached values for each chunk.
        default:                  return Group::none;   // output, bypass, oversampling, info dump
    }
}
