#pragma once

#include <cstdint>

// Fixed sizes of the block engine.
inline constexpr int32_t engineBlockSize = 44;   // samples of one internal block
inline constexpr int32_t engineVoiceCount = 16;
inline constexpr int32_t enginePortCount = 171;  // output ids per voice; matrix routes key on multiples of it

// Gains of +4 dB and -4 dB, read by the plate reverb's parameter conversions.
extern const float gainPlus4dB;
extern const float gainMinus4dB;

// Flushes values too small to matter to zero (keeps denormals out of the state).
inline float flushTiny (float v, float limit = 1e-37f) noexcept { return (v > -limit && v < limit) ? 0.0f : v; }
inline double flushTiny (double v, double limit) noexcept { return (v > -limit && v < limit) ? 0.0 : v; }
