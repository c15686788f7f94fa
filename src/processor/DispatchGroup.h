#pragma once

// The dispatch's groups: the fixed parameters that reach the engine through
// one sender call. A change marks its group; the group's sender then sends
// every value of the group from the cache, so values that shape each other
// (a filter's type and cutoff, the arpeggiator's rate and sync) always
// arrive together. Groups are applied in this order.
enum class DispatchGroup : int
{
    eg1, eg2, eg3,
    vco1Range, vco1Gain, vco1Tune, vco1Width, vco1Wave, vco1ToF1, vco1ToF2, fm,
    vco2Range, vco2Gain, vco2Tune, vco2Width, vco2Wave, vco2Mode, vco2KeyOff, vco2ToF1, vco2ToF2,
    vco3Shape, vco3Gain, vco3Trig, vco3Tune, vco3ToF1, vco3ToF2,
    vcf1, vcf2, noise, arp, arpSteps, lfo1, lfo2, glide, playMode,
    voiceDetune, masterTune, pitchBendRange, plate,
    count, none = count
};

static_assert ((int) DispatchGroup::count <= 64, "the pending groups fit one 64-bit mask");

// The group of a fixed parameter; none for those that reach no sender
// (output, bypass, oversampling, info dump).
DispatchGroup getDispatchGroup (int fixedIndex) noexcept;
